// The whole driver stack in this process: the device manager stand-in with the stream entries
// linked in, the real driver core with the test board in the default card's row, Card Services
// and CEDDK stand-ins and the simulated card. Each test starts from reset stand-ins, a debug log
// in a folder of its own and the shell's flags cleared.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Osa/OsaTypes.h"

#include "Sys/Core/VdClassInfo.h"

#define STREAM_DRIVER_KEY u"Drivers\\PCMCIA\\QNT1E1"

class StreamFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the driver through the device manager: true when its init answered.
    bool StartDriver();
    // Starts it and waits until the Card Services events have made the card ready.
    bool StartDriverWithReadyCard();
    void StopDriver();

    // The debug log so far (empty in the release configuration).
    std::string LogText() const;
    std::vector<std::u16string> MessageBoxTexts() const;

private:
    std::string m_root;
    const VdClassInfo* m_pFormerClass = nullptr;
};

// The device id of the socket's default card (QKB-1060).
constexpr DWORD STREAM_DEFAULT_CARD_DEVICE_ID = 0x0424;

// The argument that the board's interrupt routine hands its deferred routine.
constexpr WORD STREAM_BOARD_DPC_ARGUMENT = 7;

// The interrupt and deferred routines that the fixture gives the test board, and what they saw
// since the test began: the interrupt routine masks the card interrupt (through the real port
// path) and asks for the deferred routine, as a board does; both note the thread they ran on.
struct StreamBoardRoutines
{
    // Clears the records and gives the board the routines.
    static void Install();

    static std::atomic<int> ms_nIsrCalls;
    static std::atomic<int> ms_nDpcCalls;
    static std::atomic<WORD> ms_nDpcArgument;
    static std::atomic<std::thread::id> ms_isrThread;
    static std::atomic<std::thread::id> ms_dpcThread;
};

// A test of the firmware's functions over two lines looped to each other on the simulated card:
// the board, both framers set up as E1 (A-law) and enabled, both processors running the maker's
// program, the card's clock run by the test (virtual time), and one event queue for everything.
// Devices and pipes made through it are closed after the test, the last one first.
#pragma once

#include <functional>
#include <vector>

#include <ZorHwDll.h>

#include "tests/integration/DspCardRunner.h"
#include "tests/integration/StdCardSession.h"

class DspLineSession : public StdCardSession
{
protected:
    static constexpr uint32_t kProcessors = 2;
    static constexpr int32_t kLineHighway = 0;
    static constexpr int32_t kDspHighway = 0;

    void SetUp() override;
    void TearDown() override;

    // A library call that waits for the firmware, with the card running meanwhile.
    ZOR_RESULT Running(const std::function<ZOR_RESULT()>& fnCall) { return m_runner.Run(fnCall); }
    // Runs the card, a few milliseconds at a time.
    void Advance(uint32_t nMilliseconds);
    // A logical device of the type on processor nDsp, closed after the test.
    ZOR_HANDLE CreateOn(uint32_t nDsp, int32_t nType, int32_t nSource);
    // A pipe of one 64 kbit/s slot, closed after the test.
    ZOR_HANDLE CreatePipe();
    static std::vector<uint8_t> SlotMask(uint32_t nSlot);
    // The queue's events since the last call; the queue is empty afterwards.
    std::vector<EventRecord> TakeEvents();

    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_ahLine[kProcessors] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};
    ZOR_HANDLE m_ahDsp[kProcessors] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};
    std::vector<ZOR_HANDLE> m_ahClose;
    DspCardRunner m_runner;
};

// A PCMCIA board over the simulated card: the OS layer's port functions reach a card of the
// test's own through the two windows (the 16-byte control window at port 0x300, the 32-byte
// paged window at 0x320), the card records every access, time is virtual, and a small root
// stand-in gives devices their handles and the driver-wide mutex.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Osa/OsaMutex.h"
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdPnpDevice.h"
#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/SimCard.h"

constexpr DWORD BOARD_TEST_CONTROL_PORT = 0x300;
constexpr DWORD BOARD_TEST_PAGED_PORT = 0x320;
constexpr LONG BOARD_TEST_SOCKET = 1;
constexpr DWORD BOARD_TEST_OWNER = 0x5EED;

// Handles and the driver-wide mutex, as the root device provides them.
class BoardTestRegistry : public VdDeviceRegistry
{
public:
    ZorRc RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice) override;
    ZorRc UnregisterDeviceHandle(VdDevice* pDevice) override;
    VdDevice* LookupDeviceHandle(DWORD hDevice) override;
    OsaMutex* GetDriverMutex() override { return &m_driverMutex; }

private:
    OsaMutex m_driverMutex;
    DWORD m_nNextHandle = 1;
};

// Expected card accesses, written as a datasheet would list them. A control register goes by the
// card model's name for it: the card, not the driver, says where a register lies.
ZorCard::PortAccess CtrlWrite(ZorCard::ControlRegister reg, DWORD nValue);
ZorCard::PortAccess CtrlRead(ZorCard::ControlRegister reg, DWORD nValue);
ZorCard::PortAccess PagedWrite(DWORD nPage, DWORD nOffset, DWORD nValue, DWORD nWidth = 1);
ZorCard::PortAccess PagedRead(DWORD nPage, DWORD nOffset, DWORD nValue, DWORD nWidth = 1);

class BoardCardFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Hands the board its windows and OS-layer record (no card interrupt is connected; the
    // deferred routine is reached through the record as the OS layer would) and runs its
    // start, which runs OnInit. The answer is StartDevice's: 0 or -1.
    LONG StartBoard(VdPnpDevice* pBoard, DWORD nDeviceId);

    // The card's accesses since the last call, and a fresh log from now.
    std::vector<ZorCard::PortAccess> TakeLog();

    // Every event that the queue holds, oldest first.
    std::vector<EventRecord> TakeEvents();

    ZorCard::SimCard m_card;
    BoardTestRegistry m_registry;
    VdEventQueue m_queue;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

// The 16 CT bus devices that the root device's start makes: identity, attributes that reshape
// their part of the CT-bus time-slot table, and the board-connection request.
#include <gtest/gtest.h>

#include <string.h>

#include <ZorDriverIoctl.h>
#include "Osa/OsaIrp.h"
#include "Sys/DeviceCore/VdCtBus.h"
#include "Sys/DeviceCore/VdCtBusRc.h"
#include "Sys/Driver/VdDriverDeviceRc.h"
#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
// Exercises the CT bus devices that the root device owns, through their attributes and their I/O
// control entry. A write to a bus's attribute reshapes that bus's part of the table held by the
// root, and Entry reads the table directly, so the tests compare what the attribute reports with
// what the table holds. A refused write must leave both as they were. ConnectBoard sends a
// hand-built packet and leaves the returned byte count in the fixture for the test to check.
class CtBusTest : public RootDeviceTest
{
protected:
    VdCtBus* Bus(DWORD n) { return m_pRoot->GetCtBus(n); }
    DWORD Entry(DWORD nBus, DWORD nHighway, DWORD nTs)
    {
        return m_pRoot->GetCtBusTable()->GetEntry(nBus, nHighway, nTs);
    }

    // Sends ZORDRV_IO_CONNECT_BOARD to the bus; answers the completion status, *pRc the result word.
    LONG ConnectBoard(VdCtBus* pBus, DWORD hBoard, DWORD cbIn, DWORD cbOut, ZorRc* pRc)
    {
        // The buffers are larger than the lengths the tests announce, so cbIn and cbOut can be
        // wrong without an access past the arrays. With cbIn 20 the board handle at offset 20 lies
        // just outside the announced input.
        BYTE abIn[32] = {};
        BYTE abOut[16] = {};
        DWORD hBus = pBus->GetHandle();
        memcpy(abIn + 16, &hBus, 4);
        memcpy(abIn + 20, &hBoard, 4);
        OsaIrp irp = {ZORDRV_IO_CONNECT_BOARD, abIn, abOut, cbIn, cbOut, 0, 0, OWNER};
        LONG nStatus = pBus->OnIoControl(&irp);
        memcpy(pRc, abOut + 8, 4);
        m_nBytesReturned = irp.m_nBytesReturned;
        return nStatus;
    }

    // Byte count of the latest ConnectBoard call; the next call overwrites it.
    DWORD m_nBytesReturned = 0;
};

TEST_F(CtBusTest, SixteenBusesNumberedByBusWithTheirDefaults)
{
    for (DWORD n = 0; n < VD_CT_BUS_COUNT; ++n)
    {
        ASSERT_NE(nullptr, Bus(n));
        EXPECT_EQ(static_cast<LONG>(n), Bus(n)->GetInstance());
        EXPECT_TRUE(Bus(n)->IsStartedUp());
    }
    // Valid numbers run from 0 to 15, so 16 is the first one past the end.
    EXPECT_EQ(nullptr, Bus(16));
    EXPECT_EQ(ZOR_DEVICE_CT_BUS, Bus(3)->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_CT_BUS, Bus(3)->GetHwDeviceType());
    EXPECT_EQ(nullptr, Bus(3)->GetBoard());
    EXPECT_EQ(512u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS));
    EXPECT_EQ(32u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_HIGHWAYS));
    // The last slot of the last highway of the last bus: the far corner of the table.
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(15, 31, 511));
}

TEST_F(CtBusTest, AttributeTypes)
{
    DWORD nType = 0;
    DWORD nSize = 0;
    // Starts at 9, neither of the two expected answers, so the call has to write it.
    DWORD bReadOnly = 9;
    ASSERT_EQ(ZOR_S_OK, Bus(3)->GetAttributeType(ZOR_ATTR_CT_BUS_TIMESLOTS, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(0u, bReadOnly);
    ASSERT_EQ(ZOR_S_OK, Bus(3)->GetAttributeType(ZOR_ATTR_CT_BUS_HIGHWAYS, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_UINT32), nType);
    EXPECT_EQ(4u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    EXPECT_EQ(0x8A00CC10u, Bus(3)->GetAttributeType(10, &nType, &nSize, &bReadOnly));
    // nSize still held 4 from the call before, so 0 shows that an unknown attribute clears it.
    EXPECT_EQ(0u, nSize);
    ZorRc rc = 0;
    (void)ReadWord(Bus(3), 10, &rc);
    EXPECT_EQ(0x8A00F910u, rc);
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    // Two bytes are too few for a 4-byte attribute, both for reading and for writing.
    EXPECT_EQ(0x8A00EA09u, Bus(3)->GetAttributeValue(ZOR_ATTR_CT_BUS_TIMESLOTS, &nValue, 2, &cbReturned));
    EXPECT_EQ(0x8A011309u, Bus(3)->SetAttributeValue(ZOR_ATTR_CT_BUS_TIMESLOTS, &nValue, 2));
    EXPECT_EQ(0x8A013C10u, WriteWord(Bus(3), 10, 1));
}

TEST_F(CtBusTest, FewerTimeslotsPerHighwayMakeTheRestAbsent)
{
    // A limit of 24 keeps slots 0 to 23; slot 24 is the first absent one and 511 the last.
    ASSERT_EQ(ZOR_S_OK, WriteWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS, 24));
    EXPECT_EQ(24u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS));
    for (DWORD nHighway : {0u, 17u, 31u})
    {
        EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(3, nHighway, 23));
        EXPECT_EQ(VD_CT_BUS_TS_ABSENT, Entry(3, nHighway, 24));
        EXPECT_EQ(VD_CT_BUS_TS_ABSENT, Entry(3, nHighway, 511));
    }
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(4, 0, 511)); // other buses keep theirs
}

TEST_F(CtBusTest, MoreHighwaysThanTheTableHasChangeNothing)
{
    EXPECT_EQ(VD_RC_ROOT_CT_RESHAPE_TOO_LARGE, WriteWord(Bus(3), ZOR_ATTR_CT_BUS_HIGHWAYS, 40));
    EXPECT_EQ(32u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_HIGHWAYS));
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(3, 31, 511));
    EXPECT_EQ(VD_RC_ROOT_CT_RESHAPE_TOO_LARGE, WriteWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS, 513));
    EXPECT_EQ(512u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS));
    ASSERT_EQ(ZOR_S_OK,
              WriteWord(Bus(3), ZOR_ATTR_CT_BUS_HIGHWAYS, 2)); // carried out though reported read-only
    // With two highways left, 0 and 1 stay whole and 2 is the first to go.
    EXPECT_EQ(VD_CT_BUS_TS_ABSENT, Entry(3, 2, 0));
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(3, 1, 511));
}

TEST_F(CtBusTest, AWriteWhileAPipeHoldsATimeslotIsRefusedAndChangesNothing)
{
    DWORD nHighway = 0;
    DWORD nTimeslot = 0;
    ASSERT_EQ(ZOR_S_OK,
              m_pRoot->GetCtBusTable()->AllocateCtBusTimeslot(3, &nHighway, &nTimeslot, 0x40080008u));
    // The held slot is number 0, which a limit of 24 would keep. The write is refused all the
    // same, because any slot in use on the bus blocks a reshape.
    EXPECT_EQ(VD_RC_ROOT_CT_RESHAPE_IN_USE, WriteWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS, 24));
    EXPECT_EQ(512u, ReadWord(Bus(3), ZOR_ATTR_CT_BUS_TIMESLOTS));
    EXPECT_EQ(0x40080008u, Entry(3, 0, 0));
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, Entry(3, 0, 511)); // nothing was walked
}

TEST_F(CtBusTest, ConnectBoardOnlyChecksTheBoardHandle)
{
    TestBoard* pBoard = AddBoard();
    ZorRc rc = 0;
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, ConnectBoard(Bus(0), pBoard->GetHandle(), 24, 12, &rc));
    EXPECT_EQ(0x8A016B0Bu, rc);
    EXPECT_EQ(12u, m_nBytesReturned);
    // A known board and an unknown handle complete with the same status and 12 bytes; only the
    // result word tells them apart.
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, ConnectBoard(Bus(0), 0x10FF0077u, 24, 12, &rc));
    EXPECT_EQ(0x8A016F0Bu, rc);
    // The lengths must match exactly: 20 is too short for the input, and 16 is refused for the
    // output although it is larger than needed.
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, ConnectBoard(Bus(0), pBoard->GetHandle(), 20, 12, &rc));
    EXPECT_EQ(0u, m_nBytesReturned);
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, ConnectBoard(Bus(0), pBoard->GetHandle(), 24, 16, &rc));
}

TEST_F(CtBusTest, EnablingABusTouchesNoHardware)
{
    // The bus is opened before it is enabled and closed again at the end, so the test leaves no
    // owner behind.
    ASSERT_EQ(ZOR_S_OK, Bus(5)->Open(OWNER, -1));
    EXPECT_EQ(ZOR_S_OK, Bus(5)->Enable());
    EXPECT_EQ(ZOR_DEVICE_WORKING, Bus(5)->GetState());
    EXPECT_EQ(ZOR_S_OK, Bus(5)->Close());
}
} // namespace

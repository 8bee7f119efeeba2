// Pipes between devices of one board and of two boards: connecting and disconnecting both ends
// (also through the nested unregister path), auto-enable, the to end's time slots, attributes,
// and the CT-bus time slots of a cross-connection between boards cabled to one CT bus.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipeRc.h"
#include "Sys/DeviceCore/VdCtBus.h"
#include "Sys/Driver/VdDriverDeviceRc.h"
#include "tests/Sys/Driver/RootDeviceFixture.h"

namespace
{
// A mask has one byte per time slot, indexed by the slot's number, and needs to be only as long as
// the last slot used: four bytes reach slot 3. 0xFF takes all eight bits of the slot.
const BYTE TS3[4] = {0x00, 0x00, 0x00, 0xFF}; // time slot 3 at 64 kbit/s
const BYTE TS1_AND_2[3] = {0x00, 0xFF, 0xFF}; // time slots 1 and 2

class PipeTest : public RootDeviceTest
{
protected:
    void SetUp() override
    {
        RootDeviceTest::SetUp();
        // Boards from AddBoard count as PCMCIA boards unless a test changes that. It matters here:
        // two devices of one board can be joined directly only on such a board.
        m_pBoard = AddBoard();
        m_pFramer = AddChip(m_pBoard, 0);
        m_pDsp = AddChip(m_pBoard, 1);
        m_pDsp->m_nHwType = VD_HW_TYPE_DSP_C54X;
        m_pBoard->Carry(m_pDsp, "7.1");
        // 64 kbit/s is one fully used time slot, which is what TS3 selects. The tests that connect
        // two slots raise the capacity to 128 first.
        m_pPipe = CreatePipe(64);
        m_hPipe = m_pPipe->GetHandle();
    }

    // Connects from the DSP (end 0) to the framer (end 1), time slot 3 on both.
    void ConnectBothEnds()
    {
        // A failing ASSERT leaves only this helper, not the test that called it. The framer is
        // connected first, and the enable counts that the tests expect depend on that order.
        ASSERT_EQ(ZOR_S_OK, m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
        ASSERT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    }

    DWORD CtBusPoints() { return ReadWord(m_pPipe, ZOR_ATTR_PIPE_CT_BUS_POINTS); }

    TestBoard* m_pBoard = nullptr;
    TestBoardChip* m_pFramer = nullptr;
    TestBoardChip* m_pDsp = nullptr;
    VdPipe* m_pPipe = nullptr;
    // Kept apart from the pipe so that a test can still look the handle up after the pipe has been
    // closed.
    DWORD m_hPipe = 0;
};

TEST_F(PipeTest, ANewPipesAttributes)
{
    struct Row
    {
        DWORD nId;
        DWORD nValue;
    };
    const Row rows[] = {{ZOR_ATTR_PIPE_CAPACITY, 64},
                        {ZOR_ATTR_PIPE_FROM_DEVICE, VD_NO_HANDLE},
                        {ZOR_ATTR_PIPE_TO_DEVICE, VD_NO_HANDLE},
                        {ZOR_ATTR_PIPE_FROM_HIGHWAY, 0},
                        {ZOR_ATTR_PIPE_TO_HIGHWAY, 0},
                        {ZOR_ATTR_PIPE_CT_BUS_POINTS, 0},
                        {ZOR_ATTR_PIPE_AUTO_ENABLE, 1},
                        {ZOR_ATTR_DEVICE_TYPE, static_cast<DWORD>(ZOR_DEVICE_PIPE)}};
    for (const Row& row : rows)
    {
        ZorRc rc = 0;
        EXPECT_EQ(row.nValue, ReadWord(m_pPipe, row.nId, &rc)) << row.nId;
        EXPECT_EQ(ZOR_S_OK, rc) << row.nId;
    }
    BYTE abBuffer[512];
    // Starts at a value no answer gives, so the 0 expected below proves that the call wrote the
    // length itself. A free end has an empty mask, which is a success and not an error.
    DWORD cbReturned = 99;
    EXPECT_EQ(ZOR_S_OK,
              m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_FROM_MASK, abBuffer, sizeof(abBuffer), &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(ZOR_S_OK,
              m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_CT_BUS_POINT_LIST, abBuffer, 24, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(0x86012410u, m_pPipe->GetAttributeValue(15, abBuffer, 4, &cbReturned));
    // Three bytes are one short of the DWORD the attribute holds, so the read is refused and not
    // cut off.
    EXPECT_EQ(0x8600D709u, m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_CAPACITY, abBuffer, 3, &cbReturned));
    DWORD nType = 0;
    DWORD nSize = 0;
    DWORD bReadOnly = 0;
    EXPECT_EQ(VD_RC_PIPE_ATTR_TYPE_UNKNOWN_ID, m_pPipe->GetAttributeType(16, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_S_OK, m_pPipe->GetAttributeType(ZOR_ATTR_PIPE_TO_MASK, &nType, &nSize, &bReadOnly));
    // The type query gives the largest size a mask can have, whatever is connected; the real
    // length comes back with the value.
    EXPECT_EQ(512u, nSize);
    EXPECT_EQ(ZOR_S_OK, m_pPipe->GetAttributeType(ZOR_ATTR_PIPE_AUTO_ENABLE, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_BOOL), nType);
    EXPECT_EQ(0u, bReadOnly);
}

TEST_F(PipeTest, BothEndsOnOneBoardConnectWithoutCtBusAndEnableThePipe)
{
    ConnectBothEnds();
    EXPECT_EQ(m_pDsp->GetHandle(), ReadWord(m_pPipe, ZOR_ATTR_PIPE_FROM_DEVICE));
    EXPECT_EQ(m_pFramer->GetHandle(), ReadWord(m_pPipe, ZOR_ATTR_PIPE_TO_DEVICE));
    EXPECT_EQ(0u, CtBusPoints());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pPipe->GetState());
    // With auto-enable on, each connect enables the pipe at the ends it has so far. The framer was
    // connected first, so it is enabled alone and then once more together with the DSP.
    EXPECT_EQ(2, m_pFramer->m_nPipeEnables);                    // once per connected end
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pFramer->GetInUseMap(0)[3]); // the to end holds it
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pDsp->GetInUseMap(0)[3]);     // a from end holds nothing
    BYTE abMask[8] = {};
    DWORD cbReturned = 0;
    ASSERT_EQ(ZOR_S_OK,
              m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_TO_MASK, abMask, sizeof(abMask), &cbReturned));
    // The length is that of the mask given at connect, 4 bytes, and not the 8 bytes of the buffer.
    EXPECT_EQ(4u, cbReturned);
    EXPECT_EQ(0, memcmp(TS3, abMask, sizeof(TS3)));
}

TEST_F(PipeTest, DisconnectingAnEndTakesTheNestedPathAndFreesTheToEnd)
{
    ConnectBothEnds();
    EXPECT_EQ(ZOR_S_OK, m_pPipe->DisconnectEnd(VD_PIPE_END_TO));
    EXPECT_FALSE(m_pFramer->HasPipeConnection(m_pPipe, VD_PIPE_END_TO));
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pFramer->GetInUseMap(0)[3]);
    EXPECT_EQ(VD_NO_HANDLE, ReadWord(m_pPipe, ZOR_ATTR_PIPE_TO_DEVICE));
    // Losing one end is enough to stop the pipe, although the DSP is still connected at the other.
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pPipe->GetState());
    // The other end stays; the device side of it goes the same way.
    EXPECT_EQ(ZOR_S_OK, m_pDsp->DisconnectPipe(m_pPipe, VD_PIPE_END_FROM));
    EXPECT_EQ(VD_NO_HANDLE, ReadWord(m_pPipe, ZOR_ATTR_PIPE_FROM_DEVICE));
    EXPECT_EQ(0u, m_pDsp->GetPipeConnectionCount());
    // The device side has already cleared this end in the pipe, so a second disconnect finds no
    // device there and reports that.
    EXPECT_EQ(VD_RC_PIPE_DISCONNECT_NO_DEVICE, m_pPipe->DisconnectEnd(VD_PIPE_END_FROM)); // a free end
    // And it can be connected again.
    EXPECT_EQ(ZOR_S_OK, m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
}

TEST_F(PipeTest, ClosingADeviceDisconnectsItsEndsAndThePipeStays)
{
    ConnectBothEnds();
    ASSERT_EQ(ZOR_S_OK, m_pFramer->Close());
    EXPECT_EQ(VD_NO_HANDLE, ReadWord(m_pPipe, ZOR_ATTR_PIPE_TO_DEVICE));
    EXPECT_EQ(m_pDsp->GetHandle(), ReadWord(m_pPipe, ZOR_ATTR_PIPE_FROM_DEVICE));
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pFramer->GetInUseMap(0)[3]);
    // Closing the device only frees the pipe's end; the pipe stays registered under its handle
    // with its other end intact.
    EXPECT_EQ(m_pPipe, m_pRoot->GetDeviceFromHandle(m_hPipe));
    // A closed device takes no pipe end.
    EXPECT_EQ(VD_RC_HWDEV_PIPE_DEVICE_NOT_OPEN,
              m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
}

TEST_F(PipeTest, ClosingThePipeLeavesBothDevicesWithoutIt)
{
    ConnectBothEnds();
    // Closing the pipe has to reach both devices: each drops its connection, and the framer also
    // gives back the time slot that its to end held.
    ASSERT_EQ(ZOR_S_OK, m_pPipe->Close());
    EXPECT_EQ(nullptr, m_pRoot->GetDeviceFromHandle(m_hPipe));
    EXPECT_EQ(0u, m_pFramer->GetPipeConnectionCount());
    EXPECT_EQ(0u, m_pDsp->GetPipeConnectionCount());
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pFramer->GetInUseMap(0)[3]);
}

TEST_F(PipeTest, ATimeslotIsTheToEndOfOnePipeButTheFromEndOfMany)
{
    VdPipe* pSecond = CreatePipe(64);
    ASSERT_EQ(ZOR_S_OK, m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    // The first pipe's to end already holds slot 3 on highway 0 of the framer, so the second pipe
    // cannot write to it as well.
    EXPECT_EQ(VD_RC_HWDEV_PIPE_TIMESLOT_IN_USE,
              m_pFramer->ConnectPipe(pSecond, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    EXPECT_EQ(VD_NO_HANDLE, ReadWord(pSecond, ZOR_ATTR_PIPE_TO_DEVICE)); // a refusal changes nothing
    EXPECT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    EXPECT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(pSecond, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    // This refusal is not about the time slot, which from ends may share as the line above shows:
    // the second pipe's from end is already connected.
    EXPECT_EQ(VD_RC_PIPE_END_CONNECTED, m_pDsp->ConnectPipe(pSecond, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
}

TEST_F(PipeTest, RefusalsBeforeThePipeIsTouched)
{
    // Replaces the DSP's highways by a single one numbered 7. Bit n of its mask word stands for
    // time slot n, so 0x1 leaves slot 0 usable and slot 3 not. Highway 0 then no longer exists for
    // this chip, which gives the first refusal; highway 7 with TS3 gives the second.
    const LONG anHighway[] = {7};
    const DWORD anMask[] = {0x1u}; // only time slot 0 usable
    ASSERT_EQ(ZOR_S_OK, m_pDsp->SetupHighwaysFromBitMasks(1, anHighway, anMask));
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAY_NOT_SET_UP,
              m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    EXPECT_EQ(VD_RC_HWDEV_PIPE_TIMESLOT_NOT_USABLE,
              m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 7, TS3, sizeof(TS3)));
    // One byte reaches slot 0 only, which highway 7 allows. That this connect succeeds also shows
    // that the two refusals left the from end free.
    const BYTE abTs0[1] = {0xFF};
    EXPECT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 7, abTs0, 1));
    // The pipe's to end is still free here, so the refusal can only come from the chip, which is
    // left with no highway at all.
    TestBoardChip* pNoHighways = MakeChipOnBoard(m_pBoard, 2, 0, 0, OWNER);
    (void)pNoHighways->SetupHighwaysFromBitMasks(0, nullptr, nullptr);
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAY_NOT_SET_UP,
              pNoHighways->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
}

TEST_F(PipeTest, AutoEnableOffLeavesThePipeStoppedUntilEnabled)
{
    WORD nShort = 0;
    // Two bytes are too few for this DWORD attribute. The next line is refused for another reason:
    // the capacity cannot be written as an attribute, and a test that needs another one calls
    // SetCapacity.
    EXPECT_EQ(0x86013C09u, m_pPipe->SetAttributeValue(ZOR_ATTR_PIPE_AUTO_ENABLE, &nShort, sizeof(nShort)));
    EXPECT_EQ(0x86014810u, WriteWord(m_pPipe, ZOR_ATTR_PIPE_CAPACITY, 128));
    ASSERT_EQ(ZOR_S_OK, WriteWord(m_pPipe, ZOR_ATTR_PIPE_AUTO_ENABLE, 0));
    EXPECT_EQ(0u, ReadWord(m_pPipe, ZOR_ATTR_PIPE_AUTO_ENABLE));
    ConnectBothEnds();
    EXPECT_EQ(0, m_pFramer->m_nPipeEnables);
    // Tests for "not working" and not for "stopped", since this pipe has never been enabled.
    EXPECT_NE(ZOR_DEVICE_WORKING, m_pPipe->GetState());
    EXPECT_EQ(ZOR_S_OK, m_pPipe->Enable());
    // One explicit Enable reaches each end's device once, in contrast to the two enables the
    // framer sees when every connect enables the pipe.
    EXPECT_EQ(1, m_pFramer->m_nPipeEnables);
    EXPECT_EQ(1, m_pDsp->m_nPipeEnables);
}

TEST_F(PipeTest, EnableAnswersTheFirstFailingEndsCode)
{
    m_pFramer->m_bTakesPipeEnable = false; // as the base: end 1 is not provided
    // Both connects still succeed although the automatic enable fails at the framer: the result of
    // that enable does not undo or fail a connect.
    ConnectBothEnds();
    EXPECT_EQ(VD_RC_HWDEV_ENABLE_PIPE_NOT_IMPLEMENTED, m_pPipe->Enable());
    // The pipe counts as working even though Enable answered a failure, because the DSP's end was
    // enabled. The return code and the state have to be read separately.
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pPipe->GetState());
    EXPECT_EQ(VD_RC_HWDEV_DISABLE_PIPE_NOT_IMPLEMENTED, m_pPipe->Disable());
    ASSERT_EQ(ZOR_S_OK, m_pPipe->DisconnectEnd(VD_PIPE_END_FROM));
    // The framer takes enables again, so the code expected next can only come from the from end
    // that was just freed.
    m_pFramer->m_bTakesPipeEnable = true;
    EXPECT_EQ(VD_RC_PIPE_ENABLE_NO_END_DEVICE, m_pPipe->Enable()); // a free end counts as failing
}

TEST_F(PipeTest, AStaleInUseMarkIsRepairedAtOpen)
{
    ASSERT_EQ(ZOR_S_OK, m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    m_pPipe->ClearEnd(VD_PIPE_END_TO); // the pipe forgets the end behind the device's back
    // The device still lists the connection, but the pipe no longer names it at that end. The
    // unregister is refused for that reason and leaves the time slot marked.
    EXPECT_EQ(VD_RC_HWDEV_UNREGISTER_WRONG_DEVICE,
              m_pFramer->UnregisterPipeConnection(m_pPipe, VD_PIPE_END_TO));
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pFramer->GetInUseMap(0)[3]);
    ASSERT_EQ(ZOR_S_OK, m_pFramer->Close());
    // Opening again brings the map back in line with the real connections: slot 3 has none and
    // becomes free, while slots that are not usable keep their mark.
    ASSERT_EQ(ZOR_S_OK, m_pFramer->Open(OWNER, -1));
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pFramer->GetInUseMap(0)[3]);
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pFramer->GetInUseMap(0)[32]); // not usable stays marked
    // The code differs from the one above: the device no longer lists the connection at all, where
    // before it listed one that the pipe denied.
    EXPECT_EQ(VD_RC_HWDEV_UNREGISTER_NOT_CONNECTED,
              m_pFramer->UnregisterPipeConnection(m_pPipe, VD_PIPE_END_TO));
}

// --- Two boards ---------------------------------------------------------------------------------

class CrossBoardPipeTest : public PipeTest
{
protected:
    // The first board with its framer, DSP and pipe comes from the base fixture; the second board
    // has one chip. Neither is cabled to a CT bus until a test asks for it.
    void SetUp() override
    {
        PipeTest::SetUp();
        m_pOtherBoard = AddBoard();
        m_pOtherChip = AddChip(m_pOtherBoard, 0);
    }

    // Both boards cabled to CT bus 2 and not PCMCIA boards.
    void CableToCtBus2()
    {
        for (TestBoard* pBoard : {m_pBoard, m_pOtherBoard})
        {
            pBoard->m_bPcmcia = false;
            pBoard->SetCtBus(2);
        }
    }

    TestBoard* m_pOtherBoard = nullptr;
    TestBoardChip* m_pOtherChip = nullptr;
};

TEST_F(CrossBoardPipeTest, PcmciaBoardsRefuseAndTheFailedEndIsCleared)
{
    // The first end connects without trouble, because whether two boards can be joined is only
    // decided once both ends have a device.
    ASSERT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    EXPECT_EQ(VD_RC_PIPE_XCONNECT_PCMCIA,
              m_pOtherChip->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    // The refusal comes after the end was entered, so everything has to be taken back: the device
    // in the pipe, the connection in the chip and the mark on slot 3.
    EXPECT_EQ(VD_NO_HANDLE, ReadWord(m_pPipe, ZOR_ATTR_PIPE_TO_DEVICE));
    EXPECT_EQ(0u, m_pOtherChip->GetPipeConnectionCount());
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pOtherChip->GetInUseMap(0)[3]);
    EXPECT_EQ(VD_RC_PIPE_DISCONNECT_NO_DEVICE, m_pPipe->DisconnectEnd(VD_PIPE_END_TO));
}

TEST_F(CrossBoardPipeTest, BoardsOnOneCtBusHoldOneCtBusTimeslotPerTimeslot)
{
    CableToCtBus2();
    // Two full time slots carry 2 x 64 = 128 kbit/s, so the capacity has to match TS1_AND_2 before
    // the connects.
    m_pPipe->SetCapacity(128);
    ASSERT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS1_AND_2, sizeof(TS1_AND_2)));
    ASSERT_EQ(ZOR_S_OK, m_pOtherChip->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS1_AND_2, sizeof(TS1_AND_2)));
    EXPECT_EQ(2u, CtBusPoints());
    DWORD nType = 0;
    DWORD nSize = 0;
    DWORD bReadOnly = 0;
    ASSERT_EQ(ZOR_S_OK,
              m_pPipe->GetAttributeType(ZOR_ATTR_PIPE_CT_BUS_POINT_LIST, &nType, &nSize, &bReadOnly));
    // Unlike the fixed 512 of a mask, this size follows the present connection: 2 points x 12
    // bytes = 24.
    EXPECT_EQ(24u, nSize);

    CtBusConnectPoint aPoints[4] = {};
    DWORD cbReturned = 0;
    ASSERT_EQ(ZOR_S_OK, m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_CT_BUS_POINT_LIST, aPoints, sizeof(aPoints),
                                                   &cbReturned));
    EXPECT_EQ(24u, cbReturned); // 12 bytes per point written
    EXPECT_EQ(2u, aPoints[0].m_nCtBus);
    // The CT bus hands out its own time slots from 0 on; they are independent of slots 1 and 2
    // that the devices use on their highways.
    EXPECT_EQ(0u, aPoints[0].m_nTimeslot);
    EXPECT_EQ(1u, aPoints[1].m_nTimeslot);
    // Twelve bytes would hold one of the two points. The list is refused as a whole and not
    // shortened.
    EXPECT_EQ(VD_RC_ROOT_CT_LIST_TOO_SMALL,
              m_pPipe->GetAttributeValue(ZOR_ATTR_PIPE_CT_BUS_POINT_LIST, aPoints, 12, &cbReturned));

    // Giving up either end ends the cross-connection, so the CT-bus time slots go back at once
    // although the from end stays connected.
    ASSERT_EQ(ZOR_S_OK, m_pPipe->DisconnectEnd(VD_PIPE_END_TO));
    EXPECT_EQ(0u, CtBusPoints());
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, m_pRoot->GetCtBusTable()->GetEntry(2, 0, 0));
}

TEST_F(CrossBoardPipeTest, NoCtBusTimeslotLeftFailsAndKeepsNothing)
{
    CableToCtBus2();
    // One time slot on one highway leaves 1 x 1 = 1 place on CT bus 2, while the pipe below needs
    // two.
    ASSERT_EQ(ZOR_S_OK, WriteWord(m_pRoot->GetCtBus(2), ZOR_ATTR_CT_BUS_TIMESLOTS, 1));
    ASSERT_EQ(ZOR_S_OK, WriteWord(m_pRoot->GetCtBus(2), ZOR_ATTR_CT_BUS_HIGHWAYS, 1)); // one CT-bus time slot
    m_pPipe->SetCapacity(128);
    ASSERT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS1_AND_2, sizeof(TS1_AND_2)));
    EXPECT_EQ(VD_RC_PIPE_XCONNECT_NONE_LEFT,
              m_pOtherChip->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS1_AND_2, sizeof(TS1_AND_2)));
    EXPECT_EQ(0u, CtBusPoints());
    // The one available CT-bus time slot must not stay taken by a connection that could not get
    // its second.
    EXPECT_EQ(VD_CT_BUS_TS_AVAILABLE, m_pRoot->GetCtBusTable()->GetEntry(2, 0, 0));
}

TEST_F(CrossBoardPipeTest, BoardsNotCabledOrOnOtherCtBuses)
{
    CableToCtBus2();
    m_pOtherBoard->SetCtBus(3);
    ASSERT_EQ(ZOR_S_OK, m_pDsp->ConnectPipe(m_pPipe, VD_PIPE_END_FROM, 0, TS3, sizeof(TS3)));
    EXPECT_EQ(VD_RC_PIPE_XCONNECT_OTHER_CT_BUS,
              m_pOtherChip->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    // Each refused connect leaves the to end free and the from end connected, so the next attempt
    // starts from the same state and only the cabling differs.
    m_pOtherBoard->SetCtBus(VD_NO_CT_BUS);
    EXPECT_EQ(VD_RC_PIPE_XCONNECT_NO_CT_BUS,
              m_pOtherChip->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
    // Two devices of one board that is no PCMCIA board cannot be joined.
    EXPECT_EQ(VD_RC_PIPE_XCONNECT_BOARD_UNSUPPORTED,
              m_pFramer->ConnectPipe(m_pPipe, VD_PIPE_END_TO, 0, TS3, sizeof(TS3)));
}
} // namespace

// The PCM codec on the chip bench: the law request handed to the board, and pipes on the usable
// time slots of its first highway.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include <ZorBoardIoctl.h>
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdCodec.h"
#include "Sys/DeviceCore/VdCodecRc.h"
#include "Sys/Nic/VdNic.h"
#include "Sys/Nic/VdNicRc.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"

namespace
{
// Drives the codec by two routes: an I/O control packet carrying the law request, and direct pipe
// calls. SendSetLaw builds the packet, passes it to OnIoControl and hands back status, byte count
// and raw reply, from which ReplyResult takes the board's answer. A lambda scripted into the bench
// bus records the laws that arrive there, so a test sees both ends of the call. The pipe tests
// open the codec and then set up a highway before they connect, since a connect without one is
// refused.
constexpr DWORD OWNER = 0x77;
// The board's own answer, so that a test can tell it came from the board.
constexpr ZorRc BOARD_LAW_ANSWER = ZorMakeRc(90, 4000, ZOR_E_BUSY);

// Both buffers are one DWORD longer than the lengths put in the packet, so a length of 0 still has
// storage behind it. A request shorter than the struct goes out as zeros, without the law. The
// reply is pre-filled with 0xEE, so a result word that was not written cannot pass for success.
LONG SendSetLaw(VdDevice* pDevice, DWORD cbInput, DWORD cbOutput, DWORD nLaw, std::vector<BYTE>* pReply,
                DWORD* pcbReturned)
{
    std::vector<BYTE> input(cbInput + sizeof(DWORD), 0);
    if (cbInput >= sizeof(ZorBrdCodecSetLawRequest))
    {
        memcpy(&input[offsetof(ZorBrdCodecSetLawRequest, nLaw)], &nLaw, sizeof(nLaw));
    }
    pReply->assign(cbOutput + sizeof(DWORD), 0xEE);
    OsaIrp irp = {ZORBRD_IO_CODEC_SET_LAW, input.data(), pReply->data(), cbInput, cbOutput, 0, 0x55, OWNER};
    const LONG nStatus = pDevice->OnIoControl(&irp);
    *pcbReturned = irp.m_nBytesReturned;
    return nStatus;
}

// The reply must reach past the rc field; the callers ask for 12 bytes and read it only after a
// completion with status 0.
DWORD ReplyResult(const std::vector<BYTE>& reply)
{
    DWORD nValue = 0;
    memcpy(&nValue, &reply[offsetof(ZorBrdSetClocksReply, rc)], sizeof(nValue));
    return nValue;
}

class VdCodecTest : public ChipBench
{
protected:
    void SetUp() override
    {
        ChipBench::SetUp();
        m_pCodec = MakeChip<VdCodec>("codec");
        ASSERT_NE(nullptr, m_pCodec);
        ASSERT_EQ(0u, m_rcStart);
    }

    VdCodec* m_pCodec = nullptr;
};

TEST_F(VdCodecTest, DeviceTypes)
{
    EXPECT_EQ(ZOR_DEVICE_CODEC, m_pCodec->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_CODEC, m_pCodec->GetHwDeviceType());
    EXPECT_STREQ("VdCodec", m_pCodec->GetClassInfo()->m_pszClassName);
}

// Exact sizes only; a wrong size completes with -7 and never reaches the board.
TEST_F(VdCodecTest, SetLawSizesAndReplies)
{
    std::vector<LONG> anLaws;
    Bus().ScriptCodecLaw(
        [&anLaws](LONG nLaw)
        {
            anLaws.push_back(nLaw);
            return BOARD_LAW_ANSWER;
        });
    // The first row is the accepted pair; the others change one length by 4 bytes, once too short
    // and once too long.
    const struct
    {
        DWORD cbInput;
        DWORD cbOutput;
        LONG nStatus;
        DWORD cbReturned;
    } aCases[] = {
        {24, 12, 0, 12},
        {20, 12, OSA_IRP_STATUS_BAD_LENGTH, 0},
        {28, 12, OSA_IRP_STATUS_BAD_LENGTH, 0},
        {24, 8, OSA_IRP_STATUS_BAD_LENGTH, 0},
        {24, 16, OSA_IRP_STATUS_BAD_LENGTH, 0},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << c.cbInput << "/" << c.cbOutput);
        anLaws.clear();
        std::vector<BYTE> reply;
        DWORD cbReturned = 0xFFFF;
        EXPECT_EQ(c.nStatus, SendSetLaw(m_pCodec, c.cbInput, c.cbOutput, 1, &reply, &cbReturned));
        EXPECT_EQ(c.cbReturned, cbReturned);
        // Status 0 means only that the request was carried out. The board's busy code travels in
        // the reply's result word.
        if (c.nStatus == 0)
        {
            EXPECT_EQ(BOARD_LAW_ANSWER, ReplyResult(reply));
            EXPECT_EQ(std::vector<LONG>{1}, anLaws);
        }
        else
        {
            EXPECT_TRUE(anLaws.empty());
        }
    }
}

// The law is the board's: the bench board takes what it is given unchanged; the base board of
// every card class answers not implemented.
TEST_F(VdCodecTest, TheLawGoesToTheBoardUnchanged)
{
    std::vector<LONG> anLaws;
    Bus().ScriptCodecLaw(
        [&anLaws](LONG nLaw)
        {
            anLaws.push_back(nLaw);
            return static_cast<ZorRc>(ZOR_S_OK);
        });
    // 0x80000001 has its top and bottom bits set, so reducing it to a flag or masking it would
    // show. It arrives as a negative LONG, hence the cast in the expected list.
    for (DWORD nLaw : {0u, 1u, 0x80000001u})
    {
        std::vector<BYTE> reply;
        DWORD cbReturned = 0;
        ASSERT_EQ(0, SendSetLaw(m_pCodec, 24, 12, nLaw, &reply, &cbReturned));
        EXPECT_EQ(0u, ReplyResult(reply));
    }
    EXPECT_EQ((std::vector<LONG>{0, 1, static_cast<LONG>(0x80000001u)}), anLaws);

    VdNic baseBoard;
    m_pCodec->SetRegisterBus(&baseBoard);
    std::vector<BYTE> reply;
    DWORD cbReturned = 0;
    ASSERT_EQ(0, SendSetLaw(m_pCodec, 24, 12, 1, &reply, &cbReturned));
    EXPECT_EQ(VD_RC_NIC_SET_CODEC_LAW_NOT_IMPLEMENTED, ReplyResult(reply));
    // baseBoard is a local, so the codec gets the bench bus back before the board is destroyed.
    m_pCodec->SetRegisterBus(&Bus());
}

class VdCodecPipeTest : public VdCodecTest
{
protected:
    void SetUp() override
    {
        VdCodecTest::SetUp();
        ASSERT_EQ(0u, m_pCodec->Open(OWNER, -1));
        m_pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
    }
    // Sets up a single highway. Bit n of nUsable stands for time slot n, so 0x3 makes slots 0 and
    // 1 usable.
    void SetUpHighway(LONG nHighway, DWORD nUsable)
    {
        ASSERT_EQ(0u, m_pCodec->SetupHighwaysFromBitMasks(1, &nHighway, &nUsable));
    }

    VdPipe m_pipe;
    BYTE m_aRequestMask[VD_HIGHWAY_TIMESLOTS] = {};
};

TEST_F(VdCodecPipeTest, RefusedPipes)
{
    SetUpHighway(3, 0x3);
    // A row breaks either the capacity or the mask length, not both. The length 0x80000000 is
    // negative when taken as a signed number, so a signed upper-bound check would let it through.
    const struct
    {
        LONG nKbps;
        DWORD cbMask;
        ZorRc rc;
    } aCases[] = {
        {128, 32, VD_RC_CODEC_PIPE_CAPACITY_NOT_SUPPORTED},
        {8, 32, VD_RC_CODEC_PIPE_CAPACITY_NOT_SUPPORTED},
        {64, 600, VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID},
        {64, 513, VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID},
        {64, 0x80000000u, VD_RC_CODEC_PIPE_MASK_LENGTH_INVALID},
    };
    for (const auto& c : aCases)
    {
        m_pipe.SetCapacity(c.nKbps);
        EXPECT_EQ(c.rc, m_pCodec->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 3, m_aRequestMask, c.cbMask))
            << c.nKbps << " kbit/s, " << c.cbMask;
        EXPECT_FALSE(m_pCodec->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    }
}

// Whatever the request asks for, the pipe takes the usable time slots 0 and 1 of the first highway.
TEST_F(VdCodecPipeTest, APipeTakesTheUsableTimeslotsOfTheFirstHighway)
{
    SetUpHighway(3, 0x3);
    m_aRequestMask[7] = VD_TIMESLOT_TAKEN;
    // GetInUseMap takes the position among the highways set up, not the highway number: highway 3
    // is at index 0.
    ASSERT_EQ(VD_TIMESLOT_FREE, m_pCodec->GetInUseMap(0)[0]);
    ASSERT_EQ(0u, m_pCodec->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 9, m_aRequestMask, 8));
    EXPECT_TRUE(m_pCodec->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    // The request named highway 9 and slot 7, and the capacity is that of one time slot, yet both
    // usable slots are taken.
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pCodec->GetInUseMap(0)[0]);
    EXPECT_EQ(VD_TIMESLOT_TAKEN, m_pCodec->GetInUseMap(0)[1]);
    ASSERT_EQ(0u, m_pCodec->DisconnectPipe(&m_pipe, VD_PIPE_END_TO));
    EXPECT_FALSE(m_pCodec->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pCodec->GetInUseMap(0)[0]);
    EXPECT_EQ(VD_TIMESLOT_FREE, m_pCodec->GetInUseMap(0)[1]);
}

TEST_F(VdCodecPipeTest, WithoutAHighwayEveryPipeIsRefused)
{
    // Capacity and mask length are acceptable here, so the refusal comes from the highway that was
    // not set up.
    const ZorRc rc = m_pCodec->ConnectPipe(&m_pipe, VD_PIPE_END_TO, 0, m_aRequestMask, 32);
    EXPECT_EQ(VD_RC_HWDEV_HIGHWAY_NOT_SET_UP, rc);
    EXPECT_FALSE(m_pCodec->HasPipeConnection(&m_pipe, VD_PIPE_END_TO));
}
} // namespace

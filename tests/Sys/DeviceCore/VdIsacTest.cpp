// The ISDN basic-rate transceiver's identity, register test at initialisation and interrupt
// service, against the ISAC-S model on the chip bench.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdIsacRc.h"
#include "tests/Sys/DeviceCore/VdIsacBench.h"

namespace
{
using ZorCard::IsacBit::CMDR_XRES;
using ZorCard::IsacReg::CMDR;

using VdIsacTest = IsacBench;

TEST_F(VdIsacTest, DeviceTypesAndTexts)
{
    EXPECT_EQ(ZOR_DEVICE_LI_BRI_S, m_pIsac->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_ISDN, m_pIsac->GetHwDeviceType());
    EXPECT_STREQ("VdIsac", m_pIsac->GetClassInfo()->m_pszClassName);
    for (LONG nCode : {0, 9, 32, 63})
    {
        const char* pszText = "untouched";
        EXPECT_EQ(VD_RC_ISAC_NO_EVENT_TEXT, m_pIsac->EventCode2String(nCode, &pszText)) << nCode;
        EXPECT_STREQ("untouched", pszText);
    }
}

TEST_F(VdIsacTest, OffersNoPipesOrLogicalDevices)
{
    VdPipe pipe;
    pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
    BYTE aMask[32] = {VD_TIMESLOT_TAKEN};
    EXPECT_EQ(VD_RC_HWDEV_CONNECT_PIPE_NOT_IMPLEMENTED,
              m_pIsac->ConnectPipe(&pipe, 0, 0, aMask, sizeof(aMask)));
    VdDevice* pDevice = m_pIsac;
    EXPECT_EQ(VD_RC_HWDEV_CREATE_LOGICAL_NOT_IMPLEMENTED, m_pIsac->CreateLogicalDevice(0, 0, &pDevice));
    EXPECT_EQ(nullptr, pDevice);
    EXPECT_TRUE(Bus().Log().empty());
}

TEST_F(VdIsacTest, ReverseBits)
{
    const struct
    {
        BYTE nIn;
        BYTE nOut;
    } kCases[] = {{0x00, 0x00}, {0x01, 0x80}, {0x80, 0x01}, {0x0F, 0xF0},
                  {0xA5, 0xA5}, {0x12, 0x48}, {0xFF, 0xFF}};
    for (const auto& c : kCases)
    {
        EXPECT_EQ(c.nOut, VdIsac::ReverseBits(c.nIn)) << static_cast<int>(c.nIn);
    }
}

TEST_F(VdIsacTest, SetAndClearRegisterBits)
{
    EXPECT_EQ(0u, m_pIsac->SetIsacRegBits(VD_ISAC_REG_TEST, 0x30));
    EXPECT_EQ(0x31, m_chip.ReadRegister(ZorCard::IsacReg::SPCR)); // 1 left by the register test
    EXPECT_EQ(0u, m_pIsac->ClearIsacRegBits(VD_ISAC_REG_TEST, 0x11));
    EXPECT_EQ(0x20, m_chip.ReadRegister(ZorCard::IsacReg::SPCR));
    EXPECT_EQ((std::vector<std::string>{"R SPCR=01", "W SPCR=31", "R SPCR=31", "W SPCR=20"}), Bus().Log());
}

class VdIsacStartTest : public IsacBench
{
protected:
    VdIsacStartTest() { m_bStart = false; }
};

// Initialisation: the test register ignores a write while the chip is held in reset and takes
// one after the reset; the chip is left running.
TEST_F(VdIsacStartTest, InitialisationTestsTheRegistersInAndOutOfReset)
{
    ASSERT_EQ(0u, m_pIsac->StartUp(BASE, 0));
    const std::vector<std::string> expected = {"reset-on isac",  "R SPCR=00", "R CI=7C",   "R MOR0=FF",
                                               "R SPCR=00",      "W SPCR=01", "R SPCR=00", "reset-on isac",
                                               "reset-off isac", "R SPCR=00", "R CI=7C",   "R MOR0=FF",
                                               "R SPCR=00",      "W SPCR=01", "R SPCR=01"};
    EXPECT_EQ(expected, Bus().Log());
    EXPECT_FALSE(m_chip.InReset());
    ASSERT_NE(nullptr, m_pIsac->GetDChannelFifo());
    EXPECT_EQ(VdIsac::D_CHANNEL_FIFO_FRAMES, m_pIsac->GetDChannelFifo()->GetMaxFrames());
    EXPECT_EQ(VdIsac::D_CHANNEL_FIFO_OCTETS, m_pIsac->GetDChannelFifo()->GetOctetBufferSize());
}

// A chip that the reset line does not reach takes the write in the first test.
class VdIsacUnresetTest : public IsacBench
{
protected:
    VdIsacUnresetTest() { m_bStart = false, m_bResetWired = false; }
};

TEST_F(VdIsacStartTest, FramesCannotBeReadBeforeInitialisation)
{
    BYTE abFrame[4];
    DWORD cbLength = 1, nSequence = 1, nStatus = 1;
    uint64_t qwTag = 1;
    EXPECT_EQ(VD_RC_ISAC_READ_FRAME_NO_FIFO,
              m_pIsac->ReadFrame(abFrame, sizeof(abFrame), &cbLength, &nSequence, &nStatus, &qwTag));
}

TEST_F(VdIsacUnresetTest, InitialisationFailsWhenTheResetDoesNotHoldTheChip)
{
    EXPECT_EQ(VD_RC_ISAC_REGISTER_TEST_IN_RESET, m_pIsac->StartUp(BASE, 0));
    EXPECT_FALSE(m_pIsac->IsStartedUp());
}

TEST_F(VdIsacUnresetTest, InitialisationFailsWhenTheChipStaysInReset)
{
    m_chip.SetReset(true);
    EXPECT_EQ(VD_RC_ISAC_REGISTER_TEST_AFTER_RESET, m_pIsac->StartUp(BASE, 0));
}

TEST_F(VdIsacTest, NothingPendingReadsTheStatusTwice)
{
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ((std::vector<std::string>{"R ISTA=00", "R ISTA=00"}), Bus().Log());
    EXPECT_TRUE(TakeEvents().empty());
}

// A frame end and a C/I change at once: the frame first, then the change; two status reads.
TEST_F(VdIsacTest, FrameEndIsServedBeforeTheCiChange)
{
    m_chip.ReceiveFrame({1, 2, 3});
    m_chip.ReceiveIndication(8);
    EXPECT_EQ(0u, Serve());
    const std::vector<std::string> expected = {"R ISTA=84", "R RBCL=03",  "R RBCH=00",
                                               "R RSTA=A0", "RB RFIFO*2", "W CMDR=80",
                                               "R CI=62",   "R CI=60",    "R ISTA=00"};
    EXPECT_EQ(expected, Bus().Log());
    EXPECT_EQ((std::vector<LONG>{12}), TakeEvents());
    EXPECT_EQ(6, m_pIsac->GetActivationState());
}

TEST_F(VdIsacTest, TransmitPoolReadyPostsEvent32)
{
    m_chip.WriteRegister(CMDR, CMDR_XRES);
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ((std::vector<LONG>{VD_ISAC_EVENT_TRANSMIT_POOL_READY}), TakeEvents());
    EXPECT_FALSE(m_chip.InterruptActive());
}

TEST_F(VdIsacTest, ExtendedInterruptsPostTheirEventsInOrder)
{
    const struct
    {
        BYTE nExir;
        std::vector<LONG> events;
    } kCases[] = {
        {0xC0, {0, 1}}, {0x10, {2}}, {0x04, {4}}, {0x02, {5}},
        {0x01, {6}},    {0x20, {}},  {0x08, {}},  {0xFF, {0, 1, 2, 4, 5, 6}},
    };
    for (const auto& c : kCases)
    {
        Bus().ClearLog();
        m_chip.RaiseExtended(c.nExir);
        EXPECT_EQ(0u, Serve());
        EXPECT_EQ(c.events, TakeEvents()) << static_cast<int>(c.nExir);
        EXPECT_EQ(1u, LinesOf("EXIR").size());
        EXPECT_FALSE(m_chip.InterruptActive());
    }
}

// A frame of 4096 bytes keeps the receive FIFO busy for 128 pools: one service stops after 50
// passes without reading the status again, so the chip's interrupt stays up and the next
// services go on where it stopped.
TEST_F(VdIsacTest, ServiceStopsAfterFiftyPasses)
{
    m_chip.ReceiveFrame(std::vector<std::uint8_t>(4096, 0x5A));
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ(50u, LinesOf("ISTA").size());
    EXPECT_EQ(50u, LinesOf("CMDR").size());
    EXPECT_TRUE(m_chip.InterruptActive());
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ(128u, LinesOf("CMDR").size());
    EXPECT_FALSE(m_chip.ReceivePending());
}
} // namespace

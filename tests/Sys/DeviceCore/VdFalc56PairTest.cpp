// Two FALC56 framers joined by a line: an E1 and a T1 run end to end, the robbed bits packed two
// channels to a register in F12 and ESF, and the service of an ISR5 interrupt.
#include <gtest/gtest.h>

#include <ZorT1E1Ioctl.h>
#include "Sys/DeviceCore/VdFalc56Rc.h"
#include "tests/Sys/DeviceCore/VdFalc56Fixture.h"

namespace
{
using VdFalc56Pair = Falc56PairTest;
using VdFalc56Service = Falc56ModelTest;

constexpr DWORD FALC56_RS1 = 0x70;
constexpr DWORD C_TAG = 2u << 24;
constexpr DWORD B_TAG = 1u << 24;
constexpr DWORD D_TAG = 3u << 24;

// Both modes, each on a fresh pair of lines.
class VdFalc56PairRun : public Falc56PairTest, public ::testing::WithParamInterface<LONG>
{
};

TEST_P(VdFalc56PairRun, LineComesUpEndToEnd)
{
    if (GetParam() == FA_LI_MODE_E1)
    {
        SetUpE1();
    }
    else
    {
        SetUpT1();
    }
    RunMultiframes(8);
    for (int n = 0; n < 2; ++n)
    {
        DWORD nStatus = 0;
        EXPECT_EQ(ZOR_S_OK, Falc(n)->GetLayer1Status(&nStatus));
        EXPECT_EQ(1u, nStatus) << n;
        EXPECT_EQ(1u, Falc(n)->GetReportedLayer1Status()) << n;
        EXPECT_EQ(0u, Falc(n)->GetAlarmStatus().m_nLossOfSignal) << n;
        EXPECT_EQ(GetParam(), Falc(n)->GetLiMode()) << n;
    }
}

INSTANTIATE_TEST_SUITE_P(E1AndT1, VdFalc56PairRun, ::testing::Values(FA_LI_MODE_E1, FA_LI_MODE_T1));

// A on channels 2 and 23, B on 23, C on 3, D on 4: XS1 holds channels 1 and 2, XS2 3 and 4.
// Outside ESF the chip carries no C and D bits and their words come back 0, untagged.
TEST_F(VdFalc56Pair, RobbedBitsTwoChannelsToARegisterInF12AndEsf)
{
    const struct
    {
        int32_t eFrameFormat;
        BYTE nXs1;
        BYTE nXs2;
        DWORD nC;
        DWORD nD;
    } aCases[] = {
        {0, 0x08, 0x00, 0, 0},
        {2, 0x08, 0x21, C_TAG | 0x000004, D_TAG | 0x000008},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.eFrameFormat);
        SetUpT1InFormat(c.eFrameFormat);
        VdLogicalDevice* pNear = Host(0, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
        VdLogicalDevice* pFar = Host(1, ZOR_DEVICE_T1_ROB_BIT_ACCESS);
        RunMultiframes(4);
        const DWORD anBlock[] = {0x400002, 0x400000, 0x000004, 0x000008};
        ASSERT_EQ(ZOR_S_OK, Falc(0)->SetBitRobData(anBlock));
        RunMultiframes(4);
        // What the far end received is what the near end's XS registers held.
        EXPECT_EQ(c.nXs1, Chip(1).ReadRegister(FALC56_RS1));
        EXPECT_EQ(c.nXs2, Chip(1).ReadRegister(FALC56_RS1 + 1));
        EXPECT_EQ(0xC0, Chip(1).ReadRegister(FALC56_RS1 + 11));
        DWORD anRead[4] = {};
        ASSERT_EQ(ZOR_S_OK, Falc(1)->GetBitRobData(anRead));
        EXPECT_EQ(0x400002u, anRead[0]);
        EXPECT_EQ(B_TAG | 0x400000u, anRead[1]);
        EXPECT_EQ(c.nC, anRead[2]);
        EXPECT_EQ(c.nD, anRead[3]);
        CloseHosted(pNear);
        CloseHosted(pFar);
        DWORD anRefused[4] = {};
        EXPECT_EQ(VD_RC_FALC56_ROB_GET_NOT_ENABLED, Falc(1)->GetBitRobData(anRefused));
    }
}

// ISR5 is read when GIS announces it and acted on no further.
TEST_F(VdFalc56Service, Isr5IsReadAndOnlyReported)
{
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    m_bus.ClearLog();
    m_chip.SetGisOverride(0x20);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->OnServeIrqs());
    EXPECT_EQ(0x20, m_pFalc->GetIrqStatus()[FA_IRQ_STATUS_GIS]);
    EXPECT_FALC_LOG((FalcLog{"R GIS=20", "P ISR4=00,00"}), Log());
}
} // namespace

// The FALC56's line-mode set-up against its chip model: the golden E1 and T1 sequences (the
// chip's own clock-generation and system-interface steps, then the framer's set-up on the
// FALC56's addresses) and a change of line mode under a working board and framer.
#include <gtest/gtest.h>

#include "Sys/DeviceCore/VdFalc56Rc.h"
#include "tests/Sys/DeviceCore/VdFalc56Fixture.h"

namespace
{
using VdFalc56LineSetup = Falc56ModelTest;

// What every mode, and a refused one, writes first.
const FalcLog COMMON_SETUP = {
    "W R92=00",    "W R93=58",  "W R94=D2", "W R95=C2", "W R96=07", "W R97=10", // clock generation
    "R CHIPID=03", "W R85=60",
    "W SIC1=82", // clock rate 8, data rate 2
    "R FMR1=00",   "W FMR1=00", "W R44=20", "W R84=11", "W R86=03", "W R80=00",
    "W R81=64",    "W R82=67",  "W R83=76", "W ESM=00", "W R46=40",
};

// The framer's set-ups on the FALC56's addresses, after the common set-up.
const FalcLog E1_SETUP = {
    "M LIM0 01:01",     "M LIM0 30:20",  "R VSTR=05",
    "M XPM2 40:40",     "M FMR1 90:00",  "M FMR1 04:04",
    "M LIM2 30:00", // the FALC56's E1 slicer; no IPC options
    "M IPC 03:03",      "M LIM1 F8:80",  "M FMR2 E0:00",
    "M XSW.FMR4 FF:9F", "W XSP.FMR5=00", "M XSP.FMR5 04:04",
    "W IDLE=7F",        "R XSP.FMR5=04", "R ICB1=00",
    "W ICB1=FF",        "R ICB2=00",     "W ICB2=FF",
    "R ICB3=00",        "W ICB3=FF",     "R ICB4=00",
    "W ICB4=FF",        "M XC0 07:00",   "M XC1 FF:02",
    "M RC0 07:03",      "M RC1 FF:F0", // time offsets Tx 2, Rx 1008 unchanged
    "M RC0 20:20",      "M FMR1 40:40",  "M FMR0 04:04",
    "M FMR1 08:08",     "M FMR2 C0:C0",  "M XSP.FMR5 03:03",
    "M XSW.FMR4 1F:15", "M FMR0 08:00",  "M FMR2 01:01",
    "M FMR2 02:00",     "W PCD=0A",      "W PCR=15",
    "M XPM2 80:00",     "M LIM0 08:08",  "M FMR0 C0:C0",
    "M FMR0 30:30",     "M XPM2 40:00",  "R SIS=40",
    "W CMDR=51",        "W XPM0=21",     "W XPM1=22",
    "M XPM2 0F:04",
};
const FalcLog T1_SETUP = {
    "M LIM0 01:00",   "M LIM0 30:20",     "R VSTR=05",        "M XPM2 40:40",   "M FMR1 94:94",
    "M LIM2 30:10", // the FALC56's T1 slicer; no IPC options
    "M IPC 03:03",    "M LIM1 F8:A8",     "M FMR2 E0:00",     "W XSW.FMR4=00",  "W XSP.FMR5=00",
    "W IDLE=54",      "R XSP.FMR5=00",    "R ICB1=00",        "W ICB1=FF",      "R ICB2=00",
    "W ICB2=FF",      "R ICB3=00",        "W ICB3=FF",        "M XC0 07:00",    "M XC1 FF:02",
    "M RC0 07:03",    "M RC1 FF:F0", // time offsets unchanged
    "M RC0 20:00",    "M FMR1 40:00",     "M XSW.FMR4 04:04", "M FMR0 C0:C0",   "M FMR0 30:30",
    "M FMR2 80:80",   "M XSW.FMR4 03:02", "M FMR2 60:00",     "M FMR1 08:08",   "M FMR2 60:60",
    "M FMR0 04:04",
    "M RC0 40:00", // receive remote-alarm mode in RC0 on this chip
    "R XSW.FMR4=06",  "W XSW.FMR4=1E",    "M FMR2 02:02",     "W PCD=0A",       "W PCR=15",
    "M XPM2 80:80",   "M LIM0 08:00",     "W PCD=0A",         "W XSA7.CCB1=80", "W XSA8.CCB2=C0",
    "W FMR3.CCB3=01", "R SIS=40",         "W CMDR=51",        "M XPM2 40:00",   "W XPM0=71",
    "W XPM1=72",      "M XPM2 0F:09",
};

FalcLog Head(const FalcLog& log, size_t nCount)
{
    return FalcLog(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(std::min(nCount, log.size())));
}

FalcLog Rest(const FalcLog& log, size_t nFrom)
{
    return nFrom < log.size() ? FalcLog(log.begin() + static_cast<std::ptrdiff_t>(nFrom), log.end())
                              : FalcLog{};
}

TEST_F(VdFalc56LineSetup, E1AndT1SetUpsProgramTheChipInOrder)
{
    const struct
    {
        LONG nLiMode;
        LONG nClockMode;
        const FalcLog* pSetup;
    } aCases[] = {
        {FA_LI_MODE_E1, FA_CLOCK_MODE_MASTER, &E1_SETUP},
        {FA_LI_MODE_T1, FA_CLOCK_MODE_SLAVE, &T1_SETUP},
    };
    FillXpmTables();
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.nLiMode);
        // Each set-up from a freshly opened framer and reset chip.
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
        m_pFalc->StoreE1Config(SampleE1());
        m_pFalc->StoreT1Config(SampleT1());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(c.nClockMode));
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(c.nLiMode));
        const FalcLog log = Log();
        EXPECT_FALC_LOG(COMMON_SETUP, Head(log, COMMON_SETUP.size()));
        EXPECT_FALC_LOG(*c.pSetup, Rest(log, COMMON_SETUP.size()));
        EXPECT_EQ(c.nLiMode, m_pFalc->GetLiMode());
    }
}

// A refused mode still writes the common set-up, then gives the board back its working state
// and its card interrupt, and the framer its own.
TEST_F(VdFalc56LineSetup, BadModeLeavesTheBoardAndTheFramerAsTheyWere)
{
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    ASSERT_EQ(ZOR_S_OK, m_root.Enable());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
    ASSERT_TRUE(m_root.m_bCardInterrupt);
    m_bus.ClearLog();

    EXPECT_EQ(VD_RC_FALC56_LI_MODE_INVALID, m_pFalc->SetLiMode(3));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_root.GetState());
    EXPECT_TRUE(m_root.m_bCardInterrupt);
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
    EXPECT_EQ(FalcLog{"irq-on"}, Rest(BusLog(), BusLog().size() - 1));
    EXPECT_EQ(0x1C, ChipRegister("IMR0"));
    EXPECT_EQ(FA_LI_MODE_E1, m_pFalc->GetLiMode());
}

// From E1 to T1 on a working framer: the T1 masks are on the chip when the call returns.
TEST_F(VdFalc56LineSetup, ModeChangeOnAWorkingFramerLoadsTheNewMasks)
{
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    ASSERT_EQ(ZOR_S_OK, m_root.Enable());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
    ASSERT_EQ(0x38, ChipRegister("IMR3"));

    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    const BYTE abT1Masks[] = {0x1C, 0x8A, 0x00, 0x20, 0x00, 0x00};
    const char* const apszImr[] = {"IMR0", "IMR1", "IMR2", "IMR3", "IMR4", "IMR5"};
    for (DWORD i = 0; i < 6; ++i)
    {
        EXPECT_EQ(abT1Masks[i], ChipRegister(apszImr[i])) << apszImr[i];
    }
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_root.GetState());
    EXPECT_TRUE(m_root.m_bCardInterrupt);
}

// A board that was not working stays disabled: the set-up does not start it.
TEST_F(VdFalc56LineSetup, StoppedBoardIsNotStarted)
{
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    EXPECT_NE(ZOR_DEVICE_WORKING, m_root.GetState());
    EXPECT_FALSE(m_root.m_bCardInterrupt);
}
} // namespace

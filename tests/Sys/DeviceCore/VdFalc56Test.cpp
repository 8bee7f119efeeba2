// The FALC56 framer against its chip model: where its register map differs from the FALC-LH's,
// the reset values, the golden E1 and T1 set-ups, the line-mode change on a working framer and
// board, the line options this chip places elsewhere, and the self test.
#include <gtest/gtest.h>

#include "Sys/DeviceCore/VdFalc56Rc.h"
#include "tests/Sys/DeviceCore/VdFalc56Fixture.h"

namespace
{
using VdFalc56Registers = Falc56ModelTest;

// Each row pairs an index with the name the chip model logs for the register a write to that index
// must hit.
struct MapCase
{
    // An index into the framer's register map, not a chip address: 148 and 162 are different
    // indices that both reach R9C.
    DWORD faReg;
    const char* pszRegister; // the FALC56 register the index reaches
};

// Moved (two higher), re-pointed, and the extended registers, duplicates included.
const MapCase MOVED_CASES[] = {
    {FA_FMR0, "FMR0"}, {FA_XPM0, "XPM0"},     {FA_XPM2, "XPM2"},   {FA_IDLE, "IDLE"},
    {FA_LIM0, "LIM0"}, {FA_LIM2, "LIM2"},     {57, "R3F"},         {59, "R40"},
    {FA_VSTR, "VSTR"}, {FA_LCR1, "LCR1"},     {FA56_SIC1, "SIC1"}, {115, "R4B"},
    {FA_IMR0, "IMR0"}, {FA_FRS0, "FRS0"},     {FA_XS1, "XS1"},     {FA56_SBDI, "SBDI"},
    {FA56_ESM, "ESM"}, {FA56_MODE2, "MODE2"}, {FA56_TPC0, "TPC0"}, {FA56_CHIP_ID, "CHIPID"},
    {123, "RSA8.DEC"}, {148, "R9C"},          {162, "R9C"},        {167, "ISR5"},
};

TEST_F(VdFalc56Registers, IndicesReachTheFalc56Addresses)
{
    for (const MapCase& entry : MOVED_CASES)
    {
        SCOPED_TRACE(entry.faReg);
        // The log is compared whole, so it must hold this row's single write and nothing from the
        // rows before.
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(entry.faReg, 0x00));
        EXPECT_FALC_LOG((FalcLog{std::string("W ") + entry.pszRegister + "=00"}), Log());
    }
    EXPECT_EQ(0x00, m_pFalc->GetExtShadow(FA56_ESM));
    EXPECT_EQ(FALC_TEST_BASE + 0x26, static_cast<DWORD>(m_pFalc->GetRegisterAddress(FA_XPM0)));
}

// Absent on the FALC56 (11, 39, 40, 58, the unused extended indices) and out of range (117, 168
// on): refused before the bus.
TEST_F(VdFalc56Registers, AbsentAndOutOfRangeIndicesNeverReachTheBus)
{
    const DWORD aAbsent[] = {11, 39, 40, 58};
    for (DWORD faReg : aAbsent)
    {
        BYTE nValue = 0x77;
        EXPECT_EQ(VD_RC_FALC_REG_NOT_INITIALIZED, m_pFalc->WriteReg8(faReg, 1)) << faReg;
        EXPECT_EQ(VD_RC_FALC_REG_NOT_INITIALIZED, m_pFalc->ReadReg8(faReg, &nValue)) << faReg;
        // ReadExtReg8 returns the value itself and has no result code, so a refused index shows
        // only as 0.
        EXPECT_EQ(0, m_pFalc->ReadExtReg8(faReg)) << faReg;
    }
    const DWORD aOutOfRange[] = {117, 168, 200};
    for (DWORD faReg : aOutOfRange)
    {
        // 0x77 is a marker: a refused read must leave the caller's byte as it was.
        BYTE nValue = 0x77;
        EXPECT_EQ(VD_RC_FALC56_WRITE_OUT_OF_RANGE, m_pFalc->WriteReg8(faReg, 1)) << faReg;
        EXPECT_EQ(VD_RC_FALC56_READ_OUT_OF_RANGE, m_pFalc->ReadReg8(faReg, &nValue)) << faReg;
        EXPECT_EQ(0x77, nValue);
    }
    EXPECT_EQ(0, m_pFalc->ReadExtReg8(200));
    EXPECT_EQ(VD_RC_FALC56_EXT_WRITE_OUT_OF_RANGE, m_pFalc->Fa56WriteReg8(168, 1));
    EXPECT_EQ(0, m_pFalc->Fa56ReadReg8(168));
    // The log is not cleared in this test, so an empty one covers every call above.
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

TEST_F(VdFalc56Registers, ReadsTheChipsResetValues)
{
    // Nothing was written before, and the log shows one bus read per call, so these values come
    // from the chip and not from a shadow.
    EXPECT_EQ(0x7B, m_pFalc->ReadExtReg8(FA_XPM0));
    EXPECT_EQ(0x03, m_pFalc->ReadExtReg8(FA_XPM1));
    EXPECT_EQ(0x40, m_pFalc->ReadExtReg8(FA_XPM2));
    EXPECT_FALC_LOG((FalcLog{"R XPM0=7B", "R XPM1=03", "R XPM2=40"}), Log());
}

TEST_F(VdFalc56Registers, SelfTestPassesOnTheModelAndLeavesTheTestValuesShadowed)
{
    EXPECT_EQ(ZOR_S_OK, m_pFalc->TestRegisterAccess());
    // XPM2 resets to 0x40, so 0x22 here is a value the self test wrote and did not restore.
    EXPECT_EQ(0x22, m_pFalc->GetShadow(FA_XPM2));
    EXPECT_EQ(0x40, m_pFalc->GetExtShadow(FA56_TPC0));
}

TEST_F(VdFalc56Registers, SoftwareResetReplaysBothShadowsThenOneCommand)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XPM1, 0x12));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Fa56WriteReg8(FA56_MODE2, 0x34));
    // WriteReg8 takes extended indices too, so ESM and MODE2 reach the extended shadow by
    // different routes.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA56_ESM, 0x56));
    m_bus.ClearLog();

    EXPECT_EQ(ZOR_S_OK, m_pFalc->SwReset());
    FalcLog log = Log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ("reset-on", log.front());
    const FalcLog tail(std::find(log.begin(), log.end(), "W XPM1=12"), log.end());
    // MODE2 was written before ESM but is replayed after it, so the replay does not follow the
    // order of the writes. SIS is read ahead of CMDR because a command has to wait while the
    // command register is busy.
    EXPECT_FALC_LOG((FalcLog{"W XPM1=12", "W ESM=56", "W MODE2=34", "R SIS=40", "W CMDR=51"}), tail);
    EXPECT_EQ(0x34, ChipRegister("MODE2"));
    EXPECT_EQ(0x12, ChipRegister("XPM1"));
}

// --- Line options this chip places elsewhere ---------------------------------------------------------

using VdFalc56Options = Falc56ModelTest;

struct ThresholdCase
{
    bool bEqualizer;
    DWORD nMillivolts;
    BYTE nCode;
    // The upper limit of the band chosen, which can differ from the millivolts asked for.
    DWORD nReadBack;
};

// A request takes the lowest band whose limit is not below it, and the code falls as the limit
// rises. With the equalizer on, 100 fits the 100 band (code 6) while 101 moves up to 200 (code 5).
// Requests above the top band are held to it: 5000 gives 1700 with the equalizer and 910 without.
const ThresholdCase THRESHOLD_CASES[] = {
    {true, 300, 4, 450},   {false, 300, 4, 320},  {true, 0, 6, 100},   {false, 0, 7, 100},
    {true, 5000, 0, 1700}, {false, 5000, 0, 910}, {true, 100, 6, 100}, {true, 101, 5, 200},
    {false, 740, 1, 740},  {false, 741, 0, 910},  {true, 840, 2, 840}, {false, 590, 2, 590},
};

TEST_F(VdFalc56Options, ReceiveThresholdBandsAndReadBack)
{
    for (const ThresholdCase& entry : THRESHOLD_CASES)
    {
        SCOPED_TRACE(entry.nMillivolts);
        // The equalizer bit selects the band table for both the set and the read-back, so it is
        // put in place first.
        ASSERT_EQ(ZOR_S_OK,
                  m_pFalc->WriteMaskedReg8(FA_LIM0, FA_LIM0_EQON, entry.bEqualizer ? FA_LIM0_EQON : 0));
        EXPECT_EQ(ZOR_S_OK, m_pFalc->SetReceiveInputThreshold(entry.nMillivolts));
        EXPECT_EQ(entry.nCode, (ChipRegister("LIM1") >> 4) & 0x07);
        DWORD nMillivolts = 0;
        EXPECT_EQ(ZOR_S_OK, m_pFalc->GetReceiveInputThreshold(&nMillivolts));
        EXPECT_EQ(entry.nReadBack, nMillivolts);
    }
}

TEST_F(VdFalc56Options, SingleBitDefectsAndSlicer)
{
    const BYTE anBits[] = {0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
    for (DWORD nType = 0; nType < 6; ++nType)
    {
        EXPECT_EQ(ZOR_S_OK, m_pFalc->InsertSingleBitDefect(nType));
        // The whole register is compared, so the bit of the previous defect must be gone: after
        // type 1 it reads 0x10, not 0x30.
        EXPECT_EQ(anBits[nType], ChipRegister("SBDI"));
    }
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC56_DEFECT_INVALID, m_pFalc->InsertSingleBitDefect(6));
    EXPECT_EQ(VD_RC_FALC56_SLICER_INVALID, m_pFalc->SetReceiveSlicer(3));
    EXPECT_FALC_LOG(FalcLog{}, Log());
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetReceiveSlicer(1));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetReceiveSlicer(2));
    // Each entry is a masked write, mask before value: slicer 1 sets 0x10 within mask 0x30, and
    // slicer 2 clears both bits.
    EXPECT_FALC_LOG((FalcLog{"M LIM2 30:10", "M LIM2 30:00"}), Log());
}

TEST_F(VdFalc56Options, RemoteAlarmUsesRc0AndKeepsTheTransmitBitOnABadReceiveMode)
{
    // The transmit mode is checked before anything is written, so a bad one leaves both registers
    // untouched.
    EXPECT_EQ(VD_RC_FALC56_TX_REMOTE_ALARM_INVALID, m_pFalc->SetRemoteAlarmModes(2, 1));
    EXPECT_FALC_LOG(FalcLog{}, Log());
    // The receive mode is checked only after the transmit bit has gone out, so this error leaves
    // the call half applied.
    EXPECT_EQ(VD_RC_FALC56_RX_REMOTE_ALARM_INVALID, m_pFalc->SetRemoteAlarmModes(1, 2));
    EXPECT_FALC_LOG((FalcLog{"M FMR0 04:04"}), Log());
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetRemoteAlarmModes(0, 1));
    EXPECT_FALC_LOG((FalcLog{"M FMR0 04:00", "M RC0 40:40"}), Log());
}

TEST_F(VdFalc56Options, MonitorModeTurnsTheEqualizerOff)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetBitReg8(FA_LIM0, FA_LIM0_EQON));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetMonitorMode(1));
    EXPECT_EQ(0x04, ChipRegister("LIM0") & 0x0C);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetMonitorMode(0));
    // Leaving monitor mode does not bring back the equalizer that was on before it; a caller that
    // wants it must set it again.
    EXPECT_EQ(0x00, ChipRegister("LIM0") & 0x0C);
}

TEST_F(VdFalc56Options, SystemTimeOffsetsGoToTheChipUnchanged)
{
    m_pFalc->SetSystemTvalValues(0x5A3, 0x1FF);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetSystemTval());
    // Each offset is split into three high bits and a low byte: 0x5A3 becomes 05 in XC0 and A3 in
    // XC1, 0x1FF becomes 01 in RC0 and FF in RC1. The 07 mask matters in RC0, which also holds the
    // receive remote alarm bit 0x40.
    EXPECT_FALC_LOG((FalcLog{"M XC0 07:05", "M XC1 FF:A3", "M RC0 07:01", "M RC1 FF:FF"}), Log());
}
} // namespace

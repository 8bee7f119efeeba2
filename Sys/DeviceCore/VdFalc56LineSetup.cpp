// VdFalc56: the line-mode set-up with the FALC56's clock generation and system interface, and the
// line options whose bits sit elsewhere on this chip.
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdFalc56.h"
#include "Sys/DeviceCore/VdFalc56Rc.h"

namespace
{
// 50 ms, waited between the clock-generation writes and the next register access.
constexpr DWORD CLOCK_GEN_SETTLE_US = 50000;
// Byte i goes to index FA56_CLOCK_GEN_FIRST + i, so the six entries cover 135 to 140. The loop
// bound is sizeof, which equals the entry count only while the elements are bytes.
constexpr BYTE CLOCK_GEN_SETUP[] = {0x00, 0x58, 0xD2, 0xC2, 0x07, 0x10};

// One step of a write sequence. The index must be an extended one, since the sequence is written
// with Fa56WriteReg8.
struct ExtendedWrite
{
    DWORD m_nIndex;
    BYTE m_nValue;
};
// The line-interface set-up after the system interface, in the chip's required order.
constexpr ExtendedWrite LINE_INTERFACE_SETUP[] = {
    {119, 0x20}, {128, 0x11}, {141, 0x03}, {124, 0x00}, {125, 0x64},
    {126, 0x67}, {127, 0x76}, {122, 0x00}, {121, 0x40},
};
constexpr DWORD FA56_GLOBAL_CLOCK_MODE = 134;
constexpr BYTE GLOBAL_CLOCK_MODE_SETUP = 0x60;

constexpr BYTE CHIP_ID_VERSION_MASK = 0x03;
constexpr BYTE SIC1_SSC_MASK = 0x88;
constexpr BYTE SIC1_SSD1_MASK = 0x40;
constexpr BYTE SIC1_FIXED = 0x02;
constexpr BYTE FMR1_SSD0 = 0x02;

constexpr BYTE FMR0_TX_REMOTE_ALARM = 0x04;
constexpr BYTE RC0_RX_REMOTE_ALARM = 0x40;
constexpr BYTE LIM0_MONITOR = 0x04;
constexpr BYTE LIM1_RIL_MASK = 0x70;
constexpr DWORD LIM1_RIL_SHIFT = 4;
constexpr BYTE LIM2_SLICER_MASK = 0x30;
constexpr BYTE LIM2_SLICER_T1 = 0x10;
constexpr BYTE LIM2_SLICER_E1 = 0x00;
constexpr BYTE XC_RC_HIGH_MASK = 0x07;
// Six types match the six bits from 0x20 down to 0x01; a larger type would shift the bit out and
// write 0.
constexpr DWORD DEFECT_TYPES = 6;
constexpr BYTE DEFECT_FIRST_BIT = 0x20;

// A band covers every threshold up to and including its limit that no earlier band took.
struct ThresholdBand
{
    DWORD m_nUpToMillivolts;
    BYTE m_nCode;
};
// Limits must rise, because the first match wins, and the last one must be the largest DWORD so
// that every input finds a band. Codes 1, 3 and 7 are not produced with the equalizer on.
constexpr ThresholdBand EQUALIZER_ON_BANDS[] = {{100, 6}, {200, 5}, {450, 4}, {840, 2}, {0xFFFFFFFFu, 0}};
constexpr ThresholdBand EQUALIZER_OFF_BANDS[] = {{100, 7}, {160, 6}, {210, 5}, {320, 4},
                                                 {420, 3}, {590, 2}, {740, 1}, {0xFFFFFFFFu, 0}};
// The threshold of each code, by code 0-7.
constexpr DWORD EQUALIZER_ON_MILLIVOLTS[] = {1700, 840, 840, 450, 450, 200, 100, 0};
// Both tables need eight entries, since the three-bit field read from LIM1 indexes them directly.
// Keep them in step with the bands: with the equalizer off, 300 mV selects code 4, which reads
// back as 320.
constexpr DWORD EQUALIZER_OFF_MILLIVOLTS[] = {910, 740, 590, 420, 320, 210, 160, 100};

// Limits are inclusive: with the equalizer on, 450 gives code 4 and 451 gives code 2. The final
// return is not reached while the table ends with the catch-all band.
template <DWORD N> BYTE ThresholdCode(const ThresholdBand (&bands)[N], DWORD nMillivolts)
{
    for (const ThresholdBand& band : bands)
    {
        if (nMillivolts <= band.m_nUpToMillivolts)
        {
            return band.m_nCode;
        }
    }
    return 0;
}

// Codes the clock rate in the SSC bits and half of the data rate in SSD1; the other half is the
// SSD0 bit of FMR1. Clock 8 with data rate 8 gives 0x80 | 0x40 = 0xC0. A clock rate other than 4,
// 8 or 16 gives no SSC bits.
BYTE Sic1Value(BYTE nClockRate, BYTE nDataRate)
{
    BYTE nSic1 = nClockRate == 4 ? 0x08 : nClockRate == 8 ? 0x80 : nClockRate == 16 ? 0x88 : 0x00;
    if (nDataRate == 8 || nDataRate == 16)
    {
        nSic1 = static_cast<BYTE>(nSic1 | SIC1_SSD1_MASK);
    }
    return nSic1;
}
} // namespace

// The hosting board is disabled while the chip is reprogrammed, so that no interrupt of either
// line reaches a half-set-up framer. Every path, the refused mode included, gives the board and
// the framer back the state they had. The framer's own disable and enable around the set-up are
// what bring the masks of the new mode to the chip.
ZorRc VdFalc56::SetLiMode(LONG nLiMode)
{
    VdDevice* pBoard = GetParent();
    // Both states are sampled before anything is disabled, because afterwards they would no longer
    // tell what has to be restored.
    const bool bBoardWorking = pBoard != nullptr && pBoard->GetState() == ZOR_DEVICE_WORKING;
    const bool bWorking = GetState() == ZOR_DEVICE_WORKING;
    if (pBoard != nullptr)
    {
        (void)pBoard->Disable();
    }
    if (bWorking)
    {
        (void)Disable();
    }
    WriteCommonSetup();
    // The refusal code is the default, so an unknown mode falls through to the restore steps
    // below. The common set-up has already been written to the chip by then.
    ZorRc rc = VD_RC_FALC56_LI_MODE_INVALID;
    if (nLiMode == FA_LI_MODE_T1)
    {
        rc = SetupT1();
    }
    else if (nLiMode == FA_LI_MODE_E1)
    {
        rc = SetupE1();
    }
    // The framer comes back before the board, the reverse of the disabling order, so the board
    // does not resume while its framer is still down. The results of these calls are dropped; the
    // caller sees only the outcome of the set-up.
    if (bWorking)
    {
        (void)Enable();
    }
    if (bBoardWorking)
    {
        (void)pBoard->Enable();
    }
    return rc;
}

// Runs before SetupT1 or SetupE1 and reads the system clock and data rates, which must therefore
// be set before SetLiMode is called.
void VdFalc56::WriteCommonSetup()
{
    for (DWORD i = 0; i < sizeof(CLOCK_GEN_SETUP); ++i)
    {
        (void)Fa56WriteReg8(FA56_CLOCK_GEN_FIRST + i, CLOCK_GEN_SETUP[i]);
    }
    OsaStallExecution(CLOCK_GEN_SETTLE_US);
    const BYTE nChipId = Fa56ReadReg8(FA56_CHIP_ID);
    // The version only selects a trace text; the set-up is the same for each chip. A value of 2 in
    // the low two bits ends in the default case.
    switch (nChipId & CHIP_ID_VERSION_MASK)
    {
    case 0:
        OSA_TRACE("Version 1.1/1.2 B11, Boundary scan version 1\n");
        break;
    case 1:
        OSA_TRACE("Version 1.2 B12, Boundary scan version 3\n");
        break;
    case 3:
        OSA_TRACE("Version 1.2 B13, Boundary scan version 3\n");
        break;
    default:
        OSA_TRACE("Unknown Chip identification code: 0x%.2X\n", (unsigned)nChipId);
        break;
    }
    (void)Fa56WriteReg8(FA56_GLOBAL_CLOCK_MODE, GLOBAL_CLOCK_MODE_SETUP);
    // SIC1 has a base index (114), so it is written with WriteReg8; Fa56WriteReg8 would look it up
    // in the extended table, where it is not present.
    const BYTE nSic1 = Sic1Value(GetSystemClockRate(), GetSystemDataRate());
    OSA_ASSERT((nSic1 & ~(SIC1_SSC_MASK | SIC1_SSD1_MASK)) == 0);
    (void)WriteReg8(FA56_SIC1, static_cast<BYTE>(nSic1 | SIC1_FIXED));
    // SSD0 is cleared first so that a previous rate leaves nothing behind. Together with SSD1,
    // data rate 4 sets SSD0 alone, 8 sets SSD1 alone, 16 sets both, and other rates set neither.
    BYTE nFmr1 = static_cast<BYTE>(ReadExtReg8(FA_FMR1) & ~FMR1_SSD0);
    if (GetSystemDataRate() == 4 || GetSystemDataRate() == 16)
    {
        nFmr1 = static_cast<BYTE>(nFmr1 | FMR1_SSD0);
    }
    (void)WriteReg8(FA_FMR1, nFmr1);
    for (const ExtendedWrite& write : LINE_INTERFACE_SETUP)
    {
        (void)Fa56WriteReg8(write.m_nIndex, write.m_nValue);
    }
}

// The offsets go to the chip as they are: the FALC56 needs none of the base's arithmetic.
ZorRc VdFalc56::SetSystemTval()
{
    // The lock covers all four writes, as each offset is split over two registers. Bits 8-10 go to
    // the low bits of XC0 or RC0 and the rest to XC1 or RC1: 500 (0x1F4) becomes 0x01 and 0xF4.
    // Higher bits are dropped. The mask preserves the other bits of XC0 and RC0, among them the
    // receive remote-alarm bit.
    OsaLockGuard guard(&m_accessToFalc);
    const WORD nTx = GetSystemTvalTx();
    const WORD nRx = GetSystemTvalRx();
    (void)WriteMaskedReg8(FA_XC0, XC_RC_HIGH_MASK, static_cast<BYTE>((nTx >> 8) & XC_RC_HIGH_MASK));
    (void)WriteMaskedReg8(FA_XC1, 0xFF, static_cast<BYTE>(nTx & 0xFF));
    (void)WriteMaskedReg8(FA_RC0, XC_RC_HIGH_MASK, static_cast<BYTE>((nRx >> 8) & XC_RC_HIGH_MASK));
    (void)WriteMaskedReg8(FA_RC1, 0xFF, static_cast<BYTE>(nRx & 0xFF));
    return ZOR_S_OK;
}

// Each direction is checked just before it is written, so a refused nRxMode returns with the
// transmit bit already changed.
ZorRc VdFalc56::SetRemoteAlarmModes(LONG nTxMode, LONG nRxMode)
{
    if (nTxMode != 0 && nTxMode != 1)
    {
        return VD_RC_FALC56_TX_REMOTE_ALARM_INVALID;
    }
    (void)(nTxMode == 1 ? SetBitReg8(FA_FMR0, FMR0_TX_REMOTE_ALARM)
                        : ClrBitReg8(FA_FMR0, FMR0_TX_REMOTE_ALARM));
    if (nRxMode != 0 && nRxMode != 1)
    {
        return VD_RC_FALC56_RX_REMOTE_ALARM_INVALID;
    }
    (void)(nRxMode == 1 ? SetBitReg8(FA_RC0, RC0_RX_REMOTE_ALARM) : ClrBitReg8(FA_RC0, RC0_RX_REMOTE_ALARM));
    return ZOR_S_OK;
}

// Monitoring needs the equalizer off.
ZorRc VdFalc56::SetMonitorMode(DWORD bOn)
{
    // Switching monitoring off clears only the monitor bit; the equalizer stays off until
    // something else turns it on.
    if (bOn != 0)
    {
        (void)ClrBitReg8(FA_LIM0, FA_LIM0_EQON);
        (void)SetBitReg8(FA_LIM0, LIM0_MONITOR);
    }
    else
    {
        (void)ClrBitReg8(FA_LIM0, LIM0_MONITOR);
    }
    return ZOR_S_OK;
}

// Mode 1 writes 0x10 into the two-bit slicer field and mode 2 clears it; other values are refused
// before LIM2 is touched.
ZorRc VdFalc56::SetReceiveSlicer(LONG nMode)
{
    if (nMode == 1)
    {
        OSA_TRACE("VdFalc56[%d]::SetReceiveSlicer() Setting Receive Slicer to 67%% (T1/J1 mode)\n",
                  (int)GetInstance());
        return WriteMaskedReg8(FA_LIM2, LIM2_SLICER_MASK, LIM2_SLICER_T1);
    }
    if (nMode == 2)
    {
        OSA_TRACE("VdFalc56[%d]::SetReceiveSlicer() Setting Receive Slicer to 55%% (E1 mode)\n",
                  (int)GetInstance());
        return WriteMaskedReg8(FA_LIM2, LIM2_SLICER_MASK, LIM2_SLICER_E1);
    }
    return VD_RC_FALC56_SLICER_INVALID;
}

ZorRc VdFalc56::SetReceiveInputThreshold(DWORD nMillivolts)
{
    // The same code means a different voltage with the equalizer on or off, so the table follows
    // the current EQON bit. Changing the equalizer later, as SetMonitorMode does, changes the
    // meaning of the stored code: code 4 is 450 mV with it on and 320 mV with it off. Set the
    // threshold again after such a change.
    const bool bEqualizer = (ReadExtReg8(FA_LIM0) & FA_LIM0_EQON) != 0;
    const BYTE nRilVal = bEqualizer ? ThresholdCode(EQUALIZER_ON_BANDS, nMillivolts)
                                    : ThresholdCode(EQUALIZER_OFF_BANDS, nMillivolts);
    (void)WriteMaskedReg8(FA_LIM1, LIM1_RIL_MASK, static_cast<BYTE>(nRilVal << LIM1_RIL_SHIFT));
    OSA_TRACE("VdFalc56[%d]::SetReceiveInputThreshold() Wrote nRilVal=%d, nThresholdInMilliVolts=%d, "
              "bReceiveEqualizer=%d\n",
              (int)GetInstance(), (int)nRilVal, (int)nMillivolts, (int)bEqualizer);
    return ZOR_S_OK;
}

ZorRc VdFalc56::GetReceiveInputThreshold(DWORD* pnMillivolts)
{
    *pnMillivolts = 0;
    const bool bEqualizer = (ReadExtReg8(FA_LIM0) & FA_LIM0_EQON) != 0;
    // The mask and shift leave 0 to 7, which keeps the table lookup in bounds. The result is the
    // limit of the selected band, not the value originally requested.
    const BYTE nRilVal = static_cast<BYTE>((ReadExtReg8(FA_LIM1) & LIM1_RIL_MASK) >> LIM1_RIL_SHIFT);
    *pnMillivolts = bEqualizer ? EQUALIZER_ON_MILLIVOLTS[nRilVal] : EQUALIZER_OFF_MILLIVOLTS[nRilVal];
    OSA_TRACE("VdFalc56[%d]::GetReceiveInputThreshold() nRilVal=%d, *pnThresholdInMilliVolts=%d, "
              "bReceiveEqualizer=%d\n",
              (int)GetInstance(), (int)nRilVal, (int)*pnMillivolts, (int)bEqualizer);
    return ZOR_S_OK;
}

ZorRc VdFalc56::InsertSingleBitDefect(DWORD nDefectType)
{
    if (nDefectType >= DEFECT_TYPES)
    {
        return VD_RC_FALC56_DEFECT_INVALID;
    }
    // Type 0 writes 0x20, type 2 writes 0x08 and type 5 writes 0x01, so exactly one bit is set per
    // call.
    return Fa56WriteReg8(FA56_SBDI, static_cast<BYTE>(DEFECT_FIRST_BIT >> nDefectType));
}

ZorRc VdFalc56::SetClockMode(LONG nMode)
{
    return VdFalc::SetClockMode(nMode);
}

// The FALC56 keeps its interrupt pin as the base's pin mode leaves it.
ZorRc VdFalc56::SetIpcOptions()
{
    return ZOR_S_OK;
}

ZorRc VdFalc56::SetLineTermination(LONG nMode)
{
    return VdFalc::SetLineTermination(nMode);
}

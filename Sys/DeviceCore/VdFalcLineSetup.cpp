// VdFalc: the line-mode set-up that validates the stored E1 or T1 record and programs the chip.
#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// The line interface settles between the transmit line going off and the counter mode.
constexpr DWORD LINE_SETTLE_US = 20;

// XSIS, the two XTM_XRA bits and the Sa bits make up all eight bits, so the masked write replaces
// the whole of XSW and bits 6-5 end up clear whatever they held before.
constexpr BYTE E1_XSW_SETUP_MASK = FA_XSW_XSIS | FA_XSW_XTM_XRA | FA_XSW_SA_MASK;
constexpr BYTE E1_XSW_SETUP = FA_XSW_XSIS | FA_XSW_SA_MASK; // bit 7 and bits 4-0 set, 6-5 clear
constexpr BYTE E1_IDLE_CODE = 0x7F;
constexpr BYTE T1_IDLE_CODE = 0x54;
constexpr BYTE E1_LIM1_SETUP = FA_LIM1_CLR; // threshold code 000, bit 3 clear
// Code 2 is the one that GetReceiveInputThreshold reports as 800 mV; the zero code in the E1 value
// reads back as 1200 mV.
constexpr BYTE T1_LIM1_THRESHOLD_CODE = 2;
constexpr BYTE T1_LIM1_SETUP =
    static_cast<BYTE>(FA_LIM1_CLR | (T1_LIM1_THRESHOLD_CODE << FA_LIM1_RIL_SHIFT) | FA_LIM1_JATT);
constexpr BYTE LH_LIM2_LATE_VERSIONS = 0x30; // LIM2 bits 5-4 = 11 on versions 1.2/1.3
constexpr BYTE T1_FMR1_SETUP = FA_FMR1_MFCS | FA_FMR1_PMOD | FA_FMR1_ECM;
constexpr LONG RECEIVE_SLICER_T1 = 1;
constexpr LONG RECEIVE_SLICER_E1 = 2;
// Also the highest signalling mode that ApplyT1Fields accepts, so it serves as a range limit as
// well as the choice of the robbed-bit path.
constexpr int32_t T1_SIGNALLING_ROBBED_BITS = 2;
// Frame formats run from 0 to 3 and go into the FMR4 field as they are. Value 1 passes the range
// check and needs no name because nothing branches on it.
constexpr int32_t T1_FRAME_F12 = 0;
constexpr int32_t T1_FRAME_ESF = 2;
constexpr int32_t T1_FRAME_F72 = 3;

// The masks that the next interrupt-synchronised enable writes to IMR0-IMR5.
constexpr BYTE E1_IMR_MASKS[FA_IMR_REGISTERS] = {0x1C, 0x0A, 0x00, 0x38, 0x00, 0x00};
constexpr BYTE T1_IMR_MASKS[FA_IMR_REGISTERS] = {0x1C, 0x8A, 0x00, 0x20, 0x00, 0x00};

// Mirrors a byte: bit n moves to bit 7 - n, so 0x01 gives 0x80 and 0x06 gives 0x60.
BYTE ReverseBits(BYTE nValue)
{
    BYTE nReversed = 0;
    for (DWORD nBit = 0; nBit < 8; ++nBit)
    {
        if ((nValue & (1u << nBit)) != 0)
        {
            nReversed = static_cast<BYTE>(nReversed | (0x80u >> nBit));
        }
    }
    return nReversed;
}
} // namespace

// The mode is checked before anything changes. The framer is disabled while it is set up, which
// keeps the interrupt service away from it, and enabled again if it was working. The disable
// takes the driver-wide mutex, which comes before the framer's lock, so it runs outside that lock.
ZorRc VdFalc::SetLiMode(LONG nLiMode)
{
    if (nLiMode != FA_LI_MODE_T1 && nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_LI_MODE_INVALID;
    }
    // Read before Disable, because afterwards the state would no longer tell whether the framer
    // was working.
    const LONG nState = GetState();
    (void)Disable();
    ZorRc rc = nLiMode == FA_LI_MODE_T1 ? SetupT1() : SetupE1();
    // The framer is enabled again even when the set-up was refused; the caller still gets the
    // set-up's result, since that of Enable is dropped.
    if (nState == ZOR_DEVICE_WORKING)
    {
        (void)Enable();
    }
    return rc;
}

// More than a check on chips without the FALC56 map: FMR1 IMOD is set before the version is
// judged, so an unsupported version returns with that bit already changed. With the FALC56 map no
// register is written here, and bTraceFalc56 affects only the trace.
ZorRc VdFalc::CheckChipVersion(BYTE nVersion, bool bTraceFalc56)
{
    if (IsFalc56Map())
    {
        if (bTraceFalc56)
        {
            OSA_TRACE("Falc Specific initializations for E1\n");
        }
        return nVersion == FA_VERSION_56_V1 || nVersion == FA_VERSION_56_V2 || nVersion == FA_VERSION_56_V5
                   ? ZOR_S_OK
                   : VD_RC_FALC_UNSUPPORTED_VERSION;
    }
    (void)SetBitReg8(FA_FMR1, FA_FMR1_IMOD);
    if (nVersion == FA_VERSION_LH_1_0)
    {
        return ZOR_S_OK;
    }
    if (nVersion == FA_VERSION_LH_1_2 || nVersion == FA_VERSION_LH_1_3)
    {
        return WriteMaskedReg8(FA_LIM2, FA_LIM2_SLICER_MASK, LH_LIM2_LATE_VERSIONS);
    }
    return VD_RC_FALC_UNSUPPORTED_VERSION;
}

// Value 0 picks the AMI code and 1 the HDB3/B8ZS code. Transmit and receive codes share FMR0, so
// nMask must cover just the direction being set; other values are refused with nothing written.
ZorRc VdFalc::ApplyLineCode(int32_t nValue, BYTE nMask, BYTE nAmi, BYTE nHdb3, ZorRc rcBad)
{
    if (nValue != 0 && nValue != 1)
    {
        return rcBad;
    }
    return WriteMaskedReg8(FA_FMR0, nMask, nValue == 0 ? nAmi : nHdb3);
}

// --- Both line modes ------------------------------------------------------------------------------

ZorRc VdFalc::BeginLineSetup(bool bConfigStored, ZorRc rcNotStored, BYTE* pnVersion)
{
    // Both refusals come before the first register write, so a missing record or a bad clock mode
    // leaves the chip's line settings as they were.
    if (!bConfigStored)
    {
        return rcNotStored;
    }
    // SetClockMode keeps even a mode it refused, and this is where such a mode stops the set-up.
    // After this test ApplyClockMode cannot reach its invalid-mode return.
    if (m_nClockMode != FA_CLOCK_MODE_MASTER && m_nClockMode != FA_CLOCK_MODE_SLAVE)
    {
        return VD_RC_FALC_SETUP_CLOCK_MODE;
    }
    (void)ApplyClockMode();
    (void)WriteMaskedReg8(FA_LIM0, FA_LIM0_LINE_MASK, FA_LIM0_LINE_SETUP);
    *pnVersion = FaReadReg8(FA_VSTR);
    (void)SetBitReg8(FA_XPM2, FA_XPM2_XLT);
    // From here the transmit line is off through XLT. The callers clear the bit only after the
    // line codes are in place, so a set-up that fails before then returns with it still set.
    return ZOR_S_OK;
}

ZorRc VdFalc::SetupLineInterface(BYTE nVersion, bool bTraceFalc56, LONG nSlicer, BYTE nLim1)
{
    // The version decides first: on an unsupported chip the slicer, interrupt pin and LIM1 writes
    // below are not reached.
    ZorRc rc = CheckChipVersion(nVersion, bTraceFalc56);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)SetReceiveSlicer(nSlicer);
    (void)SetInterruptPinMode();
    (void)SetIpcOptions();
    (void)WriteMaskedReg8(FA_LIM1, FA_LIM1_SETUP_MASK, nLim1);
    (void)WriteMaskedReg8(FA_FMR2, FA_FMR2_FORMAT_MASK, 0);
    return ZOR_S_OK;
}

// The mode comes in as an argument because m_nLiMode still holds the previous mode at this point;
// it is updated only near the end of the set-up. Going by the member could pick the wrong number
// of idle-channel registers, three for T1 or four for E1.
ZorRc VdFalc::LoadIdleAndMasks(LONG nLiMode, BYTE nIdleCode, const BYTE* pabImrMasks)
{
    (void)WriteReg8(FA_IDLE, nIdleCode);
    (void)WriteIdleChannelsFor(nLiMode);
    // SetSystemTval takes the framer's lock itself, so this runs before the callers take that lock
    // for the record fields. It fails when either offset is 1024 or more, and the saved masks then
    // stay as they were.
    ZorRc rc = SetSystemTval();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The masks are only stored here, not written to the chip. The member's size sets the length,
    // so pabImrMasks must point to at least that many bytes.
    memcpy(m_abImrSaved, pabImrMasks, sizeof(m_abImrSaved));
    return ZOR_S_OK;
}

// PCD and PCR take any byte, while the two options must be 0 or 1. A bad transmit power ends the
// call before the equalizer bit is touched, with PCD and PCR already written.
ZorRc VdFalc::ApplyLineDriverFields(BYTE nPcd, BYTE nPcr, int32_t eTransmitPower, int32_t eReceiverEqualizer)
{
    (void)WriteReg8(FA_PCD, nPcd);
    (void)WriteReg8(FA_PCR, nPcr);
    ZorRc rc = ApplyFlagField(eTransmitPower, FA_XPM2, FA_XPM2_DAXLT, VD_RC_FALC_BAD_TRANSMIT_POWER);
    if (ZOR_SUCCESS(rc))
    {
        rc = ApplyFlagField(eReceiverEqualizer, FA_LIM0, FA_LIM0_EQON, VD_RC_FALC_BAD_RECEIVER_EQUALIZER);
    }
    return rc;
}

// --- E1 -------------------------------------------------------------------------------------------

ZorRc VdFalc::SetupE1()
{
    BYTE nVersion = 0;
    ZorRc rc = BeginLineSetup(m_bE1ConfigStored != 0, VD_RC_FALC_E1_NOT_STORED, &nVersion);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteMaskedReg8(FA_FMR1, FA_FMR1_MFCS | FA_FMR1_PMOD, 0);
    OsaStallExecution(LINE_SETTLE_US);
    (void)SetBitReg8(FA_FMR1, FA_FMR1_ECM);
    rc = SetupLineInterface(nVersion, true, RECEIVE_SLICER_E1, E1_LIM1_SETUP);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteMaskedReg8(FA_XSW, E1_XSW_SETUP_MASK, E1_XSW_SETUP);
    (void)WriteReg8(FA_XSP, 0x00);
    (void)SetBitReg8(FA_XSP, FA_XSP_AXS);
    rc = LoadIdleAndMasks(FA_LI_MODE_E1, E1_IDLE_CODE, E1_IMR_MASKS);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    {
        // The lock covers the record fields only; the inner block releases it before the line
        // codes and the receiver command.
        OsaLockGuard guard(&m_accessToFalc);
        rc = ApplyE1Fields(m_e1Config);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The line codes are set while XLT still holds the transmit line off, so the line does not
    // come on with an earlier code.
    rc = ApplyE1LineCodes(m_e1Config);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)ClrBitReg8(FA_XPM2, FA_XPM2_XLT);
    // The receiver is reset once its format, code and threshold are in place. If the command
    // fails, m_nLiMode keeps its earlier value.
    rc = WriteCmdr(FA_CMDR_RESET_RECEIVER);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Must come before ApplyXpmTable, which selects the pulse table and the line length by
    // m_nLiMode; with the old mode it would use the wrong table or refuse.
    m_nLiMode = FA_LI_MODE_E1;
    m_bE1Active = 1;
    return ApplyXpmTable();
}

// The fields in the chip's order; the first bad one ends the set-up, the earlier stay written.
ZorRc VdFalc::ApplyE1Fields(const E1ConfigRecord& record)
{
    (void)WriteMaskedReg8(FA_RC0, FA_RC0_BIT5, record.bRc0Bit5 != 0 ? FA_RC0_BIT5 : 0);
    ZorRc rc =
        ApplyFlagField(record.eResynchronization, FA_FMR1, FA_FMR1_AFR, VD_RC_FALC_BAD_RESYNCHRONIZATION);
    if (ZOR_SUCCESS(rc))
    {
        // In T1, SetRemoteAlarmModes writes this same FMR0 bit as the transmit remote-alarm mode,
        // so calling that in E1 would replace the choice made here.
        rc = ApplyFlagField(record.eAisDetection, FA_FMR0, FA_FMR0_ALM, VD_RC_FALC_BAD_AIS_DETECTION);
    }
    if (ZOR_SUCCESS(rc))
    {
        // The transmit side has a single framing bit: formats 1 and 2 both set XFS, and only the
        // receive format below tells them apart.
        rc = record.eTxFrameFormat < 0 || record.eTxFrameFormat > 2
                 ? VD_RC_FALC_BAD_TX_FRAME_FORMAT
                 : WriteMaskedReg8(FA_FMR1, FA_FMR1_XFS, record.eTxFrameFormat != 0 ? FA_FMR1_XFS : 0);
    }
    if (ZOR_SUCCESS(rc))
    {
        // Indexed by the receive format, so the range check must stay ahead of the lookup; a
        // negative or larger value would read outside the three entries.
        static const BYTE s_anRxFormats[] = {0, FA_FMR2_RFS_CRC4, FA_FMR2_RFS_CRC4_INTERWORKING};
        if (record.eRxFrameFormat < 0 || record.eRxFrameFormat > 2)
        {
            OSA_TRACE("Invalid E1 eRxFrameFormat (%d)\n", (int)record.eRxFrameFormat);
            rc = VD_RC_FALC_BAD_RX_FRAME_FORMAT;
        }
        else
        {
            rc = WriteMaskedReg8(FA_FMR2, FA_FMR2_RFS_MASK_E1, s_anRxFormats[record.eRxFrameFormat]);
        }
    }
    // The spare bits that follow are masked rather than checked: 0xE5 in nSpareBits[1] is written
    // as 0x05. That write also replaces the Sa bits that E1_XSW_SETUP had set to ones.
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteMaskedReg8(FA_XSP, FA_XSP_SI_MASK, record.nSpareBits[0] & FA_XSP_SI_MASK);
    (void)WriteMaskedReg8(FA_XSW, FA_XSW_SA_MASK, record.nSpareBits[1] & FA_XSW_SA_MASK);
    rc = ApplyFlagField(record.eHdb3ErrorType, FA_FMR0, FA_FMR0_EXTD, VD_RC_FALC_BAD_HDB3_ERROR_TYPE);
    if (ZOR_SUCCESS(rc))
    {
        rc =
            ApplyFlagField(record.eRegainMultiframe, FA_FMR2, FA_FMR2_ALMF, VD_RC_FALC_BAD_REGAIN_MULTIFRAME);
    }
    if (ZOR_SUCCESS(rc))
    {
        rc = ApplyFlagField(record.eRemoteAlarm, FA_FMR2, FA_FMR2_AXRA, VD_RC_FALC_BAD_REMOTE_ALARM);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    rc = ApplyLineDriverFields(record.nPcdValue, record.nPcrValue, record.eTransmitPower,
                               record.eReceiverEqualizer);
    return rc;
}

ZorRc VdFalc::ApplyE1LineCodes(const E1ConfigRecord& record)
{
    ZorRc rc = ApplyLineCode(record.eTxLineCode, FA_FMR0_XC_MASK, FA_FMR0_XC_AMI, FA_FMR0_XC_HDB3_B8ZS,
                             VD_RC_FALC_BAD_TX_LINE_CODE);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // This test only adds a trace; the refusal itself comes from ApplyLineCode below, when the
    // transmit code has already been written.
    if (record.eRxLineCode != 0 && record.eRxLineCode != 1)
    {
        OSA_TRACE("Invalid eRxLineCode (%d)\n", (int)record.eRxLineCode);
    }
    return ApplyLineCode(record.eRxLineCode, FA_FMR0_RC_MASK, FA_FMR0_RC_AMI, FA_FMR0_RC_HDB3_B8ZS,
                         VD_RC_FALC_BAD_RX_LINE_CODE);
}

// --- T1 -------------------------------------------------------------------------------------------

ZorRc VdFalc::SetupT1()
{
    BYTE nVersion = 0;
    ZorRc rc = BeginLineSetup(m_bT1ConfigStored != 0, VD_RC_FALC_T1_NOT_STORED, &nVersion);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteMaskedReg8(FA_FMR1, T1_FMR1_SETUP, T1_FMR1_SETUP);
    OsaStallExecution(LINE_SETTLE_US);
    rc = SetupLineInterface(nVersion, false, RECEIVE_SLICER_T1, T1_LIM1_SETUP);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteReg8(FA_FMR4, 0x00);
    (void)WriteReg8(FA_FMR5, 0x00);
    // Channelized signalling access chosen before the set-up must survive FMR5 being cleared.
    if (!IsFalc56Map() && m_bChannelizedAccess)
    {
        (void)SetBitReg8(FA_FMR5, FA_FMR5_EIBR);
    }
    rc = LoadIdleAndMasks(FA_LI_MODE_T1, T1_IDLE_CODE, T1_IMR_MASKS);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    {
        OsaLockGuard guard(&m_accessToFalc);
        rc = ApplyT1Fields(m_t1Config);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Here the receiver reset comes before XLT is cleared, so a failed command leaves the T1
    // transmit line off.
    rc = WriteCmdr(FA_CMDR_RESET_RECEIVER);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Set before the closing calls because ApplyXpmTable chooses the T1 table by it. A failure
    // further up leaves the previous mode recorded.
    m_nLiMode = FA_LI_MODE_T1;
    m_bT1Active = 1;
    (void)ClrBitReg8(FA_XPM2, FA_XPM2_XLT);
    if (m_t1Config.eSignallingMode == T1_SIGNALLING_ROBBED_BITS)
    {
        return BitRobAccessEnable();
    }
    return ApplyXpmTable();
}

ZorRc VdFalc::ApplyT1FrameFormat(const T1ConfigRecord& record)
{
    if (record.eFrameFormat < T1_FRAME_F12 || record.eFrameFormat > T1_FRAME_F72)
    {
        return VD_RC_FALC_BAD_FRAME_FORMAT;
    }
    (void)WriteMaskedReg8(FA_FMR4, FA_FMR4_FM_MASK, static_cast<BYTE>(record.eFrameFormat));
    const bool bF12OrF72 = record.eFrameFormat == T1_FRAME_F12 || record.eFrameFormat == T1_FRAME_F72;
    (void)WriteMaskedReg8(FA_FMR2, FA_FMR2_RFS_MASK_T1, bF12OrF72 ? FA_FMR2_RFS_T1_F12 : 0);
    if (record.bCrc != 0)
    {
        (void)SetBitReg8(FA_FMR1, FA_FMR1_XFS);
        // CRC sets XFS for every frame format, but only ESF also changes the receive field, from
        // the 0 written above to the CRC code.
        if (record.eFrameFormat == T1_FRAME_ESF)
        {
            (void)WriteMaskedReg8(FA_FMR2, FA_FMR2_RFS_MASK_T1, FA_FMR2_RFS_T1_CRC);
        }
    }
    else
    {
        (void)ClrBitReg8(FA_FMR1, FA_FMR1_XFS);
        (void)WriteMaskedReg8(FA_FMR2, FA_FMR2_RFS_MASK_T1, 0);
    }
    return ZOR_S_OK;
}

ZorRc VdFalc::ApplyT1Fields(const T1ConfigRecord& record)
{
    (void)WriteMaskedReg8(FA_RC0, FA_RC0_BIT5, record.bRc0Bit5 != 0 ? FA_RC0_BIT5 : 0);
    if (record.eSignallingMode < 0 || record.eSignallingMode > T1_SIGNALLING_ROBBED_BITS)
    {
        return VD_RC_FALC_BAD_SIGNALLING_MODE;
    }
    (void)WriteMaskedReg8(FA_FMR1, FA_FMR1_AFR,
                          record.eSignallingMode == T1_SIGNALLING_ROBBED_BITS ? FA_FMR1_AFR : 0);
    // T1 keeps its resynchronisation choice in FMR4. The FMR1 AFR bit that holds it in E1 follows
    // the signalling mode here and is set only for robbed bits.
    ZorRc rc =
        ApplyFlagField(record.eResynchronization, FA_FMR4, FA_FMR4_AUTO, VD_RC_FALC_BAD_RESYNCHRONIZATION);
    if (ZOR_SUCCESS(rc))
    {
        rc = ApplyLineCode(record.eTxLineCode, FA_FMR0_XC_MASK, FA_FMR0_XC_AMI, FA_FMR0_XC_HDB3_B8ZS,
                           VD_RC_FALC_BAD_TX_LINE_CODE);
    }
    if (ZOR_SUCCESS(rc))
    {
        rc = ApplyLineCode(record.eRxLineCode, FA_FMR0_RC_MASK, FA_FMR0_RC_AMI, FA_FMR0_RC_HDB3_B8ZS,
                           VD_RC_FALC_BAD_RX_LINE_CODE);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)SetBitReg8(FA_FMR2, FA_FMR2_T1_BIT7);
    rc = ApplyT1FrameFormat(record);
    if (ZOR_SUCCESS(rc))
    {
        rc = SetRemoteAlarmModes(record.eTxRemoteAlarm, record.eRxRemoteAlarm);
    }
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The record sets only the synchronisation field: a bit beyond it would change the frame
    // format, the resynchronisation or the alarms just set, so it refuses the set-up unwritten.
    if ((record.nFmr4Bits & ~static_cast<int32_t>(FA_FMR4_SSC_MASK)) != 0)
    {
        // A negative value ends here too, since its sign bit lies outside the field. Fields
        // applied earlier in this method stay written.
        return VD_RC_FALC_BAD_FMR4_BITS;
    }
    // FMR4 as the chip holds it now, with the record's field laid in.
    BYTE nFmr4 = 0;
    (void)ReadReg8(FA_FMR4, &nFmr4);
    (void)WriteReg8(FA_FMR4, static_cast<BYTE>((nFmr4 & FA_FMR4_KEEP_MASK) | record.nFmr4Bits));
    rc = ApplyFlagField(record.eRemoteAlarm, FA_FMR2, FA_FMR2_AXRA, VD_RC_FALC_BAD_REMOTE_ALARM);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    rc = ApplyLineDriverFields(record.nPcdValue, record.nPcrValue, record.eTransmitPower,
                               record.eReceiverEqualizer);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    (void)WriteReg8(FA_PCD, record.nPcdValue);
    ApplyCcbRegisters(record.nClearChannelMask);
    return ZOR_S_OK;
}

// Channel 1 is CCB1 bit 7: each byte of the mask goes in bit-reversed.
void VdFalc::ApplyCcbRegisters(DWORD nClearChannelMask)
{
    // Register i takes mask bits 8i to 8i + 7. Mask bit 0, channel 1, becomes 0x80 in CCB1; bit 8,
    // channel 9, becomes 0x80 in CCB2; bit 23, channel 24, becomes 0x01 in CCB3. Bits 24-31 are
    // not used.
    static const DWORD s_anCcb[FA_CCB_REGISTERS] = {FA_CCB1, FA_CCB2, FA_CCB3};
    for (DWORD i = 0; i < FA_CCB_REGISTERS; ++i)
    {
        (void)WriteReg8(s_anCcb[i], ReverseBits(static_cast<BYTE>((nClearChannelMask >> (8 * i)) & 0xFF)));
    }
}

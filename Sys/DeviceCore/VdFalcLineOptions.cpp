// VdFalc: the line options that the set-ups, the board and the attribute requests share: clock
// mode, termination and pulse shape, pulse mask, system time offsets, receive threshold,
// remote-alarm modes, interrupt pin and idle channels; and the stored configuration records.
#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// Pulse mask: four 5-bit values laid over XPM0, XPM1 and the low nibble of XPM2.
constexpr DWORD PULSE_VALUE_MAX = 31;
constexpr DWORD PULSE_VALUE_BITS = 5;
constexpr DWORD PULSE_VALUE_MASK = 0x1F;

// System time offsets: each below 1024. The chip counts them from a base that depends on the
// offset's range; the divisions truncate, so every accepted value gives k in 0-511.
constexpr WORD TVAL_LIMIT = 1024;
constexpr LONG TVAL_TX_BASE_LOW = 498;
constexpr LONG TVAL_TX_BASE_HIGH = 1010;
constexpr WORD TVAL_TX_ODD_HIGH_FROM = 998;  // odd offsets above 997 use the high base
constexpr WORD TVAL_TX_EVEN_HIGH_FROM = 997; // even offsets above 996
constexpr LONG TVAL_RX_BASE_LOW = 5;
constexpr LONG TVAL_RX_BASE_HIGH = 517;
constexpr WORD TVAL_RX_ODD_HIGH_FROM = 12;  // odd offsets above 11
constexpr WORD TVAL_RX_EVEN_HIGH_FROM = 11; // even offsets above 10

// Receive input threshold: LIM1 code by inclusive upper limit in millivolts.
struct ThresholdStep
{
    DWORD m_nUpToMillivolts;
    BYTE m_nCode;
};
constexpr ThresholdStep THRESHOLD_STEPS[] = {{200, 5}, {400, 4}, {500, 3}, {800, 2}, {1000, 1}};
constexpr BYTE THRESHOLD_CODE_HIGHEST = 0;
// Millivolts by code; codes 6 and 7 mean no threshold.
constexpr DWORD THRESHOLD_BY_CODE[] = {1200, 1000, 800, 500, 400, 200, 0, 0};

// k splits over two registers: k >> 3 into bits 5-0 of one, k & 7 into bits 2-0 of the other.
LONG TvalCount(WORD nValue, LONG nBaseLow, LONG nBaseHigh, WORD nOddHighFrom, WORD nEvenHighFrom)
{
    if ((nValue & 1) != 0)
    {
        return (nValue >= nOddHighFrom ? nBaseHigh : nBaseLow) - (nValue - 1) / 2;
    }
    return (nValue >= nEvenHighFrom ? nBaseHigh : nBaseLow) - nValue / 2;
}
} // namespace

// --- Clock, termination, pulse shape ----------------------------------------------------------

// The mode is kept even when refused, so that the next line set-up refuses it too.
ZorRc VdFalc::SetClockMode(LONG nMode)
{
    m_nClockMode = nMode;
    return ApplyClockMode();
}

ZorRc VdFalc::ApplyClockMode()
{
    switch (m_nClockMode)
    {
    case FA_CLOCK_MODE_MASTER:
        return SetBitReg8(FA_LIM0, FA_LIM0_MAS);
    case FA_CLOCK_MODE_SLAVE:
        return ClrBitReg8(FA_LIM0, FA_LIM0_MAS);
    default:
        return VD_RC_FALC_CLOCK_MODE_INVALID;
    }
}

ZorRc VdFalc::SetLineTermination(LONG nMode)
{
    VdRegisterBus* pBus = GetRegisterBus();
    if (pBus == nullptr)
    {
        return VD_RC_FALC_TERMINATION_NO_BOARD;
    }
    return pBus->SetLineTermination(GetInstance(), nMode);
}

const XpmTable* VdFalc::SelectXpmTable(DWORD* pnLineLength, ZorRc* pRc) const
{
    *pRc = ZOR_S_OK;
    if (m_nLiMode == FA_LI_MODE_E1)
    {
        *pnLineLength = m_e1Config.nLineLength;
        switch (m_nTerminationMode)
        {
        case ZOR_T1E1_TERM_120_OHM:
        case ZOR_T1E1_TERM_100_OHM:
        case ZOR_T1E1_TERM_HIGHZ:
            return m_aXpmE1;
        case ZOR_T1E1_TERM_75_OHM:
            return m_aXpmE1Term75;
        default:
            *pRc = VD_RC_FALC_XPM_TERMINATION;
            return nullptr;
        }
    }
    if (m_nLiMode == FA_LI_MODE_T1)
    {
        *pnLineLength = m_t1Config.nLineLength;
        return m_aXpmT1;
    }
    *pRc = VD_RC_FALC_XPM_LI_MODE;
    return nullptr;
}

// The first row whose limit is 0 or not below the line length; a table of ten rows all below
// the length (the boards always end theirs with 0xFFFF) uses its last row.
ZorRc VdFalc::ApplyXpmTable()
{
    DWORD nLineLength = 0;
    ZorRc rc = ZOR_S_OK;
    const XpmTable* pTable = SelectXpmTable(&nLineLength, &rc);
    if (pTable == nullptr)
    {
        return rc;
    }
    DWORD i = 0;
    while (i < FA_MAX_XPM_VALUES && pTable[i].nLineLengthLimit != 0 &&
           pTable[i].nLineLengthLimit < nLineLength)
    {
        ++i;
    }
    OSA_ASSERT(i < FA_MAX_XPM_VALUES);
    const XpmTable& row = pTable[i < FA_MAX_XPM_VALUES ? i : FA_MAX_XPM_VALUES - 1];
    (void)WriteReg8(FA_XPM0, row.nXpm0);
    (void)WriteReg8(FA_XPM1, row.nXpm1);
    return WriteMaskedReg8(FA_XPM2, FA_XPM2_PULSE_MASK, row.nXpm2);
}

ZorRc VdFalc::SetTransmitPulseMask(DWORD nP0, DWORD nP1, DWORD nP2, DWORD nP3)
{
    const DWORD anValues[] = {nP0, nP1, nP2, nP3};
    DWORD nMask = 0;
    for (DWORD i = 0; i < 4; ++i)
    {
        if (anValues[i] > PULSE_VALUE_MAX)
        {
            return VD_RC_FALC_PULSE_MASK_INVALID;
        }
        nMask |= anValues[i] << (i * PULSE_VALUE_BITS);
    }
    const BYTE nXpm0 = static_cast<BYTE>(nMask & 0xFF);
    const BYTE nXpm1 = static_cast<BYTE>((nMask >> 8) & 0xFF);
    const BYTE nXpm2Low = static_cast<BYTE>((nMask >> 16) & FA_XPM2_PULSE_MASK);
    (void)WriteReg8(FA_XPM0, nXpm0);
    (void)WriteReg8(FA_XPM1, nXpm1);
    ZorRc rc = WriteMaskedReg8(FA_XPM2, FA_XPM2_PULSE_MASK, nXpm2Low);
    OSA_TRACE("VdFalc[%d]::GetTransmitPulseMask()  p0=%u p1=%u p2=%u p3=%u XPM0=%.2X XPM1=%.2X XPM2=%.2X\n",
              (int)GetInstance(), (unsigned)nP0, (unsigned)nP1, (unsigned)nP2, (unsigned)nP3, (unsigned)nXpm0,
              (unsigned)nXpm1, (unsigned)(GetShadow(FA_XPM2) & 0xFF));
    return ZOR_SUCCESS(rc) ? ZOR_S_OK : rc;
}

ZorRc VdFalc::GetTransmitPulseMask(DWORD* pnP0, DWORD* pnP1, DWORD* pnP2, DWORD* pnP3)
{
    const BYTE nXpm0 = FaReadReg8(FA_XPM0);
    const BYTE nXpm1 = FaReadReg8(FA_XPM1);
    const BYTE nXpm2 = FaReadReg8(FA_XPM2);
    const DWORD nMask =
        nXpm0 | (static_cast<DWORD>(nXpm1) << 8) | (static_cast<DWORD>(nXpm2 & FA_XPM2_PULSE_MASK) << 16);
    DWORD* apnValues[] = {pnP0, pnP1, pnP2, pnP3};
    for (DWORD i = 0; i < 4; ++i)
    {
        *apnValues[i] = (nMask >> (i * PULSE_VALUE_BITS)) & PULSE_VALUE_MASK;
    }
    OSA_TRACE("VdFalc[%d]::GetTransmitPulseMask()  p0=%u p1=%u p2=%u p3=%u XPM0=%.2X XPM1=%.2X XPM2=%.2X\n",
              (int)GetInstance(), (unsigned)*pnP0, (unsigned)*pnP1, (unsigned)*pnP2, (unsigned)*pnP3,
              (unsigned)nXpm0, (unsigned)nXpm1, (unsigned)nXpm2);
    return ZOR_S_OK;
}

// --- System time offsets ----------------------------------------------------------------------

ZorRc VdFalc::SetSystemTval()
{
    OsaLockGuard guard(&m_accessToFalc);
    if (m_nSystemTvalTx >= TVAL_LIMIT || m_nSystemTvalRx >= TVAL_LIMIT)
    {
        return VD_RC_FALC_TVAL_INVALID;
    }
    const WORD nTx = m_nSystemTvalTx;
    const WORD nRx = m_nSystemTvalRx;
    const LONG kTx =
        TvalCount(nTx, TVAL_TX_BASE_LOW, TVAL_TX_BASE_HIGH, TVAL_TX_ODD_HIGH_FROM, TVAL_TX_EVEN_HIGH_FROM);
    (void)WriteMaskedReg8(FA_XC1, FA_XC1_ODD, (nTx & 1) != 0 ? FA_XC1_ODD : 0);
    (void)WriteMaskedReg8(FA_XC1, FA_TVAL_HIGH_MASK, static_cast<BYTE>(kTx >> FA_TVAL_HIGH_SHIFT));
    (void)WriteMaskedReg8(FA_XC0, FA_TVAL_LOW_MASK, static_cast<BYTE>(kTx & FA_TVAL_LOW_MASK));
    const LONG kRx =
        TvalCount(nRx, TVAL_RX_BASE_LOW, TVAL_RX_BASE_HIGH, TVAL_RX_ODD_HIGH_FROM, TVAL_RX_EVEN_HIGH_FROM);
    (void)WriteMaskedReg8(FA_RC0, FA_RC0_ODD, (nRx & 1) != 0 ? FA_RC0_ODD : 0);
    (void)WriteMaskedReg8(FA_RC1, FA_TVAL_HIGH_MASK, static_cast<BYTE>(kRx >> FA_TVAL_HIGH_SHIFT));
    (void)WriteMaskedReg8(FA_RC0, FA_TVAL_LOW_MASK, static_cast<BYTE>(kRx & FA_TVAL_LOW_MASK));
    return ZOR_S_OK;
}

// --- Receive threshold, remote alarms, interrupt pin, idle channels -----------------------------

ZorRc VdFalc::SetReceiveInputThreshold(DWORD nMillivolts)
{
    BYTE nCode = THRESHOLD_CODE_HIGHEST;
    for (const ThresholdStep& step : THRESHOLD_STEPS)
    {
        if (nMillivolts <= step.m_nUpToMillivolts)
        {
            nCode = step.m_nCode;
            break;
        }
    }
    (void)WriteMaskedReg8(FA_LIM1, FA_LIM1_RIL_MASK, static_cast<BYTE>(nCode << FA_LIM1_RIL_SHIFT));
    return ZOR_S_OK;
}

ZorRc VdFalc::GetReceiveInputThreshold(DWORD* pnMillivolts)
{
    const BYTE nCode = static_cast<BYTE>((FaReadReg8(FA_LIM1) & FA_LIM1_RIL_MASK) >> FA_LIM1_RIL_SHIFT);
    *pnMillivolts = THRESHOLD_BY_CODE[nCode];
    return ZOR_S_OK;
}

ZorRc VdFalc::ApplyFlagField(int32_t nValue, DWORD faReg, BYTE nBits, ZorRc rcBad)
{
    if (nValue != 0 && nValue != 1)
    {
        return rcBad;
    }
    return WriteMaskedReg8(faReg, nBits, nValue != 0 ? nBits : 0);
}

ZorRc VdFalc::SetRemoteAlarmModes(LONG nTxMode, LONG nRxMode)
{
    ZorRc rc = ApplyFlagField(nTxMode, FA_FMR0, FA_FMR0_ALM, VD_RC_FALC_TX_REMOTE_ALARM_INVALID);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    return ApplyFlagField(nRxMode, FA_RC1, FA_RC1_RRAM, VD_RC_FALC_RX_REMOTE_ALARM_INVALID);
}

ZorRc VdFalc::SetInterruptPinMode()
{
    return WriteMaskedReg8(FA_IPC, FA_IPC_PIN_MODE_MASK,
                           m_bIntPinActiveLow != 0 ? FA_IPC_PUSH_PULL_ACTIVE_LOW
                                                   : FA_IPC_PUSH_PULL_ACTIVE_HIGH);
}

ZorRc VdFalc::SetIpcOptions()
{
    return SetBitReg8(FA_IPC, FA_IPC_OPTIONS);
}

ZorRc VdFalc::WriteIdleChannels()
{
    return WriteIdleChannelsFor(m_nLiMode);
}

// T1 has three idle-channel registers, E1 four. Each is written only when its value changes.
ZorRc VdFalc::WriteIdleChannelsFor(LONG nLiMode)
{
    const bool bSignallingOn = (FaReadReg8(FA_XSP) & FA_XSP_CASEN) != 0;
    const DWORD nRegisters = nLiMode == FA_LI_MODE_T1 ? FA_T1_ICB_REGISTERS : FA_ICB_REGISTERS;
    for (DWORD i = 0; i < nRegisters; ++i)
    {
        const BYTE nWanted = bSignallingOn ? 0 : m_abIdleMask[i];
        if (FaReadReg8(FA_ICB1 + i) != nWanted)
        {
            (void)WriteReg8(FA_ICB1 + i, nWanted);
        }
    }
    return ZOR_S_OK;
}

// --- Stored records ------------------------------------------------------------------------------

void VdFalc::StoreE1Config(const E1ConfigRecord& record)
{
    memcpy(&m_e1Config, &record, sizeof(m_e1Config));
    m_bE1ConfigStored = 1;
}

void VdFalc::StoreT1Config(const T1ConfigRecord& record)
{
    memcpy(&m_t1Config, &record, sizeof(m_t1Config));
    m_bT1ConfigStored = 1;
}

ZorRc VdFalc::ReadE1Config(E1ConfigRecord* pRecord) const
{
    if (!m_bE1ConfigStored)
    {
        return VD_RC_FALC_E1_READ_NOT_STORED;
    }
    memcpy(pRecord, &m_e1Config, sizeof(*pRecord));
    return ZOR_S_OK;
}

ZorRc VdFalc::ReadT1Config(T1ConfigRecord* pRecord) const
{
    if (!m_bT1ConfigStored)
    {
        return VD_RC_FALC_T1_READ_NOT_STORED;
    }
    memcpy(pRecord, &m_t1Config, sizeof(*pRecord));
    return ZOR_S_OK;
}

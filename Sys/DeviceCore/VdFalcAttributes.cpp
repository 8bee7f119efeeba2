// VdFalc: the framer's attributes 8-19 (ZorT1E1Attributes.h), each a 32-bit value that an
// application reads and writes.
#include <string.h>

#include <ZorAttributes.h>
#include <ZorT1E1Attributes.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
constexpr DWORD PULSE_MASK_VALUES = 4;

// Relies on the four pulse mask ids being consecutive; the same order gives the index into the
// four values.
bool IsPulseMask(DWORD nId)
{
    return nId >= ZOR_ATTR_T1E1_PULSE_MASK_0 && nId <= ZOR_ATTR_T1E1_PULSE_MASK_3;
}

const char* TrueOrFalse(DWORD bValue)
{
    return bValue != 0 ? "TRUE" : "FALSE";
}
} // namespace

ZorRc VdFalc::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    // Ids below ZOR_ATTR_END belong to the base class; the framer's own begin there.
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    // An unknown id still fills all three outputs, as an empty read-only binary, before the
    // failure is returned.
    if (nId > ZOR_ATTR_T1E1_LAST)
    {
        *pnType = ZOR_ATTR_TYPE_BINARY;
        *pnSize = 0;
        *pbReadOnly = 1;
        return VD_RC_FALC_ATTR_TYPE_UNKNOWN;
    }
    // The pulse masks and the input threshold are plain numbers. The rest are reported as BOOL but
    // have the same four-byte size.
    const bool bNumber = IsPulseMask(nId) || nId == ZOR_ATTR_T1E1_INPUT_THRESHOLD;
    *pnType = bNumber ? ZOR_ATTR_TYPE_UINT32 : ZOR_ATTR_TYPE_BOOL;
    *pnSize = sizeof(DWORD);
    *pbReadOnly = 0;
    return ZOR_S_OK;
}

ZorRc VdFalc::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    // The size is tested before the id, so a short buffer with an unknown id reports the short
    // buffer. The returned count is already 0 for both refusals.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_FALC_ATTR_GET_SMALL;
    }
    if (nId > ZOR_ATTR_T1E1_LAST)
    {
        return VD_RC_FALC_ATTR_GET_UNKNOWN;
    }
    DWORD nValue = 0;
    ZorRc rc = ZOR_S_OK;
    switch (nId)
    {
    case ZOR_ATTR_T1E1_CHANNELIZED_ACCESS:
        nValue = m_bChannelizedAccess;
        break;
    case ZOR_ATTR_T1E1_SA_BIT_EVENTS:
        nValue = m_bSaBitEvents;
        break;
    case ZOR_ATTR_T1E1_SECOND_EVENT:
        nValue = m_bOneSecondEvent;
        break;
    case ZOR_ATTR_T1E1_AUTOMATIC_RESET:
        nValue = m_bAutomaticResetMode;
        break;
    case ZOR_ATTR_T1E1_INPUT_THRESHOLD:
        rc = GetReceiveInputThreshold(&nValue);
        break;
    case ZOR_ATTR_T1E1_TR08:
        nValue = m_bTr08;
        break;
    case ZOR_ATTR_T1E1_CHIP_OPTION:
        rc = GetChipOption(&nValue);
        break;
    case ZOR_ATTR_T1E1_AUTOMATIC_RESYNC:
        nValue = m_bAutomaticForceResync;
        break;
    // Only the pulse mask ids may arrive here, as the subtraction turns them into an index 0-3
    // that is not checked further on. A new attribute in the framer's range therefore needs a case
    // of its own, here and in SetAttributeValue.
    default:
        rc = GetPulseMaskAttribute(nId - ZOR_ATTR_T1E1_PULSE_MASK_0, &nValue);
        break;
    }
    // Copied bytewise, so the caller's buffer needs no alignment. This also happens when a getter
    // failed: the buffer and count are then filled, and rc alone tells of the failure.
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return rc;
}

ZorRc VdFalc::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdHwDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    // A longer value is accepted, but only its first four bytes are used.
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_FALC_ATTR_SET_SMALL;
    }
    if (nId > ZOR_ATTR_T1E1_LAST)
    {
        return VD_RC_FALC_ATTR_SET_UNKNOWN;
    }
    DWORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    switch (nId)
    {
    case ZOR_ATTR_T1E1_CHANNELIZED_ACCESS:
        m_bChannelizedAccess = nValue;
        // FMR5 is XSP in E1: only a framer running T1 has the channelized-access bit there. A
        // T1 set-up applies a value stored before it.
        if (m_nLiMode == FA_LI_MODE_T1)
        {
            (void)(nValue != 0 ? SetBitReg8(FA_FMR5, FA_FMR5_EIBR) : ClrBitReg8(FA_FMR5, FA_FMR5_EIBR));
        }
        return ZOR_S_OK;
    case ZOR_ATTR_T1E1_SA_BIT_EVENTS:
        m_bSaBitEvents = nValue;
        // A set bit in IMR0 masks the interrupt, so switching the events on clears it. While Sa
        // access is off only the stored value changes, and EnableE1SBitAccess applies it later.
        if (m_bSaBitAccess)
        {
            (void)(nValue != 0 ? ClrBitReg8(FA_IMR0, FA_ISR0_RMB) : SetBitReg8(FA_IMR0, FA_ISR0_RMB));
        }
        return ZOR_S_OK;
    case ZOR_ATTR_T1E1_SECOND_EVENT:
    {
        OsaLockGuard guard(&m_accessToFalc);
        m_bOneSecondEvent = nValue;
        return ZOR_S_OK;
    }
    case ZOR_ATTR_T1E1_AUTOMATIC_RESET:
    {
        OSA_TRACE("VdFalc[%d]::SetAttributeValue()  Setting m_bAutomaticResetMode=%s\n", (int)GetInstance(),
                  TrueOrFalse(nValue));
        OsaLockGuard guard(&m_accessToFalc);
        m_bAutomaticResetMode = nValue;
        return ZOR_S_OK;
    }
    case ZOR_ATTR_T1E1_INPUT_THRESHOLD:
        return SetReceiveInputThreshold(nValue);
    case ZOR_ATTR_T1E1_TR08:
        m_bTr08 = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_T1E1_CHIP_OPTION:
        return SetChipOption(nValue);
    case ZOR_ATTR_T1E1_AUTOMATIC_RESYNC:
    {
        OSA_TRACE("VdFalc[%d]::SetAttributeValue()  Setting m_bAutomaticForceResync=%s\n", (int)GetInstance(),
                  TrueOrFalse(nValue));
        OsaLockGuard guard(&m_accessToFalc);
        m_bAutomaticForceResync = nValue;
        // Any write of this attribute, on or off, refills the budget.
        m_nResyncBudget = FA_RESYNC_BUDGET;
        return ZOR_S_OK;
    }
    default:
        return SetPulseMaskAttribute(nId - ZOR_ATTR_T1E1_PULSE_MASK_0, nValue);
    }
}

ZorRc VdFalc::GetPulseMaskAttribute(DWORD nIndex, DWORD* pnValue)
{
    DWORD anValues[PULSE_MASK_VALUES] = {};
    OsaLockGuard guard(&m_accessToFalc);
    // The framer gives the four values only together, so all are fetched and one is picked.
    const ZorRc rc = GetTransmitPulseMask(&anValues[0], &anValues[1], &anValues[2], &anValues[3]);
    *pnValue = anValues[nIndex];
    return rc;
}

// The other three values are written back as the chip holds them; a value above 31 writes none.
ZorRc VdFalc::SetPulseMaskAttribute(DWORD nIndex, DWORD nValue)
{
    DWORD anValues[PULSE_MASK_VALUES] = {};
    // The lock is held over both the read and the write back, so another user of this lock cannot
    // change a value in between and have it overwritten by the old one.
    OsaLockGuard guard(&m_accessToFalc);
    (void)GetTransmitPulseMask(&anValues[0], &anValues[1], &anValues[2], &anValues[3]);
    // With index 2 and value 17, for example, values 0, 1 and 3 go back as read and value 2
    // becomes 17.
    anValues[nIndex] = nValue;
    return SetTransmitPulseMask(anValues[0], anValues[1], anValues[2], anValues[3]);
}

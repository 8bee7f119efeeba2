/*
 * Runs the dial requests of a firmware dialler from the I/O request to the completion event.
 * OnIoControl sorts the request into init or dial, Dial passes the digits with the class's traits
 * to the base's DialString, and the firmware's played notice ends the string in OnDeviceNotify.
 * m_bDialling links these steps: DialString sets it, and the notice or a successful reset clears
 * it.
 */
#include "Sys/SpmDevices/VdSpmDialer.h"

namespace
{
constexpr LONG EVENT_DIALLED = 0;

// Request fields of a dial request.
constexpr size_t AT_DIGITS = 20;
// Digits are single bytes from offset 20, so 128 bytes lie before the count; a dial takes at most
// the first 32 of them.
constexpr size_t AT_COUNT = 148;
constexpr size_t AT_TAG = 152;
} // namespace

// The traits are kept by reference and must outlive the dialler.
VdSpmDialer::VdSpmDialer(WORD nFunctionCode, const VdSpmDialerTraits& traits)
    : VdSpmLogicalDevice(nFunctionCode), m_bDialling(0), m_traits(traits)
{
}

ZorRc VdSpmDialer::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(&m_traits.pszDialledText, 1, nEventCode, m_traits.rcNoEventText, ppszText);
}

ZorRc VdSpmDialer::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, *m_traits.papszReasons, m_traits.rcNoReasonText,
                           ppszText);
}

ZorRc VdSpmDialer::Reset()
{
    const ZorRc rc = SwReset();
    // A failed reset leaves the flag as it was, so a string still marked as playing keeps refusing
    // new dials as busy.
    if (ZOR_SUCCESS(rc))
    {
        m_bDialling.store(0);
        AfterReset();
    }
    return rc;
}

LONG VdSpmDialer::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, m_traits.aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    // TakeClassRequest lets just the two codes of the traits through, so whatever is not the init
    // request here is the dial request.
    if (OsaIrpGetIoControlCode(pIrp) == m_traits.aRequestSizes[0].m_nCode)
    {
        return VdHdlcCompleteWithResult(pIrp, TakeInit(pIrp));
    }
    const BYTE* pDigits = static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_DIGITS;
    return VdHdlcCompleteWithResult(pIrp, Dial(pDigits, VdHdlcRequestWord(pIrp, AT_COUNT),
                                               static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_TAG))));
}

ZorRc VdSpmDialer::Dial(const BYTE* pDigits, DWORD nCount, LONG nTag)
{
    return DialString(m_traits.nDialCommand, pDigits, nCount, nTag, m_traits.refusals, m_traits.pfnWordOf,
                      DialSetting(), &m_bDialling);
}

ZorRc VdSpmDialer::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                  const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // Other notices must reach the base, which takes the command replies from them; without that a
    // waiting command would run into its time-out.
    if (nCode != m_traits.nPlayedNotice)
    {
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    // Cleared before the event is posted, so that a caller who dials again on the event is not
    // refused as busy.
    m_bDialling.store(0);
    (void)PostEvent(m_nRequestTag, EVENT_DIALLED, 0);
    return ZOR_S_OK;
}

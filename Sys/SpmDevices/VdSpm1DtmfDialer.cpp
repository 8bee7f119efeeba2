#include "Sys/SpmDevices/VdSpm1DtmfDialer.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1DtmfRc.h"

namespace
{
constexpr WORD ZORSPM1_IO_DTMF_DIAL = 0x0103;
constexpr WORD NOTIFY_DIAL_PLAYED = 132;
constexpr LONG EVENT_DIALLED = 0;
constexpr DWORD LOW_HALF = 0xFFFF;

// The init block: the first two parameters, a zero word, the data format, the third parameter.
constexpr DWORD INIT_WORDS = 5;

const char* const s_apszEvents[] = {"DTMF Dialling completed"};
const char* const s_apszReasons[] = {"Invalid DTMF value", "DTMF Dialer is busy"};

constexpr VdSpmDialRefusals DIAL_REFUSALS = {VD_RC_DTMF_DIALER_NOT_WORKING, VD_RC_DTMF_DIALER_BUSY,
                                             VD_RC_DTMF_DIALER_COUNT, VD_RC_DTMF_DIALER_INVALID_DIGIT};

// Request fields.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_PARAM_1 = 24;
constexpr size_t AT_PARAM_2 = 28;
constexpr size_t AT_PARAM_3 = 32;
constexpr size_t AT_DIGITS = 20;
constexpr size_t AT_COUNT = 148;
constexpr size_t AT_TAG = 152;

const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORTONE_IO_DTMF_DIALLER_INIT, 36, 12},
    {ZORTONE_IO_DTMF_DIAL, 160, 12},
};

// The digit code of a dial character: "0"-"9", "A"-"D" in either case, "*" and "#".
bool DigitCode(LONG /*nSetting*/, BYTE cCharacter, WORD* pnCode)
{
    static const char s_szDigits[] = "0123456789ABCD*#";
    const BYTE cUpper =
        cCharacter >= 'a' && cCharacter <= 'd' ? static_cast<BYTE>(cCharacter - 'a' + 'A') : cCharacter;
    for (WORD nCode = 0; nCode < sizeof(s_szDigits) - 1; ++nCode)
    {
        if (static_cast<BYTE>(s_szDigits[nCode]) == cUpper)
        {
            *pnCode = nCode;
            return true;
        }
    }
    return false;
}
} // namespace

const VdClassInfo VdSpm1DtmfDialer::s_ClassInfo = {"VdSpm1DtmfDialer", &VdSpm1DtmfDialer::Create,
                                                   &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1DtmfDialer::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1DtmfDialer>(pParent);
}

VdSpm1DtmfDialer::VdSpm1DtmfDialer() : VdSpmLogicalDevice(VD_SPM1_DTMF_DIALER_FUNCTION), m_bDialling(0) {}

const VdClassInfo* VdSpm1DtmfDialer::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1DtmfDialer::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_DTMF_DIALER;
}

ZorRc VdSpm1DtmfDialer::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEvents, 1, nEventCode, VD_RC_DTMF_DIALER_NO_EVENT_TEXT, ppszText);
}

ZorRc VdSpm1DtmfDialer::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                          const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, s_apszReasons, VD_RC_DTMF_DIALER_NO_REASON_TEXT,
                           ppszText);
}

ZorRc VdSpm1DtmfDialer::Reset()
{
    const ZorRc rc = SwReset();
    if (ZOR_SUCCESS(rc))
    {
        m_bDialling.store(0);
    }
    return rc;
}

LONG VdSpm1DtmfDialer::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    if (nCode == ZORTONE_IO_DTMF_DIALLER_INIT)
    {
        return VdHdlcCompleteWithResult(pIrp, DtmfDiallerInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                                                              VdHdlcRequestWord(pIrp, AT_PARAM_1),
                                                              VdHdlcRequestWord(pIrp, AT_PARAM_2),
                                                              VdHdlcRequestWord(pIrp, AT_PARAM_3)));
    }
    const BYTE* pDigits = static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_DIGITS;
    return VdHdlcCompleteWithResult(pIrp, DtmfDial(pDigits, VdHdlcRequestWord(pIrp, AT_COUNT),
                                                   static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_TAG))));
}

ZorRc VdSpm1DtmfDialer::DtmfDiallerInit(DWORD nDataFormat, DWORD nParam1, DWORD nParam2, DWORD nParam3)
{
    WORD nFormat = 0;
    ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    m_bDialling.store(0);
    const WORD anBlock[INIT_WORDS] = {static_cast<WORD>(nParam1 & LOW_HALF),
                                      static_cast<WORD>(nParam2 & LOW_HALF), 0, nFormat,
                                      static_cast<WORD>(nParam3 & LOW_HALF)};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

ZorRc VdSpm1DtmfDialer::DtmfDial(const BYTE* pDigits, DWORD nCount, LONG nTag)
{
    return DialString(ZORSPM1_IO_DTMF_DIAL, pDigits, nCount, nTag, DIAL_REFUSALS, &DigitCode, 0,
                      &m_bDialling);
}

ZorRc VdSpm1DtmfDialer::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                       const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    if (nCode != NOTIFY_DIAL_PLAYED)
    {
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    m_bDialling.store(0);
    (void)PostEvent(m_nRequestTag, EVENT_DIALLED, 0);
    return ZOR_S_OK;
}

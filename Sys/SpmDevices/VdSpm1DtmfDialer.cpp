/*
 * Fits the shared dialler base to the firmware's DTMF dialler. Most of it is data: a traits table
 * gives VdSpmDialer the texts, result codes, request sizes, firmware codes and the function that
 * turns a character into a digit code, and dialling goes through the base. The init is handled
 * here: the fields are picked out of the request, the data format is mapped, and a block of five
 * words goes to the firmware.
 */
#include "Sys/SpmDevices/VdSpm1DtmfDialer.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1DtmfRc.h"

namespace
{
constexpr WORD ZORSPM1_IO_DTMF_DIAL = 0x0103;
constexpr WORD NOTIFY_DIAL_PLAYED = 132;
constexpr DWORD LOW_HALF = 0xFFFF;

// The init block: the first two parameters, a zero word, the data format, the third parameter.
constexpr DWORD INIT_WORDS = 5;

// Request fields of the init.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_PARAM_1 = 24;
constexpr size_t AT_PARAM_2 = 28;
// The last init field: 32 plus its four bytes gives the request size of 36 in s_traits, so a
// further field must raise both.
constexpr size_t AT_PARAM_3 = 32;

const char* const s_apszReasons[] = {"Invalid DTMF value", "DTMF Dialer is busy"};

// The digit code of a dial character: "0"-"9", "A"-"D" in either case, "*" and "#".
bool DigitCode(LONG /*nSetting*/, BYTE cCharacter, WORD* pnCode)
{
    // The position in this string is the code: "0" gives 0, "A" gives 10, "*" gives 14 and "#"
    // gives 15. Reordering it changes what is dialled.
    static const char s_szDigits[] = "0123456789ABCD*#";
    const BYTE cUpper =
        cCharacter >= 'a' && cCharacter <= 'd' ? static_cast<BYTE>(cCharacter - 'a' + 'A') : cCharacter;
    // The - 1 leaves out the terminating zero, so a zero byte among the digits is refused, not
    // coded as 16.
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

const VdSpmDialerTraits s_traits = {
    "DTMF Dialling completed",
    &s_apszReasons,
    VD_RC_DTMF_DIALER_NO_EVENT_TEXT,
    VD_RC_DTMF_DIALER_NO_REASON_TEXT,
    {VD_RC_DTMF_DIALER_NOT_WORKING, VD_RC_DTMF_DIALER_BUSY, VD_RC_DTMF_DIALER_COUNT,
     VD_RC_DTMF_DIALER_INVALID_DIGIT},
    {{ZORTONE_IO_DTMF_DIALLER_INIT, 36, 12}, {ZORTONE_IO_DTMF_DIAL, 160, 12}},
    ZORSPM1_IO_DTMF_DIAL,
    NOTIFY_DIAL_PLAYED,
    &DigitCode,
};
} // namespace

const VdClassInfo VdSpm1DtmfDialer::s_ClassInfo = {"VdSpm1DtmfDialer", &VdSpm1DtmfDialer::Create,
                                                   &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1DtmfDialer::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1DtmfDialer>(pParent);
}

VdSpm1DtmfDialer::VdSpm1DtmfDialer() : VdSpmDialer(VD_SPM1_DTMF_DIALER_FUNCTION, s_traits) {}

const VdClassInfo* VdSpm1DtmfDialer::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1DtmfDialer::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_DTMF_DIALER;
}

ZorRc VdSpm1DtmfDialer::TakeInit(OsaIrp* pIrp)
{
    return DtmfDiallerInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT), VdHdlcRequestWord(pIrp, AT_PARAM_1),
                           VdHdlcRequestWord(pIrp, AT_PARAM_2), VdHdlcRequestWord(pIrp, AT_PARAM_3));
}

ZorRc VdSpm1DtmfDialer::DtmfDiallerInit(DWORD nDataFormat, DWORD nParam1, DWORD nParam2, DWORD nParam3)
{
    WORD nFormat = 0;
    ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Cleared once the format is accepted and before the command goes out: a refused format leaves
    // the mark as it was.
    m_bDialling.store(0);
    const WORD anBlock[INIT_WORDS] = {static_cast<WORD>(nParam1 & LOW_HALF),
                                      static_cast<WORD>(nParam2 & LOW_HALF), 0, nFormat,
                                      static_cast<WORD>(nParam3 & LOW_HALF)};
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

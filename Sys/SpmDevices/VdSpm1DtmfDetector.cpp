/*
 * Sets up DTMF detection on the signal processor and hands detected digits to the application. An
 * init request builds a 57-word block from the tone duration, fixed tables and the mapped data
 * format. Afterwards OnDeviceNotify keeps the latest digit code in m_nLastDigit and, if init asked
 * for it, posts an event. A status request takes that code out and turns it into a character. The
 * notification and the status request share only this atomic slot, which holds one digit and not a
 * queue.
 */
#include "Sys/SpmDevices/VdSpm1DtmfDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/SpmDevices/VdSpm1DtmfRc.h"

namespace
{
// Lies outside the 0 to 255 that a notification's low byte can give, so digit code 0 is not
// mistaken for an empty slot.
constexpr LONG NO_DIGIT = -1;
constexpr DWORD DEFAULT_MINIMUM_TONE_DURATION = 50;
constexpr WORD NOTIFY_DTMF_DIGIT = 129;
constexpr WORD DTMF_DIGIT_CODE = 1; // the marker in the high byte of a digit's word
constexpr DWORD MARKER_SHIFT = 8;
constexpr WORD LOW_BYTE = 0xFF;
constexpr LONG EVENT_DIGIT = 0;

// The init block: the minimum tone duration, a word the firmware does not read (sent as 0), the
// coefficients of the tones and of their second harmonics, the digits' index pairs, the
// detection parameters and the data format.
constexpr DWORD INIT_WORDS = 57;
constexpr DWORD INIT_WORD_DURATION = 0;
constexpr DWORD INIT_WORD_COEFFICIENTS = 2;
constexpr DWORD INIT_WORD_FORMAT = 56;
// Negative coefficients are cast because the block consists of unsigned words; the cast keeps
// their 16-bit two's complement pattern. The position in the digit list is the digit code: entry 5
// is 0x0101, row 770 Hz and column 1336 Hz, the key "5".
const WORD s_anInitTables[] = {
    // Coefficients of the row tones (697, 770, 852, 941 Hz and the fifth), then of the columns
    // (1209, 1336, 1477, 1633 Hz and the fifth).
    27980, 26956, 25701, 24219, static_cast<WORD>(-3023), 19073, 16325, 13085, 9315,
    static_cast<WORD>(-18099),
    // Their second harmonics.
    14739, 11414, 7549, 3032, 0, static_cast<WORD>(-10565), static_cast<WORD>(-16503),
    static_cast<WORD>(-22318), static_cast<WORD>(-27472), 0,
    // Digit codes 0-24: (row index << 8) | column index.
    0x0301, 0x0000, 0x0001, 0x0002, 0x0100, 0x0101, 0x0102, 0x0200, 0x0201, 0x0202, 0x0003, 0x0103, 0x0203,
    0x0303, 0x0300, 0x0302, 0x0404, 0x0400, 0x0401, 0x0402, 0x0403, 0x0004, 0x0104, 0x0204, 0x0304,
    // Detection parameters.
    6226, 7045, 1501, 8231, 4125, 6553, 6553, 6553, 6553};
// The tables hold 10 + 10 + 25 + 9 = 54 words and start at word 2, so the format must follow at
// word 56. Adding or dropping an entry without moving the format stops the build here.
static_assert(INIT_WORD_COEFFICIENTS + sizeof(s_anInitTables) / sizeof(WORD) == INIT_WORD_FORMAT,
              "init block layout");

// Characters of digit codes 0-15; any other code reads "?".
const char s_szDigitCharacters[] = "0123456789ABCD*#";
// Leaves out the terminating zero: 17 bytes give 16 characters.
constexpr LONG DIGIT_CHARACTERS = sizeof(s_szDigitCharacters) - 1;

const char* const s_apszEvents[] = {"DTMF digit detected"};
const char* const s_apszReasons[] = {"No DTMF tone presently detected", "DTMF tone is presently detected"};

// Request fields.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_STORE_IN_FIFO = 24;
constexpr size_t REPLY_DIGIT = 8;

const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORTONE_DTMF_DETECTOR_INIT, 28, 12},
    {ZORTONE_DTMF_DETECTOR_STATUS, 20, 16},
};
} // namespace

const VdClassInfo VdSpm1DtmfDetector::s_ClassInfo = {"VdSpm1DtmfDetector", &VdSpm1DtmfDetector::Create,
                                                     &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1DtmfDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1DtmfDetector>(pParent);
}

VdSpm1DtmfDetector::VdSpm1DtmfDetector()
    : VdSpmLogicalDevice(VD_SPM1_DTMF_DETECTOR_FUNCTION), bStoreInFifo(0), m_nLastDigit(NO_DIGIT),
      m_nMinimumToneDuration(DEFAULT_MINIMUM_TONE_DURATION)
{
}

const VdClassInfo* VdSpm1DtmfDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1DtmfDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_DTMF_DETECTOR;
}

ZorRc VdSpm1DtmfDetector::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEvents, 1, nEventCode, VD_RC_DTMF_DETECTOR_NO_EVENT_TEXT, ppszText);
}

ZorRc VdSpm1DtmfDetector::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                            const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, s_apszReasons, VD_RC_DTMF_DETECTOR_NO_REASON_TEXT,
                           ppszText);
}

// Describes the one attribute by a pointer to the live member. The duration goes to the firmware
// only inside the init block, so a changed value takes effect with the next DtmfDetectorInit.
VdSpmAttributes VdSpm1DtmfDetector::Attributes()
{
    return {&m_nMinimumToneDuration,
            1,
            VD_RC_DTMF_DETECTOR_ATTR_TYPE_UNKNOWN,
            VD_RC_DTMF_DETECTOR_ATTR_GET_SMALL,
            VD_RC_DTMF_DETECTOR_ATTR_GET_UNKNOWN,
            VD_RC_DTMF_DETECTOR_ATTR_SET_SMALL,
            VD_RC_DTMF_DETECTOR_ATTR_SET_UNKNOWN,
            VD_RC_DTMF_DETECTOR_ATTR_SET_RANGE};
}

ZorRc VdSpm1DtmfDetector::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    return OwnAttributeType(Attributes(), nId, pnType, pnSize, pbReadOnly);
}

ZorRc VdSpm1DtmfDetector::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    return OwnAttributeValue(Attributes(), nId, pBuffer, cbBuffer, pcbReturned);
}

ZorRc VdSpm1DtmfDetector::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetOwnAttributeValue(Attributes(), nId, pValue, cbValue);
}

ZorRc VdSpm1DtmfDetector::OnInit()
{
    const ZorRc rc = VdSpmLogicalDevice::OnInit();
    // Folds every success code of the base class into ZOR_S_OK and passes failures on unchanged.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

LONG VdSpm1DtmfDetector::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    if (nCode == ZORTONE_DTMF_DETECTOR_INIT)
    {
        return VdHdlcCompleteWithResult(pIrp, DtmfDetectorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                                                               VdHdlcRequestWord(pIrp, AT_STORE_IN_FIFO)));
    }
    // The size table names two requests, so what is not the init is the status request. The digit
    // is put into the reply before completion, and it is 0 when no digit was waiting.
    char cDigit = 0;
    const ZorRc rc = DtmfDetectorStatus(&cDigit);
    *VdHdlcReplyAt(pIrp, REPLY_DIGIT) = static_cast<BYTE>(cDigit);
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdSpm1DtmfDetector::DtmfDetectorInit(DWORD nDataFormat, DWORD bStore)
{
    WORD nFormat = 0;
    ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The flag and the empty slot are in place before the block goes out, so a digit reported
    // right after the start is handled under the new setting and not wiped. A digit left from an
    // earlier run is dropped. An unknown format has already returned above and changes neither.
    bStoreInFifo = bStore;
    m_nLastDigit.store(NO_DIGIT);
    // Zero filling also supplies word 1, which no later line sets.
    WORD anBlock[INIT_WORDS] = {};
    anBlock[INIT_WORD_DURATION] = static_cast<WORD>(m_nMinimumToneDuration);
    for (DWORD i = 0; i < sizeof(s_anInitTables) / sizeof(WORD); ++i)
    {
        anBlock[INIT_WORD_COEFFICIENTS + i] = s_anInitTables[i];
    }
    anBlock[INIT_WORD_FORMAT] = nFormat;
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

// Gives each digit out once. Code 10 reads "A", 14 reads "*", and 16 or above reads "?" with
// ZOR_S_OK.
ZorRc VdSpm1DtmfDetector::DtmfDetectorStatus(char* pcDigit)
{
    // Reading and emptying are one atomic step; with a separate load and store, a digit arriving
    // in between would be lost. Two digits that arrive before a status request leave only the
    // later one.
    const LONG nDigit = m_nLastDigit.exchange(NO_DIGIT);
    if (nDigit == NO_DIGIT)
    {
        *pcDigit = 0;
        return ZOR_S_FALSE;
    }
    *pcDigit = nDigit >= 0 && nDigit < DIGIT_CHARACTERS ? s_szDigitCharacters[nDigit] : '?';
    return ZOR_S_OK;
}

ZorRc VdSpm1DtmfDetector::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                         const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // Only the digit code is handled here; other notifications go to the base class with their
    // arguments unchanged.
    if (nCode != NOTIFY_DTMF_DIGIT)
    {
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
    // Checked before pWords[0] is touched. An empty notification leaves the last digit as it was
    // and still counts as handled.
    if (nWords < 1)
    {
        OSA_TRACE("VdSpm1DtmfDetector[%d]: digit notification without its word ignored\n",
                  (int)GetInstance());
        return ZOR_S_OK;
    }
    OSA_ASSERT(nWords == 1 && (pWords[0] >> MARKER_SHIFT) == DTMF_DIGIT_CODE);
    // A word of 0x010A carries the marker 1 in its high byte and digit code 10 in its low byte,
    // which a status request returns as "A".
    const LONG nDigit = pWords[0] & LOW_BYTE;
    m_nLastDigit.store(nDigit);
    // The slot is filled whether or not events are wanted. The event carries the numeric code, not
    // the character, and a failed post does not change the result.
    if (bStoreInFifo != 0)
    {
        (void)PostEvent(0, EVENT_DIGIT, nDigit);
    }
    return ZOR_S_OK;
}

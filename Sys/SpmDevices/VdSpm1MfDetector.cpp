/*
 * Runs the firmware's MF digit detector: an init request is checked, packed into a block of 16-bit
 * words and sent to the signal processor, whose notifications then bring back what it hears. A
 * digit notification carries two frequency indices, which are looked up in the tables of the
 * system chosen at init, so init has to come first. The digit is kept in one atomic field, from
 * which a status request takes it, leaving none behind. Digits and pauses are also posted as
 * events if init asked for that; the decode status does not depend on that choice.
 */
#include "Sys/SpmDevices/VdSpm1MfDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/SpmDevices/VdSpm1MfRc.h"
#include "Sys/SpmDevices/VdSpm1MfTables.h"

namespace
{
// Equals the -1 that DigitOfPair returns for a pair without a digit, so storing such a result
// leaves a status request nothing to report.
constexpr LONG NO_DIGIT = -1;
constexpr BYTE NO_DIGIT_BYTE = 255;
constexpr WORD ZORSPM1_NOTIFY_MF_DIGIT = 142;
constexpr WORD NOTIFY_MF_DECODE_STATUS = 144;
constexpr WORD ZORSPM1_NOTIFY_MF_PAUSE = 145;
constexpr LONG EVENT_DIGIT = 0;
constexpr LONG EVENT_PAUSE = 1;
constexpr LONG EVENT_DECODE_STATUS = 2;
constexpr DWORD BYTE_SHIFT = 8;
constexpr WORD LOW_BYTE = 0xFF;
constexpr DWORD LOW_HALF = 0xFFFF;
constexpr DWORD HALF_SHIFT = 16;

// The init block: the two parameters, attribute 8, the system's coefficients, attributes 9-12,
// the data format.
constexpr DWORD INIT_WORDS = 14;
constexpr DWORD INIT_WORD_COEFFICIENTS = 3;
constexpr DWORD INIT_WORD_LATER_ATTRIBUTES = 9;
constexpr DWORD INIT_WORD_FORMAT = 13;

// Ids 8-12 in order: entry 0 goes to init word 2, entries 1-4 to words 9-12, behind the
// coefficients.
const DWORD s_anDefaultAttributes[VD_MF_DETECTOR_ATTRIBUTES] = {0, 1250, 200, 120, 400};

const char* const s_apszEvents[] = {"MF tone detected", "Pause detected", "Decode status"};
const char* const s_apszReasons[] = {"No MF tone presently detected", "MF tone is presently detected"};

// Request fields.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_SYSTEM = 24;
constexpr size_t AT_STORE_IN_FIFO = 28;
constexpr size_t AT_PARAM_32 = 32;
constexpr size_t AT_PARAM_16 = 36;
constexpr size_t REPLY_DIGIT = 8;

const VdHdlcRequestSizes s_aRequestSizes[] = {
    {ZORTONE_MF_DETECTOR_INIT, 38, 12},
    {ZORTONE_MF_DETECTOR_STATUS, 20, 16},
};
} // namespace

const VdClassInfo VdSpm1MfDetector::s_ClassInfo = {"VdSpm1MfDetector", &VdSpm1MfDetector::Create,
                                                   &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1MfDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1MfDetector>(pParent);
}

VdSpm1MfDetector::VdSpm1MfDetector()
    : VdSpmLogicalDevice(VD_SPM1_MF_DETECTOR_FUNCTION), bStoreInFifo(0), m_nLastDigit(NO_DIGIT),
      m_nMfSystem(0), m_anAttributes{}
{
    for (DWORD i = 0; i < VD_MF_DETECTOR_ATTRIBUTES; ++i)
    {
        m_anAttributes[i] = s_anDefaultAttributes[i];
    }
}

const VdClassInfo* VdSpm1MfDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1MfDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_MF_DETECTOR;
}

ZorRc VdSpm1MfDetector::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEvents, sizeof(s_apszEvents) / sizeof(s_apszEvents[0]), nEventCode,
                     VD_RC_MF_DETECTOR_NO_EVENT_TEXT, ppszText);
}

ZorRc VdSpm1MfDetector::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                          const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, s_apszReasons, VD_RC_MF_DETECTOR_NO_REASON_TEXT,
                           ppszText);
}

VdSpmAttributes VdSpm1MfDetector::Attributes()
{
    return {m_anAttributes,
            VD_MF_DETECTOR_ATTRIBUTES,
            VD_RC_MF_DETECTOR_ATTR_TYPE_UNKNOWN,
            VD_RC_MF_DETECTOR_ATTR_GET_SMALL,
            VD_RC_MF_DETECTOR_ATTR_GET_UNKNOWN,
            VD_RC_MF_DETECTOR_ATTR_SET_SMALL,
            VD_RC_MF_DETECTOR_ATTR_SET_UNKNOWN,
            VD_RC_MF_DETECTOR_ATTR_SET_RANGE};
}

ZorRc VdSpm1MfDetector::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    return OwnAttributeType(Attributes(), nId, pnType, pnSize, pbReadOnly);
}

ZorRc VdSpm1MfDetector::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    return OwnAttributeValue(Attributes(), nId, pBuffer, cbBuffer, pcbReturned);
}

ZorRc VdSpm1MfDetector::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetOwnAttributeValue(Attributes(), nId, pValue, cbValue);
}

LONG VdSpm1MfDetector::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    const DWORD nCode = OsaIrpGetIoControlCode(pIrp);
    if (nCode == ZORTONE_MF_DETECTOR_INIT)
    {
        WORD nParam16 = 0;
        // The request is 38 bytes long and this field starts at byte 36, so it is copied as two
        // bytes; a 32-bit read would run past the end.
        memcpy(&nParam16, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + AT_PARAM_16,
               sizeof(nParam16));
        return VdHdlcCompleteWithResult(pIrp,
                                        MfDetectorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT),
                                                       static_cast<LONG>(VdHdlcRequestWord(pIrp, AT_SYSTEM)),
                                                       VdHdlcRequestWord(pIrp, AT_STORE_IN_FIFO),
                                                       VdHdlcRequestWord(pIrp, AT_PARAM_32), nParam16));
    }
    // Whatever TakeClassRequest let through that is not an init is handled as a status request.
    // The digit goes into the reply before the request is completed.
    BYTE nDigit = 0;
    const ZorRc rc = MfDetectorStatus(&nDigit);
    *VdHdlcReplyAt(pIrp, REPLY_DIGIT) = nDigit;
    return VdHdlcCompleteWithResult(pIrp, rc);
}

// Both lookups come before the first store, so an unsupported format or system returns with the
// previous settings and the last digit untouched. Otherwise the 14-word block is filled and sent,
// and the firmware command's result is returned.
ZorRc VdSpm1MfDetector::MfDetectorInit(DWORD nDataFormat, LONG nMfSystem, DWORD bStore, DWORD nParam32,
                                       WORD nParam16)
{
    WORD nFormat = 0;
    ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    const WORD* pnCoefficients = VdSpm1MfTables::Coefficients(nMfSystem);
    if (pnCoefficients == nullptr)
    {
        return VD_RC_MF_DETECTOR_SYSTEM;
    }
    // Set before the command goes out, so that digits reported afterwards are looked up in the new
    // system. A digit left from before is dropped, as it may belong to another system.
    bStoreInFifo = bStore;
    m_nMfSystem = nMfSystem;
    m_nLastDigit.store(NO_DIGIT);
    WORD anBlock[INIT_WORDS] = {};
    anBlock[0] = nParam16;
    anBlock[1] = static_cast<WORD>(nParam32 & LOW_HALF);
    anBlock[2] = static_cast<WORD>(m_anAttributes[0]);
    for (DWORD i = 0; i < SPM1_CO_MF_DECODER_FREQUENCIES; ++i)
    {
        anBlock[INIT_WORD_COEFFICIENTS + i] = pnCoefficients[i];
    }
    // Attribute 8 already went into word 2, hence the i - 1: i = 1 fills word 9 and i = 4 word 12,
    // just before the format.
    for (DWORD i = 1; i < VD_MF_DETECTOR_ATTRIBUTES; ++i)
    {
        anBlock[INIT_WORD_LATER_ATTRIBUTES + i - 1] = static_cast<WORD>(m_anAttributes[i]);
    }
    anBlock[INIT_WORD_FORMAT] = nFormat;
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, sizeof(anBlock));
}

ZorRc VdSpm1MfDetector::MfDetectorStatus(BYTE* pnDigit)
{
    // Reading and clearing are one atomic step. With a separate load and store, a digit notified
    // between the two would be wiped out unread.
    const LONG nDigit = m_nLastDigit.exchange(NO_DIGIT);
    if (nDigit == NO_DIGIT)
    {
        *pnDigit = NO_DIGIT_BYTE;
        return ZOR_S_FALSE;
    }
    *pnDigit = static_cast<BYTE>(nDigit & LOW_BYTE);
    return ZOR_S_OK;
}

// Has to pass before pWords is read. A payload longer than needed trips the assertion but still
// counts as usable, since the callers read just the first nNeeded words.
bool VdSpm1MfDetector::HasPayload(WORD nCode, DWORD nWords, DWORD nNeeded) const
{
    if (nWords >= nNeeded)
    {
        OSA_ASSERT(nWords == nNeeded);
        return true;
    }
    OSA_TRACE("VdSpm1MfDetector[%d]: notification %u with %u of its %u words ignored\n", (int)GetInstance(),
              (unsigned)nCode, (unsigned)nWords, (unsigned)nNeeded);
    return false;
}

ZorRc VdSpm1MfDetector::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                       const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    switch (nCode)
    {
    case ZORSPM1_NOTIFY_MF_DIGIT:
    {
        OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
        if (!HasPayload(nCode, nWords, 1))
        {
            return ZOR_S_OK;
        }
        // The high byte is the first frequency index, the low byte the second: in system 1 the
        // word 0x0304 means indices 3 and 4, which is digit 0.
        const LONG nDigit =
            VdSpm1MfTables::DigitOfPair(m_nMfSystem, pWords[0] >> BYTE_SHIFT, pWords[0] & LOW_BYTE);
        m_nLastDigit.store(nDigit);
        if (bStoreInFifo != 0)
        {
            (void)PostEvent(0, EVENT_DIGIT, nDigit);
        }
        return ZOR_S_OK;
    }
    // The digit is loaded here, not exchanged, so a status request can still fetch it. If it was
    // already taken, the event carries -1.
    case ZORSPM1_NOTIFY_MF_PAUSE:
        OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
        if (bStoreInFifo != 0)
        {
            (void)PostEvent(0, EVENT_PAUSE, m_nLastDigit.load());
        }
        return ZOR_S_OK;
    case NOTIFY_MF_DECODE_STATUS:
        OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
        if (HasPayload(nCode, nWords, 2))
        {
            // The first word is the low half: 0x0001 followed by 0x0002 gives 0x00020001. The cast
            // keeps the shift unsigned when the top bit is set.
            const DWORD nStatus = pWords[0] | (static_cast<DWORD>(pWords[1]) << HALF_SHIFT);
            (void)PostEvent(0, EVENT_DECODE_STATUS, static_cast<LONG>(nStatus));
        }
        return ZOR_S_OK;
    default:
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
}

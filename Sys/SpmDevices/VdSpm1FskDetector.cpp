/*
 * Turns the notifications of the firmware's FSK detector into application events. An init request
 * carries just a data format, which is mapped and sent to the firmware. After that the
 * notifications drive everything: OnDeviceNotify picks the event and the number of payload words
 * it needs, checks that they arrived, packs them into one event parameter and posts the event.
 * Codes it does not know go to the base class.
 */
#include "Sys/SpmDevices/VdSpm1FskDetector.h"

#include <ZorDeviceTypes.h>
#include <ZorToneIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/SpmDevices/VdSpm1FskDetectorRc.h"

namespace
{
constexpr WORD NOTIFY_FSK_ALERT = 130;
constexpr WORD NOTIFY_FSK_MESSAGE = 131;
constexpr WORD ZORSPM1_NOTIFY_FSK_TIMEOUT = 137;
constexpr WORD NOTIFY_FSK_OCTET = 140;
constexpr WORD NOTIFY_FSK_STATUS = 156;
constexpr WORD FSK_OCTET_CODE = 2; // the marker in the high byte of an octet's word
constexpr DWORD MARKER_SHIFT = 8;
constexpr WORD LOW_BYTE = 0xFF;
constexpr DWORD HIGH_HALF_SHIFT = 16;

constexpr LONG EVENT_ALERT = 0;
constexpr LONG EVENT_MESSAGE = 1;
constexpr LONG EVENT_TIMEOUT = 2;
constexpr LONG EVENT_OCTET = 3;
constexpr LONG EVENT_STATUS = 4;

// The texts stand in the order of the EVENT_ codes above; a new event needs its text at the
// matching place.
const char* const s_apszEvents[] = {"FSK Alert Tone Detected", "Complete FSK message received",
                                    "Timeout. Incomplete FSK message", "FSK byte detected",
                                    "FSK detector status"};
constexpr DWORD EVENT_TEXTS = sizeof(s_apszEvents) / sizeof(s_apszEvents[0]);

// The one field of the init: 20 plus its four bytes gives the request size of 24 below.
constexpr size_t AT_DATA_FORMAT = 20;

const VdHdlcRequestSizes s_aRequestSizes[] = {{ZORTONE_FSK_DETECTOR_INIT, 24, 12}};
} // namespace

const VdClassInfo VdSpm1FskDetector::s_ClassInfo = {"VdSpm1FskDetector", &VdSpm1FskDetector::Create,
                                                    &VdSpmLogicalDevice::s_ClassInfo, 0};

VdDevice* VdSpm1FskDetector::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdSpm1FskDetector>(pParent);
}

VdSpm1FskDetector::VdSpm1FskDetector() : VdSpmLogicalDevice(VD_SPM1_FSK_DETECTOR_FUNCTION) {}

const VdClassInfo* VdSpm1FskDetector::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdSpm1FskDetector::GetApiDeviceType() const
{
    return ZOR_DEVICE_TONE_FSK_DETECTOR;
}

ZorRc VdSpm1FskDetector::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(s_apszEvents, EVENT_TEXTS, nEventCode, VD_RC_FSK_DETECTOR_NO_EVENT_TEXT, ppszText);
}

ZorRc VdSpm1FskDetector::OnInit()
{
    const ZorRc rc = VdSpmLogicalDevice::OnInit();
    // Every success code of the base comes out as plain ZOR_S_OK; a failure is passed on
    // unchanged.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

LONG VdSpm1FskDetector::OnIoControl(OsaIrp* pIrp)
{
    LONG nStatus = 0;
    // On false the request goes no further here, and nStatus is the answer to return.
    if (!TakeClassRequest(pIrp, s_aRequestSizes, &nStatus))
    {
        return nStatus;
    }
    return VdHdlcCompleteWithResult(pIrp, FskDetectorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT)));
}

ZorRc VdSpm1FskDetector::FskDetectorInit(DWORD nDataFormat)
{
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The mapped format is the whole init block: one word, two bytes.
    return DspIoControlRc(ZORSPM1_IO_INIT, &nFormat, sizeof(nFormat));
}

ZorRc VdSpm1FskDetector::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                        const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    LONG nEvent = 0;
    DWORD nPayloadWords = 0;
    // Alert, message and time-out leave nPayloadWords at 0, so the length check below cannot
    // reject them.
    switch (nCode)
    {
    case NOTIFY_FSK_ALERT:
        nEvent = EVENT_ALERT;
        break;
    case NOTIFY_FSK_MESSAGE:
        nEvent = EVENT_MESSAGE;
        break;
    case ZORSPM1_NOTIFY_FSK_TIMEOUT:
        nEvent = EVENT_TIMEOUT;
        break;
    case NOTIFY_FSK_OCTET:
        nEvent = EVENT_OCTET;
        nPayloadWords = 1;
        break;
    case NOTIFY_FSK_STATUS:
        nEvent = EVENT_STATUS;
        nPayloadWords = 2;
        break;
    default:
        // Returns at once, so the code below sees just the five codes of this detector.
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
    // A notification shorter than its payload carries nothing to report.
    if (nWords < nPayloadWords)
    {
        OSA_TRACE("VdSpm1FskDetector[%d]: notification %u with %u of its %u words ignored\n",
                  (int)GetInstance(), (unsigned)nCode, (unsigned)nWords, (unsigned)nPayloadWords);
        // Leaving here keeps the code below from reading pWords past its end. The notification
        // still counts as handled.
        return ZOR_S_OK;
    }
    LONG nParam2 = 0;
    if (nCode == NOTIFY_FSK_OCTET)
    {
        OSA_ASSERT(nWords == 1 && (pWords[0] >> MARKER_SHIFT) == FSK_OCTET_CODE);
        // The marker is cut off: the word 0x0241 reports the octet 0x41.
        nParam2 = pWords[0] & LOW_BYTE;
    }
    else if (nCode == NOTIFY_FSK_STATUS)
    {
        OSA_ASSERT(nWords == 2);
        // The low half comes first: the words 0x0001, 0x0002 give 0x00020001. The cast comes
        // before the shift because a WORD would be promoted to a signed int, whose sign bit the
        // shift could reach.
        nParam2 = static_cast<LONG>(pWords[0] | (static_cast<DWORD>(pWords[1]) << HIGH_HALF_SHIFT));
    }
    (void)PostEvent(0, nEvent, nParam2);
    return ZOR_S_OK;
}

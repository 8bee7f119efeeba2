/*
 * Runs a tone detector whose codes, defaults and block layout come from a class table.
 * DetectorInit sends the coefficients and current attributes to the firmware, whose notifications
 * then arrive in OnDeviceNotify. A detection is stored in m_nLastDigit, which DetectorStatus takes
 * and clears, and may also be posted as an event. The two ways of reporting are independent:
 * polling works whether or not events were asked for at init.
 */
#include "Sys/SpmDevices/VdSpmCoefficientDetector.h"

#include <string.h>

#include "Osa/OsaTrace.h"

namespace
{
constexpr LONG NO_DETECTION = -1;
// A detection whose low byte is 0xFF gives the same byte, so only the result code tells the two
// apart.
constexpr BYTE NO_DETECTION_BYTE = 255;
// The event codes are also the indices into the class's apszEvents, so the order of both must
// match.
constexpr LONG EVENT_DETECTION = 0;
constexpr LONG EVENT_PAUSE = 1;
constexpr LONG EVENT_STATUS = 2;
constexpr DWORD EVENT_TEXTS = 3;
constexpr DWORD HIGH_HALF_SHIFT = 16;

// Request fields of the init and the status.
constexpr size_t AT_DATA_FORMAT = 20;
constexpr size_t AT_COEFFICIENTS = 24;
constexpr size_t AT_STORE_IN_FIFO = 40;
constexpr size_t AT_PARAMETER_44 = 44;
constexpr size_t AT_PARAMETER_48 = 48;
constexpr size_t REPLY_DETECTION = 8;
constexpr DWORD CB_INIT_REQUEST = 50;
constexpr DWORD CB_INIT_REPLY = 12;
constexpr DWORD CB_STATUS_REQUEST = 20;
constexpr DWORD CB_STATUS_REPLY = 16;

// The init block: two parameters, attribute 8, the coefficients, then the class's words.
constexpr DWORD INIT_WORD_ATTRIBUTE_8 = 2;
constexpr DWORD INIT_WORD_COEFFICIENTS = 3;
// The tail starts at word 9: 3 + 6 coefficients.
constexpr DWORD INIT_WORD_TAIL = INIT_WORD_COEFFICIENTS + VD_SPM_DETECTOR_COEFFICIENTS;
} // namespace

// The table is held by reference and must outlive the device. Its nAttributes must not exceed
// VD_SPM_DETECTOR_MAX_ATTRIBUTES; unused entries stay 0.
VdSpmCoefficientDetector::VdSpmCoefficientDetector(const VdSpmDetectorClass& detectorClass)
    : VdSpmLogicalDevice(detectorClass.nFunctionCode), bStoreInFifo(0),
      m_nLastDigit(NO_DETECTION), m_anAttributes{}, m_anCoefficients{}, m_class(detectorClass)
{
    for (DWORD i = 0; i < m_class.nAttributes; ++i)
    {
        m_anAttributes[i] = m_class.anDefaults[i];
    }
}

ZorRc VdSpmCoefficientDetector::EventCode2String(LONG nEventCode, const char** ppszText)
{
    return EventText(m_class.apszEvents, EVENT_TEXTS, nEventCode, m_class.rcNoEventText, ppszText);
}

ZorRc VdSpmCoefficientDetector::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                                  const char** ppszText)
{
    return ClassResultText(bFailure, nReserved, rcReason, m_class.apszReasons, m_class.rcNoReasonText,
                           ppszText);
}

VdSpmAttributes VdSpmCoefficientDetector::Attributes()
{
    return {m_anAttributes,           m_class.nAttributes,      m_class.rcAttrTypeUnknown,
            m_class.rcAttrGetSmall,   m_class.rcAttrGetUnknown, m_class.rcAttrSetSmall,
            m_class.rcAttrSetUnknown, m_class.rcAttrSetRange};
}

ZorRc VdSpmCoefficientDetector::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    return OwnAttributeType(Attributes(), nId, pnType, pnSize, pbReadOnly);
}

ZorRc VdSpmCoefficientDetector::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer,
                                                  DWORD* pcbReturned)
{
    return OwnAttributeValue(Attributes(), nId, pBuffer, cbBuffer, pcbReturned);
}

ZorRc VdSpmCoefficientDetector::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetOwnAttributeValue(Attributes(), nId, pValue, cbValue);
}

LONG VdSpmCoefficientDetector::DetectorIoControl(OsaIrp* pIrp, DWORD nInitCode, DWORD nStatusCode)
{
    // Built on each call because the request codes come from the derived class, while the sizes
    // are common to both detectors.
    const VdHdlcRequestSizes aSizes[] = {{nInitCode, CB_INIT_REQUEST, CB_INIT_REPLY},
                                         {nStatusCode, CB_STATUS_REQUEST, CB_STATUS_REPLY}};
    LONG nStatus = 0;
    if (!TakeClassRequest(pIrp, aSizes, &nStatus))
    {
        return nStatus;
    }
    if (OsaIrpGetIoControlCode(pIrp) == nInitCode)
    {
        const BYTE* pRequest = static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp));
        WORD anCoefficients[VD_SPM_DETECTOR_COEFFICIENTS] = {};
        memcpy(anCoefficients, pRequest + AT_COEFFICIENTS, sizeof(anCoefficients));
        // This field is only two bytes wide and ends the 50-byte request, so it is copied by its
        // own size.
        WORD nParameter48 = 0;
        memcpy(&nParameter48, pRequest + AT_PARAMETER_48, sizeof(nParameter48));
        return VdHdlcCompleteWithResult(pIrp,
                                        DetectorInit(VdHdlcRequestWord(pIrp, AT_DATA_FORMAT), anCoefficients,
                                                     VdHdlcRequestWord(pIrp, AT_STORE_IN_FIFO),
                                                     VdHdlcRequestWord(pIrp, AT_PARAMETER_44), nParameter48));
    }
    // Reading the status consumes the detection. The byte is written to the reply in either case,
    // as 255 when there was none.
    BYTE nDetection = 0;
    const ZorRc rc = DetectorStatus(&nDetection);
    *VdHdlcReplyAt(pIrp, REPLY_DETECTION) = nDetection;
    return VdHdlcCompleteWithResult(pIrp, rc);
}

ZorRc VdSpmCoefficientDetector::DetectorInit(DWORD nDataFormat, const WORD* pCoefficients, DWORD bStore,
                                             DWORD nParameter44, WORD nParameter48)
{
    // The coefficients are kept even if the format is then refused; the event flag and the last
    // detection change only after the format is accepted. pCoefficients must point to six words.
    memcpy(m_anCoefficients, pCoefficients, sizeof(m_anCoefficients));
    WORD nFormat = 0;
    const ZorRc rc = MapDataFormat(nDataFormat, &nFormat);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    bStoreInFifo = bStore;
    // Cleared before the block is sent: clearing afterwards could wipe out a detection already
    // reported under the new settings.
    m_nLastDigit.store(NO_DETECTION);
    WORD anBlock[INIT_WORD_TAIL + VD_SPM_DETECTOR_TAIL_WORDS + 1] = {};
    anBlock[0] = nParameter48;
    anBlock[1] = static_cast<WORD>(nParameter44);
    // Attributes enter the block with the values they have at this moment, index 0 being attribute
    // 8.
    anBlock[INIT_WORD_ATTRIBUTE_8] = static_cast<WORD>(m_anAttributes[0]);
    memcpy(&anBlock[INIT_WORD_COEFFICIENTS], m_anCoefficients, sizeof(m_anCoefficients));
    for (DWORD i = 0; i < m_class.nTailWords; ++i)
    {
        anBlock[INIT_WORD_TAIL + i] = static_cast<WORD>(m_anAttributes[m_class.anTailAttributes[i]]);
    }
    // The format directly follows the tail words in use, so the block's length depends on the
    // class. With three tail words the format is word 12 and 13 words, or 26 bytes, are sent; the
    // array has room for four tail words.
    const DWORD nFormatWord = INIT_WORD_TAIL + m_class.nTailWords;
    anBlock[nFormatWord] = nFormat;
    return DspIoControlRc(ZORSPM1_IO_INIT, anBlock, static_cast<WORD>((nFormatWord + 1) * sizeof(WORD)));
}

ZorRc VdSpmCoefficientDetector::DetectorStatus(BYTE* pnDetection)
{
    // Reading and clearing are one atomic step, so a detection arriving at the same time is either
    // returned now or left for the next read.
    const LONG nDetection = m_nLastDigit.exchange(NO_DETECTION);
    if (nDetection == NO_DETECTION)
    {
        *pnDetection = NO_DETECTION_BYTE;
        return ZOR_S_FALSE;
    }
    *pnDetection = static_cast<BYTE>(nDetection);
    return ZOR_S_OK;
}

// Finds the payload length for the code first, so that a short notification is dropped before
// pWords is read. Codes outside the class's three go to the base unchanged.
ZorRc VdSpmCoefficientDetector::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                               const WORD* pWords, DWORD nWords, LONG hDspDevHandle,
                                               DWORD bOddByte)
{
    DWORD nPayloadWords = 0;
    if (nCode == m_class.nNotifyDetection)
    {
        nPayloadWords = 1;
    }
    else if (nCode == m_class.nNotifyStatus)
    {
        nPayloadWords = 2;
    }
    else if (nCode != m_class.nNotifyPause)
    {
        return VdSpmLogicalDevice::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                                  hDspDevHandle, bOddByte);
    }
    OSA_ASSERT(hDspDevHandle == m_iLocalDevId);
    // A notification shorter than its payload carries nothing to report.
    if (nWords < nPayloadWords)
    {
        OSA_TRACE("VdSpmCoefficientDetector[%d]: notification %u with %u of its %u words ignored\n",
                  (int)GetInstance(), (unsigned)nCode, (unsigned)nWords, (unsigned)nPayloadWords);
        return ZOR_S_OK;
    }
    OSA_ASSERT(nWords == nPayloadWords);
    if (nCode == m_class.nNotifyDetection)
    {
        const LONG nDetection = m_class.pfnDetectionOf(pWords[0]);
        // Stored whether or not events are wanted, since the status request depends on it. A newer
        // detection replaces one not yet read.
        m_nLastDigit.store(nDetection);
        if (bStoreInFifo != 0)
        {
            (void)PostEvent(0, EVENT_DETECTION, nDetection);
        }
    }
    else if (nCode == m_class.nNotifyPause)
    {
        // The pause event carries the last detection without clearing it. It carries -1 if there
        // was none since init or a status request has already taken it.
        if (bStoreInFifo != 0)
        {
            (void)PostEvent(0, EVENT_PAUSE, m_nLastDigit.load());
        }
    }
    else
    {
        // The low word comes first: 0x0001, 0x0002 gives 0x00020001. The cast before the shift
        // keeps a high word of 0x8000 or more from overflowing a signed int.
        const DWORD nStatus = pWords[0] | (static_cast<DWORD>(pWords[1]) << HIGH_HALF_SHIFT);
        (void)PostEvent(0, EVENT_STATUS, static_cast<LONG>(nStatus));
    }
    return ZOR_S_OK;
}

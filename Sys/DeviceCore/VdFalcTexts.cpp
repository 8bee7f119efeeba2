// VdFalc: the texts of the framer's 64 event codes, by line mode, and of its reasons 29-55.
#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// One event code can mean different things on the two line types, so each entry carries both texts
// and EventCode2String picks one by m_nLiMode.
struct EventText
{
    const char* m_pszE1;
    const char* m_pszT1;
};

// Expands to one complete table entry, so each use fills exactly one event code. The table needs
// it for the run of codes 49-62, and it is undefined right after.
#define FA_INTERNAL_USE                                                                                      \
    {                                                                                                        \
        "E1: Internal use.", "T1:  Internal use."                                                            \
    }

// The event code is the index, so the position of an entry is its meaning: code 10 is a 400 ms
// receive timeout on E1 but loss of multiframe alignment on T1. Inserting or dropping a line
// shifts the texts of all later codes. The compiler rejects too many entries, but with too few it
// silently leaves null texts at the end. The numbers at the line ends help to check the count.
const EventText s_aEventText[ZOR_T1E1_EVENT_COUNT] = {
    {"E1: Receive Timeout 8 MSec", "T1: Incorrect Sync Format"},
    {"E1: Received CAS information Changed", "T1: Received Signalling information Changed"},
    {"E1: Receive CRC4 error", "T1: Receive CRC6 error"},
    {"E1: -", "T1: Transmit CAS register Empty"},
    {"E1: Receive Data Overflow", "T1: Receive Data Overflow"},
    {"E1: Transmit Data Underrun", "T1: Transmit Data Underrun"},
    {"E1: Transmit Line Status Change", "T1: Transmit Line Status Change"},
    {"E1: Frame Alignment Recovery", "T1: Frame Alignment Recovery"},
    {"E1: Loss of Frame Alignment", "T1: Loss of Frame Alignment"},
    {"E1: MultiFrame Alignment Recovery", "T1: MultiFrame Alignment Recovery"},
    {"E1: Receive Timeout 400 MSec", "T1: Loss of MultiFrame Alignment"}, // 10
    {"E1: Alarm Indication Signal (Blue Alarm)", "T1: Alarm Indication Signal (Blue Alarm)"},
    {"E1: Loss Of Signal (Red Alarm)", "T1: Loss Of Signal (Red Alarm)"},
    {"E1: Remote Alarm (Yellow Alarm) Recovery", "T1: Remote Alarm (Yellow Alarm) Recovery"},
    {"E1: Remote Alarm (Yellow Alarm)", "T1: Remote Alarm (Yellow Alarm)"},
    {"E1: Loss of MultiFrame Alignment ts16", "T1: Transmit SLiP indication"},
    {"E1: Alarm Indication Signal ts16 status change", "T1: -"},
    {"E1: Remote Alarm ts16 status change", "T1: Line Loop Back Status Change"},
    {"E1: Auxiliary Pattern Indication Detected", "T1: -"},
    {"E1: Receive Slip Negative", "T1: Receive Slip Negative"},
    {"E1: Receive Slip Positive", "T1: Receive Slip Positive"}, // 20
    {"E1: Physical link ACTIVE indication", "T1: Physical link ACTIVE indication"},
    {"E1: Physical link DEACTIVE indication", "T1: Physical link DEACTIVE indication"},
    {"E1: Transmit Line Short", "T1: Transmit Line Short"},
    {"E1: Transmit Line Open", "T1: Transmit Line Open"},
    {"E1: Transmit Pool Ready", "T1: Transmit Pool Ready"},
    {"E1: Second", "T1: Second"},
    {"E1: Errored second", "T1: Errored Second"},
    {"E1: Receive Message End", "T1: Receive Message End"},
    {"E1: Receive Pool Full", "T1: Receive Pool Full"},
    {"E1: Transmit Slip Positive", "T1: Transmit Slip Positive"}, // 30
    {"E1: Transmit Slip Negative", "T1: Transmit Slip Negative"},
    {"E1: ABCD Bits changed", "T1: BitRob Signaling Data"},
    {"E1: Frame Error Count", "T1: Frame Error Count"},
    {"E1: Code Violation Count", "T1: Code Violation Count"},
    {"E1: E-bit Error Count", "T1: Errored Block Count"},
    {"E1: CRC Error Count", "T1: CRC Error Count"},
    {"E1: CRC Error Count (reported from TE via Sa6-bit)", "T1: -"},
    {"E1: CRC Error Count (detected at T reference point via Sa6-bit)", "T1: -"},
    {"E1: Auxiliary Pattern Indication (Blue Alarm) Recovery", "T1: -"},
    {"E1: Loss Of Signal (Red Alarm) Recovery", "T1: Loss Of Signal (Red Alarm) Recovery"}, // 40
    {"E1: Loss of MultiFrame Alignment ts16 Recovery", "T1: -"},
    {"E1: Alarm Indication Signal (Blue Alarm) Recovery",
     "T1: Alarm Indication Signal (Blue Alarm) Recovery"},
    {"E1: Sa-Bits changed", "T1: -"},
    {"E1: -", "T1: DL-Bits Received"},
    {"E1: -", "T1: DL-Bits Sent. More DL-bits can now be provided."},
    {"E1: Fatal error has occurred. The device is automatically disabled.",
     "T1: Fatal error has occurred. The device is automatically disabled."},
    {"E1: Serious error has occurred. The device has performed an automatic self-reset.",
     "T1: Serious error has occurred. The device has performed an automatic self-reset."},
    {"E1: N/A", "T1: TR08 State change"},
    FA_INTERNAL_USE,
    FA_INTERNAL_USE, // 49, 50
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE, // 51-55
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE,
    FA_INTERNAL_USE, // 56-60
    FA_INTERNAL_USE,
    FA_INTERNAL_USE, // 61, 62
    {"E1: LOF detected.  The device attempted to perform an automatic forced resynchronization.",
     "T1: LOF detected.  The device attempted to perform an automatic forced resynchronization."},
};

#undef FA_INTERNAL_USE

// Indexed by reason minus ZOR_RC_FIRST_CLASS_REASON, so reason 29 is entry 0 and reason 52 is
// entry 23, the invalid event code. A new reason needs its text at the matching place and
// FA_LAST_REASON raised with it; if only the constant grows, the new entries are null pointers.
const char* const s_apszReasonText[FA_LAST_REASON + 1 - ZOR_RC_FIRST_CLASS_REASON] = {
    "Invalid parameter value passed for AIS Detection", // 29
    "Invalid parameter value passed for Alarm Type",
    "Invalid parameter value passed for Clock Mode",
    "Invalid parameter value passed for Frame Format",
    "Invalid parameter value passed for HDB3 Error Type",
    "Invalid parameter value passed for Loop Mode",
    "Invalid parameter value passed for Regain Multiframe",
    "Invalid parameter value passed for Remote Alarm",
    "Invalid parameter value passed for Resynchronization",
    "Invalid parameter value passed for Receiver Equalizer",
    "Invalid parameter value passed for Receiver Frame Format", // 39
    "Invalid parameter value passed for Reciever Line Code",
    "Invalid parameter value passed for Receiver Remote Alarm",
    "Invalid parameter value passed for Signalling Mode",
    "Invalid parameter value passed for Transmit Frame Format",
    "Invalid parameter value passed for Transmit Line Code",
    "Invalid parameter value passed for Transmit Power",
    "Invalid parameter value passed for Transmit Remote Alarm",
    "Loss Of Signal. Layer 1 is down",
    "E1/T1 receiver is receiving valid signals. Layer 1 is OK",
    "The device is not setup to support this action", // 49
    "Transmitter is busy sending a frame",
    "Wrong context for this action",
    "Invalid event code passed to this function",
    "The device is not setup in a valid mode",
    "Invalid channel",
    "Unsupported Device version", // 55
};
} // namespace

// The code is checked before the line mode: an unknown code is reason 52 in every mode.
ZorRc VdFalc::EventCode2String(LONG nEventCode, const char** ppszText)
{
    // nEventCode is signed, so both ends need a test before it may index the table. The last valid
    // code is ZOR_T1E1_EVENT_COUNT - 1.
    if (nEventCode < 0 || nEventCode >= ZOR_T1E1_EVENT_COUNT)
    {
        OSA_TRACE("Unknown EventCode 0x%X\n", (unsigned)nEventCode);
        // *ppszText is left untouched on this path, so the caller must look at the result before
        // using the text.
        return VD_RC_FALC_EVENT_CODE_UNKNOWN;
    }
    // The texts handed out are string literals: they stay valid for the life of the program and
    // must not be changed or freed by the caller.
    switch (m_nLiMode)
    {
    case FA_LI_MODE_E1:
        *ppszText = s_aEventText[nEventCode].m_pszE1;
        return ZOR_S_OK;
    case FA_LI_MODE_T1:
        *ppszText = s_aEventText[nEventCode].m_pszT1;
        return ZOR_S_OK;
    // Unlike an unknown code, an unknown line mode gives the caller a printable text as well as
    // the failure code.
    default:
        *ppszText = "Unknown Li Mode";
        return VD_RC_FALC_EVENT_TEXT_LI_MODE;
    }
}

// Splits the reasons between two owners: those below ZOR_RC_FIRST_CLASS_REASON are explained by
// the VdHwDevice base, those from there to FA_LAST_REASON by this class's table. bFailure and
// nReserved matter only to the base; the table lookup ignores them.
ZorRc VdFalc::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    // Only the reason part of the result code selects the text, so two codes that differ elsewhere
    // but share a reason get the same one.
    const DWORD nReason = ZorRcGetReason(rcReason);
    // This test must come before the table lookup: the subtraction there is unsigned, and a
    // smaller reason would wrap to a huge index.
    if (nReason < ZOR_RC_FIRST_CLASS_REASON)
    {
        return VdHwDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
    }
    // FA_LAST_REASON itself is still valid and picks the last entry, 55 - 29 = 26. Above it the
    // call fails and *ppszText is not written.
    if (nReason > FA_LAST_REASON)
    {
        return VD_RC_FALC_TEXT_UNKNOWN_REASON;
    }
    *ppszText = s_apszReasonText[nReason - ZOR_RC_FIRST_CLASS_REASON];
    return ZOR_S_OK;
}

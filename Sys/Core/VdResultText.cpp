/*
 * Turns the reason part of a result code into a fixed English text by a bounded table lookup;
 * ResultCode2String wraps CommonReasonText and turns its null answer into a failure code.
 */
#include "Sys/Core/VdResultText.h"

#include "Sys/Core/VdDeviceRc.h"

namespace
{
// Indexed by the reason; the texts are what the result-text request returns.
const char* const s_apszCommonReasonText[ZOR_RC_COMMON_REASON_COUNT] = {
    "Everything ok",
    "Everything ok, but result is logically false",
    "An event was signalled",
    "A wait operation timed out",
    "The data necessary to complete this operation is not yet available",
    "Unexpected situation",
    "Not implemented",
    "Creation (new/malloc) failed, i.e. ran out of memory",
    "Ran out of software resources",
    "One or more arguments are invalid",
    "Invalid pointer",
    "Invalid handle",
    "Operation aborted",
    "Unspecified error",
    "General access denied error",
    "Call into other process failed (e.g. app to driver)",
    "Reference to non-existent object or type, etc.",
    "Functionality not supported by the object",
    "Invalid Register Number",
    "Device Blocked",
    "No Interrupt",
    "Call not allowed in the current context",
    "Device Object not properly initialized",
    "Attempted to create an already existing Device Object",
    "The requested resource is already in use",
    "The requested resource or function cannot service the request at this time",
    "Device Object is not in working state",
    "Device Object is not connected",
    "Buffer too small for return data",
};
} // namespace

const char* VdResultText::CommonReasonText(uint32_t nReason)
{
    // The reason is the table index, so the texts must stay in the order of the reason numbers: 3
    // gives "A wait operation timed out". The test comes before the access, so 29 or more answers
    // null without reading past the table.
    return nReason < ZOR_RC_COMMON_REASON_COUNT ? s_apszCommonReasonText[nReason] : nullptr;
}

ZorRc VdResultText::ResultCode2String(bool /*bFailure*/, uint32_t /*dwReserved*/, ZorRc rcReason,
                                      const char** ppszText)
{
    // Looked up before the output is touched, so an unknown reason leaves the caller's pointer as
    // it was.
    const char* pszText = CommonReasonText(ZorRcGetReason(rcReason));
    if (pszText == nullptr)
    {
        return VD_RC_DEVICE_TEXT_UNKNOWN_REASON;
    }
    // A null ppszText is accepted: the call then only tells whether the reason has a text.
    if (ppszText != nullptr)
    {
        *ppszText = pszText;
    }
    return ZOR_S_OK;
}

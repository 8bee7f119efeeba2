// The texts of the 29 common reasons and the base text lookup that every device class extends.
#pragma once

#include <ZorResult.h>

class VdResultText
{
public:
    // The common reason's text, or null for a reason above 28.
    static const char* CommonReasonText(uint32_t nReason);

    // Base lookup: the reason is the low 8 bits of rcReason, whether or not the failure bit is set.
    // Answers 0 with *ppszText set, or VD_RC_DEVICE_TEXT_UNKNOWN_REASON with *ppszText unchanged.
    // bFailure and dwReserved are part of the signature every class keeps; no lookup reads them.
    static ZorRc ResultCode2String(bool bFailure, uint32_t dwReserved, ZorRc rcReason, const char** ppszText);
};

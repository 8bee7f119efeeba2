// VdSpmPlainFunction: the base of the firmware function devices that have no events and no
// reasons of their own (the generators, the value sampler, the data converter): every event code
// and every class reason is refused with the class's own code.
#pragma once

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

class VdSpmPlainFunction : public VdSpmLogicalDevice
{
public:
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;

protected:
    VdSpmPlainFunction(WORD nFunctionCode, ZorRc rcNoEventText);

    // Reasons 0-28 from the device base, rcNone for any other.
    ZorRc CommonResultText(bool bFailure, DWORD nReserved, ZorRc rcReason, ZorRc rcNone,
                           const char** ppszText);
    // A command without payload whose reply is two words, only while the device works: the value
    // is the second word (the first is the firmware's and not read); 0 on any failure, rcShort
    // when the reply has less than two words.
    ZorRc ReadFirmwareValue(WORD nCommand, ZorRc rcNotWorking, ZorRc rcShort, WORD* pnValue);

private:
    ZorRc m_rcNoEventText;
};

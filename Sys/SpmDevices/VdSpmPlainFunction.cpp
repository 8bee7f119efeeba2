/*
 * Answers text lookups with a fixed refusal code and fetches single values from the firmware.
 * ReadFirmwareValue checks the device state, makes one round trip through DspIoControlCall and
 * then checks the reply's size, so each failure leaves with its own code.
 */
#include "Sys/SpmDevices/VdSpmPlainFunction.h"

namespace
{
// A value read waits less than a result-word command.
constexpr DWORD READ_TIMEOUT_MS = 500;
} // namespace

VdSpmPlainFunction::VdSpmPlainFunction(WORD nFunctionCode, ZorRc rcNoEventText)
    : VdSpmLogicalDevice(nFunctionCode), m_rcNoEventText(rcNoEventText)
{
}

ZorRc VdSpmPlainFunction::EventCode2String(LONG /*nEventCode*/, const char** /*ppszText*/)
{
    return m_rcNoEventText;
}

ZorRc VdSpmPlainFunction::CommonResultText(bool bFailure, DWORD nReserved, ZorRc rcReason, ZorRc rcNone,
                                           const char** ppszText)
{
    if (ZorRcGetReason(rcReason) < ZOR_RC_FIRST_CLASS_REASON)
    {
        return VdLogicalDevice::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
    }
    return rcNone;
}

ZorRc VdSpmPlainFunction::ReadFirmwareValue(WORD nCommand, ZorRc rcNotWorking, ZorRc rcShort, WORD* pnValue)
{
    *pnValue = 0;
    if (GetState() != ZOR_DEVICE_WORKING)
    {
        return rcNotWorking;
    }
    WORD anReply[2] = {};
    WORD cbReply = 0;
    const ZorRc rc =
        DspIoControlCall(nCommand, nullptr, 0, anReply, sizeof(anReply), READ_TIMEOUT_MS, &cbReply);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The size must be exactly two words, 4 bytes. A 2-byte reply returns rcShort and leaves
    // *pnValue at the 0 set on entry.
    if (cbReply != sizeof(anReply))
    {
        return rcShort;
    }
    *pnValue = anReply[1];
    return rc;
}

// VdSpmDialer: the base of the firmware's diallers (DTMF and MF), which play a string of up to 32
// dial characters into the pipe that the device feeds, one string at a time, and report its end
// as event 0 carrying the dial request's tag. The class names its texts, its refusal codes, its
// request codes and firmware commands and the word of a dial character; it builds its own init.
#pragma once

#include <atomic>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"

// What a dialler class gives its base.
struct VdSpmDialerTraits
{
    const char* pszDialledText;           // the text of event 0
    const char* const (*papszReasons)[2]; // the texts of reasons 29 and 30
    ZorRc rcNoEventText;                  // any other event code
    ZorRc rcNoReasonText;                 // any other class reason
    VdSpmDialRefusals refusals;           // a dial request refused before anything is sent
    VdHdlcRequestSizes aRequestSizes[2];  // the init request, then the dial request
    WORD nDialCommand;                    // the firmware's dial command
    WORD nPlayedNotice;                   // the firmware's notification that a string ended
    VdSpmDialWordFunction pfnWordOf;      // the word of a dial character
};

class VdSpmDialer : public VdSpmLogicalDevice
{
public:
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    ZorRc Reset() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;

    // Plays nCount characters of pDigits; the completion event carries nTag.
    ZorRc Dial(const BYTE* pDigits, DWORD nCount, LONG nTag);

    // A string is being played.
    std::atomic<DWORD> m_bDialling;

protected:
    VdSpmDialer(WORD nFunctionCode, const VdSpmDialerTraits& traits);

    // The class's init request, its sizes checked: the result.
    virtual ZorRc TakeInit(OsaIrp* pIrp) = 0;
    // What a successful reset sets back beyond the string.
    virtual void AfterReset() {}
    // The setting that a dial character's word depends on (the MF system).
    virtual LONG DialSetting() const { return 0; }

private:
    const VdSpmDialerTraits& m_traits;
};

// VdSpmLogicalDevice: the base of the logical devices that run one function of the
// signal-processing firmware on a signal processor. Every action on the firmware side is one
// firmware command (code, the device's DSP handle, 16-bit payload words) that the host processor
// carries through its command mailbox; the firmware answers each with one reply, notification
// 0x8000, and reports through further notifications, which the host routes here by the handle.
//
// One round trip at a time per device: a plain lock (no execution level of its own) is held
// around DspIoControlCall. It is taken before the driver-wide mutex and never in OnDeviceNotify,
// which runs on the interrupt-service thread under the driver-wide mutex. A close does not wait
// for an outstanding reply: it ends the wait (the waiter answers reason 13) and then sends its
// own close command.
#pragma once

#include <atomic>

#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/DeviceCore/VdDspMemoryMap.h"
#include "Sys/DeviceCore/VdHdlcRequest.h"
#include "Sys/SpmDevices/VdSpmFunctionCommands.h"

// The wait of a command whose reply is one result word.
constexpr DWORD VD_SPM_RESULT_TIMEOUT_MS = 2000;

// A dial command: at most 32 digit words, the end mark after the last, 34 words in all.
constexpr DWORD VD_SPM_DIAL_MAX_DIGITS = 32;
constexpr DWORD VD_SPM_DIAL_COMMAND_WORDS = 34;
constexpr WORD VD_SPM_DIAL_END_MARK = 0xFFFF;

// A class's reasons 29 and 30, with the texts of its own reasons.
constexpr DWORD VD_SPM_REASON_INVALID_VALUE = 29;
constexpr DWORD VD_SPM_REASON_BUSY = 30;

// The codes with which a dialler refuses a dial request before anything is sent.
struct VdSpmDialRefusals
{
    ZorRc m_rcNotWorking; // the dialler is not working
    ZorRc m_rcBusy;       // a string is being played
    ZorRc m_rcCount;      // more than 32 characters (also a negative count)
    ZorRc m_rcInvalid;    // a character that the dialler cannot play
};

// A dialler's word for a dial character under its setting (the MF system); false when it has none.
typedef bool (*VdSpmDialWordFunction)(LONG nSetting, BYTE cCharacter, WORD* pnWord);

// A class's own attributes: writable 32-bit numbers from id 8 on, each at most 0x7FFF, and the
// codes of its refusals.
struct VdSpmAttributes
{
    DWORD* m_pnValues;
    DWORD m_nCount;
    ZorRc m_rcTypeUnknown; // type query of an unknown id
    ZorRc m_rcGetSmall;    // read into less than 4 bytes
    ZorRc m_rcGetUnknown;
    ZorRc m_rcSetSmall;
    ZorRc m_rcSetUnknown;
    ZorRc m_rcSetRange; // a value above 0x7FFF
};

class VdSpmLogicalDevice : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    ~VdSpmLogicalDevice() override;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc SwReset() override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;

    // One command round trip: the reply (at most cbReply bytes of it) goes to pReply and its full
    // size in bytes to *pcbReply. Reason 26 when the host processor does not work, 13 when it does
    // not take the command or a close ended the wait, 3 at the time-out, 9 when the reply is
    // larger than the buffer (the truncated copy stays).
    ZorRc DspIoControlCall(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply,
                           DWORD nTimeoutMs, WORD* pcbReply);
    // A command whose reply is one result word: 0 is success, any other word a failure with the
    // word's low byte as its reason (13 when that byte is 0); a reply of another size is reason 15.
    ZorRc DspIoControlRc(WORD nCode, const void* pData, WORD cbData);
    // The firmware's word for a data format code 0-4; reason 9 for any other.
    static ZorRc MapDataFormat(DWORD nDataFormat, WORD* pnFirmwareFormat);

    // The caller's tag of the last dial request; its completion event carries it.
    LONG m_nRequestTag;

protected:
    // The class's firmware function code goes into the high byte of the DSP handle.
    explicit VdSpmLogicalDevice(WORD nFunctionCode);

    // Whether the device is working and so is its host processor.
    bool IsWorkingWithHost() const;

    // The text of an event code from the class's table; rcNone outside it.
    static ZorRc EventText(const char* const* apszTexts, DWORD nTexts, LONG nEventCode, ZorRc rcNone,
                           const char** ppszText);
    // Reasons 0-28 from the device base, 29 and 30 from the class's texts, rcNone for any other.
    ZorRc ClassResultText(bool bFailure, DWORD nReserved, ZorRc rcReason, const char* const (&apszTexts)[2],
                          ZorRc rcNone, const char** ppszText);
    // The attribute operations over a class's own attributes; ids 0-7 go to the device base.
    ZorRc OwnAttributeType(const VdSpmAttributes& attributes, DWORD nId, DWORD* pnType, DWORD* pnSize,
                           DWORD* pbReadOnly);
    ZorRc OwnAttributeValue(const VdSpmAttributes& attributes, DWORD nId, void* pBuffer, DWORD cbBuffer,
                            DWORD* pcbReturned);
    ZorRc SetOwnAttributeValue(const VdSpmAttributes& attributes, DWORD nId, const void* pValue,
                               DWORD cbValue);
    // A dial request: refused while not working, while dialling, for more than 32 characters
    // and for a character without a word, each before anything is sent; otherwise the command
    // with the characters' words and the end mark. The dialler counts as busy from before the
    // command is queued (its end may be reported in the reply's interrupt pass) and is idle again
    // when the command fails.
    ZorRc DialString(WORD nCommand, const BYTE* pDigits, DWORD nCount, LONG nTag,
                     const VdSpmDialRefusals& refusals, VdSpmDialWordFunction pfnWordOf, LONG nSetting,
                     std::atomic<DWORD>* pbDialling);

    // Takes a request of the class's codes with its exact sizes: false with *pnStatus when the
    // request is answered already (another code by the device base, wrong sizes with -7).
    template <size_t N>
    bool TakeClassRequest(OsaIrp* pIrp, const VdHdlcRequestSizes (&aSizes)[N], LONG* pnStatus)
    {
        const VdHdlcRequestSizes* pSizes = VdHdlcFindRequest(aSizes, OsaIrpGetIoControlCode(pIrp));
        if (pSizes == nullptr)
        {
            *pnStatus = VdSpmLogicalDevice::OnIoControl(pIrp);
            return false;
        }
        if (!VdHdlcHasExactSizes(pIrp, *pSizes))
        {
            *pnStatus = OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
            return false;
        }
        return true;
    }

private:
    // The round trip (the reply words of the last command, the pending flag, the completion
    // event, one round trip at a time), the life-cycle commands and the connect record.
    VdSpmFunctionCommands m_commands;
};

// VdSpmFunctionCommands: the firmware commands of a device that runs a firmware function: the
// round trip and its one-word result, the life-cycle commands (open, close, reset, enable,
// disable) and the connect record of connect and disconnect. The firmware function base and the
// HDLC receiver and sender on a signal processor send the same commands and the same record; the
// points where they differ are their profile's, and every failing place answers with the code
// that its owner names there.
#pragma once

#include <stdint.h>

#include "Sys/SpmDevices/VdSpmCommandLink.h"

class VdLogicalDevice;

// Commands that every firmware function takes.
constexpr WORD ZORDSP_SDK_IO_OPEN = 0x8001;
constexpr WORD ZORDSP_SDK_IO_ENABLE = 0x8002;
constexpr WORD ZORDSP_SDK_IO_DISABLE = 0x8003;
constexpr WORD ZORDSP_SDK_IO_CONNECT = 0x8004;
constexpr WORD ZORDSP_SDK_IO_DISCONNECT = 0x8005;
constexpr WORD ZORDSP_SDK_IO_RESET = 0x8006;
constexpr WORD ZORDSP_SDK_IO_CLOSE = 0x800A;
constexpr WORD ZORSPM1_IO_INIT = 0x0105;

// The firmware function code, in the high byte of the DSP handle.
constexpr DWORD VD_SPM_FUNCTION_SHIFT = 8;

// Words of the connect record that the connect and disconnect commands carry.
constexpr DWORD VD_SPM_CONNECT_RECORD_WORDS = 20;

// A class's DSP handle before its host adds its table index: the function code in the high byte.
constexpr LONG VdSpmFunctionHandle(WORD nFunctionCode)
{
    return static_cast<LONG>(static_cast<DWORD>(nFunctionCode) << VD_SPM_FUNCTION_SHIFT);
}

// A non-zero firmware result word: its low byte becomes the reason of a code of file nFile at
// line nLine; a word whose low byte is 0 answers rcNoReason, so that it cannot read as success.
struct VdSpmFirmwareFailure
{
    uint32_t m_nFile;
    uint32_t m_nLine;
    ZorRc m_rcNoReason;
};

// What a class's commands do where the classes differ, and the codes of its failing places.
struct VdSpmFunctionProfile
{
    const char* m_pszClassName; // the close trace names it
    const VdSpmCommandLinkCodes* m_pLinkCodes;
    bool m_bHandleAsTaskRef;  // a command's task reference: the DSP handle, else 0
    DWORD m_nResultTimeoutMs; // the wait of a result-word command
    ZorRc m_rcResultSize;     // a result-word reply of another size than one word
    // Whether a non-zero result word carries the firmware's reason (m_firmware); without it every
    // non-zero word answers m_firmware.m_rcNoReason.
    bool m_bFirmwareReason;
    VdSpmFirmwareFailure m_firmware;
    bool m_bFlushRequests;      // open and reset empty request path 0 first
    bool m_bUserWords;          // enable and disable carry the low halves of the user attributes 6 and 7
    ZorRc m_rcConnectInterface; // an interface other than 0 or 1
    ZorRc m_rcConnectMask;      // more than 32 time-slot bytes
};

class VdSpmFunctionCommands
{
public:
    // The commands of device, which outlives this object, answered as profile says.
    VdSpmFunctionCommands(VdLogicalDevice& device, const VdSpmFunctionProfile& profile);

    // One command round trip with the device's handle: the reply (at most cbReply bytes of it)
    // goes to pReply and its full size in bytes to *pcbReply.
    ZorRc Call(WORD nCode, const void* pData, WORD cbData, void* pReply, DWORD cbReply, DWORD nTimeoutMs,
               WORD* pcbReply);
    // A command whose reply is one result word: 0 is success, any other word a failure.
    ZorRc CommandRc(WORD nCode, const void* pData, WORD cbData);
    // The result of a non-zero firmware result word that carries the firmware's reason.
    static ZorRc FirmwareFailure(WORD nResult, const VdSpmFirmwareFailure& failure);

    // The open command; a device without a handle takes its event source id first.
    ZorRc Open();
    // Ends an outstanding wait and sends the close command; a failure other than the host not
    // working is traced, and the close goes on in every case.
    void Close();
    ZorRc Reset();
    ZorRc Enable();
    // The caller decides whether the device and its host work.
    ZorRc Disable();
    // The connect record of nCommand (connect or disconnect), checked and sent.
    ZorRc SendConnectRecord(WORD nCommand, LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                            DWORD cbMask);

    // Whether the device is working and so is its host processor.
    bool IsWorkingWithHost() const;
    // The firmware's reply words (notification 0x8000).
    void StoreReply(const WORD* pWords, DWORD nWords);

private:
    WORD Handle() const;
    ZorRc SendUserWord(WORD nCommand, DWORD nAttribute);

    VdLogicalDevice& m_device;
    const VdSpmFunctionProfile& m_profile;
    VdSpmCommandLink m_link;
};

// VdSpmCommandLink: the firmware command round trip of a device that runs a firmware function:
// the firmware function base and the devices that derive from another device base (the HDLC
// receiver and sender on a signal processor). Each owner answers with its own result codes.
// One command at a time: the caller waits for the firmware's reply (notification 0x8000), which
// the owning device hands to StoreReply; a close ends an outstanding wait first.
#pragma once

#include <atomic>
#include <mutex>

#include <ZorResult.h>
#include "Osa/OsaEvent.h"
#include "Sys/DeviceCore/VdDspMemoryMap.h"
#include "Sys/SpmDevices/VdSpmCommandLinkRc.h"

class VdDevice;

// The codes a round trip answers with, by what went wrong.
struct VdSpmCommandLinkCodes
{
    ZorRc rcHostNotWorking;
    ZorRc rcNotQueued;
    ZorRc rcClosed;
    ZorRc rcWaitFailed;
    ZorRc rcTimeout;
    ZorRc rcReplyTooLarge;
};

// The codes of the HDLC devices' round trips.
inline constexpr VdSpmCommandLinkCodes VD_SPM_HDLC_LINK_CODES = {
    VD_RC_SPM_LINK_HOST_NOT_WORKING, VD_RC_SPM_LINK_NOT_QUEUED, VD_RC_SPM_LINK_CLOSED,
    VD_RC_SPM_LINK_WAIT_FAILED,      VD_RC_SPM_LINK_TIMEOUT,    VD_RC_SPM_LINK_REPLY_TOO_LARGE};

class VdSpmCommandLink
{
public:
    explicit VdSpmCommandLink(const VdSpmCommandLinkCodes& codes);

    // One command of the device with its DSP handle through its host processor, queued with the
    // task reference nTaskRef: the reply (at most cbReply bytes of it) goes to pReply and its full size in
    // bytes to *pcbReply. Reason 26 when the host does not work, 13 when it does not take the
    // command or a close ended the wait, 3 at the time-out, 9 when the reply is larger than the
    // buffer.
    ZorRc Call(VdDevice* pHost, WORD hHandle, WORD nCode, DWORD nTaskRef, const void* pData, WORD cbData,
               void* pReply, DWORD cbReply, DWORD nTimeoutMs, WORD* pcbReply);
    // The firmware's reply words (notification 0x8000); they end the wait.
    void StoreReply(const WORD* pWords, DWORD nWords);
    // Ends an outstanding wait (its caller answers reason 13) and returns once it has left.
    void EndWait();

private:
    const VdSpmCommandLinkCodes& m_codes;
    WORD m_anIoCommandReply[VD_DSP_SDK_IOCTL_DATA_MAX_SIZE];
    DWORD m_bIoCommandPending;
    OsaEvent m_evIoCommandComplete;
    WORD m_coIoCommandReplyWords;
    std::mutex m_roundTripLock;
    std::atomic<bool> m_bWaitEndedByClose;
};

// The wait of the HDLC devices' commands.
constexpr DWORD VD_SPM_HDLC_TIMEOUT_MS = 1000;

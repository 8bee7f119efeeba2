// VdUserApplication: the message channel between an application and its own program on a signal
// processor. The application sends commands of its own choosing, either waiting for the program's
// reply (synchronous) or queued on the device's request path 0 (one out at the processor at a
// time, the next once its reply came); every other notification of the program is kept in a
// frame FIFO, announced by an event and read with a separate request.
//
// Replies are all notification 0x8000 and carry the task reference as it travelled, so they are
// told apart by order: the processor carries commands one at a time in the order they entered its
// path, and the device records that order (VdUserReplyOrder). A synchronous command holds the send
// lock around its round trip, so that no queued command enters the processor's path between the
// record and the command; a queued command that becomes current while the lock is held is started
// by the holder once it lets go. The send lock is a plain lock taken before the driver-wide mutex;
// under the driver-wide mutex it is only tried.
#pragma once

#include <atomic>
#include <mutex>

#include "Sys/SpmDevices/VdSpmLogicalDevice.h"
#include "Sys/SpmDevices/VdUserReplyOrder.h"

class VdFsFifo;

// The firmware function code of a user's program.
constexpr WORD VD_USER_APPLICATION_FUNCTION = 0x00;
// Command sizes: the command code and at most 1984 data bytes.
constexpr DWORD VD_USER_APP_COMMAND_MIN_CB = 2;
constexpr DWORD VD_USER_APP_COMMAND_MAX_CB = 1986;
constexpr DWORD VD_USER_APP_DATA_MAX_CB = 1984;
// The notification FIFO.
constexpr DWORD VD_USER_APP_FIFO_ENTRIES = 1024;
constexpr DWORD VD_USER_APP_FIFO_CB = 16384;

class VdUserApplication : public VdSpmLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdUserApplication();
    ~VdUserApplication() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnInit() override;
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override;
    ZorRc OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh, const WORD* pWords,
                         DWORD nWords, LONG hDspDevHandle, DWORD bOddByte) override;
    // The queued commands share the processor's path with the notifications' service.
    bool StartVdIrpNeedsDriverMutex() const override { return true; }

    // The base's commands, each recorded as a synchronous command.
    ZorRc SwReset() override;
    ZorRc OnClose() override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnConnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask, DWORD cbMask) override;
    ZorRc OnDisconnect(LONG eInterface, DWORD hPipe, LONG nCapacity, const BYTE* pMask,
                       DWORD cbMask) override;

    // A synchronous command: pCommand holds the command code and cbCommand - 2 data bytes; the
    // reply (at most min(cbCapacity, 1984) bytes) goes to pReply, its full size to *pcbReply.
    ZorRc IoControlSynchronous(const BYTE* pCommand, DWORD cbCommand, DWORD cbCapacity, DWORD nTimeoutMs,
                               BYTE* pReply, WORD* pcbReply);
    // A queued command with the application's task reference; 0 when queued or started, reason
    // 25 when the request queue is full.
    ZorRc IoControlQueued(const BYTE* pCommand, DWORD cbCommand, DWORD nTaskRef);
    // The oldest notification into the caller's buffer (at most min(cbBuffer, 1984) bytes): its
    // full size and its code. ZOR_S_FALSE when none is held; reason 28 when it was cut; reason 13
    // when the buffer cannot be locked.
    ZorRc ReadNotifyData(void* pUserBuffer, DWORD cbBuffer, DWORD* pcbNotify, DWORD* pnCode);

    DWORD GetNotifySequence() const { return m_nNotifySequence; }
    DWORD GetLostNotifyCount() const { return m_coLostNotifyData; }
    bool IsQueuedCommandPending() const { return m_bQueuedCommandPending.load(); }

private:
    // Runs one of the base's commands as a synchronous command of the record.
    template <class Fn> ZorRc RunSynchronous(Fn fn);
    // A queued request in execution handed to the processor; a refusal ends it at once.
    ZorRc SendQueued(VdIrp* pIrp);
    // After the send lock was let go: the queued command that became current meanwhile.
    void StartWaitingCommand();
    // A notification other than a reply: stored, then announced.
    void StoreNotification(WORD nCode, DWORD nTaskRef, uint64_t nTimeStamp, const WORD* pWords, DWORD nWords);

    VdFsFifo* m_pNotifyDataFifo;
    DWORD m_nNotifySequence;
    DWORD m_coLostNotifyData;
    std::atomic<bool> m_bQueuedCommandPending;

    std::mutex m_sendLock;
    std::atomic<bool> m_bStartWaiting; // a queued command became current while the lock was held
    VdUserReplyOrder m_replyOrder;
};

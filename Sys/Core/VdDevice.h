// VdDevice: the abstract base of every object an application can address (the root device,
// boards, chips, CT buses, logical devices, event queues, pipes).
//
// A device has an identity (class record, device type, instance number, handle), a place in the
// object tree (parent, board, children grouped by type), an open state (owner, event source id),
// a state word, three request paths, a local ring for its events and the default behaviour of
// every operation. Every class keeps the order of the virtual operations below and appends its
// own after the last one.
//
// Locks, in order: the driver-wide mutex, a request path's mutex, the children mutex and the
// event lock, then the handle table. The event lock is a plain lock: it does not change the
// execution level.
#pragma once

#include <stdint.h>

#include <atomic>
#include <mutex>
#include <new>

#include <ZorDeviceTypes.h>
#include <ZorEventRecord.h>
#include <ZorResult.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaMutex.h"
#include "Osa/OsaThread.h"
#include "Osa/OsaTrace.h"
#include "Osa/OsaTypes.h"
#include "Sys/Core/VdChildTable.h"
#include "Sys/Core/VdClassInfo.h"
#include "Sys/Core/VdEventRingBuffer.h"
#include "Sys/Core/VdIrpPath.h"

class VdEventQueue;

// A handle or owner that names nothing.
constexpr DWORD VD_NO_HANDLE = 0xFFFFFFFFu;
// The root device's handle: it is not in the handle table, and no table entry has this handle.
constexpr DWORD VD_ROOT_HANDLE = 0;
constexpr DWORD VD_NO_OWNER = 0xFFFFFFFFu;

// Records of the local ring of a device opened without an event queue.
constexpr DWORD VD_LOCAL_EVENT_RING_SIZE = 10;

// Codes of OnSyncCall.
constexpr LONG VD_SYNC_CALL_ENABLE = 0;
constexpr LONG VD_SYNC_CALL_DISABLE = 1;

// Dump command that the base dump knows.
constexpr LONG VD_DBG_DUMP_DEFAULT = 100;

class VdDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    // --- Virtual operations, in slot order -------------------------------------------------
    /* 0 */ virtual const VdClassInfo* GetClassInfo() const;
    /* 1 */ virtual ~VdDevice();
    /* 2 */ virtual const WCHAR* GetDeviceName() const;
    /* 3 */ virtual VdDevice* GetBoard() const;
    /* 4 */ virtual LONG GetApiDeviceType() const;
    /* 5 */ virtual LONG GetHwDeviceType() const;
    /* 6 */ virtual ZorRc EventCode2String(LONG nEventCode, const char** ppszText);
    /* 7 */ virtual ZorRc ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason,
                                            const char** ppszText);
    // True when registered, or already registered as itself; false (nothing changes) when another
    // child of its type has its instance number, or when it cannot get a handle.
    /* 8 */ virtual bool RegisterChild(VdDevice* pChild);
    /* 9 */ virtual ZorRc UnregisterChild(VdDevice* pChild);
    /* 10 */ virtual bool Lock();
    /* 11 */ virtual ZorRc Unlock();
    /* 12 */ virtual ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly);
    /* 13 */ virtual ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned);
    /* 14 */ virtual ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue);
    /* 15 */ virtual ZorRc Reset();
    /* 16 */ virtual ZorRc SwReset();
    /* 17 */ virtual ZorRc DbgDump(LONG nCmd);
    /* 18 */ virtual VdDevice* GetDeviceFromHandle(DWORD hDevice);
    /* 19 */ virtual bool IsInUse() const;
    /* 20 */ virtual ZorRc OnServeIrqs();
    // Answers the request and completes it; returns the completion status. The dispatcher has
    // refused a request whose stated buffer is missing: every buffer of a nonzero length is there.
    /* 21 */ virtual LONG OnIoControl(OsaIrp* pIrp);
    /* 22 */ virtual void OnRemove();
    /* 23 */ virtual ZorRc OnOpen();
    /* 24 */ virtual ZorRc OnClose();
    /* 25 */ virtual ZorRc CloseOwnedDevices(DWORD hOwner);
    /* 26 */ virtual ZorRc OnSyncCall(LONG nCode, DWORD nArgument);
    /* 27 */ virtual ZorRc OnSyncEnable(DWORD nArgument);
    /* 28 */ virtual ZorRc OnSyncDisable(DWORD nArgument);
    /* 29 */ virtual ZorRc OnEnable();
    /* 30 */ virtual ZorRc OnDisable();
    /* 31 */ virtual ZorRc OnInit();
    // Begins the request now in execution; the device reports its end with
    // UnqueueAndStartNextVdIrp (pIrp->m_nSerial), from inside or later. Runs under the path mutex.
    /* 32 */ virtual ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp);
    // True when OnStartVdIrp needs the driver-wide mutex (host-port access): the request paths
    // then take it before their own mutex.
    /* 33 */ virtual bool StartVdIrpNeedsDriverMutex() const;
    // Runs pDevice's OnSyncCall synchronised with this board's interrupt service; the board base
    // overrides it. The base runs it directly.
    /* 34 */ virtual ZorRc SyncCallOnBoard(VdDevice* pDevice, LONG nCode, DWORD nArgument);

    // --- Class records and creation --------------------------------------------------------
    bool IsKindOf(const VdClassInfo* pClassInfo) const;
    // The object when it is of that class or one derived from it, else null (also for null).
    static VdDevice* DynamicCast(const VdClassInfo* pClassInfo, VdDevice* pDevice);

    // The create pattern of every class: allocate, construct, set the parent and take its board.
    template <class TDevice> static TDevice* CreateUnder(VdDevice* pParent);

    // State 3, then OnInit; answers OnInit's result. Called once by the creator.
    ZorRc Initialize();

    // --- Opening, closing, enabling --------------------------------------------------------
    // Refused with reason 24 while open, whoever asks. A failing OnOpen leaves the device closed.
    ZorRc Open(DWORD hOwner, LONG nEventSourceId);
    // Open, then attach the queue (may be null); events posted during the open move into it.
    ZorRc Open(DWORD hOwner, LONG nEventSourceId, VdEventQueue* pEventQueue);
    // 1 when not open; closes the children first, disables, then OnClose (which may delete this).
    ZorRc Close();
    ZorRc Enable();
    ZorRc Disable();
    // Runs the synchronised part below through the board's synchronised call (a board is its own
    // board); a device without board runs it directly.
    ZorRc SyncCall(LONG nCode, DWORD nArgument);
    // OnSyncCall, then the state change of an enable or a disable in the same synchronised
    // section, so that the board's interrupt service never finds the state word and the
    // interrupt enable disagreeing.
    ZorRc RunSynchronisedPart(LONG nCode, DWORD nArgument);
    // The state that a synchronised call of this code leaves: working after an enable that did
    // not fail, stopped after any disable; other codes leave it.
    void ApplySyncCallState(LONG nCode, ZorRc rc);
    bool IsOpen() const { return m_hOwner.load() != VD_NO_OWNER; }
    DWORD GetOwner() const { return m_hOwner.load(); }
    void AllowClose() { m_bCloseAllowed.store(true); }
    void ForbidClose() { m_bCloseAllowed.store(false); }

    // --- Object tree -----------------------------------------------------------------------
    // 0 with the child, or reason 16 when there is no child of that type and instance.
    ZorRc FindChild(LONG nDeviceType, LONG nInstance, VdDevice** ppChild);
    ZorRc GetChildHandle(LONG nDeviceType, LONG nInstance, DWORD* phChild);
    bool FindChildType(LONG nDeviceType);
    // Enumeration steps of the enumeration requests; *pnNextIndex is -1 after the last.
    ZorRc EnumChildType(DWORD nIndex, LONG* pnDeviceType, LONG* pnNextIndex);
    ZorRc EnumChild(LONG nDeviceType, DWORD nIndex, DWORD* phChild, LONG* pnNextIndex);
    // A walk over all children; each step holds the children mutex only for itself.
    VdDevice* GetFirstChild(VdChildIterator* pIterator);
    VdDevice* GetNextChild(VdChildIterator* pIterator);
    void ForEachChild(void (*pfnVisit)(VdDevice* pChild, void* pContext), void* pContext);
    // NotifyRemoval of every child (depth first), then OnRemove.
    void NotifyRemoval();

    // --- Request paths ---------------------------------------------------------------------
    // 0 when started or queued; reason 25 when the path is full; reason 9 for more than
    // VD_IOBUFFER_CB bytes of data or a bad path index.
    ZorRc StartOrQueueVdIrp(DWORD nCode, DWORD nFirstWord, int eIrpType, const void* pData, DWORD cbIoBuffer,
                            DWORD nWord1, DWORD nWord2, DWORD nWord3);
    // Ends the request in execution named by nIrpSerial and starts the next; a completion of a
    // request that was flushed ends nothing.
    void UnqueueAndStartNextVdIrp(int eIrpType, DWORD nIrpSerial);
    // Runs OnStartVdIrp again for the request in execution (one the device could not begin when it
    // became current); nothing when the path is idle.
    void RestartCurrentVdIrp(int eIrpType);
    void FlushVdIrp(int eIrpType);
    void FlushVdIrpPath(int eIrpType) { FlushVdIrp(eIrpType); }
    void SetVdIrpQueueLimit(int eIrpType, DWORD nLimit);
    DWORD GetVdIrpQueueLimit(int eIrpType);
    DWORD GetVdIrpQueueLength(int eIrpType);

    // --- Events ----------------------------------------------------------------------------
    // Note the order: the first parameter, then the event code.
    ZorRc PostEvent(LONG nParam1, LONG nEventCode, LONG nParam2);
    ZorRc PostEventAt(uint64_t nTimeStamp, LONG nParam1, LONG nEventCode, LONG nParam2);
    ZorRc DeliverEvent(const EventRecord& record);
    // Attaches the queue (null detaches); the device's earlier events are discarded. Answers 0.
    ZorRc AttachEventQueue(VdEventQueue* pEventQueue);
    VdEventQueue* GetEventQueue();
    LONG GetEventSourceId() const { return m_nEventSourceId; }

    // --- Accessors -------------------------------------------------------------------------
    VdDevice* GetParent() const { return m_pParent; }
    void SetParent(VdDevice* pParent) { m_pParent = pParent; }
    void SetBoard(VdDevice* pBoard) { m_pBoard = pBoard; }
    DWORD GetHandle() const { return m_hDevice; }
    void SetHandle(DWORD hDevice) { m_hDevice = hDevice; }
    LONG GetInstance() const { return m_nInstance; }
    void SetInstance(LONG nInstance) { m_nInstance = nInstance; }
    LONG GetState() const { return m_nState; }
    void SetState(LONG nState) { m_nState = nState; }
    // The root device's count of stream opens of the driver.
    LONG IncrementUseCount() { return OsaInterlockedIncrement(&m_nUseCount); }
    LONG DecrementUseCount() { return OsaInterlockedDecrement(&m_nUseCount); }

    VdDevice(const VdDevice&) = delete;
    VdDevice& operator=(const VdDevice&) = delete;

protected:
    VdDevice();

private:
    ZorRc AttachEventQueue(VdEventQueue* pEventQueue, bool bKeepEvents);
    VdIrpPath* GetPath(int eIrpType);
    void DeleteChildren();

    VdEventRingBuffer m_ringLocal; // events while open without a queue
    VdEventQueue* m_pEventQueue;   // attached at opening
    std::mutex m_eventLock;        // local ring and queue attach
    LONG m_nEventSourceId;
    LONG m_nState; // ZorDeviceState
    VdDevice* m_pParent;
    VdDevice* m_pBoard;
    DWORD m_hDevice;
    LONG m_nInstance;
    VdIrpPath m_sqVdIrpPaths[VD_IRP_PATH_COUNT];
    DWORD m_nUserData0;
    DWORD m_nUserData1;
    OsaMutex m_childMutex; // guards m_children
    VdChildTable m_children;
    LONG volatile m_nUseCount;
    std::atomic<DWORD> m_hOwner;       // open context of the opener; VD_NO_OWNER while closed
    std::atomic<bool> m_bCloseAllowed; // false while an event queue has devices attached
    std::atomic<bool> m_bClosing;      // a Close runs: a second one answers "not open"
};

template <class TDevice> TDevice* VdDevice::CreateUnder(VdDevice* pParent)
{
    TDevice* pDevice = new (std::nothrow) TDevice();
    OSA_ASSERT(pDevice);
    if (pDevice == nullptr)
    {
        return nullptr;
    }
    OSA_ASSERT(pParent);
    pDevice->SetParent(pParent);
    if (pParent != nullptr)
    {
        pDevice->SetBoard(pParent->GetBoard());
    }
    return pDevice;
}

/*
 * Gives driver devices their common behaviour: a tree of children, opening and closing by one
 * owner, enabling, request paths, events and attributes. Registration puts a child into the
 * parent's table and gives it a handle in the device registry, and deletion undoes both. Open
 * claims the owner word and then calls OnOpen, while Close works down through the children,
 * disables the device and ends in OnClose. Events go to the attached queue or, without one, to a
 * local ring. The child mutex guards the table and the event lock guards the choice between queue
 * and ring; derived classes hook in through the virtual On... methods.
 */
#include "Sys/Core/VdDevice.h"

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Core/VdDeviceRequests.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdResultText.h"

// No create function makes the class abstract for CreateObject, and the null base ends the walk in
// IsKindOf.
const VdClassInfo VdDevice::s_ClassInfo = {"VdDevice", nullptr, nullptr, 0};

// A new device has no parent, handle, owner or event queue. The -1 values mark an instance and an
// event source not yet assigned.
VdDevice::VdDevice()
    : m_pEventQueue(nullptr), m_nEventSourceId(-1), m_nState(ZOR_DEVICE_CREATED), m_pParent(nullptr),
      m_pBoard(nullptr), m_hDevice(VD_NO_HANDLE), m_nInstance(-1), m_nUserData0(0xFFFFFFFFu),
      m_nUserData1(0xFFFFFFFFu), m_nUseCount(0), m_hOwner(VD_NO_OWNER), m_bCloseAllowed(true),
      m_bClosing(false)
{
}

// Undoes what is still in place: an open device leaves its event queue, then the children go, and
// last the device leaves its parent's table and the registry.
VdDevice::~VdDevice()
{
    if (IsOpen())
    {
        (void)VdDevice::OnClose();
    }
    DeleteChildren();
    if (m_pParent != nullptr)
    {
        (void)m_pParent->UnregisterChild(this);
        m_pParent = nullptr;
    }
}

// Deletes in reverse table order: with types A {a1, a2} and B {b1}, b1 goes first, then a2, then
// a1. Each child has already left the table when its destructor runs.
void VdDevice::DeleteChildren()
{
    OsaLockGuard guard(&m_childMutex);
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    while (VdDevice* pChild = m_children.TakeLast())
    {
        // The handle goes before the object, so a lookup cannot answer a pointer to a deleted
        // child.
        if (pRegistry != nullptr && pChild->GetHandle() != VD_NO_HANDLE)
        {
            (void)pRegistry->UnregisterDeviceHandle(pChild);
        }
        OSA_TRACE("Deleting child device %s #%d\n", pChild->GetClassInfo()->m_pszClassName,
                  (int)pChild->GetInstance());
        pChild->m_pParent = nullptr; // the child must not unregister itself from us
        delete pChild;
    }
}

// --- Identity --------------------------------------------------------------------------------

const VdClassInfo* VdDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

const WCHAR* VdDevice::GetDeviceName() const
{
    return u"Internal Device";
}

VdDevice* VdDevice::GetBoard() const
{
    return m_pBoard;
}

LONG VdDevice::GetApiDeviceType() const
{
    return ZOR_DEVICE_UNKNOWN;
}

LONG VdDevice::GetHwDeviceType() const
{
    return 0;
}

ZorRc VdDevice::EventCode2String(LONG /*nEventCode*/, const char** /*ppszText*/)
{
    return VD_RC_DEVICE_NO_EVENT_TEXT;
}

ZorRc VdDevice::ResultCode2String(bool bFailure, DWORD nReserved, ZorRc rcReason, const char** ppszText)
{
    return VdResultText::ResultCode2String(bFailure, nReserved, rcReason, ppszText);
}

// Starts at the record of the object's actual class, since GetClassInfo is virtual, and compares
// addresses. A derived class must therefore override GetClassInfo, or it is taken for its base.
bool VdDevice::IsKindOf(const VdClassInfo* pClassInfo) const
{
    for (const VdClassInfo* pInfo = GetClassInfo(); pInfo != nullptr; pInfo = pInfo->m_pBaseClassInfo)
    {
        if (pInfo == pClassInfo)
        {
            return true;
        }
    }
    return false;
}

// Answers the same pointer when the device is of that class or derived from it, and null for a
// null device or another class.
VdDevice* VdDevice::DynamicCast(const VdClassInfo* pClassInfo, VdDevice* pDevice)
{
    return pDevice != nullptr && pDevice->IsKindOf(pClassInfo) ? pDevice : nullptr;
}

// The state is already STOPPED while OnInit runs and stays so if OnInit fails, unless OnInit
// itself changes it.
ZorRc VdDevice::Initialize()
{
    m_nState = ZOR_DEVICE_STOPPED;
    return OnInit();
}

// --- Object tree -----------------------------------------------------------------------------

bool VdDevice::RegisterChild(VdDevice* pChild)
{
    if (pChild == nullptr)
    {
        return false;
    }
    OsaLockGuard guard(&m_childMutex);
    // Type and instance number are read here and decide the child's place, so both must be set
    // before registration.
    LONG nType = pChild->GetApiDeviceType();
    // Registering the same child again is harmless and counts as success.
    if (m_children.Contains(nType, pChild))
    {
        OSA_TRACE("The child has already been registered\n");
        return true;
    }
    // A different child with the same type and number is refused, since FindChild could then reach
    // only the first of them.
    if (m_children.FindChild(nType, pChild->GetInstance()) != nullptr)
    {
        OSA_TRACE("The child has already been registered\n");
        return false;
    }
    bool bNewType = false;
    if (!m_children.Append(pChild, nType, &bNewType))
    {
        return false;
    }
    if (bNewType)
    {
        OSA_TRACE("Added a new child type %d. Now have %d child types registered\n", (int)nType,
                  (int)m_children.GetTypeCount());
    }
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    // A child that already has a handle keeps it. Without a registry the child is still
    // registered, but gets no handle here.
    if (pChild->GetHandle() == VD_NO_HANDLE && pRegistry != nullptr &&
        ZOR_FAILED(pRegistry->RegisterDeviceHandle(pChild, nullptr)))
    {
        // Without a handle the registration fails as a whole, so the child is taken out of the
        // table again.
        bool bTypeGone = false;
        (void)m_children.Remove(pChild, &bTypeGone, &nType);
        return false;
    }
    return true;
}

// Succeeds even for a child that is not in the table or is null; a handle is given back whether or
// not the child was found. The child is not deleted.
ZorRc VdDevice::UnregisterChild(VdDevice* pChild)
{
    OsaLockGuard guard(&m_childMutex);
    bool bTypeGone = false;
    LONG nType = 0;
    if (m_children.Remove(pChild, &bTypeGone, &nType) && bTypeGone)
    {
        OSA_TRACE("Deleted a child type %d. Now have %d child types registered\n", (int)nType,
                  (int)m_children.GetTypeCount());
    }
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    if (pChild != nullptr && pChild->GetHandle() != VD_NO_HANDLE && pRegistry != nullptr)
    {
        (void)pRegistry->UnregisterDeviceHandle(pChild);
    }
    return ZOR_S_OK;
}

// *ppChild is written only on success. The mutex is released on return, so it does not keep the
// child alive for the caller.
ZorRc VdDevice::FindChild(LONG nDeviceType, LONG nInstance, VdDevice** ppChild)
{
    OsaLockGuard guard(&m_childMutex);
    VdDevice* pChild = m_children.FindChild(nDeviceType, nInstance);
    if (pChild == nullptr)
    {
        return VD_RC_DEVICE_CHILD_NOT_FOUND;
    }
    *ppChild = pChild;
    return ZOR_S_OK;
}

ZorRc VdDevice::GetChildHandle(LONG nDeviceType, LONG nInstance, DWORD* phChild)
{
    VdDevice* pChild = nullptr;
    ZorRc rc = FindChild(nDeviceType, nInstance, &pChild);
    if (ZOR_SUCCESS(rc))
    {
        *phChild = pChild->GetHandle();
    }
    return rc;
}

bool VdDevice::FindChildType(LONG nDeviceType)
{
    OsaLockGuard guard(&m_childMutex);
    return m_children.FindType(nDeviceType) != nullptr;
}

// Meant for stepping by *pnNextIndex: with 3 types, index 0 gives next index 1, index 2 gives -1
// for the end, and index 3 fails.
ZorRc VdDevice::EnumChildType(DWORD nIndex, LONG* pnDeviceType, LONG* pnNextIndex)
{
    OsaLockGuard guard(&m_childMutex);
    DWORD nTypes = m_children.GetTypeCount();
    if (nIndex >= nTypes)
    {
        return VD_RC_DEVICE_ENUM_TYPE_INDEX;
    }
    *pnDeviceType = m_children.GetEntryAt(nIndex)->m_nDeviceType;
    *pnNextIndex = nIndex + 1 < nTypes ? static_cast<LONG>(nIndex + 1) : -1;
    return ZOR_S_OK;
}

// Steps like EnumChildType, but within one type, and tells a missing type from an index past the
// last child by different reasons.
ZorRc VdDevice::EnumChild(LONG nDeviceType, DWORD nIndex, DWORD* phChild, LONG* pnNextIndex)
{
    OsaLockGuard guard(&m_childMutex);
    const ChildTypeEntry* pEntry = m_children.FindType(nDeviceType);
    if (pEntry == nullptr)
    {
        return VD_RC_DEVICE_ENUM_NO_TYPE;
    }
    DWORD nChildren = pEntry->m_sqChildren.Size();
    if (nIndex >= nChildren)
    {
        return VD_RC_DEVICE_ENUM_CHILD_INDEX;
    }
    *phChild = pEntry->m_sqChildren.At(nIndex)->GetHandle();
    *pnNextIndex = nIndex + 1 < nChildren ? static_cast<LONG>(nIndex + 1) : -1;
    return ZOR_S_OK;
}

VdDevice* VdDevice::GetFirstChild(VdChildIterator* pIterator)
{
    pIterator->m_nEntry = 0;
    pIterator->m_nChild = 0;
    return GetNextChild(pIterator);
}

// The mutex is held for this one step only. The iterator is a pair of positions, not a pointer, so
// it refers to the table as it is at the next call.
VdDevice* VdDevice::GetNextChild(VdChildIterator* pIterator)
{
    OsaLockGuard guard(&m_childMutex);
    return m_children.Next(pIterator);
}

// The visit function runs without the child mutex, so it may itself call methods that take it.
void VdDevice::ForEachChild(void (*pfnVisit)(VdDevice* pChild, void* pContext), void* pContext)
{
    VdChildIterator iterator;
    for (VdDevice* pChild = GetFirstChild(&iterator); pChild != nullptr; pChild = GetNextChild(&iterator))
    {
        pfnVisit(pChild, pContext);
    }
}

// Goes depth first: the whole subtree is told before this device's own OnRemove runs.
void VdDevice::NotifyRemoval()
{
    ForEachChild([](VdDevice* pChild, void*) { pChild->NotifyRemoval(); }, nullptr);
    OnRemove();
}

// Passes the request up the tree; a device without a parent answers true. A class with a real lock
// overrides this together with Unlock, and the devices below it then share that lock.
bool VdDevice::Lock()
{
    if (m_pParent == nullptr)
    {
        return true;
    }
    if (!m_pParent->Lock())
    {
        OSA_TRACE("Locking failed\n");
        return false;
    }
    return true;
}

ZorRc VdDevice::Unlock()
{
    return m_pParent != nullptr ? m_pParent->Unlock() : ZOR_S_OK;
}

VdDevice* VdDevice::GetDeviceFromHandle(DWORD hDevice)
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    OSA_ASSERT_TEXT(pRegistry != nullptr, "pDriverDevice");
    return pRegistry != nullptr ? pRegistry->LookupDeviceHandle(hDevice) : nullptr;
}

bool VdDevice::IsInUse() const
{
    return m_nUseCount > 0;
}

// --- Default operations ----------------------------------------------------------------------

ZorRc VdDevice::Reset()
{
    return SwReset();
}

ZorRc VdDevice::SwReset()
{
    return ZOR_S_OK;
}

// Answers "not implemented" for the default command too; the command only decides whether the
// extra trace is written.
ZorRc VdDevice::DbgDump(LONG nCmd)
{
    OSA_TRACE("VdDevice::DbgDump GetApiDeviceType()=%d (nCmd=%d)\n", (int)GetApiDeviceType(), (int)nCmd);
    if (nCmd != VD_DBG_DUMP_DEFAULT)
    {
        OSA_TRACE("VdDevice::DbgDump Unhandled nCmd (nCmd=%d)\n", (int)nCmd);
    }
    return VD_RC_DEVICE_DBG_DUMP_NOT_IMPLEMENTED;
}

ZorRc VdDevice::OnServeIrqs()
{
    return VD_RC_DEVICE_SERVE_IRQS_NOT_IMPLEMENTED;
}

LONG VdDevice::OnIoControl(OsaIrp* pIrp)
{
    return VdDeviceRequests::Answer(this, pIrp);
}

void VdDevice::OnRemove() {}

ZorRc VdDevice::OnOpen()
{
    return ZOR_S_OK;
}

ZorRc VdDevice::CloseOwnedDevices(DWORD /*hOwner*/)
{
    return VD_RC_DEVICE_CLOSE_OWNED_NOT_IMPLEMENTED;
}

// Splits the synchronised call into its enable and disable hooks. An override that adds codes of
// its own has to pass these two on for the hooks to run.
ZorRc VdDevice::OnSyncCall(LONG nCode, DWORD nArgument)
{
    switch (nCode)
    {
    case VD_SYNC_CALL_ENABLE:
        return OnSyncEnable(nArgument);
    case VD_SYNC_CALL_DISABLE:
        return OnSyncDisable(nArgument);
    default:
        OSA_TRACE("Unknown function code in VdDevice::OnSyncCall()\n");
        return VD_RC_DEVICE_SYNC_CALL_UNKNOWN_CODE;
    }
}

ZorRc VdDevice::OnSyncEnable(DWORD /*nArgument*/)
{
    return ZOR_S_OK;
}

ZorRc VdDevice::OnSyncDisable(DWORD /*nArgument*/)
{
    return ZOR_S_OK;
}

ZorRc VdDevice::OnEnable()
{
    return ZOR_S_OK;
}

ZorRc VdDevice::OnDisable()
{
    return ZOR_S_OK;
}

ZorRc VdDevice::OnInit()
{
    return ZOR_S_OK;
}

// This class has no requests that need starting, so the request is finished at once; otherwise it
// would stay current and hold up those queued behind it.
ZorRc VdDevice::OnStartVdIrp(int eIrpType, VdIrp* pIrp)
{
    OSA_ASSERT_TEXT(pIrp != nullptr, "pCurrentIrp");
    OSA_TRACE("VdDevice::OnStartVdIrp shouldn't be called since we don't have any 'No-wait IRPs'\n");
    OSA_TRACE("*** Executing UnqueueAndStartNextVdIrp() from VdDevice::OnStartVdIrp()\n");
    if (pIrp != nullptr)
    {
        UnqueueAndStartNextVdIrp(eIrpType, pIrp->m_nSerial);
    }
    return ZOR_S_OK;
}

bool VdDevice::StartVdIrpNeedsDriverMutex() const
{
    return false;
}

// Runs the part directly. This is the place where a board class can put its own synchronisation
// around the call.
ZorRc VdDevice::SyncCallOnBoard(VdDevice* pDevice, LONG nCode, DWORD nArgument)
{
    return pDevice->RunSynchronisedPart(nCode, nArgument);
}

// --- Opening, closing, enabling --------------------------------------------------------------

ZorRc VdDevice::Open(DWORD hOwner, LONG nEventSourceId)
{
    // The exchange claims the device in one step, so of two simultaneous opens only one succeeds.
    // On failure it overwrites its first argument with the present owner, hence the local copy.
    DWORD hNoOwner = VD_NO_OWNER;
    if (!m_hOwner.compare_exchange_strong(hNoOwner, hOwner))
    {
        OSA_TRACE("Open failed, device in use already\n");
        return VD_RC_DEVICE_OPEN_IN_USE;
    }
    // Set before OnOpen, so events posted during opening already carry the source id.
    m_nEventSourceId = nEventSourceId;
    {
        // The ring takes the events of the open itself, until a queue is attached.
        std::lock_guard<std::mutex> eventGuard(m_eventLock);
        (void)m_ringLocal.Resize(m_pEventQueue == nullptr ? VD_LOCAL_EVENT_RING_SIZE : 0);
    }
    ZorRc rc = OnOpen();
    if (ZOR_FAILED(rc))
    {
        {
            // Undone in reverse order, with the owner word last, so that another Open can claim
            // the device only after the ring and the source id are cleared.
            std::lock_guard<std::mutex> eventGuard(m_eventLock);
            (void)m_ringLocal.Resize(0);
        }
        m_nEventSourceId = -1;
        m_hOwner.store(VD_NO_OWNER);
        return rc;
    }
    return ZOR_S_OK;
}

// The queue is attached after the open has succeeded, and the events that opening left in the ring
// are moved into it. A failed open leaves the queue untouched.
ZorRc VdDevice::Open(DWORD hOwner, LONG nEventSourceId, VdEventQueue* pEventQueue)
{
    ZorRc rc = Open(hOwner, nEventSourceId);
    if (ZOR_SUCCESS(rc) && pEventQueue != nullptr)
    {
        (void)AttachEventQueue(pEventQueue, true);
    }
    return rc;
}

// Answers ZOR_S_FALSE when the device is not open or a close is already running, which also stops
// a close that comes back to this device through a child.
ZorRc VdDevice::Close()
{
    bool bNotClosing = false;
    if (!IsOpen() || !m_bClosing.compare_exchange_strong(bNotClosing, true))
    {
        return ZOR_S_FALSE;
    }
    if (!m_bCloseAllowed.load())
    {
        OSA_TRACE("*** Close is not allowed now \n");
        // The flag has to be cleared on each early return, or later calls would answer ZOR_S_FALSE
        // for good.
        m_bClosing.store(false);
        return VD_RC_DEVICE_CLOSE_NOT_ALLOWED;
    }
    // The children are closed from a copy, because closing one may delete it and so change the
    // table, and the mutex need not be held meanwhile.
    VdSequence<VdDevice*> sqChildren;
    bool bCopied = false;
    {
        OsaLockGuard guard(&m_childMutex);
        bCopied = m_children.CopyChildren(&sqChildren);
    }
    if (!bCopied)
    {
        m_bClosing.store(false);
        return VD_RC_DEVICE_CLOSE_NO_MEMORY;
    }
    for (VdDevice* pChild : sqChildren)
    {
        (void)pChild->Close();
    }
    (void)Disable();
    // Both words are reset before OnClose, since no member may be touched once it has run. The
    // results of the children, of Disable and of OnClose do not affect the answer.
    m_hOwner.store(VD_NO_OWNER);
    m_bClosing.store(false);
    (void)OnClose(); // may delete this device
    return ZOR_S_OK;
}

// The event lock is held while the queue is detached, so no event can be delivered to it between
// the detaching and the clearing of the pointer. Without a queue, the ring is emptied.
ZorRc VdDevice::OnClose()
{
    m_nEventSourceId = -1;
    std::lock_guard<std::mutex> eventGuard(m_eventLock);
    if (m_pEventQueue != nullptr)
    {
        ZorRc rc = m_pEventQueue->DetachDevice(this);
        m_pEventQueue = nullptr;
        return rc;
    }
    return m_ringLocal.Resize(0);
}

// The synchronised call sets the state word.
ZorRc VdDevice::Enable()
{
    ZorRc rc = SyncCall(VD_SYNC_CALL_ENABLE, 0);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // Runs after the synchronised part has succeeded, and outside it. Disable takes the opposite
    // order, with OnDisable first.
    return OnEnable();
}

// The synchronised part runs even when OnDisable has failed, but the answer is OnDisable's result.
ZorRc VdDevice::Disable()
{
    ZorRc rc = OnDisable();
    (void)SyncCall(VD_SYNC_CALL_DISABLE, 0);
    return rc;
}

ZorRc VdDevice::SyncCall(LONG nCode, DWORD nArgument)
{
    // Not the board member: a board's own is null, and its GetBoard is the board itself.
    if (VdDevice* pBoard = GetBoard())
    {
        return pBoard->SyncCallOnBoard(this, nCode, nArgument);
    }
    return RunSynchronisedPart(nCode, nArgument);
}

// The hook and the change of state belong together, so a board that overrides SyncCallOnBoard
// should reach the device through this method and not through OnSyncCall.
ZorRc VdDevice::RunSynchronisedPart(LONG nCode, DWORD nArgument)
{
    ZorRc rc = OnSyncCall(nCode, nArgument);
    ApplySyncCallState(nCode, rc);
    return rc;
}

// A failed enable leaves the state as it was, while a disable ends in STOPPED whatever its result.
// Other codes do not touch the state.
void VdDevice::ApplySyncCallState(LONG nCode, ZorRc rc)
{
    if (nCode == VD_SYNC_CALL_ENABLE && !ZOR_FAILED(rc))
    {
        m_nState = ZOR_DEVICE_WORKING;
    }
    else if (nCode == VD_SYNC_CALL_DISABLE)
    {
        m_nState = ZOR_DEVICE_STOPPED;
    }
}

// --- Request paths ---------------------------------------------------------------------------

VdIrpPath* VdDevice::GetPath(int eIrpType)
{
    // Valid types run from 0 to VD_IRP_PATH_COUNT - 1. For others the null makes StartOrQueueVdIrp
    // fail, the void methods do nothing and the getters answer 0.
    return eIrpType >= 0 && eIrpType < VD_IRP_PATH_COUNT ? &m_sqVdIrpPaths[eIrpType] : nullptr;
}

ZorRc VdDevice::StartOrQueueVdIrp(DWORD nCode, DWORD nFirstWord, int eIrpType, const void* pData,
                                  DWORD cbIoBuffer, DWORD nWord1, DWORD nWord2, DWORD nWord3)
{
    VdIrpPath* pPath = GetPath(eIrpType);
    if (pPath == nullptr)
    {
        return VD_RC_DEVICE_IRP_BAD_PATH;
    }
    return pPath->StartOrQueue(this, eIrpType, nCode, nFirstWord, pData, cbIoBuffer, nWord1, nWord2, nWord3);
}

// The serial number says which request is finished; the path gets the device as well, so that it
// can start the next one.
void VdDevice::UnqueueAndStartNextVdIrp(int eIrpType, DWORD nIrpSerial)
{
    if (VdIrpPath* pPath = GetPath(eIrpType))
    {
        pPath->UnqueueAndStartNext(this, eIrpType, nIrpSerial);
    }
}

void VdDevice::RestartCurrentVdIrp(int eIrpType)
{
    if (VdIrpPath* pPath = GetPath(eIrpType))
    {
        pPath->StartCurrentAgain(this, eIrpType);
    }
}

void VdDevice::FlushVdIrp(int eIrpType)
{
    if (VdIrpPath* pPath = GetPath(eIrpType))
    {
        pPath->Flush();
    }
}

void VdDevice::SetVdIrpQueueLimit(int eIrpType, DWORD nLimit)
{
    if (VdIrpPath* pPath = GetPath(eIrpType))
    {
        pPath->SetQueueLimit(nLimit);
    }
}

DWORD VdDevice::GetVdIrpQueueLimit(int eIrpType)
{
    VdIrpPath* pPath = GetPath(eIrpType);
    return pPath != nullptr ? pPath->GetQueueLimit() : 0;
}

DWORD VdDevice::GetVdIrpQueueLength(int eIrpType)
{
    VdIrpPath* pPath = GetPath(eIrpType);
    return pPath != nullptr ? pPath->GetQueueLength() : 0;
}

// --- Events ----------------------------------------------------------------------------------

ZorRc VdDevice::PostEvent(LONG nParam1, LONG nEventCode, LONG nParam2)
{
    long long nNow = 0;
    OsaQuerySystemTime(&nNow);
    return PostEventAt(static_cast<uint64_t>(nNow), nParam1, nEventCode, nParam2);
}

// Takes the time from the caller, for events whose moment is known more exactly than the time of
// posting. Type, source id and handle are filled in from the device.
ZorRc VdDevice::PostEventAt(uint64_t nTimeStamp, LONG nParam1, LONG nEventCode, LONG nParam2)
{
    EventRecord record;
    record.m_nTimeStamp = nTimeStamp;
    record.m_nDeviceType = GetApiDeviceType();
    record.m_nEventSourceId = m_nEventSourceId;
    record.m_hSource = m_hDevice;
    record.m_nEventCode = nEventCode;
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    return DeliverEvent(record);
}

ZorRc VdDevice::DeliverEvent(const EventRecord& record)
{
    // Held across both the test and the Put, so the queue cannot be detached in between.
    std::lock_guard<std::mutex> eventGuard(m_eventLock);
    if (m_pEventQueue != nullptr)
    {
        return m_pEventQueue->Put(record);
    }
    return m_ringLocal.Put(record);
}

ZorRc VdDevice::AttachEventQueue(VdEventQueue* pEventQueue)
{
    return AttachEventQueue(pEventQueue, false);
}

ZorRc VdDevice::AttachEventQueue(VdEventQueue* pEventQueue, bool bKeepEvents)
{
    std::lock_guard<std::mutex> eventGuard(m_eventLock);
    // Null means going back to the ring, which gets its size again only if a queue was really
    // attached; otherwise the ring and its events stay as they are.
    if (pEventQueue == nullptr)
    {
        if (m_pEventQueue != nullptr)
        {
            (void)m_pEventQueue->DetachDevice(this);
            m_pEventQueue = nullptr;
            (void)m_ringLocal.Resize(VD_LOCAL_EVENT_RING_SIZE);
        }
        return ZOR_S_OK;
    }
    // The same queue is not attached twice, but the ring is still emptied below.
    if (m_pEventQueue != pEventQueue)
    {
        if (m_pEventQueue != nullptr)
        {
            (void)m_pEventQueue->DetachDevice(this);
        }
        (void)pEventQueue->AttachDevice(this);
        m_pEventQueue = pEventQueue;
    }
    EventRecord record;
    // The lock is held throughout, so events posted meanwhile wait and enter the queue after the
    // older ones from the ring. Without bKeepEvents the loop does not run and Resize drops what
    // the ring holds.
    while (bKeepEvents && m_ringLocal.Get(&record) == ZOR_S_OK)
    {
        (void)pEventQueue->Put(record);
    }
    (void)m_ringLocal.Resize(0);
    return ZOR_S_OK;
}

VdEventQueue* VdDevice::GetEventQueue()
{
    std::lock_guard<std::mutex> eventGuard(m_eventLock);
    return m_pEventQueue;
}

// --- Attributes ------------------------------------------------------------------------------

ZorRc VdDevice::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    *pnType = ZOR_ATTR_TYPE_BINARY;
    *pnSize = 0;
    *pbReadOnly = 1;
    // An unknown id still leaves defined outputs: binary, size 0, read-only.
    if (nId >= ZOR_ATTR_END)
    {
        return VD_RC_DEVICE_ATTR_TYPE_UNKNOWN_ID;
    }
    *pnType = ZOR_ATTR_TYPE_UINT32;
    *pnSize = sizeof(DWORD);
    // These three ids must match the cases of SetAttributeValue.
    bool bWritable =
        nId == ZOR_ATTR_IRP_QUEUE_LIMIT || nId == ZOR_ATTR_USER_DATA0 || nId == ZOR_ATTR_USER_DATA1;
    *pbReadOnly = bWritable ? 0 : 1;
    return ZOR_S_OK;
}

ZorRc VdDevice::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    *pcbReturned = 0;
    // Checked before the id, so a short buffer gives this reason even for an unknown id. A larger
    // buffer is accepted, and only 4 bytes are written.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_DEVICE_ATTR_GET_SMALL;
    }
    DWORD nValue = 0;
    switch (nId)
    {
    case ZOR_ATTR_DEVICE_HOST:
        if (m_pParent == nullptr)
        {
            return VD_RC_DEVICE_ATTR_GET_NO_PARENT;
        }
        nValue = m_pParent->GetHandle();
        break;
    case ZOR_ATTR_DEVICE_BOARD:
    {
        // Asked through GetBoard, so that a board reports itself.
        VdDevice* pBoard = GetBoard();
        if (pBoard == nullptr)
        {
            return VD_RC_DEVICE_ATTR_GET_NO_BOARD;
        }
        nValue = pBoard->GetHandle();
        break;
    }
    case ZOR_ATTR_DEVICE_TYPE:
        nValue = static_cast<DWORD>(GetApiDeviceType());
        break;
    case ZOR_ATTR_DEVICE_INDEX:
        // An instance number not yet assigned, -1, reads as 0xFFFFFFFF.
        nValue = static_cast<DWORD>(m_nInstance);
        break;
    case ZOR_ATTR_IRP_QUEUE_LIMIT:
        // The queue attributes describe request path 0 only.
        nValue = GetVdIrpQueueLimit(0);
        break;
    case ZOR_ATTR_IRP_QUEUE_LENGTH:
        nValue = GetVdIrpQueueLength(0);
        break;
    case ZOR_ATTR_USER_DATA0:
        nValue = m_nUserData0;
        break;
    case ZOR_ATTR_USER_DATA1:
        nValue = m_nUserData1;
        break;
    default:
        return VD_RC_DEVICE_ATTR_GET_UNKNOWN_ID;
    }
    // Copied bytewise, since the caller's buffer need not be aligned for a DWORD.
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

ZorRc VdDevice::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    // Only the first 4 bytes of a longer value are used.
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_DEVICE_ATTR_SET_SMALL;
    }
    DWORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    switch (nId)
    {
    case ZOR_ATTR_IRP_QUEUE_LIMIT:
        SetVdIrpQueueLimit(0, nValue);
        return ZOR_S_OK;
    case ZOR_ATTR_USER_DATA0:
        m_nUserData0 = nValue;
        return ZOR_S_OK;
    case ZOR_ATTR_USER_DATA1:
        m_nUserData1 = nValue;
        return ZOR_S_OK;
    // Attributes that can only be read end here too, with the same reason as unknown ids.
    default:
        return VD_RC_DEVICE_ATTR_SET_UNKNOWN_ID;
    }
}

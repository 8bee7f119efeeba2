/*
 * Takes a board through start, use, stop and removal. StartDevice stores the OS layer's record and
 * the card's windows, starts the board and only then connects the interrupt callbacks; the record
 * also serves every later synchronised call and deferred request. Lock and Unlock move a busy
 * count that StopDevice and PrepareRemoval wait to see at 0. The removal flag is set there and not
 * cleared again, so a stopped board object accepts no new hold. SyncCall runs a device's enable or
 * disable under the driver-wide mutex, synchronised with the board's interrupt.
 */
#include "Sys/Core/VdPnpDevice.h"

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaDeviceRecord.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/Core/VdPnpDeviceRc.h"

namespace
{
// The board's record carries the board object; the callbacks turn it back into the board.
void BoardIsrCallback(void* pDevice)
{
    (void)static_cast<VdPnpDevice*>(pDevice)->OnIsr();
}

// OnDpc receives only the low 16 bits of the second argument; the first is dropped.
DWORD BoardDpcCallback(void* pDevice, DWORD /*nArg1*/, DWORD nArg2)
{
    static_cast<VdPnpDevice*>(pDevice)->OnDpc(static_cast<WORD>(nArg2 & 0xFFFFu));
    return 0;
}

constexpr DWORD VD_PNP_INTERRUPT_CONNECTED = 1;
constexpr LONG VD_PNP_SYNC_CALL_RAN = 1;

// Carries one SyncCall through the OS layer's untyped context pointer and brings the result back
// in m_rc. It lies on SyncCall's stack, so it is valid only until that call returns.
struct SyncCallRecord
{
    VdDevice* m_pDevice;
    LONG m_nCode;
    DWORD m_nArgument;
    ZorRc m_rc;
};

// Run by the OS layer synchronised with the board's interrupt.
LONG RunSyncCall(void* /*pBoard*/, void* pContext)
{
    SyncCallRecord* pCall = static_cast<SyncCallRecord*>(pContext);
    pCall->m_rc = pCall->m_pDevice->RunSynchronisedPart(pCall->m_nCode, pCall->m_nArgument);
    return VD_PNP_SYNC_CALL_RAN;
}
} // namespace

const VdClassInfo VdPnpDevice::s_ClassInfo = {"VdPnpDevice", &VdPnpDevice::Create, &VdHwDevice::s_ClassInfo,
                                              0};

VdDevice* VdPnpDevice::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdPnpDevice>(pParent);
}

// The count of 1 and m_bOwnHold belong together: the board's own hold keeps ordinary Unlocks from
// bringing the count to 0, so the idle event is signalled only once a stop or removal has begun.
VdPnpDevice::VdPnpDevice()
    : m_nDeviceId(0), m_nRevision(0xFFFF), m_bHasRegistryPath(false), m_nBusyCount(1), m_bOwnHold(true),
      m_bRemoval(false), m_memoryWindow{0, 0}, m_shortMemoryWindow{0, 0}, m_ioWindow{0, 0},
      m_shortIoWindow{0, 0}, m_externalDeviceRep(nullptr), m_nCtBus(VD_NO_CT_BUS)
{
}

// The idle event signals itself as it goes, releasing a waiter.
VdPnpDevice::~VdPnpDevice() = default;

const VdClassInfo* VdPnpDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

const WCHAR* VdPnpDevice::GetDeviceName() const
{
    const OsaSharedString* pName = OsaDeviceGetName(m_externalDeviceRep);
    return pName != nullptr ? pName->GetBuffer() : VdHwDevice::GetDeviceName();
}

VdDevice* VdPnpDevice::GetBoard() const
{
    return const_cast<VdPnpDevice*>(this);
}

bool VdPnpDevice::SetRegistryPath(const WCHAR* pszPath)
{
    // A null path or a failed Assign clears the flag, and GetRegistryPath then answers null even
    // if a path was set before.
    m_bHasRegistryPath = pszPath != nullptr && m_registryPath.Assign(pszPath);
    return m_bHasRegistryPath;
}

const WCHAR* VdPnpDevice::GetRegistryPath() const
{
    return m_bHasRegistryPath ? m_registryPath.GetBuffer() : nullptr;
}

// --- Holds ------------------------------------------------------------------------------------

void VdPnpDevice::AddHold()
{
    m_nBusyCount.fetch_add(1);
}

void VdPnpDevice::DropHold()
{
    LONG nCount = m_nBusyCount.load();
    // A failed exchange reloads nCount, so the test against 0 is repeated with the current value.
    // After a success nCount still holds the value before the decrement: 1 means that the count
    // has just reached 0.
    while (nCount > 0 && !m_nBusyCount.compare_exchange_weak(nCount, nCount - 1))
    {
    }
    if (nCount <= 0)
    {
        OSA_TRACE("VdPnpDevice[%d]::Unlock  Unexpected: the board is not held\n", (int)GetInstance());
        return;
    }
    if (nCount == 1)
    {
        (void)m_idleEvent.Set();
    }
}

bool VdPnpDevice::Lock()
{
    // The parent is held first and given back last, so it stays held for as long as this board is.
    VdDevice* pParent = GetParent();
    if (pParent != nullptr && !pParent->Lock())
    {
        return false;
    }
    // Counted before the flag is tested: in the other order a stop could set the flag and find the
    // board idle between the test and the count, and the caller would still get its hold.
    AddHold();
    if (!m_bRemoval.load())
    {
        return true;
    }
    // Stopping or going away: the hold is refused and the parent's hold given back.
    DropHold();
    if (pParent != nullptr)
    {
        (void)pParent->Unlock();
    }
    return false;
}

ZorRc VdPnpDevice::Unlock()
{
    DropHold();
    VdDevice* pParent = GetParent();
    return pParent != nullptr ? pParent->Unlock() : static_cast<ZorRc>(ZOR_S_OK);
}

void VdPnpDevice::WaitUntilIdle()
{
    // Set before any hold is dropped, so that no new hold can be granted while the count runs
    // down. With the own hold, the caller's and one other, the count goes 3, 2, 1, and the other's
    // Unlock signals the event.
    m_bRemoval.store(true);
    DropHold(); // the caller's hold, for the time of the wait
    // The exchange lets the own hold go only once, so a removal that follows a stop does not drop
    // it a second time.
    if (m_bOwnHold.exchange(false))
    {
        DropHold();
    }
    // A time-out is not reported: the stop or removal goes on.
    (void)OsaWaitForSingleEvent(&m_idleEvent, VD_PNP_IDLE_WAIT_MS);
}

ZorRc VdPnpDevice::StopDevice()
{
    // The wait gives back only the board's count, not the parent's hold. AddHold is therefore
    // enough to restore the caller's hold below; Lock would refuse, as the flag is set.
    WaitUntilIdle();
    (void)Disable();
    // The caller's hold is the caller's again: its Unlock gives it back.
    AddHold();
    return ZOR_S_OK;
}

ZorRc VdPnpDevice::PrepareRemoval()
{
    WaitUntilIdle();
    NotifyRemoval();
    // The parent's hold from the caller's Lock is still open here and ends only after the devices
    // have been notified.
    if (VdDevice* pParent = GetParent())
    {
        (void)pParent->Unlock();
    }
    return ZOR_S_OK;
}

void VdPnpDevice::OnRemove()
{
    VdHwDevice::OnRemove();
}

// --- Start ------------------------------------------------------------------------------------

void VdPnpDevice::TakeWindows(const OsaResourceList* pResources)
{
    // Ranges are sorted by length alone: 128 bytes go to the short window, any other length to the
    // main one. A later range of the same kind replaces the earlier one.
    for (DWORD i = 0; i < pResources->m_nMemoryRanges && i < OSA_RESOURCE_RANGES; ++i)
    {
        const OsaResourceRange& range = pResources->m_memoryRanges[i];
        VdPnpWindow& window =
            range.nLength == VD_PNP_SHORT_MEMORY_WINDOW_CB ? m_shortMemoryWindow : m_memoryWindow;
        window = {range.nStartLow, range.nLength};
    }
    for (DWORD i = 0; i < pResources->m_nIoRanges && i < OSA_RESOURCE_RANGES; ++i)
    {
        const OsaResourceRange& range = pResources->m_ioRanges[i];
        VdPnpWindow& window = range.nLength == VD_PNP_SHORT_IO_WINDOW_CB ? m_shortIoWindow : m_ioWindow;
        window = {range.nStartLow, range.nLength};
    }
}

LONG VdPnpDevice::StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources)
{
    m_externalDeviceRep = pRecord;
    // A start without memory ranges then passes address 0 to StartUp, not an address from an
    // earlier start.
    m_memoryWindow.m_nAddress = 0;
    m_shortMemoryWindow.m_nAddress = 0;
    if (pResources != nullptr)
    {
        TakeWindows(pResources);
    }
    if (ZOR_FAILED(StartUpDevice()))
    {
        OSA_TRACE("Board startup failed\n");
        return VD_PNP_START_FAILED;
    }
    if (pResources == nullptr || !pResources->m_bInterrupt)
    {
        OSA_TRACE("The board does not have an interrupt, so no interrupt callback is connected\n");
        OSA_TRACE("Board started up\n");
        return VD_PNP_START_OK;
    }
    if (OsaConnectInterrupt(pRecord, BoardIsrCallback, BoardDpcCallback, pResources) !=
        VD_PNP_INTERRUPT_CONNECTED)
    {
        OSA_TRACE("Board NotificationCallbacks could not be connected\n");
        return VD_PNP_START_FAILED;
    }
    OSA_TRACE("Board started up\n");
    return VD_PNP_START_OK;
}

ZorRc VdPnpDevice::StartUpDevice()
{
    // A board that is already up keeps running as it is; StartUp is not called with the newly
    // taken addresses.
    if (IsStartedUp())
    {
        OSA_TRACE("Already Started Up - No Action\n");
        return ZOR_S_OK;
    }
    OSA_TRACE(
        "VdPnpDevice::StartUpDevice() Initialize for Memory Access, StartAddr = 0x%X, StartAddr2 = 0x%X\n",
        (unsigned)m_memoryWindow.m_nAddress, (unsigned)m_shortMemoryWindow.m_nAddress);
    ZorRc rc = StartUp(m_memoryWindow.m_nAddress, m_shortMemoryWindow.m_nAddress);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("Board Init failed. Startup Failed! Rc = %#X\n", (unsigned)rc);
        return rc;
    }
    OSA_TRACE("Board Init Success\n");
    return ZOR_S_OK;
}

// --- Interrupt-synchronised calls and the deferred routine -------------------------------------

ZorRc VdPnpDevice::SyncCall(VdDevice* pDevice, LONG nCode, DWORD nArgument)
{
    OSA_ASSERT(m_externalDeviceRep);
    // Enabling and disabling a device of the board, or the board itself, never overlaps the
    // board's interrupt service, which runs under the driver-wide mutex.
    VdDriverLockGuard driverLock;
    // ZOR_S_FALSE stays the answer when RunSyncCall does not run.
    SyncCallRecord call = {pDevice, nCode, nArgument, ZOR_S_FALSE};
    bool bResult = OsaDoBoardSyncCall(m_externalDeviceRep, RunSyncCall, &call) == VD_PNP_SYNC_CALL_RAN;
    OSA_ASSERT(bResult);
    if (!bResult)
    {
        // Refused by the OS layer: an enable or a disable still changes the state word.
        pDevice->ApplySyncCallState(nCode, call.m_rc);
    }
    return call.m_rc;
}

ZorRc VdPnpDevice::SyncCallOnBoard(VdDevice* pDevice, LONG nCode, DWORD nArgument)
{
    return SyncCall(pDevice, nCode, nArgument);
}

// Sign-extends the low 16 bits: 0x8001 is passed on as 0xFFFF8001, whose low word is still 0x8001.
void VdPnpDevice::RequestDpcForIsr(DWORD nArgument)
{
    (void)OsaRequestDpc(m_externalDeviceRep, 0,
                        static_cast<DWORD>(static_cast<LONG>(static_cast<SHORT>(nArgument))));
}

// --- Board operations: the board classes provide them -------------------------------------------

ZorRc VdPnpDevice::SetLineTermination(LONG, LONG)
{
    return VD_RC_PNP_LINE_TERMINATION_NOT_IMPLEMENTED;
}

ZorRc VdPnpDevice::ReservedBoardOperation(DWORD, DWORD)
{
    return VD_RC_PNP_RESERVED_NOT_IMPLEMENTED;
}

void VdPnpDevice::OnDpc(WORD) {}

DWORD VdPnpDevice::OnIsr()
{
    return 0;
}

bool VdPnpDevice::IsPcmciaBoard() const
{
    return false;
}

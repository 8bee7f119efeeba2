/*
 * Routes an I/O control to whatever answers it. Dispatch looks the code up in a constant table; a
 * hit has its buffer sizes checked, runs under a shared or exclusive guard and is completed here,
 * while a miss goes on to the object named in the request. The lookup index is built from the
 * table and verified at compile time, so a new root code needs only a new row. Buffers are tested
 * before a guard is taken or a handler is called, so handlers need not test them again.
 */
#include "Sys/Driver/VdIoctlDispatcher.h"

#include <ZorDriverIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Driver/VdConnectRequestHandlers.h"
#include "Sys/Driver/VdDeviceControlHandlers.h"
#include "Sys/Driver/VdDeviceRequestHandlers.h"
#include "Sys/Driver/VdEventRequestHandlers.h"
#include "Sys/Driver/VdRegisterRequestHandlers.h"
#include "Sys/Driver/VdRequestGuard.h"
#include "Sys/Driver/VdRootRequest.h"

namespace
{
// Values for m_bExclusive: rows that create, open or close objects use EXCLUSIVE, the others may
// run side by side.
constexpr bool SHARED = false;
constexpr bool EXCLUSIVE = true;

// Takes both lengths from the record types. Nothing ties those types to the handler, so a row must
// name the same request and reply records that its handler reads and fills; otherwise the exact
// size check admits buffers that do not fit the handler.
#define VD_ROOT_ENTRY(code, TRequest, TReply, bExclusive, handler)                                           \
    {                                                                                                        \
        code, sizeof(TRequest), sizeof(TReply), bExclusive, &handler                                         \
    }

// The rows may stand in any order, because the index below finds them by code.
constexpr VdRootRequestEntry s_aRootEntries[] = {
    VD_ROOT_ENTRY(ZORDRV_IO_ENABLE, ZorEnableRequest, ZorResultReply, SHARED,
                  VdDeviceControlHandlers::Enable),
    VD_ROOT_ENTRY(ZORDRV_IO_DISABLE, ZorEnableRequest, ZorResultReply, SHARED,
                  VdDeviceControlHandlers::Disable),
    VD_ROOT_ENTRY(ZORDRV_IO_RESET, ZorHandleRequest, ZorResultReply, SHARED, VdDeviceControlHandlers::Reset),
    VD_ROOT_ENTRY(ZORDRV_IO_CONNECT_PIPE, ZorConnectPipeRequest, ZorResultReply, SHARED,
                  VdConnectRequestHandlers::ConnectPipe),
    VD_ROOT_ENTRY(ZORDRV_IO_DISCONNECT_PIPE, ZorDisconnectPipeRequest, ZorResultReply, SHARED,
                  VdConnectRequestHandlers::DisconnectPipe),
    VD_ROOT_ENTRY(ZORDRV_IO_CLOSE, ZorHandleRequest, ZorResultReply, EXCLUSIVE,
                  VdDeviceControlHandlers::Close),
    VD_ROOT_ENTRY(ZORDRV_IO_EVENT_CODE_2_STRING, ZorEventTextRequest, ZorEventTextReply, SHARED,
                  VdDeviceControlHandlers::EventCode2String),
    VD_ROOT_ENTRY(ZORDRV_IO_CONNECT_LOGICAL_DEVICE, ZorConnectLogicalRequest, ZorResultReply, SHARED,
                  VdConnectRequestHandlers::ConnectLogicalDevice),
    VD_ROOT_ENTRY(ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, ZorConnectLogicalRequest, ZorResultReply, SHARED,
                  VdConnectRequestHandlers::DisconnectLogicalDevice),
    VD_ROOT_ENTRY(ZORDRV_IO_GET_STATE, ZorHandleRequest, ZorValueReply, SHARED,
                  VdDeviceControlHandlers::GetState),
    VD_ROOT_ENTRY(ZORDRV_IO_DBG_DUMP, ZorDbgDumpRequest, ZorResultReply, SHARED,
                  VdDeviceControlHandlers::DbgDump),
    VD_ROOT_ENTRY(ZORDRV_IO_READ_REG8, ZorReadRegRequest, ZorValueReply, SHARED,
                  VdRegisterRequestHandlers::ReadReg8),
    VD_ROOT_ENTRY(ZORDRV_IO_READ_REG16, ZorReadRegRequest, ZorValueReply, SHARED,
                  VdRegisterRequestHandlers::ReadReg16),
    VD_ROOT_ENTRY(ZORDRV_IO_WRITE_REG8, ZorWriteRegRequest, ZorResultReply, SHARED,
                  VdRegisterRequestHandlers::WriteReg8),
    VD_ROOT_ENTRY(ZORDRV_IO_WRITE_REG16, ZorWriteRegRequest, ZorResultReply, SHARED,
                  VdRegisterRequestHandlers::WriteReg16),
    VD_ROOT_ENTRY(ZORDRV_IO_WRITE_REG32, ZorWriteRegRequest, ZorResultReply, SHARED,
                  VdRegisterRequestHandlers::WriteReg32),
    VD_ROOT_ENTRY(ZORDRV_IO_READ_REG32, ZorReadRegRequest, ZorValueReply, SHARED,
                  VdRegisterRequestHandlers::ReadReg32),
    VD_ROOT_ENTRY(ZORDRV_IO_QUERY_INTERFACE, ZorQueryInterfaceRequest, ZorResultReply, SHARED,
                  VdDeviceRequestHandlers::QueryInterface),
    VD_ROOT_ENTRY(ZOR_IO_CMD_ZorDrvGetDeviceHandle, ZorGetDeviceHandleRequest, ZorGetDeviceHandleReply,
                  SHARED, VdDeviceRequestHandlers::GetDeviceHandle),
    VD_ROOT_ENTRY(ZORDRV_IO_OPEN_PHYSICAL_DEVICE, ZorOpenPhysicalRequest, ZorHandleReply, EXCLUSIVE,
                  VdDeviceRequestHandlers::OpenPhysicalDevice),
    VD_ROOT_ENTRY(ZORDRV_IO_CREATE_LOGICAL_DEVICE, ZorCreateLogicalRequest, ZorHandleReply, EXCLUSIVE,
                  VdDeviceRequestHandlers::CreateLogicalDevice),
    VD_ROOT_ENTRY(ZORDRV_IO_CREATE_EVENT_QUEUE, ZorCreateEventQueueRequest, ZorHandleReply, EXCLUSIVE,
                  VdEventRequestHandlers::CreateEventQueue),
    VD_ROOT_ENTRY(ZORDRV_IO_CREATE_PIPE, ZorCreatePipeRequest, ZorHandleReply, EXCLUSIVE,
                  VdConnectRequestHandlers::CreatePipe),
    VD_ROOT_ENTRY(ZORDRV_IO_POLL_EVENTS, ZorHandleRequest, ZorResultReply, SHARED,
                  VdDeviceControlHandlers::PollEvents),
    VD_ROOT_ENTRY(ZORDRV_IO_CLOSE_ALL, ZorHandleRequest, ZorResultReply, EXCLUSIVE,
                  VdDeviceRequestHandlers::CloseAll),
    VD_ROOT_ENTRY(ZORDRV_IO_GET_CURRENT_TIME, ZorHandleRequest, ZorCurrentTimeReply, SHARED,
                  VdEventRequestHandlers::GetCurrentTime),
    VD_ROOT_ENTRY(ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, ZorOpenPhysicalExRequest, ZorResultReply, EXCLUSIVE,
                  VdDeviceRequestHandlers::OpenPhysicalDeviceEx),
    VD_ROOT_ENTRY(ZORDRV_IO_SET_EVENT_DATA, ZorSetEventDataRequest, ZorResultReply, SHARED,
                  VdEventRequestHandlers::SetEventData),
    VD_ROOT_ENTRY(ZORDRV_IO_GET_EVENT_DATA, ZorHandleRequest, ZorGetEventDataReply, SHARED,
                  VdEventRequestHandlers::GetEventData),
    VD_ROOT_ENTRY(ZORDRV_IO_GET_EVENT_DATA_EX, ZorGetEventDataExRequest, ZorGetEventDataExReply, SHARED,
                  VdEventRequestHandlers::GetEventDataEx),
};

#undef VD_ROOT_ENTRY

constexpr DWORD ROOT_ENTRY_COUNT = sizeof(s_aRootEntries) / sizeof(s_aRootEntries[0]);
constexpr BYTE NO_ROOT_ENTRY = 0xFF;
static_assert(ROOT_ENTRY_COUNT < NO_ROOT_ENTRY, "an entry number fits a byte");

// The root codes lie in one range of function numbers: a code is looked up by its place in that
// range, one slot per function number, holding the number of its entry or NO_ROOT_ENTRY.
constexpr DWORD CODE_STEP = 4;
constexpr DWORD FirstRootCode()
{
    DWORD nFirst = s_aRootEntries[0].m_nCode;
    for (const VdRootRequestEntry& entry : s_aRootEntries)
    {
        nFirst = entry.m_nCode < nFirst ? entry.m_nCode : nFirst;
    }
    return nFirst;
}

constexpr DWORD LastRootCode()
{
    DWORD nLast = s_aRootEntries[0].m_nCode;
    for (const VdRootRequestEntry& entry : s_aRootEntries)
    {
        nLast = entry.m_nCode > nLast ? entry.m_nCode : nLast;
    }
    return nLast;
}

constexpr DWORD FIRST_ROOT_CODE = FirstRootCode();
// Both ends count: if the last code lies 40 above the first, 40 / 4 + 1 gives 11 slots. A code far
// from the others lengthens the index by the unused slots in between.
constexpr DWORD ROOT_SLOT_COUNT = (LastRootCode() - FIRST_ROOT_CODE) / CODE_STEP + 1;

struct VdRootCodeIndex
{
    BYTE m_aSlots[ROOT_SLOT_COUNT];
};

constexpr VdRootCodeIndex MakeRootCodeIndex()
{
    VdRootCodeIndex index{};
    for (BYTE& nSlot : index.m_aSlots)
    {
        // Zero cannot mark an unused slot, because it is the number of the first row.
        nSlot = NO_ROOT_ENTRY;
    }
    for (DWORD i = 0; i < ROOT_ENTRY_COUNT; ++i)
    {
        // Two rows with one code would share a slot and the later number would win; the check
        // below then misses the earlier row and stops the build.
        index.m_aSlots[(s_aRootEntries[i].m_nCode - FIRST_ROOT_CODE) / CODE_STEP] = static_cast<BYTE>(i);
    }
    return index;
}

constexpr VdRootCodeIndex s_rootCodeIndex = MakeRootCodeIndex();

// Every entry is found again through its slot: no two codes share one, none falls between steps.
constexpr bool EveryEntryHasItsSlot()
{
    for (DWORD i = 0; i < ROOT_ENTRY_COUNT; ++i)
    {
        // This cannot wrap, as FIRST_ROOT_CODE is the smallest code in the table.
        const DWORD nOffset = s_aRootEntries[i].m_nCode - FIRST_ROOT_CODE;
        if (nOffset % CODE_STEP != 0 || s_rootCodeIndex.m_aSlots[nOffset / CODE_STEP] != i)
        {
            return false;
        }
    }
    return true;
}
static_assert(EveryEntryHasItsSlot(), "root codes are distinct and on the code step");

// A buffer whose length the caller states but whose address is null has the wrong size for
// every code: nothing may read or write through it.
bool InputMissing(const OsaIrp* pIrp)
{
    // A null address with length 0 is simply a request without input and passes.
    return OsaIrpGetInputBuffer(pIrp) == nullptr && OsaIrpGetInputBufferLength(pIrp) != 0;
}

bool OutputMissing(const OsaIrp* pIrp)
{
    return OsaIrpGetOutputBuffer(pIrp) == nullptr && OsaIrpGetOutputBufferLength(pIrp) != 0;
}

// The handle at request byte 16; a request too short to carry one names nothing.
DWORD AddressedHandle(const OsaIrp* pIrp)
{
    // The handle takes bytes 16 to 19, so a request needs at least 20 bytes to carry one.
    // ForwardToObject has already refused a null buffer with a stated length, so a length that
    // passes here also means a buffer that is not null.
    if (OsaIrpGetInputBufferLength(pIrp) < ZOR_IO_REQUEST_HANDLE_OFFSET + sizeof(DWORD))
    {
        return VD_NO_HANDLE;
    }
    DWORD hDevice = VD_NO_HANDLE;
    // Copied as bytes, since the buffer need not be aligned for a DWORD.
    memcpy(&hDevice, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + ZOR_IO_REQUEST_HANDLE_OFFSET,
           sizeof(hDevice));
    return hDevice;
}
} // namespace

const VdRootRequestEntry* VdIoctlDispatcher::FindRootEntry(DWORD nCode)
{
    // Unsigned: a code below the first wraps far past the last slot.
    const DWORD nOffset = nCode - FIRST_ROOT_CODE;
    // Both tests are needed. A code 4 below the first gives the offset 0xFFFFFFFC, a multiple of 4
    // that only the slot count stops; an offset of 6 would divide down to slot 1 and find the
    // wrong entry if the remainder were ignored.
    if (nOffset % CODE_STEP != 0 || nOffset / CODE_STEP >= ROOT_SLOT_COUNT)
    {
        return nullptr;
    }
    // A code inside the range but without a row finds NO_ROOT_ENTRY and is forwarded like one
    // outside it.
    const BYTE nEntry = s_rootCodeIndex.m_aSlots[nOffset / CODE_STEP];
    return nEntry != NO_ROOT_ENTRY ? &s_aRootEntries[nEntry] : nullptr;
}

LONG VdIoctlDispatcher::Dispatch(VdDevice* pRoot, OsaIrp* pIrp)
{
    const VdRootRequestEntry* pEntry = FindRootEntry(OsaIrpGetIoControlCode(pIrp));
    return pEntry != nullptr ? AnswerAtRoot(pRoot, pIrp, *pEntry) : ForwardToObject(pRoot, pIrp);
}

LONG VdIoctlDispatcher::AnswerAtRoot(VdDevice* pRoot, OsaIrp* pIrp, const VdRootRequestEntry& entry)
{
    // The lengths must be equal, so a longer buffer is refused as well as a shorter one. A refused
    // request completes with 0 reply bytes.
    if (OsaIrpGetInputBufferLength(pIrp) != entry.m_cbRequest || InputMissing(pIrp))
    {
        OSA_TRACE_ERROR("Invalid input buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    if (OsaIrpGetOutputBufferLength(pIrp) != entry.m_cbReply || OutputMissing(pIrp))
    {
        OSA_TRACE_ERROR("Invalid output buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    VdRootRequest request(pRoot, pIrp);
    // The guard lives only inside its branch, so it is released before the request completes
    // below.
    if (entry.m_bExclusive)
    {
        VdRequestGuard::Exclusive guard;
        entry.m_pfnHandler(request);
    }
    else
    {
        VdRequestGuard::Shared guard;
        entry.m_pfnHandler(request);
    }
    // This status says only that a handler ran. The handler's own failure, such as a handle that
    // names no queue, is in the reply's result, so the whole reply is returned in that case too.
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, entry.m_cbReply);
}

// Takes the codes without a row. Lengths are not compared with a record size here, so an object
// has to check them for its own codes. When no object is found, the qualified call runs VdDevice's
// own OnIoControl and not an override in the root's class.
LONG VdIoctlDispatcher::ForwardToObject(VdDevice* pRoot, OsaIrp* pIrp)
{
    // Refused here for every code that an object answers, so that no class reads or writes
    // through a missing buffer and a request without its record does not reach the root device
    // as one that names nothing.
    if (InputMissing(pIrp))
    {
        OSA_TRACE_ERROR("Invalid input buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    if (OutputMissing(pIrp))
    {
        OSA_TRACE_ERROR("Invalid output buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    // Taken before the lookup and held until OnIoControl returns. Closing runs under the exclusive
    // guard, so it cannot remove the object between finding it and using it.
    VdRequestGuard::Shared guard;
    VdDevice* pDevice = pRoot->GetDeviceFromHandle(AddressedHandle(pIrp));
    if (pDevice != nullptr)
    {
        return pDevice->OnIoControl(pIrp);
    }
    // About the root device itself: its attributes, children and result texts.
    return pRoot->VdDevice::OnIoControl(pIrp);
}

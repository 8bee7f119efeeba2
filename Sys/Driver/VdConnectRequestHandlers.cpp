/*
 * Serves the requests that create pipes and join or part devices. The connection handlers copy the
 * request, resolve its handles and run their checks in a fixed order, and the first check that
 * fails decides the result code in the reply. The joining itself is left to the hardware device,
 * the pipe or the host of the logical devices. Connecting and disconnecting logical devices share
 * one path and differ only in their set of codes and the host method called.
 */
#include "Sys/Driver/VdConnectRequestHandlers.h"

#include <ZorDriverIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/Driver/VdRootRequestRc.h"

namespace
{
// A timeslot carries 64 kbit/s, one mask byte stands for one timeslot, and so each bit is worth 8:
// 0xFF gives 64 and 0x7F gives 56.
constexpr LONG VD_KBPS_PER_TIMESLOT = 64;
constexpr LONG VD_KBPS_PER_MASK_BIT = 8;

// Handle kinds (the top four bits) that a logical connection accepts.
constexpr DWORD VD_HANDLE_KIND_SHIFT = 28;
constexpr DWORD VD_HANDLE_KIND_LOGICAL = 2;
constexpr DWORD VD_HANDLE_KIND_PIPE = 4;

// The failure codes of one of the two logical-connection requests, in the order of their checks.
struct LogicalConnectCodes
{
    ZorRc m_rcKind;
    ZorRc m_rcNoObject;
    ZorRc m_rcClassA;
    ZorRc m_rcClassB;
    ZorRc m_rcNoLogical;
    // Serves two cases: logical devices with different parents, and a parent that is not a
    // hardware device.
    ZorRc m_rcHosts;
};

constexpr LogicalConnectCodes s_connectCodes = {
    VD_RC_ROOT_CONNECT_LD_KIND,    VD_RC_ROOT_CONNECT_LD_NO_OBJECT,  VD_RC_ROOT_CONNECT_LD_A_CLASS,
    VD_RC_ROOT_CONNECT_LD_B_CLASS, VD_RC_ROOT_CONNECT_LD_NO_LOGICAL, VD_RC_ROOT_CONNECT_LD_HOSTS};
constexpr LogicalConnectCodes s_disconnectCodes = {
    VD_RC_ROOT_DISCONNECT_LD_KIND,    VD_RC_ROOT_DISCONNECT_LD_NO_OBJECT,  VD_RC_ROOT_DISCONNECT_LD_A_CLASS,
    VD_RC_ROOT_DISCONNECT_LD_B_CLASS, VD_RC_ROOT_DISCONNECT_LD_NO_LOGICAL, VD_RC_ROOT_DISCONNECT_LD_HOSTS};

// Judges the handle by its top four bits before any lookup: 0x40000003 gives kind 4 and passes,
// 0x30000003 gives 3 and is refused.
bool IsLogicalOrPipeKind(DWORD hObject)
{
    DWORD nKind = hObject >> VD_HANDLE_KIND_SHIFT;
    return nKind == VD_HANDLE_KIND_LOGICAL || nKind == VD_HANDLE_KIND_PIPE;
}

// The class of the object found is tested as well as the kind bits of its handle, since the later
// steps depend on the object itself.
bool IsLogical(VdDevice* pDevice)
{
    return VdDevice::DynamicCast(&VdLogicalDevice::s_ClassInfo, pDevice) != nullptr;
}

bool IsPipe(VdDevice* pDevice)
{
    return VdDevice::DynamicCast(&VdPipe::s_ClassInfo, pDevice) != nullptr;
}

// 0 when the mask fits the pipe's capacity, else the failure of the check.
ZorRc CheckCapacity(LONG nCapacityKbps, const BYTE* pMask, LONG cbMask)
{
    // Without a mask only whole timeslots can be meant: 128 % 64 is 0 and passes, while 56 % 64 is
    // 56 and needs a mask to say which bits are used.
    if (cbMask == 0)
    {
        if (nCapacityKbps % VD_KBPS_PER_TIMESLOT != 0)
        {
            OSA_TRACE(
                "Error: When using sub-64 kpbs pipe (e.g. 56 kpbs) pipes, we require to have a timeslot mask "
                "specified\n");
            return VD_RC_ROOT_CONNECT_PIPE_NEEDS_MASK;
        }
        return ZOR_S_OK;
    }
    LONG nMaskKbps = 0;
    for (LONG i = 0; i < cbMask; ++i)
    {
        // Only the number of set bits counts, not their places: the bytes FF FF hold 16 bits and
        // give 128 kbit/s.
        nMaskKbps += VD_KBPS_PER_MASK_BIT * __builtin_popcount(pMask[i]);
    }
    // A mask of zero bytes only sums to 0 and skips the comparison. Any other sum must match
    // exactly, so 0x7F fits a pipe of 56 kbit/s but not one of 64.
    if (nMaskKbps > 0 && nMaskKbps != nCapacityKbps)
    {
        OSA_TRACE("Error: The specified mask does not matche the pipe capacity\n");
        return VD_RC_ROOT_CONNECT_PIPE_MASK_MISMATCH;
    }
    return ZOR_S_OK;
}

// The checks of a logical connection; on success the host that makes it.
ZorRc FindLogicalHost(VdRootRequest& request, const ZorConnectLogicalRequest& in,
                      const LogicalConnectCodes& codes, VdDevice** ppA, VdDevice** ppB, VdHwDevice** ppHost)
{
    // The out pointers are written only after the last check, so a failure leaves the caller's
    // values as they were.
    if (!IsLogicalOrPipeKind(in.m_hObjectA) || !IsLogicalOrPipeKind(in.m_hObjectB))
    {
        return codes.m_rcKind;
    }
    VdDevice* pA = request.Lookup(in.m_hObjectA);
    VdDevice* pB = request.Lookup(in.m_hObjectB);
    if (pA == nullptr || pB == nullptr)
    {
        return codes.m_rcNoObject;
    }
    bool bLogicalA = IsLogical(pA);
    bool bLogicalB = IsLogical(pB);
    if (!bLogicalA && !IsPipe(pA))
    {
        return codes.m_rcClassA;
    }
    if (!bLogicalB && !IsPipe(pB))
    {
        return codes.m_rcClassB;
    }
    // The host is taken from a logical device's parent, so two pipes give nowhere to find one.
    if (!bLogicalA && !bLogicalB)
    {
        return codes.m_rcNoLogical;
    }
    // One host makes the whole connection, so two logical devices must have the same parent. With
    // a pipe on one side, the parent of the logical device alone decides.
    if (bLogicalA && bLogicalB && pA->GetParent() != pB->GetParent())
    {
        return codes.m_rcHosts;
    }
    // When both sides are logical their parents are equal by now, so A's parent serves for both.
    VdDevice* pHostDevice = (bLogicalA ? pA : pB)->GetParent();
    VdHwDevice* pHost =
        static_cast<VdHwDevice*>(VdDevice::DynamicCast(&VdHwDevice::s_ClassInfo, pHostDevice));
    if (pHost == nullptr)
    {
        // Logical devices are made by hardware hosts; one without such a host cannot connect.
        return codes.m_rcHosts;
    }
    *ppA = pA;
    *ppB = pB;
    *ppHost = pHost;
    return ZOR_S_OK;
}

void ConnectOrDisconnectLogical(VdRootRequest& request, bool bConnect)
{
    ZorConnectLogicalRequest in = request.Read<ZorConnectLogicalRequest>();
    VdDevice* pA = nullptr;
    VdDevice* pB = nullptr;
    VdHwDevice* pHost = nullptr;
    ZorRc rc = FindLogicalHost(request, in, bConnect ? s_connectCodes : s_disconnectCodes, &pA, &pB, &pHost);
    if (ZOR_SUCCESS(rc))
    {
        // The ports go on as unsigned words, so -1 reaches the host as 0xFFFFFFFF; no range is
        // tested here.
        DWORD nPortA = static_cast<DWORD>(in.m_nPortA);
        DWORD nPortB = static_cast<DWORD>(in.m_nPortB);
        rc = bConnect ? pHost->ConnectLogicalDevice(pA, nPortA, pB, nPortB)
                      : pHost->DisconnectLogicalDevice(pA, nPortA, pB, nPortB);
    }
    request.PutResult<ZorResultReply>(rc);
}

// The checks of a pipe connection in their order, then the device's own connection.
ZorRc ConnectPipeEnd(VdRootRequest& request, const ZorConnectPipeRequest& in)
{
    // Both bounds must hold before the mask is read: CheckCapacity walks this many bytes, and a
    // negative length would turn into a huge count in the cast at the end.
    if (in.m_nMaskLength < 0 || in.m_nMaskLength > static_cast<LONG>(ZOR_TIMESLOT_MASK_CB))
    {
        return VD_RC_ROOT_CONNECT_PIPE_BAD_LENGTH;
    }
    VdPipe* pPipe = request.LookupAs<VdPipe>(in.m_hPipe);
    if (pPipe == nullptr)
    {
        return VD_RC_ROOT_CONNECT_PIPE_NO_PIPE;
    }
    ZorRc rc = CheckCapacity(pPipe->GetCapacity(), in.m_aMask, in.m_nMaskLength);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // A negative end becomes a large DWORD, so the single comparison below refuses it along with
    // numbers that are too high, before the pipe is asked about that end.
    DWORD nEnd = static_cast<DWORD>(in.m_nPipeEnd);
    if (nEnd >= VD_PIPE_END_COUNT)
    {
        // A pipe has ends 0 and 1 only; another number changes nothing.
        return VD_RC_ROOT_CONNECT_PIPE_BAD_END;
    }
    // An end that already has a device is refused, not replaced; it has to be disconnected first.
    if (pPipe->GetEndDevice(nEnd) != nullptr)
    {
        return VD_RC_ROOT_CONNECT_PIPE_END_IN_USE;
    }
    VdHwDevice* pDevice = request.LookupAs<VdHwDevice>(in.m_hDevice);
    if (pDevice == nullptr)
    {
        return VD_RC_ROOT_CONNECT_PIPE_NO_HW_DEVICE;
    }
    return pDevice->ConnectPipe(pPipe, nEnd, in.m_nHighway, in.m_aMask, static_cast<DWORD>(in.m_nMaskLength));
}

// Initialises, opens for the owner and sizes a new pipe, then gives it its handle.
ZorRc SetUpPipe(VdRootRequest& request, VdPipe* pPipe, LONG nCapacityKbps)
{
    // Each step runs only when the one before it succeeded. Registration comes last, so a pipe
    // that fails to initialise or open is never made a child of the root, and CreatePipe can
    // simply delete it.
    ZorRc rc = pPipe->Initialize();
    if (ZOR_SUCCESS(rc))
    {
        rc = pPipe->Open(request.Owner(), -1);
    }
    if (ZOR_SUCCESS(rc))
    {
        pPipe->SetCapacity(nCapacityKbps);
        if (!request.Root()->RegisterChild(pPipe))
        {
            rc = VD_RC_ROOT_PIPE_NOT_REGISTERED;
        }
    }
    return rc;
}
} // namespace

void VdConnectRequestHandlers::CreatePipe(VdRootRequest& request)
{
    ZorCreatePipeRequest in = request.Read<ZorCreatePipeRequest>();
    DWORD hPipe = VD_NO_HANDLE;
    // This code stands when Create answers null, because no later step then sets another.
    ZorRc rc = VD_RC_ROOT_PIPE_NO_MEMORY;
    if (VdPipe* pPipe = static_cast<VdPipe*>(VdPipe::Create(request.Root(), 0)))
    {
        rc = SetUpPipe(request, pPipe, in.m_nCapacityKbps);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("Failed to initialize Event Queue\n");
            // The pipe belongs to this handler until its setup has succeeded. After the delete,
            // hPipe is still VD_NO_HANDLE, so the reply cannot name the freed object.
            delete pPipe;
        }
        else
        {
            hPipe = pPipe->GetHandle();
        }
    }
    request.Put(offsetof(ZorHandleReply, m_hDevice), hPipe);
    request.PutResult<ZorHandleReply>(rc);
}

void VdConnectRequestHandlers::ConnectPipe(VdRootRequest& request)
{
    request.PutResult<ZorResultReply>(ConnectPipeEnd(request, request.Read<ZorConnectPipeRequest>()));
}

void VdConnectRequestHandlers::DisconnectPipe(VdRootRequest& request)
{
    ZorDisconnectPipeRequest in = request.Read<ZorDisconnectPipeRequest>();
    ZorRc rc = VD_RC_ROOT_DISCONNECT_PIPE_NO_PIPE;
    if (VdPipe* pPipe = request.LookupAs<VdPipe>(in.m_hPipe))
    {
        // The cast comes before the comparison, so an end of -1 counts as 0xFFFFFFFF and gets the
        // bad-end code.
        rc = static_cast<DWORD>(in.m_nPipeEnd) < VD_PIPE_END_COUNT
                 ? pPipe->DisconnectEnd(static_cast<DWORD>(in.m_nPipeEnd))
                 : VD_RC_ROOT_DISCONNECT_PIPE_BAD_END;
    }
    request.PutResult<ZorResultReply>(rc);
}

void VdConnectRequestHandlers::ConnectLogicalDevice(VdRootRequest& request)
{
    ConnectOrDisconnectLogical(request, true);
}

void VdConnectRequestHandlers::DisconnectLogicalDevice(VdRootRequest& request)
{
    ConnectOrDisconnectLogical(request, false);
}

/*
 * Serves the requests by which a caller compares interface versions, finds devices, opens or
 * creates them and at the end closes all it owns. A device is reached either through its host, by
 * type and instance, or directly by its handle. Each open is made in the name of request.Owner(),
 * and CloseAll passes that same owner to the root, so one call can cover what the others opened.
 */
#include "Sys/Driver/VdDeviceRequestHandlers.h"

#include <ZorDriverIoctl.h>
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Driver/VdRootRequestRc.h"

namespace
{
// The two 32-bit words of a version record, as the comparison and its trace see them.
struct VersionWords
{
    // Takes the first four bytes of the record as they lie in memory; m_nHigh takes the next four.
    DWORD m_nLow;
    DWORD m_nHigh;
};

VersionWords ToWords(const ZorInterfaceVersion& version)
{
    VersionWords words;
    // Copies raw bytes, which is right only while both types have the same size; QueryInterface
    // asserts that at compile time.
    memcpy(&words, &version, sizeof(words));
    return words;
}

void TraceVersion(const char* pszWhose, const ZorInterfaceVersion& version)
{
    OSA_TRACE("%s Version = %d.%d-%c%d\n", pszWhose, (int)version.m_nMajor, (int)version.m_nMinor,
              ZorInterfaceStatusLetter(version.m_nStatus), (int)version.m_nLevel);
    (void)pszWhose;
    (void)version;
}
} // namespace

void VdDeviceRequestHandlers::QueryInterface(VdRootRequest& request)
{
    static_assert(sizeof(VersionWords) == sizeof(ZorInterfaceVersion), "two words");
    ZorInterfaceVersion callerVersion = request.Read<ZorQueryInterfaceRequest>().m_version;
    TraceVersion("Binary Api", callerVersion);
    TraceVersion("Binary Driver", ZOR_INTERFACE_VERSION);
    VersionWords api = ToWords(callerVersion);
    VersionWords driver = ToWords(ZOR_INTERFACE_VERSION);
    ZorRc rc = ZOR_S_OK;
    // Compatible means equal in all 64 bits: a different level is refused just as a different
    // major number is, and neither a newer nor an older caller is let through.
    if (api.m_nLow == driver.m_nLow && api.m_nHigh == driver.m_nHigh)
    {
        OSA_TRACE("Interfaces Compatible\n");
    }
    else
    {
        OSA_TRACE("Interfaces incompatible, Binary Api Version = 0x%X%X, Binary Driver Version = 0x%X%X\n",
                  (unsigned)api.m_nLow, (unsigned)api.m_nHigh, (unsigned)driver.m_nLow,
                  (unsigned)driver.m_nHigh);
        rc = VD_RC_ROOT_INTERFACE_MISMATCH;
    }
    request.PutResult<ZorResultReply>(rc);
}

void VdDeviceRequestHandlers::GetDeviceHandle(VdRootRequest& request)
{
    ZorGetDeviceHandleRequest in = request.Read<ZorGetDeviceHandleRequest>();
    VdDevice* pHost = request.LookupHost(in.m_hHost);
    if (pHost == nullptr)
    {
        request.PutResult<ZorGetDeviceHandleReply>(VD_RC_ROOT_GET_HANDLE_NO_HOST);
        return;
    }
    DWORD hChild = VD_NO_HANDLE;
    ZorRc rc = pHost->GetChildHandle(in.m_nDeviceType, in.m_nInstance, &hChild);
    request.PutResult<ZorGetDeviceHandleReply>(rc);
    // The open and create handlers write their handle field in every case; here it is filled only
    // on success.
    if (ZOR_SUCCESS(rc))
    {
        request.Put(offsetof(ZorGetDeviceHandleReply, m_hDevice), hChild);
    }
}

void VdDeviceRequestHandlers::OpenPhysicalDevice(VdRootRequest& request)
{
    ZorOpenPhysicalRequest in = request.Read<ZorOpenPhysicalRequest>();
    // Keeps this value until a child is found, so a reply for a missing host or child names no
    // device.
    DWORD hDevice = VD_NO_HANDLE;
    ZorRc rc = VD_RC_ROOT_OPEN_NO_HOST;
    if (VdDevice* pHost = request.LookupHost(in.m_hHost))
    {
        VdDevice* pDevice = nullptr;
        rc = pHost->FindChild(in.m_nDeviceType, in.m_nInstance, &pDevice);
        if (ZOR_SUCCESS(rc))
        {
            // The handle goes back even when the open is refused, so the caller can tell which
            // device is in use.
            hDevice = pDevice->GetHandle();
            // The queue pointer is not tested here, so it is up to Open what a null one means.
            rc = pDevice->Open(request.Owner(), in.m_nEventSourceId,
                               request.LookupAs<VdEventQueue>(in.m_hEventQueue));
        }
    }
    request.Put(offsetof(ZorHandleReply, m_hDevice), hDevice);
    request.PutResult<ZorHandleReply>(rc);
}

void VdDeviceRequestHandlers::OpenPhysicalDeviceEx(VdRootRequest& request)
{
    ZorOpenPhysicalExRequest in = request.Read<ZorOpenPhysicalExRequest>();
    ZorRc rc = VD_RC_ROOT_OPEN_EX_NO_DEVICE;
    if (VdDevice* pDevice = request.Lookup(in.m_hDevice))
    {
        // The caller already holds the handle, so the reply carries the result alone.
        rc = pDevice->Open(request.Owner(), in.m_nEventSourceId,
                           request.LookupAs<VdEventQueue>(in.m_hEventQueue));
    }
    request.PutResult<ZorResultReply>(rc);
}

void VdDeviceRequestHandlers::CreateLogicalDevice(VdRootRequest& request)
{
    ZorCreateLogicalRequest in = request.Read<ZorCreateLogicalRequest>();
    DWORD hDevice = VD_NO_HANDLE;
    ZorRc rc = VD_RC_ROOT_CREATE_LOGICAL_NO_HOST;
    if (VdHwDevice* pHost = request.LookupAs<VdHwDevice>(in.m_hHost))
    {
        VdEventQueue* pQueue = request.LookupAs<VdEventQueue>(in.m_hEventQueue);
        VdDevice* pDevice = nullptr;
        rc = pHost->CreateLogicalDevice(static_cast<DWORD>(in.m_nEventSourceId), in.m_nDeviceType, &pDevice);
        // The null test guards the Open call when the host reports success without a device; the
        // reply then carries that success code together with VD_NO_HANDLE.
        if (ZOR_SUCCESS(rc) && pDevice != nullptr)
        {
            // Until this open succeeds the new device is this handler's to delete; afterwards it
            // belongs to the owner of the request, who gets its handle.
            rc = pDevice->Open(request.Owner(), in.m_nEventSourceId, pQueue);
            if (ZOR_FAILED(rc))
            {
                // Never leave a created device behind that nobody has open.
                delete pDevice;
            }
            else
            {
                hDevice = pDevice->GetHandle();
            }
        }
    }
    request.Put(offsetof(ZorHandleReply, m_hDevice), hDevice);
    request.PutResult<ZorHandleReply>(rc);
}

void VdDeviceRequestHandlers::CloseAll(VdRootRequest& request)
{
    // Works from the owner alone and reads no field of the request.
    request.PutResult<ZorResultReply>(request.Root()->CloseOwnedDevices(request.Owner()));
}

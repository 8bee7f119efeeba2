/*
 * Takes a request from its device handle to the matching method of that device and puts the
 * method's result in the reply. The plain operations share ReplyFromDevice, which does the lookup,
 * the call and the reply. GetState and EventCode2String also fill a data field, and PollEvents
 * needs a hardware device and, where there is one, the driver mutex. A handle that names nothing
 * gives a failure code particular to the request, and no device method runs.
 */
#include "Sys/Driver/VdDeviceControlHandlers.h"

#include <ZorDriverIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Driver/VdRootRequestRc.h"

namespace
{
// Runs the operation on the device that the request's handle (at byte 16) names and replies with
// its result, or with rcAbsent when the handle names nothing.
template <class TRequest, class TOperation>
void ReplyFromDevice(VdRootRequest& request, ZorRc rcAbsent, TOperation operation)
{
    TRequest in = request.Read<TRequest>();
    VdDevice* pDevice = request.Lookup(in.m_hDevice);
    // The operation runs only with a device that was found, so the lambdas below need no null
    // test; what they return becomes the result unchanged.
    request.PutResult<ZorResultReply>(pDevice != nullptr ? operation(pDevice, in) : rcAbsent);
}
} // namespace

void VdDeviceControlHandlers::Enable(VdRootRequest& request)
{
    // The flags and time-out words that the library sends are not used.
    ReplyFromDevice<ZorEnableRequest>(request, VD_RC_ROOT_ENABLE_NO_DEVICE,
                                      [](VdDevice* pDevice, const ZorEnableRequest&)
                                      { return pDevice->Enable(); });
}

void VdDeviceControlHandlers::Disable(VdRootRequest& request)
{
    // Uses the same request layout as Enable and takes only the handle from it.
    ReplyFromDevice<ZorEnableRequest>(request, VD_RC_ROOT_DISABLE_NO_DEVICE,
                                      [](VdDevice* pDevice, const ZorEnableRequest&)
                                      { return pDevice->Disable(); });
}

void VdDeviceControlHandlers::Close(VdRootRequest& request)
{
    // The device is closed but not deleted here.
    ReplyFromDevice<ZorHandleRequest>(request, VD_RC_ROOT_CLOSE_NO_DEVICE,
                                      [](VdDevice* pDevice, const ZorHandleRequest&)
                                      { return pDevice->Close(); });
}

void VdDeviceControlHandlers::Reset(VdRootRequest& request)
{
    ReplyFromDevice<ZorHandleRequest>(request, VD_RC_ROOT_RESET_NO_DEVICE,
                                      [](VdDevice* pDevice, const ZorHandleRequest&)
                                      { return pDevice->Reset(); });
}

void VdDeviceControlHandlers::DbgDump(VdRootRequest& request)
{
    ReplyFromDevice<ZorDbgDumpRequest>(request, VD_RC_ROOT_DBG_DUMP_NO_DEVICE,
                                       [](VdDevice* pDevice, const ZorDbgDumpRequest& in)
                                       { return pDevice->DbgDump(in.m_nCommand); });
}

void VdDeviceControlHandlers::GetState(VdRootRequest& request)
{
    VdDevice* pDevice = request.Lookup(request.Read<ZorHandleRequest>().m_hDevice);
    if (pDevice == nullptr)
    {
        request.PutResult<ZorValueReply>(VD_RC_ROOT_GET_STATE_NO_DEVICE);
        return;
    }
    // The state has a field of its own, so the result code only says whether the device was found.
    request.Put(offsetof(ZorValueReply, m_nValue), static_cast<DWORD>(pDevice->GetState()));
    request.PutResult<ZorValueReply>(ZOR_S_OK);
}

void VdDeviceControlHandlers::PollEvents(VdRootRequest& request)
{
    // OnServeIrqs is called through VdHwDevice, so the handle is looked up as that class and not
    // as just any device.
    VdHwDevice* pDevice = request.LookupAs<VdHwDevice>(request.Read<ZorHandleRequest>().m_hDevice);
    if (pDevice == nullptr)
    {
        request.PutResult<ZorResultReply>(VD_RC_ROOT_POLL_NO_HW_DEVICE);
        return;
    }
    // Served as the board's deferred interrupt routine does: under the driver-wide mutex, so it
    // never overlaps the card's own interrupt work.
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    // Without a registry, or with one that has no mutex, the service still runs, only unlocked.
    OsaMutex* pDriverMutex = pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
    ZorRc rc = ZOR_S_OK;
    if (pDriverMutex != nullptr)
    {
        // The guard ends with this block, so the mutex is held for the service alone and is free
        // again when the reply is written.
        OsaLockGuard guard(pDriverMutex);
        rc = pDevice->OnServeIrqs();
    }
    else
    {
        rc = pDevice->OnServeIrqs();
    }
    request.PutResult<ZorResultReply>(rc);
}

void VdDeviceControlHandlers::EventCode2String(VdRootRequest& request)
{
    ZorEventTextRequest in = request.Read<ZorEventTextRequest>();
    VdDevice* pDevice = request.Lookup(in.m_hDevice);
    if (pDevice == nullptr)
    {
        request.PutResult<ZorEventTextReply>(VD_RC_ROOT_EVENT_TEXT_NO_DEVICE);
        return;
    }
    // Starts as null so that a device which succeeds without giving a text leads to an empty
    // string below.
    const char* pszText = nullptr;
    ZorRc rc = pDevice->EventCode2String(in.m_nEventCode, &pszText);
    if (ZOR_SUCCESS(rc))
    {
        // The first min(limit, 256) bytes: the text, then NULs; a text that long is cut without one.
        DWORD cbField = in.m_nSizeLimit < ZOR_EVENT_TEXT_CB ? in.m_nSizeLimit : ZOR_EVENT_TEXT_CB;
        // strncpy pads with NULs: a text of 5 letters with a limit of 16 is followed by 11 of
        // them, so no older bytes remain within the limit. A limit of 0 writes nothing.
        strncpy(reinterpret_cast<char*>(request.ReplyAt(offsetof(ZorEventTextReply, m_szText))),
                pszText != nullptr ? pszText : "", cbField);
    }
    request.PutResult<ZorEventTextReply>(rc);
}

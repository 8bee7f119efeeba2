/*
 * Answers the root device's event requests and puts each outcome into the reply, since the
 * handlers return nothing. A queue begins in CreateEventQueue, which registers it under a handle;
 * the posting and taking handlers find it again by that handle. Records go in through SetEventData
 * and come out one at a time in the reply or many at once into the caller's own memory. The
 * dispatcher runs the creation exclusively and the other handlers shared, so those can overlap on
 * one queue.
 */
#include "Sys/Driver/VdEventRequestHandlers.h"

#include <stdint.h>

#include <ZorDriverIoctl.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Osa/OsaUserEvent.h"
#include "Osa/windowsce/OsaUserMemory.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Driver/VdRootRequestRc.h"

namespace
{
// Initialises, opens for the owner and sizes a new queue, then gives it its handle.
ZorRc SetUpQueue(VdRootRequest& request, VdEventQueue* pQueue, DWORD nCapacity)
{
    ZorRc rc = pQueue->Initialize();
    if (ZOR_SUCCESS(rc))
    {
        rc = pQueue->Open(request.Owner(), -1);
    }
    if (ZOR_SUCCESS(rc))
    {
        rc = pQueue->SetSize(nCapacity);
    }
    // Registration is the last step, so requests can find the queue by handle only once it is open
    // and has its size. After an earlier failure there is nothing to unregister and the caller
    // just deletes the queue.
    if (ZOR_SUCCESS(rc) && !request.Root()->RegisterChild(pQueue))
    {
        rc = VD_RC_ROOT_QUEUE_NOT_REGISTERED;
    }
    return rc;
}

uint64_t Now()
{
    long long nNow = 0;
    OsaQuerySystemTime(&nNow);
    return static_cast<uint64_t>(nNow);
}
} // namespace

void VdEventRequestHandlers::CreateEventQueue(VdRootRequest& request)
{
    ZorCreateEventQueueRequest in = request.Read<ZorCreateEventQueueRequest>();
    // Filled before anything can fail, so a failure that leaves no queue returns VD_NO_HANDLE.
    request.Put(offsetof(ZorHandleReply, m_hDevice), VD_NO_HANDLE);
    // A capacity of 65537 is turned away before a queue is made and ends in the same result as a
    // failed Create.
    VdEventQueue* pQueue = in.m_nCapacity <= VD_EVENT_QUEUE_MAX_RECORDS
                               ? static_cast<VdEventQueue*>(VdEventQueue::Create(request.Root(), 0))
                               : nullptr;
    if (pQueue == nullptr)
    {
        request.PutResult<ZorHandleReply>(VD_RC_ROOT_QUEUE_NO_MEMORY);
        return;
    }
    ZorRc rc = SetUpQueue(request, pQueue, in.m_nCapacity);
    if (ZOR_FAILED(rc))
    {
        OSA_TRACE("Failed to initialize Event Queue\n");
        delete pQueue;
        request.PutResult<ZorHandleReply>(rc);
        return;
    }
    DWORD hQueue = pQueue->GetHandle();
    // From here on the reply names the queue. If the user event fails below, the caller gets a
    // failing result together with a valid handle, which it can still use or close.
    request.Put(offsetof(ZorHandleReply, m_hDevice), hQueue);
    OSA_TRACE("Created new Event Queue: handle = 0x%.8lX\n", (unsigned long)hQueue);
    if (in.m_nUserEvent == -1)
    {
        OSA_TRACE("Event Queue created without a user event\n");
    }
    else
    {
        HANDLE hUserEvent = nullptr;
        LONG nStatus = OsaCreateUserEvent(static_cast<DWORD>(in.m_nUserEvent), &hUserEvent);
        if (nStatus == 0)
        {
            pQueue->SetUserEvent(hUserEvent, in.m_nUserEvent);
        }
        else
        {
            // The queue stays, open for the owner, without a user event.
            OSA_TRACE("Failed to reference event object, status = %dn\n", (int)nStatus);
            rc = VD_RC_ROOT_QUEUE_NO_USER_EVENT;
        }
    }
    request.PutResult<ZorHandleReply>(rc);
}

void VdEventRequestHandlers::SetEventData(VdRootRequest& request)
{
    ZorSetEventDataRequest in = request.Read<ZorSetEventDataRequest>();
    VdEventQueue* pQueue = request.LookupAs<VdEventQueue>(in.m_hEventQueue);
    if (pQueue == nullptr)
    {
        request.PutResult<ZorResultReply>(VD_RC_ROOT_SET_EVENT_NO_QUEUE);
        return;
    }
    // Every record in a queue carries the driver's clock, not the poster's.
    in.m_record.m_nTimeStamp = Now();
    request.PutResult<ZorResultReply>(pQueue->Put(in.m_record));
}

void VdEventRequestHandlers::GetEventData(VdRootRequest& request)
{
    VdEventQueue* pQueue = request.LookupAs<VdEventQueue>(request.Read<ZorHandleRequest>().m_hDevice);
    if (pQueue == nullptr)
    {
        request.PutResult<ZorGetEventDataReply>(VD_RC_ROOT_GET_EVENT_NO_QUEUE);
        return;
    }
    EventRecord record;
    ZorRc rc = pQueue->Get(&record);
    // Tests for exactly ZOR_S_OK: with another result the local record may be unfilled, so it is
    // not copied to the reply.
    if (rc == ZOR_S_OK)
    {
        request.Put(offsetof(ZorGetEventDataReply, m_record), record);
    }
    request.PutResult<ZorGetEventDataReply>(rc);
}

void VdEventRequestHandlers::GetEventDataEx(VdRootRequest& request)
{
    ZorGetEventDataExRequest in = request.Read<ZorGetEventDataExRequest>();
    DWORD nTaken = 0;
    ZorRc rc = VD_RC_ROOT_GET_EVENTS_NO_QUEUE;
    VdEventQueue* pQueue = request.LookupAs<VdEventQueue>(in.m_hEventQueue);
    // The array's byte count is computed in 64 bits: a maximum whose array would not fit the
    // caller's address space is refused like a missing array.
    uint64_t cbArray = static_cast<uint64_t>(in.m_nMaxRecords) * ZOR_EVENT_RECORD_CB;
    // With 32-byte records, 134217728 of them need 4294967296 bytes; in 32 bits that product would
    // be 0 and pass as a tiny array.
    if (pQueue != nullptr && (in.m_nArrayAddress == 0 || in.m_nMaxRecords == 0 || cbArray > UINT32_MAX))
    {
        rc = VD_RC_ROOT_GET_EVENTS_BAD_ARRAY;
    }
    else if (pQueue != nullptr)
    {
        OsaUMD umd = {};
        // The array is locked before a record leaves the queue, so an address that cannot be
        // mapped costs no events.
        BYTE* pArray = static_cast<BYTE*>(
            OsaLockUserMemory(&umd, reinterpret_cast<void*>(static_cast<uintptr_t>(in.m_nArrayAddress)),
                              static_cast<DWORD>(cbArray)));
        if (pArray == nullptr)
        {
            rc = VD_RC_ROOT_GET_EVENTS_NO_MAPPING;
        }
        else
        {
            const ZorRc rcGet = pQueue->GetRecords(pArray, in.m_nMaxRecords, &nTaken);
            // Records already taken have left the queue, so a partial fill counts as success: a
            // request for 10 that gets 3 returns ZOR_S_OK and the count 3. The code from
            // GetRecords is passed on only when nothing was taken.
            rc = nTaken > 0 ? ZOR_S_OK : rcGet;
            (void)OsaUnlockUserMemory(&umd);
        }
    }
    request.Put(offsetof(ZorGetEventDataExReply, m_nRecords), nTaken);
    request.PutResult<ZorGetEventDataExReply>(rc);
}

void VdEventRequestHandlers::GetCurrentTime(VdRootRequest& request)
{
    request.Put(offsetof(ZorCurrentTimeReply, m_nTime), Now());
    request.PutResult<ZorCurrentTimeReply>(ZOR_S_OK);
}

// A request path: a bounded queue of requests of which the front one is in execution. Any thread
// may queue; the device starts the front request through its OnStartVdIrp and reports its end
// with the request's serial, which drops it and starts the next.
//
// Locks: a device whose start needs the driver-wide mutex has it taken before the path's mutex,
// so no thread waits for the driver-wide mutex while holding a path. A completion reported from
// inside OnStartVdIrp (same thread, path mutex held) only marks another pass of the running loop;
// completions never recurse.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaMutex.h"
#include "Sys/Core/VdIrp.h"
#include "Sys/Core/VdList.h"

class VdDevice;

class VdIrpPath
{
public:
    static constexpr DWORD DEFAULT_QUEUE_LIMIT = 10;

    VdIrpPath();

    VdIrpPath(const VdIrpPath&) = delete;
    VdIrpPath& operator=(const VdIrpPath&) = delete;

    // Queues a copy of the request; when the path was idle it becomes the request in execution
    // and the device's OnStartVdIrp runs at once (its result is not passed on).
    ZorRc StartOrQueue(VdDevice* pDevice, int eIrpType, DWORD nCode, DWORD nFirstWord, const void* pData,
                       DWORD cbData, DWORD nWord1, DWORD nWord2, DWORD nWord3);

    // Ends the request in execution when it is the one named by nSerial, then starts the next.
    // A completion of a request that is no longer in execution (flushed) does nothing.
    void UnqueueAndStartNext(VdDevice* pDevice, int eIrpType, DWORD nSerial);

    // Starts the request in execution once more (its OnStartVdIrp runs again): for a device that
    // could not begin it when it became current. Nothing when the path is idle.
    void StartCurrentAgain(VdDevice* pDevice, int eIrpType);

    // Drops every request, the one in execution included, starting none. The device is not
    // told; its later completion of the dropped request finds nothing to end.
    void Flush();

    // Flushes, then sets the limit (0 makes every later request busy).
    void SetQueueLimit(DWORD nLimit);

    DWORD GetQueueLimit() const { return m_nQueueLimit; }

    // Requests queued, the one in execution included.
    DWORD GetQueueLength();

private:
    // Ends the request in execution; answers the new request in execution, or null when idle.
    VdIrp* CompleteCurrent();

    VdList<VdIrp> m_sqIrpQueue;
    VdIrp* m_pCurrentIrp; // the queue's front while it is not empty
    DWORD m_nQueueLimit;
    DWORD m_nNextSerial;
    bool m_bStartBusy;  // a completion loop runs (its thread holds m_mutex)
    bool m_bStartAgain; // the request just started finished during its own start
    OsaMutex m_mutex;
};

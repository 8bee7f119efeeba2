// Waits on one or more kernel objects: any (the first signalled in array order wins) or all
// (taken together, only when every one is signalled at once).
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class WaitEngine
{
public:
    // Under KernelLock: takes what the wait asks for if it is there now; *pnIndex is the object
    // taken (0 for a wait for all).
    static bool TrySatisfyLocked(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll,
                                 DWORD dwThreadId, DWORD* pnIndex);

    // WAIT_OBJECT_0 + index, or WAIT_TIMEOUT. Takes KernelLock itself; the caller keeps the
    // objects alive.
    static DWORD Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds);

    // Waits with a time-out that are blocked now.
    static DWORD TimedWaiters();
    // In virtual time every wait with a time-out that is blocked now runs out at once.
    static void ExpireTimedWaits();
};

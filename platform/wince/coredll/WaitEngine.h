// Waits on one or more kernel objects: any (the first signalled in array order wins) or all
// (taken together, only when every one is signalled at once).
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class WaitEngine
{
public:
    // WAIT_OBJECT_0 + index, or WAIT_TIMEOUT.
    static DWORD Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds);

    // Waits with a time-out that are blocked now.
    static DWORD TimedWaiters();
    // In virtual time every wait with a time-out that is blocked now runs out at once.
    static void ExpireTimedWaits();
};

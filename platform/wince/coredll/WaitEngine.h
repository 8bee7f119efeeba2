// Waits on one or more kernel objects: any (the first signalled in array order wins) or all
// (taken together, only when every one is signalled at once).
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class WaitEngine
{
public:
    // WAIT_OBJECT_0 + index, or WAIT_TIMEOUT.
    static DWORD Wait(KernelObject* const* ppObjects, DWORD nCount, bool bWaitAll, DWORD dwMilliseconds);
};

// Raw storage of the container templates: the driver's ordinary nothrow allocation, with a hook
// through which a test can watch every allocation and refuse chosen ones.
#pragma once

#include <stddef.h>

class VdContainerAlloc
{
public:
    // Called before every allocation with its size; answering false refuses it.
    typedef bool (*AllocHook)(size_t cbSize);

    // Null when refused or out of memory (the diagnostic configuration asserts then).
    static void* Allocate(size_t cbSize);
    static void Free(void* pBlock);

    // Installs the hook (null removes it); answers the one installed before.
    static AllocHook SetHook(AllocHook pfnHook);
};

/*
 * Asks the installed hook first and calls the nothrow operator new only if it agrees; the hook
 * pointer is atomic, so it can be exchanged while other threads allocate.
 */
#include "Sys/Core/VdContainerAlloc.h"

#include <atomic>
#include <new>

#include "Osa/OsaTrace.h"

namespace
{
std::atomic<VdContainerAlloc::AllocHook> s_pfnHook{nullptr};
}

void* VdContainerAlloc::Allocate(size_t cbSize)
{
    // Read once, so the pointer tested is also the one called.
    AllocHook pfnHook = s_pfnHook.load();
    void* pBlock = nullptr;
    if (pfnHook == nullptr || pfnHook(cbSize))
    {
        pBlock = ::operator new(cbSize, std::nothrow);
    }
    OSA_ASSERT(pBlock != nullptr);
    return pBlock;
}

void VdContainerAlloc::Free(void* pBlock)
{
    ::operator delete(pBlock);
}

VdContainerAlloc::AllocHook VdContainerAlloc::SetHook(AllocHook pfnHook)
{
    return s_pfnHook.exchange(pfnHook);
}

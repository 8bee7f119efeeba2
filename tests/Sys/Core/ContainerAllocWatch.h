// Watches the container templates' allocations for one test: counts them and refuses them on demand.
#pragma once

#include <stddef.h>

#include "Sys/Core/VdContainerAlloc.h"

class ContainerAllocWatch
{
public:
    ContainerAllocWatch()
    {
        m_pfnPrevious = VdContainerAlloc::SetHook(&ContainerAllocWatch::Hook);
        Reset();
    }
    ~ContainerAllocWatch() { VdContainerAlloc::SetHook(m_pfnPrevious); }

    void Reset()
    {
        s_nCount = 0;
        s_bRefuse = false;
    }
    void Refuse(bool bRefuse) { s_bRefuse = bRefuse; }
    size_t Count() const { return s_nCount; }    // allocations granted
    size_t LastSize() const { return s_cbLast; } // size of the last one asked for

private:
    static bool Hook(size_t cbSize)
    {
        s_cbLast = cbSize;
        if (s_bRefuse)
        {
            return false;
        }
        ++s_nCount;
        return true;
    }

    VdContainerAlloc::AllocHook m_pfnPrevious;
    static inline size_t s_nCount = 0;
    static inline size_t s_cbLast = 0;
    static inline bool s_bRefuse = false;
};

// An item that counts the live instances, so that lost or doubly destroyed items show.
struct TrackedItem
{
    static inline int s_nLive = 0;
    int m_nValue;
    TrackedItem(int nValue = 0) : m_nValue(nValue) { ++s_nLive; }
    TrackedItem(const TrackedItem& other) : m_nValue(other.m_nValue) { ++s_nLive; }
    TrackedItem& operator=(const TrackedItem& other) = default;
    ~TrackedItem() { --s_nLive; }
};

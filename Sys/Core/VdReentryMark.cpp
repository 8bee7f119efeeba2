#include "Sys/Core/VdReentryMark.h"

namespace
{
// The innermost mark of the thread; marks are scoped, so they form a chain on the stack.
thread_local VdReentryMark* t_pInnermost = nullptr;
} // namespace

VdReentryMark::VdReentryMark(const void* pObject) : m_pObject(pObject), m_pOuter(t_pInnermost)
{
    t_pInnermost = this;
}

VdReentryMark::~VdReentryMark()
{
    t_pInnermost = m_pOuter;
}

bool VdReentryMark::IsMarkedByCaller(const void* pObject)
{
    for (const VdReentryMark* pMark = t_pInnermost; pMark != nullptr; pMark = pMark->m_pOuter)
    {
        if (pMark->m_pObject == pObject)
        {
            return true;
        }
    }
    return false;
}

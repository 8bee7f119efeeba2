// A counting semaphore: signalled while its count is above zero; each waiter takes one.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class SemaphoreObject : public KernelObject
{
public:
    SemaphoreObject(LONG nInitial, LONG nMaximum);

    bool IsWaitable() const override { return true; }
    bool IsSignalledFor(DWORD dwThreadId) const override;
    void Acquire(DWORD dwThreadId) override;

    // Under KernelLock. False (count unchanged) when the count would pass the maximum.
    bool ReleaseLocked(LONG nCount, LONG* pnPrevious);

private:
    LONG m_nCount;
    LONG m_nMaximum;
};

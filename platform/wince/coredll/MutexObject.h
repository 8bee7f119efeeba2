// A recursive mutex: its owner may take it again and must release it as often.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class MutexObject : public KernelObject
{
public:
    MutexObject();

    bool IsWaitable() const override { return true; }
    bool IsSignalledFor(DWORD dwThreadId) const override;
    void Acquire(DWORD dwThreadId) override;

    // Under KernelLock. False when dwThreadId does not own the mutex.
    bool ReleaseLocked(DWORD dwThreadId);

private:
    DWORD m_dwOwner; // 0: free
    DWORD m_nDepth;
};

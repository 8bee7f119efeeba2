// A manual-reset or auto-reset event. An auto-reset event lets exactly one waiter through per
// signal: the first waiter to see it takes it.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

class EventObject : public KernelObject
{
public:
    EventObject(bool bManualReset, bool bSignalled);

    bool IsWaitable() const override { return true; }
    bool IsSignalledFor(DWORD dwThreadId) const override;
    void Acquire(DWORD dwThreadId) override;

    // Under KernelLock; the caller wakes the event's waiters.
    void SetLocked(bool bSignalled) { m_bSignalled = bSignalled; }

private:
    bool m_bManualReset;
    bool m_bSignalled;
};

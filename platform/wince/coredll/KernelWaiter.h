// A thread blocked in a wait, and its place in the wait list of each object it waits for. The
// waiter lives on the waiting thread's stack for the length of the wait; everything here is
// used under KernelLock only. A change of an object's state wakes the waiters of that object and
// no others; a woken waiter re-checks all its objects.
#pragma once

#include <condition_variable>

class KernelWaiter
{
public:
    std::condition_variable m_wake;
    // The list of blocked waits with a time-out (WaitEngine), which an expiry wakes all at once.
    KernelWaiter* m_pPrevTimed = nullptr;
    KernelWaiter* m_pNextTimed = nullptr;
};

struct KernelWaitLink
{
    KernelWaitLink* m_pPrev = nullptr;
    KernelWaitLink* m_pNext = nullptr;
    KernelWaiter* m_pWaiter = nullptr;
};

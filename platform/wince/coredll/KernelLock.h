// The one lock of the kernel's object state (handle table, names, signal states, wait lists).
// One lock makes wait-all and wait-any simple and exact; a blocked thread sleeps on a condition
// of its own, linked into the wait list of each object it waits for (KernelWaiter.h), so that a
// change of one object wakes only the threads that wait for that object.
#pragma once

#include <mutex>

class KernelLock
{
public:
    static std::mutex& Mutex();
};

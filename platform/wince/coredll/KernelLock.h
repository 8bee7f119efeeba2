// The one lock of the kernel's object state (handle table, names, signal states, waiters) and
// the condition on which every waiting thread sleeps. One lock makes wait-all and wait-any
// simple and exact; waiters re-check their objects whenever any state changes.
#pragma once

#include <condition_variable>
#include <mutex>

class KernelLock
{
public:
    static std::mutex& Mutex();
    // Notified (all) after every change of a signal state.
    static std::condition_variable& Changed();
};

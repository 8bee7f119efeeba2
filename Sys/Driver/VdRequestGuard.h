// The dispatcher-wide reader/writer guard over the object model. Requests that create, open,
// close or delete objects hold it exclusively; every other request shares it, so no request can
// meet an object that another thread is deleting. A plain lock: it leaves the thread's execution
// level alone. Only application threads take it; the Card Services thread never does, so a holder
// may wait for the driver-wide mutex.
#pragma once

#include <shared_mutex>

class VdRequestGuard
{
public:
    // Holds the guard shared for its scope.
    class Shared
    {
    public:
        Shared() { Mutex().lock_shared(); }
        ~Shared() { Mutex().unlock_shared(); }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
    };

    // Holds the guard exclusively for its scope.
    class Exclusive
    {
    public:
        Exclusive() { Mutex().lock(); }
        ~Exclusive() { Mutex().unlock(); }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;
    };

private:
    static std::shared_mutex& Mutex();
};

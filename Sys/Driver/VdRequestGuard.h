// The dispatcher-wide reader/writer guard over the object model. Requests that create, open,
// close or delete objects hold it exclusively; every other request shares it, so no request can
// meet an object that another thread is deleting. A plain lock: it leaves the thread's execution
// level alone. Only application threads take it; the Card Services thread never does, so a holder
// may wait for the driver-wide mutex.
//
// Sharing it is one atomic step in and one out: it is taken on every request. Readers come first,
// as with the platform's reader/writer lock: a writer waits until no reader is inside, and only a
// writer that holds the guard keeps readers out (so a reader may share it again while a writer
// waits). Waits go through a mutex and condition of their own.
#pragma once

class VdRequestGuard
{
public:
    // Holds the guard shared for its scope.
    class Shared
    {
    public:
        Shared() { LockShared(); }
        ~Shared() { UnlockShared(); }
        Shared(const Shared&) = delete;
        Shared& operator=(const Shared&) = delete;
    };

    // Holds the guard exclusively for its scope.
    class Exclusive
    {
    public:
        Exclusive() { Lock(); }
        ~Exclusive() { Unlock(); }
        Exclusive(const Exclusive&) = delete;
        Exclusive& operator=(const Exclusive&) = delete;
    };

private:
    static void LockShared();
    static void UnlockShared();
    static void Lock();
    static void Unlock();
};

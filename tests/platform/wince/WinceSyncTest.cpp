#include <windows.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <atomic>
#include <vector>

namespace
{
class WinceSync : public WinceKernelTest
{
};

// Spins (without time) until n threads block on the object.
void WaitForWaiters(HANDLE h, DWORD n)
{
    // Without this step the signal could come before the thread waits, and the wait would succeed
    // without ever having blocked. There is no time limit, so a thread that never blocks on h
    // keeps the test here.
    while (WinceTest::WaiterCount(h) < n)
    {
        Sleep(0);
    }
}

// Input and result of one WaitThread. The thread gets only a pointer to it, so the job must
// outlive the thread.
struct WaitJob
{
    HANDLE hObject;
    DWORD dwTimeout;
    // Atomic because one thread stores it and another reads it. The start value is no wait result
    // the tests expect, so a result that was never stored is noticed.
    std::atomic<DWORD> result{0xDEAD};
};

DWORD WaitThread(LPVOID pParam)
{
    WaitJob* pJob = static_cast<WaitJob*>(pParam);
    pJob->result = WaitForSingleObject(pJob->hObject, pJob->dwTimeout);
    return 0;
}

struct MultipleWaitJob
{
    // Only the pointer is kept, so the caller's array must stay in place until the wait has ended.
    const HANDLE* phObjects;
    DWORD nCount;
    BOOL bWaitAll;
    std::atomic<DWORD> result{0xDEAD};
};

DWORD MultipleWaitThread(LPVOID pParam)
{
    MultipleWaitJob* pJob = static_cast<MultipleWaitJob*>(pParam);
    // The wait has no timeout, so the test must satisfy it before it waits for this thread to end.
    pJob->result = WaitForMultipleObjects(pJob->nCount, pJob->phObjects, pJob->bWaitAll, INFINITE);
    return 0;
}

// Tries to release a mutex from a thread that does not own it. The last error belongs to the
// thread that made the call, so it travels back as the exit code; 0 means the release worked.
DWORD ReleaseOtherThread(LPVOID pParam)
{
    SetLastError(0);
    BOOL bReleased = ReleaseMutex(static_cast<HANDLE>(pParam));
    return bReleased ? 0 : GetLastError();
}

// With a timeout of zero the exit code tells at once whether the mutex was free: WAIT_OBJECT_0 if
// taken, WAIT_TIMEOUT if another thread holds it. The thread ends without releasing what it took.
DWORD TakeMutexThread(LPVOID pParam)
{
    return WaitForSingleObject(static_cast<HANDLE>(pParam), 0);
}

// Runs pfn on a new thread and returns its exit code. The exit code is final only once the thread
// has ended, so the wait comes first; it has no limit, so pfn must end by itself.
DWORD RunAndJoin(LPTHREAD_START_ROUTINE pfn, LPVOID pParam)
{
    HANDLE hThread = CreateThread(nullptr, 0, pfn, pParam, 0, nullptr);
    EXPECT_NE(nullptr, hThread);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    CloseHandle(hThread);
    return dwCode;
}
} // namespace

TEST_F(WinceSync, MutexIsRecursiveForItsOwnerAndRefusesOthers)
{
    HANDLE hMutex = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_NE(nullptr, hMutex);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hMutex, INFINITE));
    // A second wait by the owner succeeds at once and raises the hold to two, so it takes two
    // releases before another thread can get the mutex.
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hMutex, 0));

    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), RunAndJoin(ReleaseOtherThread, hMutex));
    EXPECT_EQ(WAIT_TIMEOUT, RunAndJoin(TakeMutexThread, hMutex));

    EXPECT_TRUE(ReleaseMutex(hMutex));
    EXPECT_EQ(WAIT_TIMEOUT, RunAndJoin(TakeMutexThread, hMutex)); // still held once
    EXPECT_TRUE(ReleaseMutex(hMutex));
    // The two waits are paid back, so a third release finds this thread no longer the owner.
    EXPECT_FALSE(ReleaseMutex(hMutex));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_OWNER), GetLastError());
    EXPECT_EQ(WAIT_OBJECT_0, RunAndJoin(TakeMutexThread, hMutex)); // free now (the taker ended holding it)
    EXPECT_TRUE(CloseHandle(hMutex));
}

TEST_F(WinceSync, ManualAndAutoResetEvents)
{
    // The second argument chooses manual reset and the third the starting state: hManual starts
    // unset and stays set once signalled, hAuto starts set and is cleared by the wait that takes
    // it.
    HANDLE hManual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hAuto = CreateEvent(nullptr, FALSE, TRUE, nullptr);
    ASSERT_NE(nullptr, hManual);
    ASSERT_NE(nullptr, hAuto);

    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hManual, 0));
    EXPECT_TRUE(SetEvent(hManual));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hManual, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hManual, 0)); // stays signalled
    EXPECT_TRUE(ResetEvent(hManual));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hManual, 0));

    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hAuto, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hAuto, 0)); // taken by the first wait

    CloseHandle(hManual);
    CloseHandle(hAuto);
}

TEST_F(WinceSync, TimedWaitRunsOutInRealTime)
{
    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD dwStart = GetTickCount();
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hEvent, 30));
    // The unsigned difference stays right even if the tick count wraps between the two reads. One
    // millisecond of slack is left below the 30 asked for.
    EXPECT_GE(GetTickCount() - dwStart, 29u);
    CloseHandle(hEvent);
}

TEST_F(WinceSync, CloseWhileAnotherThreadWaitsKeepsTheObject)
{
    // Two handles to one named event: the thread waits through the first, which is then closed,
    // and the second is left to signal the event.
    HANDLE hFirst = CreateEvent(nullptr, FALSE, FALSE, u"CloseWhileWaiting");
    HANDLE hSecond = OpenEvent(EVENT_ALL_ACCESS, FALSE, u"CloseWhileWaiting");
    ASSERT_NE(nullptr, hSecond);
    WaitJob job{hFirst, INFINITE};
    HANDLE hThread = CreateThread(nullptr, 0, WaitThread, &job, 0, nullptr);
    WaitForWaiters(hFirst, 1);

    EXPECT_TRUE(CloseHandle(hFirst));
    // The close must not end the wait, so the thread is still running here.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 0));
    EXPECT_TRUE(SetEvent(hSecond)); // the same object, still alive for the waiter
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, job.result.load());

    // The event lives on through hSecond, yet the closed handle no longer reaches it.
    EXPECT_FALSE(SetEvent(hFirst));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    CloseHandle(hSecond);
    CloseHandle(hThread);
}

TEST_F(WinceSync, NamedEventIsSharedAndWakesOneWaiterPerSignal)
{
    HANDLE hLibrary = CreateEvent(nullptr, FALSE, FALSE, u"7UserEvent");
    ASSERT_NE(nullptr, hLibrary);
    EXPECT_EQ(static_cast<DWORD>(ERROR_SUCCESS), GetLastError());
    // A second creation shares the object and ignores its own arguments (manual, signalled).
    HANDLE hDriver = CreateEvent(nullptr, TRUE, TRUE, u"7UserEvent");
    ASSERT_NE(nullptr, hDriver);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    EXPECT_NE(hLibrary, hDriver);
    // Had the second creation applied its signalled state, this wait would succeed.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hLibrary, 0));

    WaitJob first{hLibrary, INFINITE};
    WaitJob second{hLibrary, INFINITE};
    HANDLE hThreads[2] = {CreateThread(nullptr, 0, WaitThread, &first, 0, nullptr),
                          CreateThread(nullptr, 0, WaitThread, &second, 0, nullptr)};
    // Both threads must be blocked before the signal, or the test would not show which of two
    // waiters an auto-reset event wakes.
    WaitForWaiters(hLibrary, 2);

    EXPECT_TRUE(SetEvent(hDriver));
    // A thread's handle becomes signalled when the thread ends, so this finds whichever of the two
    // was woken.
    DWORD dwEnded = WaitForMultipleObjects(2, hThreads, FALSE, INFINITE);
    ASSERT_LT(dwEnded, WAIT_OBJECT_0 + 2);
    // Either thread may win, so the other is worked out: if index 0 ended this gives 1 - 0 = 1, if
    // index 1 ended it gives 0.
    HANDLE hOther = hThreads[1 - (dwEnded - WAIT_OBJECT_0)];
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hOther, 0)); // exactly one woke; the signal is used up

    EXPECT_TRUE(SetEvent(hDriver));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hOther, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, first.result.load());
    EXPECT_EQ(WAIT_OBJECT_0, second.result.load());

    for (HANDLE h : {hLibrary, hDriver, hThreads[0], hThreads[1]})
    {
        CloseHandle(h);
    }
    // With every handle closed the name is gone.
    EXPECT_EQ(nullptr, OpenEvent(EVENT_ALL_ACCESS, FALSE, u"7UserEvent"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(WinceSync, OpenEventFindsOnlyExistingEvents)
{
    EXPECT_EQ(nullptr, OpenEvent(EVENT_ALL_ACCESS, FALSE, u"NoSuchEvent"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

    // Events and mutexes share one set of names. While the mutex holds this one, an event can be
    // neither opened nor created under it.
    HANDLE hMutex = CreateMutex(nullptr, FALSE, u"NamedMutex");
    EXPECT_EQ(nullptr, OpenEvent(EVENT_ALL_ACCESS, FALSE, u"NamedMutex"));
    EXPECT_EQ(nullptr, CreateEvent(nullptr, FALSE, FALSE, u"NamedMutex"));
    CloseHandle(hMutex);
}

TEST_F(WinceSync, WaitForMultipleAnyAndAll)
{
    // Event 0 is manual-reset, events 1 and 2 are auto-reset, so a successful wait uses up only
    // the last two.
    HANDLE hEvents[3] = {CreateEvent(nullptr, TRUE, FALSE, nullptr),
                         CreateEvent(nullptr, FALSE, FALSE, nullptr),
                         CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, hEvents, FALSE, 0));
    // Set in reverse order, so the answer 1 shows that the place in the array decides and not the
    // order of the signals. That wait takes event 1 alone and leaves event 2 for the next.
    SetEvent(hEvents[2]);
    SetEvent(hEvents[1]);
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(3, hEvents, FALSE, 0)); // lowest index wins
    EXPECT_EQ(WAIT_OBJECT_0 + 2, WaitForMultipleObjects(3, hEvents, FALSE, 0));

    // The waits above took events 1 and 2, so event 1 is the only one set now.
    SetEvent(hEvents[1]);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(3, hEvents, TRUE, 0));       // two of three
    EXPECT_EQ(WAIT_OBJECT_0 + 1, WaitForMultipleObjects(3, hEvents, FALSE, 0)); // nothing taken by wait-all
    SetEvent(hEvents[0]);
    SetEvent(hEvents[1]);
    SetEvent(hEvents[2]);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(3, hEvents, TRUE, 0));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForMultipleObjects(3, hEvents, FALSE, 0));    // manual one still set
    // The range starts at event 1, because event 0 is still set and would satisfy the wait.
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, hEvents + 1, FALSE, 0)); // auto ones taken

    for (HANDLE h : hEvents)
    {
        CloseHandle(h);
    }
}

// A change of one object wakes the threads that wait for that object and no others: a thread
// blocked on its own event sleeps through the signals of every other kind of object.
TEST_F(WinceSync, AChangeWakesOnlyTheWaitersOfThatObject)
{
    HANDLE hOwn = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hAuto = CreateEvent(nullptr, FALSE, FALSE, nullptr);
    HANDLE hManual = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hMutex = CreateMutex(nullptr, FALSE, nullptr);
    // Starts at 0 with a maximum of 100, so the 20 releases below all fit although nothing takes
    // them.
    HANDLE hSemaphore = CreateSemaphore(nullptr, 0, 100, nullptr);
    WaitJob job{hOwn, INFINITE};
    HANDLE hThread = CreateThread(nullptr, 0, WaitThread, &job, 0, nullptr);
    WaitForWaiters(hOwn, 1);
    // Blocking by itself must not count as a wake-up, or the counts below would mean nothing.
    ASSERT_EQ(0u, WinceTest::WakeUps(hThread));

    // A thread woken for a foreign object would find its own event unset and block again. Its
    // result would still be right, so only the wake-up count can show it.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_TRUE(SetEvent(hAuto));
        EXPECT_TRUE(SetEvent(hManual));
        EXPECT_TRUE(ResetEvent(hManual));
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hMutex, INFINITE));
        EXPECT_TRUE(ReleaseMutex(hMutex));
        EXPECT_TRUE(ReleaseSemaphore(hSemaphore, 1, nullptr));
    }
    Sleep(50); // time enough for a woken thread to run and block again
    EXPECT_EQ(0u, WinceTest::WakeUps(hThread));
    EXPECT_EQ(1u, WinceTest::WaiterCount(hOwn));

    EXPECT_TRUE(SetEvent(hOwn));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, job.result.load());
    EXPECT_EQ(1u, WinceTest::WakeUps(hThread));
    for (HANDLE h : {hOwn, hAuto, hManual, hMutex, hSemaphore, hThread})
    {
        CloseHandle(h);
    }
}

// A blocked wait for any of several objects is woken by each of them, whatever its kind and
// place in the array; a wait for all sleeps on until the last one comes.
TEST_F(WinceSync, ABlockedWaitForSeveralObjectsWakesOnEachOfThem)
{
    for (DWORD nSignalled = 0; nSignalled < 3; ++nSignalled)
    {
        SCOPED_TRACE(nSignalled);
        // Created as owned, so the other thread's wait cannot take it at once. Only the owner may
        // release it, which is why case 1 does so from this thread.
        HANDLE hMutex = CreateMutex(nullptr, TRUE, nullptr); // held by this thread
        const HANDLE hObjects[3] = {CreateEvent(nullptr, FALSE, FALSE, nullptr), hMutex,
                                    CreateSemaphore(nullptr, 0, 1, nullptr)};
        MultipleWaitJob job{hObjects, 3, FALSE};
        HANDLE hThread = CreateThread(nullptr, 0, MultipleWaitThread, &job, 0, nullptr);
        // One wait for several objects counts as a waiter on each of them, so all three are
        // checked before one is signalled.
        for (HANDLE h : hObjects)
        {
            WaitForWaiters(h, 1);
        }
        switch (nSignalled)
        {
        case 0:
            EXPECT_TRUE(SetEvent(hObjects[0]));
            break;
        case 1:
            EXPECT_TRUE(ReleaseMutex(hMutex));
            break;
        default:
            EXPECT_TRUE(ReleaseSemaphore(hObjects[2], 1, nullptr));
            break;
        }
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
        // The result is the index of the object that ended the wait: releasing the mutex, index 1,
        // gives WAIT_OBJECT_0 + 1.
        EXPECT_EQ(WAIT_OBJECT_0 + nSignalled, job.result.load());
        for (HANDLE h : hObjects)
        {
            EXPECT_EQ(0u, WinceTest::WaiterCount(h)); // the ended wait left every list
            CloseHandle(h);
        }
        CloseHandle(hThread);
    }

    const HANDLE hBoth[2] = {CreateEvent(nullptr, FALSE, FALSE, nullptr),
                             CreateEvent(nullptr, FALSE, FALSE, nullptr)};
    MultipleWaitJob job{hBoth, 2, TRUE};
    HANDLE hThread = CreateThread(nullptr, 0, MultipleWaitThread, &job, 0, nullptr);
    WaitForWaiters(hBoth[1], 1);
    EXPECT_TRUE(SetEvent(hBoth[1]));
    // Gives a thread that was let go too early time to end, so that the next check can catch it.
    Sleep(20);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hThread, 0));
    EXPECT_EQ(WAIT_TIMEOUT, WaitForSingleObject(hBoth[0], 0)); // nothing taken from the other
    EXPECT_TRUE(SetEvent(hBoth[0]));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_EQ(WAIT_OBJECT_0, job.result.load());
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, hBoth, FALSE, 0)); // both taken together
    for (HANDLE h : {hBoth[0], hBoth[1], hThread})
    {
        CloseHandle(h);
    }
}

TEST_F(WinceSync, BadHandlesFail)
{
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(0x12345678)));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));

    HANDLE hEvent = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    EXPECT_TRUE(CloseHandle(hEvent));
    EXPECT_FALSE(CloseHandle(hEvent)); // twice
    // WAIT_FAILED tells a bad handle from a good one whose object is merely unset, which would
    // give WAIT_TIMEOUT.
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(hEvent, 0));
    EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(nullptr, 0));
}

TEST_F(WinceSync, CreationFailureIsInjectable)
{
    WinceTest::FailCall(WinceTest::Call::CreateEvent, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(nullptr, CreateEvent(nullptr, FALSE, FALSE, u"1UserEvent"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    WinceTest::ClearFailures();
    // The same name works once the failure is cleared, so the failed creation left nothing in the
    // way of a retry.
    HANDLE hEvent = CreateEvent(nullptr, FALSE, FALSE, u"1UserEvent");
    EXPECT_NE(nullptr, hEvent);
    CloseHandle(hEvent);
}

TEST_F(WinceSync, CriticalSectionIsRecursive)
{
    CRITICAL_SECTION section;
    InitializeCriticalSection(&section);
    EnterCriticalSection(&section);
    EnterCriticalSection(&section);
    // LockCount grows with each nested entry of the owning thread, so two entries need two leaves
    // to bring it back to 0.
    EXPECT_EQ(2u, section.LockCount);
    LeaveCriticalSection(&section);
    LeaveCriticalSection(&section);
    EXPECT_EQ(0u, section.LockCount);
    EXPECT_TRUE(TryEnterCriticalSection(&section));
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST_F(WinceSync, InterlockedOperationsAnswerAsTheKernel)
{
    // Increment and decrement answer with the new value, the exchanges and the add with the old
    // one. nValue goes 5, 6, 5, 9, stays 9 when the comparand 8 does not match, then 1 and finally
    // 5.
    LONG nValue = 5;
    EXPECT_EQ(6, InterlockedIncrement(&nValue));
    EXPECT_EQ(5, InterlockedDecrement(&nValue));
    EXPECT_EQ(5, InterlockedExchange(&nValue, 9));
    EXPECT_EQ(9, InterlockedCompareExchange(&nValue, 1, 8)); // no match: unchanged
    EXPECT_EQ(9, nValue);
    EXPECT_EQ(9, InterlockedCompareExchange(&nValue, 1, 9));
    EXPECT_EQ(1, nValue);
    EXPECT_EQ(1, InterlockedExchangeAdd(&nValue, 4));
    EXPECT_EQ(5, nValue);
}

// The open handles by kind, as the whole-stack tests name what a driver left open.
TEST_F(WinceSync, OpenHandleKindsNamesEachKindThatIsOpen)
{
    ASSERT_EQ("none", WinceTest::OpenHandleKinds());
    HANDLE hEvent1 = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hEvent2 = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE hMutex = CreateMutex(nullptr, FALSE, nullptr);
    ASSERT_NE(nullptr, hEvent1);
    ASSERT_NE(nullptr, hEvent2);
    ASSERT_NE(nullptr, hMutex);
    EXPECT_EQ(3u, WinceTest::OpenHandleCount());
    // The text is compared as a whole, so order and form matter: each kind with its number, and
    // kinds with none left out.
    EXPECT_EQ("Event 2, Mutex 1", WinceTest::OpenHandleKinds());
    CloseHandle(hEvent1);
    CloseHandle(hMutex);
    EXPECT_EQ("Event 1", WinceTest::OpenHandleKinds());
    CloseHandle(hEvent2);
    EXPECT_EQ("none", WinceTest::OpenHandleKinds());
}

// Handles that live long beside thousands that come and go each keep reaching their own object,
// and a closed handle reaches none, however the table has grown and been thinned out.
TEST_F(WinceSync, EveryOpenHandleKeepsItsObjectWhileOthersComeAndGo)
{
    // A handle with the state its event was created in. The state serves as a mark: a handle that
    // reached another object could answer with the wrong one.
    struct Open
    {
        HANDLE h;
        bool bSet;
    };
    std::vector<Open> aLongLived;
    std::vector<Open> aRecent;
    std::vector<HANDLE> aClosed;
    for (int i = 0; i < 5000; ++i)
    {
        const bool bSet = (i % 3) == 0;
        HANDLE h = CreateEvent(nullptr, TRUE, bSet ? TRUE : FALSE, nullptr);
        ASSERT_NE(nullptr, h);
        (i % 250 == 0 ? aLongLived : aRecent).push_back(Open{h, bSet});
        // Every 250th handle is kept to the end, 20 of the 5000, and the others are held to 24 at
        // a time. So 44 are open after the loop and 4956 have been closed.
        if (aRecent.size() > 24)
        {
            // Not the oldest first: the holes fall inside runs of neighbouring handles.
            const size_t nVictim = static_cast<size_t>(i * 7) % aRecent.size();
            // The index moves about as i grows: with 25 handles, i = 26 gives 182 % 25 = 7 and i =
            // 27 gives 189 % 25 = 14.
            ASSERT_TRUE(CloseHandle(aRecent[nVictim].h));
            aClosed.push_back(aRecent[nVictim].h);
            aRecent.erase(aRecent.begin() + static_cast<long>(nVictim));
        }
    }
    EXPECT_EQ(aLongLived.size() + aRecent.size(), WinceTest::OpenHandleCount());
    for (const std::vector<Open>* pOpen : {&aLongLived, &aRecent})
    {
        for (const Open& open : *pOpen)
        {
            // The events are manual-reset and the timeout is zero, so this reads the state without
            // blocking or changing it.
            EXPECT_EQ(open.bSet ? WAIT_OBJECT_0 : WAIT_TIMEOUT, WaitForSingleObject(open.h, 0));
            EXPECT_TRUE(CloseHandle(open.h));
        }
    }
    for (HANDLE h : aClosed)
    {
        // All the events are closed by now, so each of these old handles must be refused.
        ASSERT_FALSE(SetEvent(h));
    }
    EXPECT_EQ(0u, WinceTest::OpenHandleCount());
}

// OsaMutex, OsaLockGuard, the execution level and the atomic counters.
#include <gtest/gtest.h>

#include "Osa/OsaGlobalLock.h"
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaMutex.h"
#include "Osa/OsaThread.h"
#include "tests/Osa/OsaTestThread.h"

namespace
{

// Observes the locks through thread priority: holding an OsaMutex puts the thread at priority 0,
// the last unlock brings back the priority it had before, and the execution level is worked out
// from the present priority. Tests that change their own priority or need a thread that is not the
// holder run on a second thread, which leaves the runner's thread at 3 for the tests after them.
// The remaining tests cover the guard, the global lock, the counters and the raw handle calls.
constexpr int kNormalPriority = 3;

int CurrentPriority()
{
    return GetThreadPriority(GetCurrentThread());
}

TEST(OsaLockTest, ExecutionLevelIsRaisedOnlyInsideALock)
{
    OsaMutex mutex;
    EXPECT_EQ(OsaGetExecutionLevel(), OSA_LEVEL_PASSIVE);
    ASSERT_TRUE(mutex.Lock());
    EXPECT_EQ(OsaGetExecutionLevel(), OSA_LEVEL_LOCKED);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_EQ(OsaGetExecutionLevel(), OSA_LEVEL_PASSIVE);
    EXPECT_EQ(CurrentPriority(), kNormalPriority);
}

TEST(OsaLockTest, ExecutionLevelFollowsThePriority)
{
    struct LevelCase
    {
        int nPriority;
        DWORD nLevel;
    };
    // Lower numbers are more urgent. Only 0 and 1 have levels of their own; 2 is the first passive
    // priority, and 3 and 7 show that nothing changes above it.
    const LevelCase cases[] = {{0, OSA_LEVEL_LOCKED},
                               {1, OSA_LEVEL_RAISED},
                               {2, OSA_LEVEL_PASSIVE},
                               {3, OSA_LEVEL_PASSIVE},
                               {7, OSA_LEVEL_PASSIVE}};
    RunOnOtherThread(
        [&cases]
        {
            for (const LevelCase& c : cases)
            {
                // No mutex is involved here: priority 0 set by hand already reads as locked, so
                // the level alone does not prove that a lock is held.
                SetThreadPriority(GetCurrentThread(), c.nPriority);
                EXPECT_EQ(OsaGetExecutionLevel(), c.nLevel) << "priority " << c.nPriority;
            }
        });
}

TEST(OsaLockTest, NestedLockRestoresThePriorityOnlyAtTheLastUnlock)
{
    RunOnOtherThread(
        []
        {
            // 5 differs from the normal 3, so a mutex that went back to a fixed default instead of
            // the saved priority would fail below.
            SetThreadPriority(GetCurrentThread(), 5);
            OsaMutex mutex;
            ASSERT_TRUE(mutex.Lock());
            ASSERT_TRUE(mutex.Lock());
            EXPECT_EQ(CurrentPriority(), 0);
            EXPECT_TRUE(mutex.Unlock());
            EXPECT_EQ(CurrentPriority(), 0); // still held once
            EXPECT_TRUE(OsaIsMutexLocked(&mutex));
            EXPECT_TRUE(mutex.Unlock());
            EXPECT_EQ(CurrentPriority(), 5);
            EXPECT_FALSE(OsaIsMutexLocked(&mutex));
            EXPECT_FALSE(mutex.Unlock()); // not held: nothing to do
            EXPECT_EQ(CurrentPriority(), 5);
        });
}

TEST(OsaLockTest, TwoMutexesInTurnRestoreThePriority)
{
    OsaMutex outer;
    OsaMutex inner;
    ASSERT_TRUE(outer.Lock());
    // The inner lock is taken at priority 0, so its unlock has to go back to 0. Only the outer
    // unlock returns the thread to 3, which is why the two are released in reverse order.
    ASSERT_TRUE(inner.Lock());
    EXPECT_TRUE(inner.Unlock());
    EXPECT_EQ(OsaGetExecutionLevel(), OSA_LEVEL_LOCKED);
    EXPECT_TRUE(outer.Unlock());
    EXPECT_EQ(CurrentPriority(), kNormalPriority);
}

TEST(OsaLockTest, IsMutexLockedOnlyForTheHolder)
{
    OsaMutex mutex;
    EXPECT_FALSE(OsaIsMutexLocked(&mutex));
    // A null mutex is answered with false.
    EXPECT_FALSE(OsaIsMutexLocked(nullptr));
    ASSERT_TRUE(mutex.Lock());
    EXPECT_TRUE(OsaIsMutexLocked(&mutex));
    RunOnOtherThread(
        [&mutex]
        {
            EXPECT_FALSE(OsaIsMutexLocked(&mutex));
            // Another thread's unlock neither releases the lock nor touches its priority.
            EXPECT_FALSE(mutex.Unlock());
            EXPECT_EQ(CurrentPriority(), kNormalPriority);
        });
    EXPECT_TRUE(OsaIsMutexLocked(&mutex));
    EXPECT_TRUE(mutex.Unlock());
}

TEST(OsaLockTest, DestroyingAHeldMutexRestoresTheHoldersPriority)
{
    RunOnOtherThread(
        []
        {
            OsaMutex* pMutex = new OsaMutex;
            ASSERT_TRUE(pMutex->Lock());
            ASSERT_TRUE(pMutex->Lock());
            // Two levels are still outstanding here, and the one destruction has to undo both;
            // otherwise the thread would stay at priority 0 with no mutex left to unlock.
            delete pMutex;
            EXPECT_EQ(CurrentPriority(), kNormalPriority);
        });
}

TEST(OsaLockTest, LockKeepsOutOtherThreads)
{
    OsaMutex mutex;
    // Plain variables on purpose: the guard is the only thing that keeps the threads from losing
    // updates to them.
    LONG nInside = 0;
    LONG nMaxInside = 0;
    LONG nRounds = 0;
    auto work = [&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            OsaLockGuard guard(&mutex);
            // If a second thread got in before the decrement, this would read 2 and the maximum
            // would keep it.
            const LONG nNow = ++nInside;
            if (nNow > nMaxInside)
            {
                nMaxInside = nNow;
            }
            ++nRounds;
            --nInside;
        }
    };
    {
        // The threads are joined by their destructors at the end of this block, so the totals are
        // read only after the work is over, also when the assertion below leaves early.
        OsaTestThread first(work);
        OsaTestThread second(work);
        OsaTestThread third(work);
        ASSERT_TRUE(first.Started() && second.Started() && third.Started());
        // The calling thread is the fourth worker: 4 times 2000 rounds give the 8000 expected
        // below.
        work();
    }
    EXPECT_EQ(nRounds, 8000);
    EXPECT_EQ(nMaxInside, 1);
}

TEST(OsaLockTest, GuardLocksOnceAndReleasesOnItsWayOut)
{
    OsaMutex mutex;
    {
        OsaLockGuard guard(&mutex, false);
        EXPECT_FALSE(guard.IsLocked());
        EXPECT_FALSE(OsaIsMutexLocked(&mutex));
        guard.Lock();
        guard.Lock(); // already held by this guard: no second level
        EXPECT_TRUE(guard.IsLocked());
        // One unlock frees the mutex completely, which shows that the repeated Lock above added no
        // level.
        guard.Unlock();
        EXPECT_FALSE(OsaIsMutexLocked(&mutex));
        EXPECT_EQ(OsaGetExecutionLevel(), OSA_LEVEL_PASSIVE);
        // Taken again so that the destructor has a lock to release at the end of the block.
        guard.Lock();
        EXPECT_TRUE(OsaIsMutexLocked(&mutex));
    }
    EXPECT_FALSE(OsaIsMutexLocked(&mutex));
    EXPECT_EQ(CurrentPriority(), kNormalPriority);
}

TEST(OsaLockTest, GlobalLockIsOneMutex)
{
    OsaMutex* pLock = OsaGetGlobalLock();
    ASSERT_NE(pLock, nullptr);
    EXPECT_EQ(OsaGetGlobalLock(), pLock);
    OsaLockGuard guard(pLock);
    EXPECT_TRUE(OsaIsMutexLocked(OsaGetGlobalLock()));
}

TEST(OsaLockTest, InterlockedCountersAnswerTheNewValue)
{
    LONG volatile nCount = 0;
    EXPECT_EQ(OsaInterlockedIncrement(&nCount), 1);
    EXPECT_EQ(OsaInterlockedIncrement(&nCount), 2);
    EXPECT_EQ(OsaInterlockedDecrement(&nCount), 1);
    EXPECT_EQ(OsaInterlockedDecrement(&nCount), 0);
    // The count goes below zero; it is not held at 0.
    EXPECT_EQ(OsaInterlockedDecrement(&nCount), -1);
}

TEST(OsaLockTest, ThreadStateTellsRunningFromEnded)
{
    // A manual-reset event, not yet set, holds the thread in its wait, so the running state can be
    // read without a race.
    HANDLE hRelease = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE hThread = nullptr;
    ASSERT_EQ(OsaCreateThread(
                  [](void* pArgument) -> DWORD
                  {
                      WaitForSingleObject(static_cast<HANDLE>(pArgument), INFINITE);
                      return 0;
                  },
                  hRelease, 0, &hThread),
              0);
    // 99 is a marker that the query has to overwrite.
    DWORD nState = 99;
    EXPECT_EQ(OsaGetThreadState(hThread, &nState), 0);
    EXPECT_EQ(nState, OSA_THREAD_STATE_RUNNING);
    SetEvent(hRelease);
    EXPECT_EQ(OsaWaitForHandle(hThread, -1), 0);
    EXPECT_EQ(OsaGetThreadState(hThread, &nState), 0);
    EXPECT_EQ(nState, OSA_THREAD_STATE_ENDED);
    OsaCloseHandle(hThread);
    // A null handle fails with -1, yet the state is still written, as unknown.
    EXPECT_EQ(OsaGetThreadState(nullptr, &nState), -1);
    EXPECT_EQ(nState, OSA_THREAD_STATE_UNKNOWN);
    CloseHandle(hRelease);
}

TEST(OsaLockTest, RawMutexReleaseIsRefusedToANonOwner)
{
    HANDLE hMutex = OsaCreateMutexHandle();
    ASSERT_NE(hMutex, nullptr);
    // The new mutex has no owner, so the release is refused with -2. The wait below takes
    // ownership, after which the same call succeeds.
    EXPECT_EQ(OsaReleaseMutexHandle(hMutex), -2);
    EXPECT_EQ(OsaWaitForHandle(hMutex, -1), 0);
    EXPECT_EQ(OsaReleaseMutexHandle(hMutex), 0);
    EXPECT_EQ(OsaCloseHandle(hMutex), 0);
}

} // namespace

/*
 * Checks thread priorities, exit codes and last-error values, each of which has to belong to one
 * thread and not to the process. The priority and exit code tests run ProbeThread, which notes its
 * priority, blocks on an event and notes it again, so the test can act while the thread is held.
 * The probe lives on the test's stack, so the thread has to be waited for before the test returns.
 */
#include <windows.h>

#include "tests/platform/wince/WinceKernelFixture.h"

namespace
{
class WinceThread : public WinceKernelTest
{
};

struct PriorityProbe
{
    // Manual-reset in both tests: once set it stays set, so the probe thread gets through even if
    // it reaches its wait later.
    HANDLE hGo;
    // GetThreadPriority gives 0 to 7 for valid threads, so -1 means that the thread has not
    // written here yet.
    int nSeenAtStart = -1;
    int nSeenAtEnd = -1;
};

DWORD ProbeThread(LPVOID pParam)
{
    PriorityProbe* pProbe = static_cast<PriorityProbe*>(pParam);
    pProbe->nSeenAtStart = GetThreadPriority(GetCurrentThread());
    WaitForSingleObject(pProbe->hGo, INFINITE);
    pProbe->nSeenAtEnd = GetThreadPriority(GetCurrentThread());
    return 42;
}
} // namespace

TEST_F(WinceThread, PriorityBelongsToEachThread)
{
    PriorityProbe probe;
    probe.hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL));
    HANDLE hThread = CreateThread(nullptr, 0, ProbeThread, &probe, 0, nullptr);
    ASSERT_NE(nullptr, hThread);
    // The probe stores nSeenAtStart before it waits, so once a waiter is counted that value can be
    // read.
    while (WinceTest::WaiterCount(probe.hGo) == 0)
    {
        Sleep(0);
    }
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, probe.nSeenAtStart); // not the creator's
    EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(hThread));

    // Changed while the probe is blocked; it has to see the new level when it wakes, and the
    // creator has to keep its own.
    ASSERT_TRUE(SetThreadPriority(hThread, THREAD_PRIORITY_IDLE));
    EXPECT_EQ(THREAD_PRIORITY_TIME_CRITICAL, GetThreadPriority(GetCurrentThread()));
    SetEvent(probe.hGo);
    ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_EQ(THREAD_PRIORITY_IDLE, probe.nSeenAtEnd);
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(42u, dwCode);

    // The test raised its own thread, so it puts the normal level back.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    CloseHandle(hThread);
    CloseHandle(probe.hGo);
}

TEST_F(WinceThread, CeScaleMapsOntoTheEightLevels)
{
    HANDLE hSelf = GetCurrentThread();
    // The eight levels sit at the end of the 0 to 255 scale, at 248 plus the level: normal is 3,
    // so 251; highest is 1, so 249; lowest is 5, so 253.
    EXPECT_EQ(251, CeGetThreadPriority(hSelf));
    EXPECT_TRUE(CeSetThreadPriority(hSelf, 249));
    EXPECT_EQ(THREAD_PRIORITY_HIGHEST, GetThreadPriority(hSelf));
    EXPECT_TRUE(SetThreadPriority(hSelf, THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(253, CeGetThreadPriority(hSelf));
    EXPECT_TRUE(CeSetThreadPriority(hSelf, 100)); // real-time band reads as the highest level
    EXPECT_EQ(THREAD_PRIORITY_TIME_CRITICAL, GetThreadPriority(hSelf));

    // Both values are one past the end of their scale: levels stop at 7, CE priorities at 255.
    EXPECT_FALSE(SetThreadPriority(hSelf, 8));
    EXPECT_FALSE(CeSetThreadPriority(hSelf, 256));
    EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority(reinterpret_cast<HANDLE>(0x4444)));
    EXPECT_TRUE(SetThreadPriority(hSelf, THREAD_PRIORITY_NORMAL));
}

TEST_F(WinceThread, ExitCodeIsStillActiveUntilTheEnd)
{
    PriorityProbe probe;
    probe.hGo = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    DWORD dwId = 0;
    HANDLE hThread = CreateThread(nullptr, 0, ProbeThread, &probe, CREATE_SUSPENDED, &dwId);
    EXPECT_NE(0u, dwId);
    EXPECT_NE(GetCurrentThreadId(), dwId);
    DWORD dwCode = 0;
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(STILL_ACTIVE, dwCode);
    EXPECT_EQ(-1, probe.nSeenAtStart); // suspended: not run yet
    // ResumeThread returns the suspend count from before the call, so 1 means that this call set
    // the thread running.
    EXPECT_EQ(1u, ResumeThread(hThread));
    SetEvent(probe.hGo);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(hThread, INFINITE));
    EXPECT_TRUE(GetExitCodeThread(hThread, &dwCode));
    EXPECT_EQ(42u, dwCode);
    CloseHandle(hThread);
    CloseHandle(probe.hGo);
}

TEST_F(WinceThread, LastErrorIsPerThread)
{
    SetLastError(1234);
    // The lambda captures nothing, which lets it convert to a plain thread function. It returns
    // its own last error as the exit code, so the test can read it from outside.
    HANDLE hThread = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD
        {
            SetLastError(99);
            return GetLastError();
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    // Creating the thread and waiting for it also have to leave the caller's 1234 alone.
    EXPECT_EQ(1234u, GetLastError());
    DWORD dwCode = 0;
    GetExitCodeThread(hThread, &dwCode);
    EXPECT_EQ(99u, dwCode);
    CloseHandle(hThread);
}

#include <windows.h>
#include <pkfuncs.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
class WinceMemory : public WinceKernelTest
{
};

const char kReadOnlyText[] = "constant";

// Three pages of fresh memory, the middle one changed by the test; unmapped again at the end.
class ThreePages
{
public:
    ThreePages()
        : m_nPage(static_cast<size_t>(sysconf(_SC_PAGESIZE))),
          m_p(static_cast<BYTE*>(
              mmap(nullptr, 3 * m_nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)))
    {
    }
    ~ThreePages()
    {
        if (m_p != MAP_FAILED)
        {
            munmap(m_p, 3 * m_nPage);
        }
    }
    bool Made() const { return m_p != MAP_FAILED; }
    BYTE* Start() const { return m_p; }
    BYTE* Middle() const { return m_p + m_nPage; }
    size_t Page() const { return m_nPage; }
    size_t Size() const { return 3 * m_nPage; }

private:
    size_t m_nPage;
    BYTE* m_p;
};

// A fault handler put in front of the checks' own after their first use, as a fuzzing engine or
// a debugging aid puts its own: it hands every fault on to the handler it found, and runs, like
// most handlers, with the fault signal blocked. Taken away again at the end.
class FaultHandlerInFront
{
public:
    FaultHandlerInFront()
    {
        struct sigaction action;
        memset(&action, 0, sizeof(action));
        action.sa_sigaction = &HandOn;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        m_bInstalled = sigaction(SIGSEGV, &action, &s_behind) == 0;
    }
    ~FaultHandlerInFront()
    {
        if (m_bInstalled)
        {
            sigaction(SIGSEGV, &s_behind, nullptr);
        }
    }
    // Installed, with a handler behind it that takes the fault's details.
    bool Installed() const { return m_bInstalled && (s_behind.sa_flags & SA_SIGINFO) != 0; }

private:
    static void HandOn(int nSignal, siginfo_t* pInfo, void* pContext)
    {
        s_behind.sa_sigaction(nSignal, pInfo, pContext);
    }

    static struct sigaction s_behind;
    bool m_bInstalled;
};
struct sigaction FaultHandlerInFront::s_behind;

// The calling thread's signal mask.
sigset_t ThreadMask()
{
    sigset_t mask;
    sigemptyset(&mask);
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return mask;
}

bool SameMask(const sigset_t& a, const sigset_t& b)
{
    for (int nSignal = 1; nSignal < NSIG; ++nSignal)
    {
        if (sigismember(&a, nSignal) != sigismember(&b, nSignal))
        {
            return false;
        }
    }
    return true;
}
} // namespace

TEST_F(WinceMemory, UnmappedRangesAreRefused)
{
    const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    BYTE* p = static_cast<BYTE*>(
        mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, static_cast<void*>(p));
    EXPECT_EQ(p, MapPtrToProcess(p, GetCallerProcess()));
    EXPECT_FALSE(IsBadWritePtr(p, 2 * nPage));
    EXPECT_FALSE(IsBadReadPtr(p + 10, 100));

    ASSERT_EQ(0, munmap(p + nPage, nPage)); // the second page goes
    EXPECT_FALSE(IsBadWritePtr(p, nPage));
    EXPECT_TRUE(IsBadWritePtr(p, nPage + 1)); // straddles into the hole
    EXPECT_TRUE(IsBadReadPtr(p + nPage, 1));
    EXPECT_EQ(nullptr, MapPtrToProcess(p + nPage, GetCallerProcess()));

    ASSERT_EQ(0, munmap(p, nPage));
    EXPECT_TRUE(IsBadWritePtr(p, 1));
    EXPECT_EQ(nullptr, MapPtrToProcess(p, GetCallerProcess()));
}

// Every page of a range is checked, not its ends: a hole, a read-only page or an unreadable page
// in the middle is found, also right after the whole range was seen good.
TEST_F(WinceMemory, APageInTheMiddleDecidesForTheWholeRange)
{
    struct Case
    {
        const char* pszName;
        int nMiddle; // the middle page's protection, or -1: unmapped
        BOOL bBadRead;
        BOOL bBadWrite;
    };
    const Case aCases[] = {
        {"unmapped", -1, TRUE, TRUE},
        {"read-only", PROT_READ, FALSE, TRUE},
        {"no access", PROT_NONE, TRUE, TRUE},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ThreePages pages;
        ASSERT_TRUE(pages.Made());
        ASSERT_FALSE(IsBadReadPtr(pages.Start(), pages.Size()));
        ASSERT_FALSE(IsBadWritePtr(pages.Start(), pages.Size()));
        ASSERT_EQ(0, c.nMiddle < 0 ? munmap(pages.Middle(), pages.Page())
                                   : mprotect(pages.Middle(), pages.Page(), c.nMiddle));
        EXPECT_EQ(c.bBadRead, IsBadReadPtr(pages.Start(), pages.Size()));
        EXPECT_EQ(c.bBadWrite, IsBadWritePtr(pages.Start(), pages.Size()));
        // From the last byte of the first page to the first byte of the last one.
        EXPECT_EQ(c.bBadRead, IsBadReadPtr(pages.Middle() - 1, pages.Page() + 2));
        EXPECT_EQ(c.bBadWrite, IsBadWritePtr(pages.Middle() - 1, pages.Page() + 2));
        EXPECT_EQ(c.bBadRead, MapPtrToProcess(pages.Middle(), GetCallerProcess()) == nullptr);
        EXPECT_FALSE(IsBadWritePtr(pages.Start(), pages.Page()));
        EXPECT_FALSE(IsBadWritePtr(pages.Middle() + pages.Page(), pages.Page()));
        if (c.nMiddle < 0)
        {
            ASSERT_EQ(0, mmap(pages.Middle(), pages.Page(), PROT_READ | PROT_WRITE,
                              MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED);
        }
    }
}

// The write check keeps the memory as it is, also while another thread writes it.
TEST_F(WinceMemory, TheWriteCheckKeepsTheContents)
{
    ThreePages pages;
    ASSERT_TRUE(pages.Made());
    for (size_t i = 0; i < pages.Size(); ++i)
    {
        pages.Start()[i] = static_cast<BYTE>(i * 7);
    }
    ASSERT_FALSE(IsBadWritePtr(pages.Start(), pages.Size()));
    for (size_t i = 0; i < pages.Size(); ++i)
    {
        ASSERT_EQ(static_cast<BYTE>(i * 7), pages.Start()[i]) << i;
    }

    constexpr unsigned kIncrements = 200000;
    std::atomic<unsigned char>* pCounter = reinterpret_cast<std::atomic<unsigned char>*>(pages.Middle());
    pCounter->store(0);
    std::atomic<bool> bDone{false};
    std::thread writer(
        [&]
        {
            for (unsigned i = 0; i < kIncrements; ++i)
            {
                pCounter->fetch_add(1, std::memory_order_relaxed);
            }
            bDone = true;
        });
    while (!bDone)
    {
        EXPECT_FALSE(IsBadWritePtr(pages.Middle(), 1));
    }
    writer.join();
    EXPECT_EQ(static_cast<unsigned char>(kIncrements), pCounter->load());
}

// A fault that is no check's still ends the program as it did before any check ran.
TEST_F(WinceMemory, OtherFaultsStillEndTheProgram)
{
    ThreePages pages;
    ASSERT_TRUE(pages.Made());
    ASSERT_EQ(0, munmap(pages.Middle(), pages.Page()));
    ASSERT_TRUE(IsBadReadPtr(pages.Middle(), 1));
    volatile BYTE* pGone = pages.Middle();
    EXPECT_DEATH((void)*pGone, "");
    ASSERT_EQ(0, mmap(pages.Middle(), pages.Page(), PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED);
}

// Checks that meet a hole, from two threads at once and again and again on each, with another
// handler in front of the checks' own: every check answers as the memory is, and a caught fault
// leaves the thread's signal mask as it was (were the fault signal left blocked, the thread's next
// fault would end the program).
TEST_F(WinceMemory, ChecksThatFaultLeaveTheThreadAsItWas)
{
    ASSERT_FALSE(IsBadReadPtr(kReadOnlyText, sizeof(kReadOnlyText))); // the checks' handler is in
    FaultHandlerInFront inFront;
    ASSERT_TRUE(inFront.Installed());

    const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t nLarge = 3u << 20;
    // Three pages with a hole in the middle, two pages whose second is gone and a large range
    // followed by a hole.
    const size_t nBytes = 3 * nPage + 2 * nPage + nLarge + nPage;
    BYTE* p =
        static_cast<BYTE*>(mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, static_cast<void*>(p));
    BYTE* pHoled = p;
    BYTE* pEnded = pHoled + 3 * nPage;
    BYTE* pLarge = pEnded + 2 * nPage;

    struct Case
    {
        const char* pszName;
        BYTE* pStart;
        size_t nBytes;
        BOOL bBad;
    };
    const Case aCases[] = {
        {"a hole in the middle", pHoled, 3 * nPage, TRUE},
        {"the page before the hole", pHoled, nPage, FALSE},
        {"across the end of a mapping", pEnded + nPage - 8, 16, TRUE},
        {"right past the end of a mapping", pEnded + nPage, 1, TRUE},
        {"up to the end of a mapping", pEnded, nPage, FALSE},
        {"a large range", pLarge, nLarge, FALSE},
        {"a large range and one byte of the hole", pLarge, nLarge + 1, TRUE},
    };

    constexpr int kRounds = 40;
    std::atomic<bool> bGo{false};
    auto checkAll = [&]
    {
        while (!bGo)
        {
            std::this_thread::yield();
        }
        const sigset_t before = ThreadMask();
        for (int nRound = 0; nRound < kRounds; ++nRound)
        {
            for (const Case& c : aCases)
            {
                for (bool bWrite : {false, true})
                {
                    EXPECT_EQ(c.bBad,
                              bWrite ? IsBadWritePtr(c.pStart, c.nBytes) : IsBadReadPtr(c.pStart, c.nBytes))
                        << c.pszName << (bWrite ? ", write" : ", read");
                    if (!SameMask(before, ThreadMask()))
                    {
                        ADD_FAILURE() << "the signal mask changed in the " << (bWrite ? "write" : "read")
                                      << " check of " << c.pszName;
                        return; // the thread's next fault would end the program
                    }
                }
            }
        }
    };
    // The threads are made before the holes: their stacks cannot take the holes' place.
    std::vector<std::thread> threads;
    threads.emplace_back(checkAll);
    threads.emplace_back(checkAll);
    EXPECT_EQ(0, munmap(pHoled + nPage, nPage));
    EXPECT_EQ(0, munmap(pEnded + nPage, nPage));
    EXPECT_EQ(0, munmap(pLarge + nLarge, nPage));
    bGo = true;
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    munmap(p, nBytes);
}

TEST_F(WinceMemory, NullWrappingAndReadOnlyRanges)
{
    EXPECT_EQ(nullptr, MapPtrToProcess(nullptr, GetCallerProcess()));
    EXPECT_TRUE(IsBadReadPtr(nullptr, 4));
    EXPECT_TRUE(IsBadWritePtr(nullptr, 4));
    BYTE local[16];
    EXPECT_TRUE(IsBadReadPtr(local, static_cast<UINT_PTR>(-1))); // wraps the address space
    EXPECT_FALSE(IsBadReadPtr(kReadOnlyText, sizeof(kReadOnlyText)));
    EXPECT_TRUE(IsBadWritePtr(const_cast<char*>(kReadOnlyText), sizeof(kReadOnlyText)));
    EXPECT_FALSE(IsBadWritePtr(local, sizeof(local)));
}

TEST_F(WinceMemory, PermissionsArePerThread)
{
    const DWORD dwOwn = GetCurrentPermissions();
    EXPECT_NE(0u, dwOwn);
    EXPECT_EQ(dwOwn, SetProcPermissions(ALL_PROCESS_PERMISSIONS));
    EXPECT_EQ(ALL_PROCESS_PERMISSIONS, GetCurrentPermissions());
    HANDLE hThread = CreateThread(
        nullptr, 0, [](LPVOID) -> DWORD { return GetCurrentPermissions(); }, nullptr, 0, nullptr);
    WaitForSingleObject(hThread, INFINITE);
    DWORD dwOther = 0;
    GetExitCodeThread(hThread, &dwOther);
    EXPECT_EQ(dwOwn, dwOther);
    CloseHandle(hThread);
    EXPECT_EQ(ALL_PROCESS_PERMISSIONS, SetProcPermissions(dwOwn));
}

TEST_F(WinceMemory, NthAllocationFails)
{
    BYTE* pZeroed = static_cast<BYTE*>(LocalAlloc(LPTR, 64));
    ASSERT_NE(nullptr, pZeroed);
    for (int i = 0; i < 64; ++i)
    {
        ASSERT_EQ(0, pZeroed[i]);
    }
    EXPECT_EQ(nullptr, LocalFree(pZeroed));

    WinceTest::FailAllocation(3);
    HLOCAL hFirst = LocalAlloc(LMEM_FIXED, 8);
    HLOCAL hSecond = LocalAlloc(LMEM_FIXED, 8);
    HLOCAL hThird = LocalAlloc(LMEM_FIXED, 8);
    HLOCAL hFourth = LocalAlloc(LMEM_FIXED, 8);
    EXPECT_NE(nullptr, hFirst);
    EXPECT_NE(nullptr, hSecond);
    EXPECT_EQ(nullptr, hThird);
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY), GetLastError());
    EXPECT_NE(nullptr, hFourth); // once only
    for (HLOCAL h : {hFirst, hSecond, hFourth})
    {
        LocalFree(h);
    }
}

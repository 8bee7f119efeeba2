#include <windows.h>
#include <pkfuncs.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

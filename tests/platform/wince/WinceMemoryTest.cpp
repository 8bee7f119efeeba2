#include <windows.h>
#include <pkfuncs.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <sys/mman.h>
#include <unistd.h>

namespace
{
class WinceMemory : public WinceKernelTest
{
};

const char kReadOnlyText[] = "constant";
} // namespace

TEST_F(WinceMemory, UnmappedRangesAreRefused)
{
    const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    BYTE* p = static_cast<BYTE*>(mmap(nullptr, 2 * nPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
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
    HANDLE hThread =
        CreateThread(nullptr, 0, [](LPVOID) -> DWORD { return GetCurrentPermissions(); }, nullptr, 0, nullptr);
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
    for (int i = 0; i < 64; ++i) {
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
    for (HLOCAL h : {hFirst, hSecond, hFourth}) {
        LocalFree(h);
    }
}

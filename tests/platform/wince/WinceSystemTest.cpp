/*
 * Checks the system queries and message calls of a Windows CE API whose answers the tests can
 * steer. A test calls the API as an application would, and WinceTest functions pick the processor,
 * force an error or hand back what was recorded. For a forced error, FailCall comes first with the
 * call and the code, then the API call has to return false and GetLastError has to give that same
 * code.
 */
#include <windows.h>
#include <pkfuncs.h>

#include "tests/platform/wince/WinceKernelFixture.h"

namespace
{
class WinceSystem : public WinceKernelTest
{
};

// Clears the structure first, so a field the query leaves alone reads as zero and not as an
// earlier answer. It passes the full size each time, which is why the short-buffer check below
// calls KernelIoControl directly.
BOOL QueryProcessor(PROCESSOR_INFO* pInfo, DWORD* pnReturned)
{
    memset(pInfo, 0, sizeof(*pInfo));
    return KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, pInfo, sizeof(*pInfo), pnReturned);
}
} // namespace

TEST_F(WinceSystem, VersionIsWindowsCe30)
{
    OSVERSIONINFO info;
    memset(&info, 0, sizeof(info));
    // Five DWORDs (20 bytes) and 128 two-byte characters (256 bytes) make 276.
    info.dwOSVersionInfoSize = 276;
    ASSERT_TRUE(GetVersionEx(&info));
    EXPECT_EQ(3u, info.dwMajorVersion);
    EXPECT_EQ(0u, info.dwMinorVersion);
    EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_CE), info.dwPlatformId);

    // With one-byte characters the structure would be 20 + 128 = 148 bytes; that size has to be
    // refused.
    info.dwOSVersionInfoSize = 148;
    EXPECT_FALSE(GetVersionEx(&info));

    info.dwOSVersionInfoSize = 276;
    WinceTest::FailCall(WinceTest::Call::GetVersionEx, ERROR_GEN_FAILURE);
    EXPECT_FALSE(GetVersionEx(&info));
    EXPECT_EQ(static_cast<DWORD>(ERROR_GEN_FAILURE), GetLastError());
}

TEST_F(WinceSystem, ProcessorInformation)
{
    PROCESSOR_INFO info;
    DWORD nReturned = 0;
    ASSERT_TRUE(QueryProcessor(&info, &nReturned));
    EXPECT_EQ(576u, nReturned);
    EXPECT_EQ(0, wcscmp(u"SA1110", info.szProcessorName));

    WinceTest::SetProcessorName(WINCE_PROCESSOR_PXA250);
    ASSERT_TRUE(QueryProcessor(&info, &nReturned));
    EXPECT_EQ(0, wcscmp(u"PXA250", info.szProcessorName));

    // One byte less than the 576 the query returns, so the exact limit is tested.
    EXPECT_FALSE(KernelIoControl(IOCTL_PROCESSOR_INFORMATION, nullptr, 0, &info, 575, &nReturned));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());

    WinceTest::FailCall(WinceTest::Call::KernelIoControl, ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(QueryProcessor(&info, &nReturned));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NOT_SUPPORTED), GetLastError());
}

TEST_F(WinceSystem, PlatformTypeAndOemInfo)
{
    WCHAR text[64];
    ASSERT_TRUE(SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof(text), text, 0));
    EXPECT_EQ(0, wcscmp(u"PocketPC", text));
    ASSERT_TRUE(SystemParametersInfo(SPI_GETOEMINFO, sizeof(text), text, 0));
    EXPECT_NE(0u, wcslen(text));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETPLATFORMTYPE, 4, text, 0)); // too small

    // The error is tied to the OEM query alone: the platform type, read through the same function,
    // still has to succeed.
    WinceTest::FailCall(WinceTest::Call::SpiGetOemInfo, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(SystemParametersInfo(SPI_GETPLATFORMTYPE, sizeof(text), text, 0));
    EXPECT_FALSE(SystemParametersInfo(SPI_GETOEMINFO, sizeof(text), text, 0));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

TEST_F(WinceSystem, MessageBoxesAndBeepsAreRecorded)
{
    EXPECT_TRUE(MessageBeep(0x40));
    EXPECT_EQ(IDOK, MessageBox(nullptr, u"Could not load ceddk.dll!", u"ZOR Driver", MB_OK | MB_ICONERROR));
    EXPECT_TRUE(MessageBeep(0x10));

    auto boxes = WinceTest::MessageBoxes();
    // An assertion, because the lines below index boxes[0].
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(MB_OK | MB_ICONERROR, boxes[0].uFlags);
    // MB_OK is zero, so only the icon bits remain in the flags.
    EXPECT_EQ(0x10u, boxes[0].uFlags);
    EXPECT_EQ(u"ZOR Driver", boxes[0].caption);
    EXPECT_EQ(u"Could not load ceddk.dll!", boxes[0].text);
    EXPECT_EQ((std::vector<UINT>{0x40, 0x10}), WinceTest::MessageBeeps());
    WinceTest::ClearMessageRecords();
    EXPECT_TRUE(WinceTest::MessageBoxes().empty());
}

TEST_F(WinceSystem, SystemInfoDescribesOneArmProcessor)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    EXPECT_EQ(PROCESSOR_ARCHITECTURE_ARM, info.wProcessorArchitecture);
    EXPECT_EQ(4096u, info.dwPageSize);
    EXPECT_EQ(1u, info.dwNumberOfProcessors);
}

/*
 * Exercises the Windows CE file calls on a host directory: each test gets a fresh temporary
 * directory as the CE root, and a path such as \ZorDbg.log becomes a host file below it. Device
 * names such as ZOR1: go to the router registered for their prefix, here a recorder that keeps the
 * last name, control code and closed context. Error codes are read straight after the call that
 * sets them, before another call can replace them. The last test takes the root from the
 * environment instead.
 */
#include <windows.h>
#include <wince_devices.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace
{
class WinceFile : public WinceKernelTest
{
protected:
    void SetUp() override
    {
        WinceKernelTest::SetUp();
        // mkdtemp writes the generated name over the six X's, so this must be a writable array and
        // not a pointer to a literal.
        char dir[] = "/tmp/wince-root-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(dir));
        m_root = dir;
        WinceTest::SetCeRoot(m_root.c_str());
    }
    void TearDown() override
    {
        std::string command = "rm -rf '" + m_root + "'";
        // Not an ASSERT, which would return here and skip the base's tear-down.
        EXPECT_EQ(0, system(command.c_str()));
        WinceKernelTest::TearDown();
    }
    // Host path without a trailing slash; the tests append "/name" to it.
    std::string m_root;
};

// A device router that records what reaches it.
struct RecordingRouter : WinceDeviceRouter
{
    DWORD Open(LPCWSTR pszName, DWORD, DWORD) override
    {
        m_name = pszName;
        // The context that later calls on the handle bring back; the test recognises it by this
        // value.
        return 66;
    }
    BOOL Close(DWORD dwContext) override
    {
        m_dwClosed = dwContext;
        return TRUE;
    }
    BOOL IoControl(DWORD dwContext, DWORD dwCode, PBYTE, DWORD, PBYTE pOut, DWORD nOut,
                   PDWORD pnReturned) override
    {
        m_dwCode = dwCode;
        // The context is answered only when there is room for its 4 bytes; otherwise *pnReturned
        // stays as it was.
        if (pOut != nullptr && nOut >= 4)
        {
            memcpy(pOut, &dwContext, 4);
            *pnReturned = 4;
        }
        return TRUE;
    }
    // For Read and Seek, -1 means failure: the test expects ReadFile to return FALSE and
    // SetFilePointer to return INVALID_SET_FILE_POINTER.
    DWORD Read(DWORD, LPVOID, DWORD) override { return static_cast<DWORD>(-1); }
    DWORD Write(DWORD, LPCVOID, DWORD nCount) override { return nCount; }
    DWORD Seek(DWORD, LONG, DWORD) override { return static_cast<DWORD>(-1); }

    std::u16string m_name;
    DWORD m_dwCode = 0;
    // Zero stands for "not closed yet", which works because Open hands out 66.
    DWORD m_dwClosed = 0;
};
} // namespace

TEST_F(WinceFile, WrittenTextReadsBackThroughTheRootMapping)
{
    HANDLE hFile =
        CreateFile(u"\\ZorDbg.log", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    DWORD nWritten = 0;
    ASSERT_TRUE(WriteFile(hFile, "Started\r\n", 9, &nWritten, nullptr));
    EXPECT_EQ(9u, nWritten);
    EXPECT_TRUE(FlushFileBuffers(hFile));
    EXPECT_TRUE(CloseHandle(hFile));
    EXPECT_EQ(m_root + "/ZorDbg.log", WinceTest::HostPath(u"\\ZorDbg.log"));
    EXPECT_EQ("Started\r\n", WinceTest::ReadFileText(u"\\ZorDbg.log"));

    hFile = CreateFile(u"\\ZorDbg.log", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    // Moving to the end returns the old size, 9, so "Stopped" is appended and the file grows to 9
    // + 7 = 16 bytes.
    EXPECT_EQ(9u, SetFilePointer(hFile, 0, nullptr, FILE_END));
    ASSERT_TRUE(WriteFile(hFile, "Stopped", 7, &nWritten, nullptr));
    EXPECT_EQ(2u, SetFilePointer(hFile, 2, nullptr, FILE_BEGIN));
    // One byte more than is read, and zeroed, so the text is terminated for the string comparison.
    // Offset 2 of "Started" gives "art".
    char text[4] = {};
    DWORD nRead = 0;
    ASSERT_TRUE(ReadFile(hFile, text, 3, &nRead, nullptr));
    EXPECT_EQ(3u, nRead);
    EXPECT_STREQ("art", text);
    EXPECT_EQ(16u, GetFileSize(hFile, nullptr));
    CloseHandle(hFile);

    // Mode "w" empties the file first; otherwise the tail of the 16 old bytes would follow
    // "replaced".
    FILE* pStream = _wfopen(u"\\ZorDbg.log", u"wt");
    ASSERT_NE(nullptr, pStream);
    fputs("replaced", pStream);
    fclose(pStream);
    EXPECT_EQ("replaced", WinceTest::ReadFileText(u"\\ZorDbg.log"));

    EXPECT_TRUE(DeleteFile(u"\\ZorDbg.log"));
    EXPECT_FALSE(DeleteFile(u"\\ZorDbg.log"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST_F(WinceFile, DispositionsAndMissingPaths)
{
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"\\none.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    // A missing directory on the way gives ERROR_PATH_NOT_FOUND, while a missing file in an
    // existing directory gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"\\no\\dir.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());

    ASSERT_TRUE(CreateDirectory(u"\\Temp", nullptr));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(u"\\Temp"));
    HANDLE hFile = CreateFile(u"\\Temp\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hFile);
    CloseHandle(hFile);
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"\\Temp\\a.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
    // OPEN_ALWAYS opens the existing file and still sets ERROR_ALREADY_EXISTS, so the code is
    // checked before CloseHandle.
    hFile = CreateFile(u"\\Temp\\a.txt", GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    CloseHandle(hFile);
}

TEST_F(WinceFile, DeviceNamesWithoutARouterAreNotFound)
{
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"ZOR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

    HANDLE hFile = CreateFile(u"\\plain.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD nReturned = 0;
    // A plain file's handle takes no control codes.
    EXPECT_FALSE(DeviceIoControl(hFile, 0x2221CC, nullptr, 0, nullptr, 0, &nReturned, nullptr));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
    CloseHandle(hFile);
}

TEST_F(WinceFile, DeviceNamesReachTheRegisteredRouter)
{
    RecordingRouter router;
    ASSERT_TRUE(WinceRegisterDeviceRouter(u"ZOR", &router));
    // Registered as "ZOR" but opened as "zor1:": the prefix matches without regard to case, and
    // the router receives the name as the caller spelled it.
    HANDLE hDevice =
        CreateFile(u"zor1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, hDevice);
    EXPECT_EQ(u"zor1:", router.m_name);

    DWORD dwOut = 0;
    DWORD nReturned = 0;
    EXPECT_TRUE(DeviceIoControl(hDevice, 0x2221CC, nullptr, 0, &dwOut, sizeof(dwOut), &nReturned, nullptr));
    EXPECT_EQ(0x2221CCu, router.m_dwCode);
    // The 66 from Open has travelled through the handle into IoControl and back out.
    EXPECT_EQ(66u, dwOut);
    EXPECT_EQ(4u, nReturned);
    DWORD nWritten = 0;
    EXPECT_TRUE(WriteFile(hDevice, "ab", 2, &nWritten, nullptr));
    EXPECT_EQ(2u, nWritten);
    char buffer[2];
    DWORD nRead = 0;
    EXPECT_FALSE(ReadFile(hDevice, buffer, 2, &nRead, nullptr));
    EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(hDevice, 0, nullptr, FILE_BEGIN));

    EXPECT_EQ(0u, router.m_dwClosed);
    EXPECT_TRUE(CloseHandle(hDevice));
    EXPECT_EQ(66u, router.m_dwClosed);
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"ABC1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // A null router ends the registration. The router is a local object, so it must not stay
    // registered after the test returns.
    ASSERT_TRUE(WinceRegisterDeviceRouter(u"ZOR", nullptr));
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFile(u"ZOR1:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
}

// Programs run side by side (tests in parallel) each get a root of their own when the
// configured root names the process id.
TEST_F(WinceFile, ConfiguredRootCanNameTheProcessId)
{
    // Drops the root set in SetUp, so that HostPath falls back to the environment variable.
    WinceTest::SetCeRoot(nullptr);
    const char* pszSaved = getenv("ZOR_CE_ROOT");
    // Copied, because the setenv below may invalidate the pointer from getenv.
    const std::string saved = pszSaved != nullptr ? pszSaved : "";
    ASSERT_EQ(0, setenv("ZOR_CE_ROOT", (m_root + "/run-%p").c_str(), 1));
    const std::string expected =
        m_root + "/run-" + std::to_string(static_cast<long>(getpid())) + "/ZorDbg.log";
    EXPECT_EQ(expected, WinceTest::HostPath(u"\\ZorDbg.log"));
    // An unset variable is unset again, not left as an empty string. The check above is an EXPECT,
    // so this restoring runs even when it fails.
    if (pszSaved != nullptr)
    {
        setenv("ZOR_CE_ROOT", saved.c_str(), 1);
    }
    else
    {
        unsetenv("ZOR_CE_ROOT");
    }
}

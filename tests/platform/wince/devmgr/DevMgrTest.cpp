// The device manager stand-in: starting a driver from its registry key, routing the file calls
// on its device name to its entries, power events and the stop; with a driver of recording
// entries and with the real driver library.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <devmgr.h>
#include <wince_test.h>

namespace
{

// Starts drivers through the device manager and checks which of their entries run, with which
// contexts and in what order. Most tests hand over kEntries, whose functions append a line to
// g_calls and return fixed answers; others load a library named in the registry. Init's answer
// becomes the device context, which Open, Deinit and the power entries receive, while Open's
// answer is the context passed to the file calls. The two constants differ so that a mix-up shows
// in the recorded text.
constexpr DWORD kDeviceContext = 0x5150;
constexpr DWORD kOpenContext = 0x0E0E;

std::vector<std::string> g_calls;
std::u16string g_initKey;
// Init's answer, which a test may set to 0 to refuse the start; SetUp puts the default back.
DWORD g_nInitAnswer = kDeviceContext;

// Upper-case hexadecimal without leading zeros, so kOpenContext 0x0E0E is recorded as "E0E".
std::string Hex(DWORD n)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%X", static_cast<unsigned>(n));
    return sz;
}

DWORD Init(DWORD dwContext)
{
    // The DWORD argument carries the address of a key path, so it is widened back to a pointer and
    // the text is copied at once. This relies on the address fitting in 32 bits.
    g_initKey = reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(dwContext));
    g_calls.push_back("init");
    return g_nInitAnswer;
}
BOOL Deinit(DWORD h)
{
    g_calls.push_back("deinit " + Hex(h));
    return TRUE;
}
DWORD Open(DWORD h, DWORD a, DWORD s)
{
    g_calls.push_back("open " + Hex(h) + " " + Hex(a) + " " + Hex(s));
    return kOpenContext;
}
BOOL Close(DWORD h)
{
    g_calls.push_back("close " + Hex(h));
    return TRUE;
}
DWORD Read(DWORD h, LPVOID, DWORD n)
{
    g_calls.push_back("read " + Hex(h) + " " + Hex(n));
    // One less than asked for, so the count that ReadFile reports must come from this entry and
    // not from the request.
    return n - 1;
}
DWORD Write(DWORD h, LPCVOID, DWORD n)
{
    g_calls.push_back("write " + Hex(h) + " " + Hex(n));
    return n;
}
DWORD Seek(DWORD h, LONG d, DWORD t)
{
    g_calls.push_back("seek " + Hex(h) + " " + Hex(d) + " " + Hex(t));
    // A position unrelated to the distance asked for, so SetFilePointer can match it only by
    // passing the entry's answer on.
    return 9;
}
BOOL IoControl(DWORD h, DWORD c, PBYTE, DWORD nIn, PBYTE, DWORD nOut, PDWORD pn)
{
    g_calls.push_back("ioctl " + Hex(h) + " " + Hex(c) + " " + Hex(nIn) + " " + Hex(nOut));
    *pn = 3;
    return TRUE;
}
void PowerUp(DWORD h)
{
    g_calls.push_back("up " + Hex(h));
}
void PowerDown(DWORD h)
{
    g_calls.push_back("down " + Hex(h));
}

// The order follows the fields of DevMgrStreamEntries. Entries with the same signature, such as
// PowerUp and PowerDown, could be swapped without the compiler noticing.
const DevMgrStreamEntries kEntries = {Init,  Deinit, Open,      Close,   Read,
                                      Write, Seek,   IoControl, PowerUp, PowerDown};

// Reads a text value under HKEY_LOCAL_MACHINE and answers a marker instead of failing: "(no key)"
// and "(no value)" let a test tell a missing key from a missing value.
std::u16string ReadText(const WCHAR* pszKey, const WCHAR* pszValue)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, pszKey, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return u"(no key)";
    }
    WCHAR szText[64] = {};
    // One character is held back, so the zeroed array stays terminated even when the value fills
    // the rest.
    DWORD cb = sizeof(szText) - sizeof(WCHAR);
    DWORD dwType = 0;
    const LONG nResult =
        RegQueryValueEx(hKey, pszValue, nullptr, &dwType, reinterpret_cast<BYTE*>(szText), &cb);
    RegCloseKey(hKey);
    return nResult == ERROR_SUCCESS ? std::u16string(szText) : u"(no value)";
}

class DevMgrTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::SetMessageBoxQuiet(true);
        // These globals outlive a test, so calls and answers left by the previous one are dropped
        // here.
        g_calls.clear();
        g_initKey.clear();
        g_nInitAnswer = kDeviceContext;
        // One key per outcome: Rec has an index but no "Dll", so it starts only with entries
        // handed over; Zor names the driver library; NoEntries names a library that lacks the
        // entries; NoDll names a file that does not exist.
        ASSERT_TRUE(WinceTest::LoadRegistryFromString("[HKEY_LOCAL_MACHINE\\Drivers\\Test\\Rec]\n"
                                                      "\"Prefix\"=\"REC\"\n"
                                                      "\"Index\"=dword:00000002\n"
                                                      "[HKEY_LOCAL_MACHINE\\Drivers\\Test\\Zor]\n"
                                                      "\"Prefix\"=\"ZOR\"\n"
                                                      "\"Dll\"=\"ZorDrv.dll\"\n"
                                                      "[HKEY_LOCAL_MACHINE\\Drivers\\Test\\NoEntries]\n"
                                                      "\"Prefix\"=\"ZOR\"\n"
                                                      "\"Dll\"=\"wincetestmod.dll\"\n"
                                                      "[HKEY_LOCAL_MACHINE\\Drivers\\Test\\NoDll]\n"
                                                      "\"Prefix\"=\"ZOR\"\n"
                                                      "\"Dll\"=\"Missing.dll\"\n"));
    }

    void TearDown() override
    {
        // Stops a driver that a test left running, also after a failed assertion, before the rest
        // is reset.
        DevMgrStop();
        WinceTest::ResetAll();
    }
};

TEST_F(DevMgrTest, FileCallsOnTheDeviceNameReachTheEntries)
{
    ASSERT_TRUE(DevMgrStartWithEntries(u"Drivers\\Test\\Rec", &kEntries));
    EXPECT_EQ(kDeviceContext, DevMgrDeviceContext());
    // Copied into a string of its own, because the path is used again after DevMgrStop to show
    // that the key is gone.
    const std::u16string activeKey = DevMgrActiveKey();
    EXPECT_EQ(activeKey, g_initKey);
    EXPECT_EQ(u"Drivers\\Test\\Rec", ReadText(activeKey.c_str(), u"Key"));
    EXPECT_EQ(u"REC2:", ReadText(activeKey.c_str(), u"Name"));

    // Near misses of "REC2:": another index, no colon, an extra digit, another prefix. None may
    // reach Open, so the expected calls hold a single "open".
    for (const WCHAR* pszOther : {u"REC1:", u"REC2", u"REC22:", u"XYZ2:"})
    {
        EXPECT_EQ(INVALID_HANDLE_VALUE,
                  CreateFileW(pszOther, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
    }
    // Lower case on purpose: device names match without regard to case.
    HANDLE h = CreateFileW(u"rec2:", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    BYTE buffer[8] = {};
    DWORD n = 0;
    EXPECT_TRUE(DeviceIoControl(h, 0x2221B8, buffer, 4, buffer, 8, &n, nullptr));
    EXPECT_EQ(3u, n);
    EXPECT_TRUE(ReadFile(h, buffer, 5, &n, nullptr));
    EXPECT_EQ(4u, n);
    EXPECT_TRUE(WriteFile(h, buffer, 6, &n, nullptr));
    EXPECT_EQ(6u, n);
    EXPECT_EQ(9u, SetFilePointer(h, 12, nullptr, FILE_BEGIN));
    // The power entries get the device context 5150 although a file is open with context E0E.
    DevMgrPowerDown();
    DevMgrPowerUp();
    // Closed before the stop, which is why "close" comes ahead of "deinit" in the expected calls.
    EXPECT_TRUE(CloseHandle(h));
    DevMgrStop();
    EXPECT_EQ(0u, DevMgrDeviceContext());
    EXPECT_EQ(u"(no key)", ReadText(activeKey.c_str(), u"Key"));
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(u"REC2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));

    // The open line reads device context, access and share mode: 80000000 is GENERIC_READ and 1 is
    // FILE_SHARE_READ. In the seek line, C is the distance 12 and 0 is FILE_BEGIN.
    const std::vector<std::string> expected = {"init",
                                               "open 5150 80000000 1",
                                               "ioctl E0E 2221B8 4 8",
                                               "read E0E 5",
                                               "write E0E 6",
                                               "seek E0E C 0",
                                               "down 5150",
                                               "up 5150",
                                               "close E0E",
                                               "deinit 5150"};
    EXPECT_EQ(expected, g_calls);
}

TEST_F(DevMgrTest, ADriverWhoseInitAnswersZeroIsNotStarted)
{
    g_nInitAnswer = 0;
    EXPECT_FALSE(DevMgrStartWithEntries(u"Drivers\\Test\\Rec", &kEntries));
    EXPECT_EQ(0u, DevMgrDeviceContext());
    EXPECT_EQ(INVALID_HANDLE_VALUE,
              CreateFileW(u"REC2:", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    // No "deinit" follows: a driver whose Init refused has nothing to take down.
    const std::vector<std::string> expected = {"init"};
    EXPECT_EQ(expected, g_calls);
}

TEST_F(DevMgrTest, OneDriverAtATimeAndOnlyACompleteOne)
{
    DevMgrStreamEntries partial = kEntries;
    // A single missing entry is enough to refuse the table. Neither this start nor the one from an
    // absent key gets as far as Init, so the only "init" recorded is that of the start that
    // succeeds.
    partial.pfnSeek = nullptr;
    EXPECT_FALSE(DevMgrStartWithEntries(u"Drivers\\Test\\Rec", &partial));
    EXPECT_FALSE(DevMgrStartWithEntries(u"Drivers\\Test\\Missing", &kEntries));
    ASSERT_TRUE(DevMgrStartWithEntries(u"Drivers\\Test\\Rec", &kEntries));
    EXPECT_FALSE(DevMgrStartWithEntries(u"Drivers\\Test\\Rec", &kEntries));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
    const std::vector<std::string> expected = {"init"};
    EXPECT_EQ(expected, g_calls);
}

TEST_F(DevMgrTest, ALibraryWithoutTheEntriesOrWithoutAFileIsNotStarted)
{
    // The library loads but lacks the entries, hence ERROR_PROC_NOT_FOUND; the next key fails
    // earlier, as its file is missing.
    EXPECT_FALSE(DevMgrStart(u"Drivers\\Test\\NoEntries"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_FALSE(DevMgrStart(u"Drivers\\Test\\NoDll"));
    EXPECT_FALSE(DevMgrStart(u"Drivers\\Test\\Rec")); // no "Dll" value
    EXPECT_EQ(0u, DevMgrDeviceContext());
}

TEST_F(DevMgrTest, TheDriverLibraryStartsAndStopsThroughItsEntries)
{
    ASSERT_TRUE(DevMgrStart(u"Drivers\\Test\\Zor"));
    EXPECT_EQ(66u, DevMgrDeviceContext());
    HMODULE hDriver = LoadLibrary(u"ZorDrv.dll");
    ASSERT_NE(nullptr, hDriver);
    EXPECT_NE(nullptr, GetProcAddress(hDriver, u"DetectQNT1E1"));
    // These two names must not be found among the library's exports, while the detection entry
    // above must be.
    EXPECT_EQ(nullptr, GetProcAddress(hDriver, u"LoadZorDriver"));
    EXPECT_EQ(nullptr, GetProcAddress(hDriver, u"VdDriverEntry"));
    // Gives back the reference LoadLibrary took, so the test's own hold on the library is gone
    // before the driver is stopped.
    FreeLibrary(hDriver);
    DevMgrStop();
    EXPECT_EQ(0u, DevMgrDeviceContext());
    // Compared after the stop, so the beeps of start and stop both count, with their order and
    // repeats.
    const std::vector<UINT> beeps = {0x40, 0x40, 0x10, 0x10};
    EXPECT_EQ(beeps, WinceTest::MessageBeeps());
}

} // namespace

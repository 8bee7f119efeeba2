#include <windows.h>

#include "tests/platform/wince/WinceKernelFixture.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

namespace
{
class WinceRegistry : public WinceKernelTest
{
};

// The second key lies three levels below the first, and the levels between have no section of
// their own. The values cover the string, dword and hex forms.
const char kSeed[] = "; driver key\n"
                     "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA]\n"
                     "\"Dll\"=\"ZorDrv.dll\"\n"
                     "\"Prefix\"=\"ZOR\"\n"
                     "\n"
                     "[HKEY_LOCAL_MACHINE\\Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-"
                     "PCMCIA\\Parameters\\BoardInterConnect\\0]\n"
                     "\"HwyTimeSlots\"=dword:0000001a\n"
                     "\"Blob\"=hex:01,02,ff\n";

const WCHAR kDriverKey[] = u"Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA";

// Opens the key, reads one dword and closes the key again. *plResult gets the open's error if that
// failed, otherwise the query's. The return value is 0 after a failed open, so only *plResult
// tells a missing key from a stored 0.
DWORD ReadDword(HKEY hRoot, const WCHAR* pszKey, const WCHAR* pszName, LONG* plResult)
{
    HKEY hKey = nullptr;
    *plResult = RegOpenKeyEx(hRoot, pszKey, 0, KEY_READ, &hKey);
    if (*plResult != ERROR_SUCCESS)
    {
        return 0;
    }
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD cb = sizeof(dwValue);
    *plResult = RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb);
    // The close is checked on its own, so that it does not overwrite the query's error in
    // *plResult.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    return dwValue;
}
} // namespace

TEST_F(WinceRegistry, SeededFromTextReadsBackWithoutCase)
{
    ASSERT_TRUE(WinceTest::LoadRegistryFromString(kSeed));
    LONG lResult = 0;
    // Key path and value name both differ in case from the seed. The seed's dword digits are
    // hexadecimal, so 0000001a reads back as 0x1A.
    EXPECT_EQ(
        0x1Au,
        ReadDword(HKEY_LOCAL_MACHINE,
                  u"drivers\\pcmcia\\PELLAM_CORVANET_INC.-BRAK-2-PCMCIA\\Parameters\\BoardInterConnect\\0",
                  u"hwytimeslots", &lResult));
    EXPECT_EQ(ERROR_SUCCESS, lResult);

    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &hKey));
    EXPECT_EQ(1u, WinceTest::OpenKeyCount());
    DWORD dwType = 0;
    DWORD cb = 0;
    // Without a buffer the call reports only type and size: ten characters and the NUL make 11
    // units of 2 bytes, 22 in all.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, u"Dll", nullptr, &dwType, nullptr, &cb)); // size query
    EXPECT_EQ(REG_SZ, dwType);
    EXPECT_EQ(sizeof(u"ZorDrv.dll"), cb);
    WCHAR text[4];
    // cb carries the buffer's size in and the value's size out, so it is set anew before each
    // read. Here 8 bytes are too few for 22; the call fails but still reports the 22 a caller
    // would need.
    cb = sizeof(text);
    EXPECT_EQ(ERROR_MORE_DATA,
              RegQueryValueEx(hKey, u"Dll", nullptr, &dwType, reinterpret_cast<BYTE*>(text), &cb));
    EXPECT_EQ(sizeof(u"ZorDrv.dll"), cb);
    WCHAR full[32];
    cb = sizeof(full);
    EXPECT_EQ(ERROR_SUCCESS,
              RegQueryValueEx(hKey, u"Dll", nullptr, &dwType, reinterpret_cast<BYTE*>(full), &cb));
    EXPECT_EQ(0, wcscmp(u"ZorDrv.dll", full));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegQueryValueEx(hKey, u"Missing", nullptr, &dwType, nullptr, &cb));
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());
}

TEST_F(WinceRegistry, BinaryValueAndMissingKey)
{
    ASSERT_TRUE(WinceTest::LoadRegistryFromString(kSeed));
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE,
                                          u"Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA\\Parameters\\"
                                          u"BoardInterConnect\\0",
                                          0, KEY_READ, &hKey));
    BYTE blob[8] = {};
    DWORD cb = sizeof(blob);
    DWORD dwType = 0;
    // cb goes in as 8, the room in blob, and comes out as 3 for the seed's bytes 01, 02 and ff.
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, u"Blob", nullptr, &dwType, blob, &cb));
    EXPECT_EQ(REG_BINARY, dwType);
    EXPECT_EQ(3u, cb);
    EXPECT_EQ(0xFF, blob[2]);
    RegCloseKey(hKey);

    LONG lResult = 0;
    // The seed has key 0 but no sibling 1. The returned 0 says nothing here, so only the error is
    // checked.
    ReadDword(HKEY_LOCAL_MACHINE,
              u"Drivers\\PCMCIA\\Pellam_Corvanet_Inc.-Brak-2-PCMCIA\\Parameters\\BoardInterConnect\\1",
              u"HwyTimeSlots", &lResult);
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, lResult);
    EXPECT_EQ(0u, WinceTest::OpenKeyCount()); // a failed open leaves nothing open
}

TEST_F(WinceRegistry, SeededFromTheFileNamedInTheEnvironment)
{
    // mkstemp writes the real name over the six X's, so this has to be a writable array.
    char path[] = "/tmp/wince-registry-XXXXXX";
    int nFd = mkstemp(path);
    ASSERT_GE(nFd, 0);
    // sizeof counts the literal's closing NUL, which does not belong in the file.
    ASSERT_EQ(static_cast<ssize_t>(sizeof(kSeed) - 1), write(nFd, kSeed, sizeof(kSeed) - 1));
    close(nFd);
    setenv("ZOR_REGISTRY_FILE", path, 1);
    WinceTest::ResetRegistry(); // read again at the next use

    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &hKey));
    RegCloseKey(hKey);

    // Variable and file go before the reset, so the next open finds no seed and the key is gone.
    // It also keeps the seed out of later tests in this process.
    unsetenv("ZOR_REGISTRY_FILE");
    unlink(path);
    WinceTest::ResetRegistry();
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &hKey));
}

TEST_F(WinceRegistry, MalformedSeedLinesAreRefused)
{
    // Each text has a single fault, and the faulty values follow a valid key line so that only the
    // value can be refused. In the last one, g is no hexadecimal digit.
    const char* const lines[] = {
        "\"Value\"=dword:1\n",                              // before any key
        "[HKEY_NOWHERE\\Key]\n",                            // unknown root
        "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=dword:123456789\n", // more than 32 bits
        "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=\"open\n",          // no closing quote
        "[HKEY_LOCAL_MACHINE\\K]\n\"V\"=hex:1g\n",
    };
    for (const char* pszText : lines)
    {
        EXPECT_FALSE(WinceTest::LoadRegistryFromString(pszText)) << pszText;
    }
}

TEST_F(WinceRegistry, CreateSetDeleteAndEnumerate)
{
    HKEY hKey = nullptr;
    DWORD dwDisposition = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Zor\\Setup", 0, nullptr, 0,
                                            KEY_ALL_ACCESS, nullptr, &hKey, &dwDisposition));
    EXPECT_EQ(REG_CREATED_NEW_KEY, dwDisposition);
    DWORD dwValue = 7;
    EXPECT_EQ(ERROR_SUCCESS,
              RegSetValueEx(hKey, u"Count", 0, REG_DWORD, reinterpret_cast<BYTE*>(&dwValue), 4));
    HKEY hAgain = nullptr;
    // Another spelling in case finds the same key. Each handle counts as an open key, so the one
    // key now counts twice.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_LOCAL_MACHINE, u"SOFTWARE\\zor\\setup", 0, nullptr, 0,
                                            KEY_ALL_ACCESS, nullptr, &hAgain, &dwDisposition));
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, dwDisposition);
    EXPECT_EQ(2u, WinceTest::OpenKeyCount());

    HKEY hZor = nullptr;
    // No call created this key by itself; opening it shows that creating Setup made the keys above
    // it too.
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_LOCAL_MACHINE, u"Software\\Zor", 0, KEY_READ, &hZor));
    WCHAR name[16];
    DWORD cch = 16;
    EXPECT_EQ(ERROR_SUCCESS, RegEnumKeyEx(hZor, 0, name, &cch, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(0, wcscmp(u"Setup", name));
    // The call overwrites cch with the name's length, so the room is set again before each use.
    cch = 16;
    EXPECT_EQ(ERROR_NO_MORE_ITEMS, RegEnumKeyEx(hZor, 1, name, &cch, nullptr, nullptr, nullptr, nullptr));

    EXPECT_EQ(ERROR_SUCCESS, RegDeleteValue(hKey, u"count"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteValue(hKey, u"count"));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKey(hZor, u"Setup"));
    DWORD cb = 4;
    // hAgain was opened before the delete and is still a valid handle, so the answer is that its
    // key is gone, not that the handle is bad. Such handles still have to be closed, as the loop
    // below does.
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueEx(hAgain, u"Count", nullptr, nullptr, nullptr, &cb));

    for (HKEY h : {hKey, hAgain, hZor})
    {
        EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(h));
    }
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(hKey));
}

TEST_F(WinceRegistry, InjectedOpenFailure)
{
    ASSERT_TRUE(WinceTest::LoadRegistryFromString(kSeed));
    WinceTest::FailCall(WinceTest::Call::RegOpenKeyEx, ERROR_ACCESS_DENIED);
    // A value other than null lets the check below show that a failed open clears the handle.
    HKEY hKey = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(ERROR_ACCESS_DENIED, RegOpenKeyEx(HKEY_LOCAL_MACHINE, kDriverKey, 0, KEY_READ, &hKey));
    EXPECT_EQ(nullptr, hKey);
    EXPECT_EQ(0u, WinceTest::OpenKeyCount());
}

// Registry reads as the installer library relies on them: the stored bytes as they are, sizes
// in and out, names without regard to case.
#include <windows.h>

#include "tests/platform/desktop/DesktopStandInTest.h"

#include <string>

namespace
{
// ReadDefault opens the same key spelled in other case, so its reads succeed only while key names
// are matched without regard to case.
const char kKey[] = "SOFTWARE\\Vendor\\Product";

class DesktopRegistry : public DesktopStandInTest
{
protected:
    // Reads the key's default value into a buffer of nRoom bytes filled with 'x'.
    LSTATUS ReadDefault(DWORD nRoom, DWORD* pnSize, DWORD* pdwType, std::string* pBuffer)
    {
        HKEY hKey = nullptr;
        LSTATUS nStatus = RegOpenKeyExA(HKEY_LOCAL_MACHINE, "software\\VENDOR\\product", 0, KEY_READ, &hKey);
        if (nStatus != ERROR_SUCCESS)
        {
            // A failed open leaves all the outputs as the caller set them.
            return nStatus;
        }
        // The filler shows the caller which bytes the query wrote. *pnSize goes in as the room and
        // comes back as the value's size.
        pBuffer->assign(nRoom, 'x');
        *pnSize = nRoom;
        // The null value name asks for the key's default value, the one the test stores under the
        // name "".
        nStatus = RegQueryValueExA(hKey, nullptr, nullptr, pdwType, reinterpret_cast<LPBYTE>(&(*pBuffer)[0]),
                                   pnSize);
        // Closed before the status is returned, so a failed query leaves no open key behind
        // either.
        EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(hKey));
        return nStatus;
    }
};
} // namespace

TEST_F(DesktopRegistry, ATextValueComesBackWithTheBytesItWasStoredWith)
{
    struct Case
    {
        const char* pszWhat;
        std::string stored;
        DWORD nRoom;
        LSTATUS nStatus;
        DWORD nSize;       // answered size
        std::string front; // the buffer's first nSize bytes (success only)
    };
    // The text is 8 characters long. The explicit length of 9 keeps the NUL inside the
    // std::string, so 9 stored bytes against a room of 8 answer ERROR_MORE_DATA with the needed
    // size, 9.
    const Case cases[] = {
        {"with its NUL", std::string("C:\\a.exe\0", 9), 16, ERROR_SUCCESS, 9, std::string("C:\\a.exe\0", 9)},
        {"without a NUL, none added", "C:\\a.exe", 16, ERROR_SUCCESS, 8, "C:\\a.exe"},
        {"exactly the buffer", "C:\\a.exe", 8, ERROR_SUCCESS, 8, "C:\\a.exe"},
        {"one byte too many", std::string("C:\\a.exe\0", 9), 8, ERROR_MORE_DATA, 9, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        DesktopTest::SetRegistryValue(HKEY_LOCAL_MACHINE, kKey, "", REG_SZ, c.stored);
        DWORD nSize = 0;
        DWORD dwType = REG_NONE;
        std::string buffer;
        EXPECT_EQ(c.nStatus, ReadDefault(c.nRoom, &nSize, &dwType, &buffer));
        EXPECT_EQ(c.nSize, nSize);
        // The type is expected even when the data does not fit.
        EXPECT_EQ(static_cast<DWORD>(REG_SZ), dwType);
        if (c.nStatus == ERROR_SUCCESS)
        {
            // Must stop the test here: with nSize above nRoom the unsigned subtraction below would
            // wrap.
            ASSERT_LE(nSize, c.nRoom);
            EXPECT_EQ(c.front, buffer.substr(0, nSize));
            EXPECT_EQ(std::string(c.nRoom - nSize, 'x'), buffer.substr(nSize)); // the rest untouched
        }
        EXPECT_EQ(0u, DesktopTest::OpenKeyCount());
    }
}

TEST_F(DesktopRegistry, MissingKeysAndValues)
{
    HKEY hKey = nullptr;
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &hKey));

    DesktopTest::CreateRegistryKey(HKEY_LOCAL_MACHINE, kKey);
    DWORD nSize = 0;
    DWORD dwType = REG_NONE;
    std::string buffer;
    // The key now exists, so the same error comes from the query and no longer from the open.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, ReadDefault(16, &nSize, &dwType, &buffer));
    EXPECT_EQ(0u, DesktopTest::OpenKeyCount());
}

// The installer's property read: the buffer's size in characters goes in, the value's length
// comes out.
#include <msiquery.h>

#include "tests/platform/desktop/DesktopStandInTest.h"

#include <string>

namespace
{
class DesktopInstaller : public DesktopStandInTest
{
};
} // namespace

TEST_F(DesktopInstaller, PropertyReadSizesInAndOut)
{
    struct Case
    {
        const char* pszWhat;
        const char* pszValue; // null: the property is not set
        DWORD nRoom;
        UINT nStatus;
        DWORD nLength;
        const char* pszRead;
    };
    // The value has 7 characters. Room for 8 takes it whole; room for 7 keeps 6 and a NUL, yet the
    // length reported is still 7.
    const Case cases[] = {
        {"fits with its NUL", "C:\\Zor\\", 8, ERROR_SUCCESS, 7, "C:\\Zor\\"},
        {"no place for the NUL", "C:\\Zor\\", 7, ERROR_MORE_DATA, 7, "C:\\Zor"},
        {"not set: empty", nullptr, 8, ERROR_SUCCESS, 0, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        // The last row expects no value although earlier rows set one, so it relies on a new
        // session starting without it.
        MSIHANDLE hInstall = DesktopTest::OpenInstallSession();
        if (c.pszValue != nullptr)
        {
            DesktopTest::SetProperty(hInstall, "TARGETDIR", c.pszValue);
        }
        std::string buffer(16, 'x');
        // The call overwrites the size, so it works on a copy and c.nRoom stays usable for the
        // tail check.
        DWORD nSize = c.nRoom;
        EXPECT_EQ(c.nStatus, MsiGetPropertyA(hInstall, "TARGETDIR", &buffer[0], &nSize));
        EXPECT_EQ(c.nLength, nSize);
        EXPECT_STREQ(c.pszRead, buffer.c_str());
        EXPECT_EQ(std::string(16 - c.nRoom, 'x'), buffer.substr(c.nRoom)); // nothing past the given size
    }
}

TEST_F(DesktopInstaller, AHandleThatNamesNoSessionIsRefused)
{
    MSIHANDLE hInstall = DesktopTest::OpenInstallSession();
    DesktopTest::SetProperty(hInstall, "TARGETDIR", "C:\\Zor\\");
    CHAR szValue[16] = "untouched";
    DWORD nSize = sizeof(szValue);
    EXPECT_EQ(static_cast<UINT>(ERROR_INVALID_HANDLE),
              MsiGetPropertyA(hInstall + 1, "TARGETDIR", szValue, &nSize));
    EXPECT_STREQ("untouched", szValue);
}

// The actions start the application manager on their package description.
#include "tests/setup/ZorSetupFixture.h"

using namespace ZorSetupWorld;

namespace
{
class ZorSetupLaunch : public ZorSetupFixture
{
protected:
    // The one start of a successful action: the registered program, the parameters, the default
    // window state, and nothing else in the execute record.
    static void ExpectOneStart(const std::string& program, const std::string& parameters)
    {
        std::vector<DesktopTest::ShellLaunchRecord> launches = DesktopTest::ShellLaunches();
        // The assertion guards the access to the first record below. It leaves only this helper,
        // so the calling test goes on with its next checks.
        ASSERT_EQ(1u, launches.size());
        const DesktopTest::ShellLaunchRecord& launch = launches[0];
        // In a 32-bit build SHELLEXECUTEINFO has fifteen fields of 4 bytes, which makes 60 bytes.
        EXPECT_EQ(60u, launch.cbSize);
        EXPECT_EQ(program, launch.file);
        EXPECT_EQ(parameters, launch.parameters);
        EXPECT_EQ(SW_SHOWDEFAULT, launch.nShow);
        EXPECT_EQ(0u, launch.fMask);
        EXPECT_EQ(nullptr, launch.hwnd);
        EXPECT_FALSE(launch.bVerb);
        EXPECT_FALSE(launch.bDirectory);
        EXPECT_TRUE(launch.bOtherFieldsZero);
    }
};
} // namespace

TEST_F(ZorSetupLaunch, BothActionsHandTheirPackageToTheApplicationManager)
{
    const std::string longDir = "C:\\" + std::string(MAX_PATH - 1 - 4, 'd') + "\\"; // 259 characters
    struct Case
    {
        const char* pszWhat;
        bool bDriver;
        std::string dir;
        std::string parameters;
    };
    // The directory and the file name are joined as they stand, so a directory without its final
    // backslash gives ZorZorDrv.ini. The longest directory gives 259 characters, 12 for
    // ZorDemos.ini and 2 quotes, 273 in all: the parameters may be longer than MAX_PATH although
    // the directory may not.
    const Case cases[] = {
        {"driver", true, kTargetDir, "\"C:\\Program Files\\Zor\\ZorDrv.ini\""},
        {"driver, no final backslash", true, "C:\\Program Files\\Zor",
         "\"C:\\Program Files\\ZorZorDrv.ini\""},
        {"samples", false, kTargetDir, "\"C:\\Program Files\\Zor\\ZorDemos.ini\""},
        {"samples, longest directory", false, longDir, "\"" + longDir + "ZorDemos.ini\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        NewInstall();
        RegisterAppManager();
        SetTargetDir(m_hInstall, c.dir);
        EXPECT_EQ(ZOR_SETUP_OK, (c.bDriver ? m_pfnDriver : m_pfnDemos)(m_hInstall));
        ExpectOneStart(kAppManagerPath, c.parameters);
        EXPECT_TRUE(DesktopTest::MessageBoxes().empty());
        EXPECT_EQ(0u, DesktopTest::OpenKeyCount());
    }
}

TEST_F(ZorSetupLaunch, TheRegisteredPathIsTextThatEndsWithinItsBuffer)
{
    struct Case
    {
        const char* pszWhat;
        std::string stored;
        INT nResult;
        std::string program; // started on success
    };
    const std::string path = kAppManagerPath;
    // The tail takes 13 characters and the drive 2, so 259 characters need 244 of padding.
    const std::string longest = PathOfLength(MAX_PATH - 1);
    const std::string tooLong = PathOfLength(MAX_PATH);
    // Built by count, because a string made from the literal "\0" would end at its first character
    // and be empty.
    const std::string nul(1, '\0');
    // The limit is 260 characters with the NUL. 259 characters fit whether or not the NUL is
    // stored, while 260 fail in both forms: without a NUL they fill the buffer, and with one they
    // need 261 places.
    const Case cases[] = {
        {"text with its NUL", path + nul, ZOR_SETUP_OK, path},
        {"text stored without NUL", path, ZOR_SETUP_OK, path},
        {"259 characters without NUL", longest, ZOR_SETUP_OK, longest},
        {"259 characters and NUL fill the buffer", longest + nul, ZOR_SETUP_OK, longest},
        {"260 characters without NUL leave no place for one", tooLong, ZOR_SETUP_E_APP_MANAGER_PATH, ""},
        {"260 characters and NUL exceed the buffer", tooLong + nul, ZOR_SETUP_E_APP_MANAGER_PATH, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        NewInstall();
        // The value is stored directly and not through RegisterAppManager, so that each case
        // decides whether a NUL is part of the data.
        DesktopTest::SetRegistryValue(HKEY_LOCAL_MACHINE, kAppManagerKey, "", REG_SZ, c.stored);
        SetTargetDir(m_hInstall, kTargetDir);
        EXPECT_EQ(c.nResult, m_pfnDriver(m_hInstall));
        // A refused path must also leave nothing started, which the failure check covers together
        // with the box and the open keys.
        if (c.nResult == ZOR_SETUP_OK)
        {
            ExpectOneStart(c.program, "\"C:\\Program Files\\Zor\\ZorDrv.ini\"");
            EXPECT_TRUE(DesktopTest::MessageBoxes().empty());
            EXPECT_EQ(0u, DesktopTest::OpenKeyCount());
        }
        else
        {
            ExpectFailureSeen("Unable to find Application Manager for PocketPC Applications.");
        }
    }
}

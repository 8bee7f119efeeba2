// Every failure of an action shows its one message box and answers its code.
#include "tests/setup/ZorSetupFixture.h"

using namespace ZorSetupWorld;

namespace
{
class ZorSetupFailure : public ZorSetupFixture
{
};

// Two different codes share this text: a missing key and a key without a usable path look the same
// to the user, so the tests tell them apart by the code the action answers.
const char kNotFoundText[] = "Unable to find Application Manager for PocketPC Applications.";
const char kTargetDirText[] = "Error retrieving MSI TARGETPATH, unable to continue.";
const char kNotStartedText[] = "Unable to Launch Application Manager for PocketPC Applications";
} // namespace

TEST_F(ZorSetupFailure, EachFailureShowsItsTextAndAnswersItsCode)
{
    struct Case
    {
        const char* pszWhat;
        // A plain function pointer is enough because the lambdas capture nothing; the session
        // therefore comes in as a parameter and not through the fixture.
        void (*pfnArrange)(MSIHANDLE hInstall);
        INT nResult;
        const char* pszText;
    };
    const Case cases[] = {
        {"application manager not registered", [](MSIHANDLE hInstall) { SetTargetDir(hInstall, kTargetDir); },
         ZOR_SETUP_E_NO_APP_MANAGER, kNotFoundText},
        {"its path unreadable: registered without a path",
         [](MSIHANDLE hInstall)
         {
             // The key is created without a default value, so opening it succeeds and the failure
             // comes one step later, with the code for the path.
             DesktopTest::CreateRegistryKey(HKEY_LOCAL_MACHINE, kAppManagerKey);
             SetTargetDir(hInstall, kTargetDir);
         },
         ZOR_SETUP_E_APP_MANAGER_PATH, kNotFoundText},
        {"target directory unreadable",
         [](MSIHANDLE)
         {
             // The application manager is registered so that the action gets past that lookup and
             // the property call is what fails.
             RegisterAppManager();
             DesktopTest::FailCall(DesktopTest::Call::MsiGetProperty, ERROR_INVALID_HANDLE);
         },
         ZOR_SETUP_E_TARGET_DIR, kTargetDirText},
        {"application manager not started",
         [](MSIHANDLE hInstall)
         {
             RegisterAppManager();
             SetTargetDir(hInstall, kTargetDir);
             DesktopTest::FailCall(DesktopTest::Call::ShellExecuteEx, ERROR_FILE_NOT_FOUND);
         },
         ZOR_SETUP_E_LAUNCH, kNotStartedText},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        NewInstall();
        c.pfnArrange(m_hInstall);
        EXPECT_EQ(c.nResult, m_pfnDriver(m_hInstall));
        ExpectFailureSeen(c.pszText);
    }
}

TEST_F(ZorSetupFailure, TheAppPathsKeyOrItsValueRefusedByTheRegistry)
{
    struct Case
    {
        const char* pszWhat;
        DesktopTest::Call call;
        INT nResult;
    };
    // The key and its value are both present here, so the refusal alone decides the result. These
    // cases run the samples action, while the table in the test above runs the driver action.
    const Case cases[] = {
        {"key refused", DesktopTest::Call::RegOpenKeyEx, ZOR_SETUP_E_NO_APP_MANAGER},
        {"value refused", DesktopTest::Call::RegQueryValueEx, ZOR_SETUP_E_APP_MANAGER_PATH},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        NewInstall();
        RegisterAppManager();
        SetTargetDir(m_hInstall, kTargetDir);
        DesktopTest::FailCall(c.call, ERROR_ACCESS_DENIED);
        EXPECT_EQ(c.nResult, m_pfnDemos(m_hInstall));
        ExpectFailureSeen(kNotFoundText);
    }
}

TEST_F(ZorSetupFailure, TargetDirectoriesThatCannotBeRead)
{
    struct Case
    {
        const char* pszWhat;
        std::string dir;
        MSIHANDLE nSessionOffset; // 1: the action runs in a session that does not exist
    };
    // The long directory has 3 + 256 + 1 = 260 characters, which is MAX_PATH, so a buffer of that
    // size has no place left for the NUL. One character less is accepted, as the launch tests
    // show.
    const Case cases[] = {
        {"a quote would end the quoted parameter", "C:\\Zor\"s files\\", 0},
        {"260 characters do not fit", "C:\\" + std::string(MAX_PATH - 4, 'd') + "\\", 0},
        {"no such session", kTargetDir, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszWhat);
        NewInstall();
        RegisterAppManager();
        SetTargetDir(m_hInstall, c.dir);
        // The directory is set on the real session, and the offset then makes the action ask for
        // it under another handle.
        EXPECT_EQ(ZOR_SETUP_E_TARGET_DIR, m_pfnDriver(m_hInstall + c.nSessionOffset));
        ExpectFailureSeen(kTargetDirText);
    }
}

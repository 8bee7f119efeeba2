// The installer library as the Windows Installer uses it: loaded by name (its entry hears the
// process attach), its two actions looked up by name and called with an install session.
#pragma once

#include <desktop_test.h>
#include <windows.h>

#include "setup/ZorSetup.h"
#include "tests/platform/desktop/DesktopStandInTest.h"

#include <string>

namespace ZorSetupWorld
{
const char kAppManagerKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAPPMGR.EXE";
const char kAppManagerPath[] = "C:\\Program Files\\Microsoft ActiveSync\\CEAPPMGR.EXE";
const char kTargetDir[] = "C:\\Program Files\\Zor\\";

// The application manager registered with its path as the desktop's tools store it.
inline void RegisterAppManager()
{
    DesktopTest::SetRegistryText(HKEY_LOCAL_MACHINE, kAppManagerKey, "", kAppManagerPath);
}

inline void SetTargetDir(MSIHANDLE hInstall, const std::string& dir)
{
    DesktopTest::SetProperty(hInstall, "TARGETDIR", dir);
}

// A path of exactly nLength characters that ends in the program's name.
inline std::string PathOfLength(size_t nLength)
{
    const std::string tail = "\\CEAPPMGR.EXE";
    return "C:" + std::string(nLength - 2 - tail.size(), 'p') + tail;
}
} // namespace ZorSetupWorld

class ZorSetupFixture : public DesktopStandInTest
{
protected:
    void SetUp() override
    {
        DesktopStandInTest::SetUp();
        m_hSetup = LoadLibraryA("ZorSetup.dll");
        ASSERT_NE(nullptr, m_hSetup) << "error " << GetLastError();
        m_pfnDriver = reinterpret_cast<ZorSetupAction>(GetProcAddress(m_hSetup, "ZorDrvWinCESetup"));
        m_pfnDemos = reinterpret_cast<ZorSetupAction>(GetProcAddress(m_hSetup, "ZorDemoWinCESetup"));
        ASSERT_NE(nullptr, m_pfnDriver);
        ASSERT_NE(nullptr, m_pfnDemos);
        NewInstall();
    }

    void TearDown() override
    {
        if (m_hSetup != nullptr)
        {
            EXPECT_TRUE(FreeLibrary(m_hSetup));
        }
        DesktopStandInTest::TearDown();
    }

    // Back to an empty desktop with a new install session (the library stays loaded).
    void NewInstall()
    {
        DesktopTest::ResetAll();
        DesktopTest::SetMessageBoxQuiet(true);
        m_hInstall = DesktopTest::OpenInstallSession();
    }

    // What a failed action leaves: one box (no owner, a single OK button, the caption "Error"),
    // nothing started, no registry key left open.
    static void ExpectFailureSeen(const char* pszText)
    {
        std::vector<DesktopTest::MessageBoxRecord> boxes = DesktopTest::MessageBoxes();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(nullptr, boxes[0].hOwner);
        EXPECT_EQ(static_cast<UINT>(MB_OK), boxes[0].uType);
        EXPECT_EQ("Error", boxes[0].caption);
        EXPECT_EQ(pszText, boxes[0].text);
        EXPECT_TRUE(DesktopTest::ShellLaunches().empty());
        EXPECT_EQ(0u, DesktopTest::OpenKeyCount());
    }

    HMODULE m_hSetup = nullptr;
    ZorSetupAction m_pfnDriver = nullptr;
    ZorSetupAction m_pfnDemos = nullptr;
    MSIHANDLE m_hInstall = 0;
};

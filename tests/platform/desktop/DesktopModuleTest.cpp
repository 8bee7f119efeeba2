// A library's entry gets its instance handle on load, and string lookups go through that handle.
#include <windows.h>
#include <string.h>

#include "tests/platform/desktop/DesktopStandInTest.h"

#include <string>

namespace
{
// Loads a small probe library and checks the module calls against it: attach notification, export
// lookup, string resources and load failures. The fixture holds one load for the length of a test,
// and the probe's own exports report what its entry was told.
typedef HINSTANCE (*AttachedInstanceFn)();
typedef int (*AttachCountFn)();

class DesktopModule : public DesktopStandInTest
{
protected:
    void SetUp() override
    {
        DesktopStandInTest::SetUp();
        // Loaded here with a directory and an upper-case extension; the tests use the bare
        // lower-case name and expect the same module.
        m_hProbe = LoadLibraryA("C:\\Setup\\desktopprobe.DLL");
        ASSERT_NE(nullptr, m_hProbe);
    }
    void TearDown() override
    {
        // Gives back the load from SetUp while the base fixture is still up, so the base is torn
        // down last.
        EXPECT_TRUE(FreeLibrary(m_hProbe));
        DesktopStandInTest::TearDown();
    }

    template <typename Fn> Fn Export(const char* pszName)
    {
        // Gives null for a name the library does not export, so callers check the pointer before
        // calling through it.
        return reinterpret_cast<Fn>(GetProcAddress(m_hProbe, pszName));
    }

    HMODULE m_hProbe = nullptr;
};
} // namespace

TEST_F(DesktopModule, EntryHearsProcessAttachOnceWithTheModulesHandle)
{
    AttachedInstanceFn pfnInstance = Export<AttachedInstanceFn>("ProbeAttachedInstance");
    AttachCountFn pfnCount = Export<AttachCountFn>("ProbeAttachCount");
    ASSERT_NE(nullptr, pfnInstance);
    ASSERT_NE(nullptr, pfnCount);
    EXPECT_EQ(m_hProbe, pfnInstance());
    EXPECT_EQ(1, pfnCount());

    // A second load of a loaded library is the same module; its entry is not told again.
    HMODULE hAgain = LoadLibraryA("desktopprobe.dll");
    EXPECT_EQ(m_hProbe, hAgain);
    EXPECT_EQ(1, pfnCount());
    // Balances the second load; the one from SetUp remains for TearDown to release.
    EXPECT_TRUE(FreeLibrary(hAgain));

    EXPECT_EQ(nullptr, GetProcAddress(m_hProbe, "ProbeDllMain")); // the entry is no export
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
}

TEST_F(DesktopModule, StringsAreFoundOnlyThroughTheModulesHandle)
{
    CHAR szText[64] = "untouched";
    // The count returned is the 16 characters of the text, without the NUL.
    EXPECT_EQ(16, LoadStringA(m_hProbe, 7, szText, sizeof(szText)));
    EXPECT_STREQ("Probe text seven", szText);

    // The buffer is refilled so that the last check can show that both failed lookups left it
    // alone.
    strcpy(szText, "untouched");
    EXPECT_EQ(0, LoadStringA(nullptr, 7, szText, sizeof(szText)));
    EXPECT_EQ(0, LoadStringA(m_hProbe, 8, szText, sizeof(szText)));
    EXPECT_STREQ("untouched", szText);
}

TEST_F(DesktopModule, AShortBufferGetsTheTextCutAndEnded)
{
    CHAR szText[8];
    memset(szText, 'x', sizeof(szText));
    // A size of 5 leaves room for 4 characters and the NUL at index 4, so index 5 is the first
    // byte that must keep its 'x'.
    EXPECT_EQ(4, LoadStringA(m_hProbe, 7, szText, 5));
    EXPECT_STREQ("Prob", szText);
    EXPECT_EQ('x', szText[5]); // nothing written past the given size
}

TEST_F(DesktopModule, LibrariesThatAreNotThereOrMadeToFail)
{
    EXPECT_EQ(nullptr, LoadLibraryA("NoSuchLibrary.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    // The forced failure wins even though the fixture already has this library loaded, and the
    // chosen code becomes the last error.
    DesktopTest::FailCall(DesktopTest::Call::LoadLibrary, ERROR_ACCESS_DENIED);
    EXPECT_EQ(nullptr, LoadLibraryA("desktopprobe.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
}

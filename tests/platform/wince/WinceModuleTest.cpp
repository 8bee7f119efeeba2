#include <windows.h>

#include "tests/platform/wince/WinceKernelFixture.h"

namespace
{
class WinceModule : public WinceKernelTest
{
};

typedef int (*TwiceFn)(int);
} // namespace

TEST_F(WinceModule, LoadsATestLibraryByItsDeviceName)
{
    for (const WCHAR* pszName : {u"wincetestmod.dll", u"wincetestmod", u"\\Windows\\wincetestmod.DLL"})
    {
        HMODULE hModule = LoadLibrary(pszName);
        ASSERT_NE(nullptr, hModule) << WinceTest::ToUtf8(pszName);
        TwiceFn pfnTwice = reinterpret_cast<TwiceFn>(GetProcAddress(hModule, u"WinceTestModuleTwice"));
        ASSERT_NE(nullptr, pfnTwice);
        EXPECT_EQ(42, pfnTwice(21));
        EXPECT_EQ(nullptr, GetProcAddress(hModule, u"NoSuchExport"));
        EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
        EXPECT_TRUE(FreeLibrary(hModule));
    }
}

TEST_F(WinceModule, MissingModulesAndExports)
{
    EXPECT_EQ(nullptr, LoadLibrary(u"nosuchmodule.dll"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

    WinceTest::SetModuleMissing(u"wincetestmod.dll", true);
    EXPECT_EQ(nullptr, LoadLibrary(u"WinceTestMod.dll"));
    WinceTest::SetModuleMissing(u"wincetestmod.dll", false);

    WinceTest::SetExportMissing(u"wincetestmod", "WinceTestModuleTwice", true);
    HMODULE hModule = LoadLibrary(u"wincetestmod.dll");
    ASSERT_NE(nullptr, hModule);
    EXPECT_EQ(nullptr, GetProcAddress(hModule, u"WinceTestModuleTwice"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_TRUE(FreeLibrary(hModule));
    EXPECT_FALSE(FreeLibrary(hModule));
}

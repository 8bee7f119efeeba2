#include <windows.h>

#include <string>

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
    // The plain name, the name without its extension and a device path in another case must all
    // reach one library.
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

    // The library still loads here and only the lookup fails, so the error names a procedure and
    // not a module. The mark is set by the name without its extension but must hold for the load
    // with it.
    WinceTest::SetExportMissing(u"wincetestmod", "WinceTestModuleTwice", true);
    HMODULE hModule = LoadLibrary(u"wincetestmod.dll");
    ASSERT_NE(nullptr, hModule);
    EXPECT_EQ(nullptr, GetProcAddress(hModule, u"WinceTestModuleTwice"));
    EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
    EXPECT_TRUE(FreeLibrary(hModule));
    // The single load was given back one line above, so no reference is left to free.
    EXPECT_FALSE(FreeLibrary(hModule));
}

namespace
{
// Turns each UTF-16 unit into one char, which is exact for ASCII text.
std::string Narrow(const WCHAR* pwText)
{
    std::string text;
    for (; *pwText != 0; ++pwText)
        text += static_cast<char>(*pwText);
    return text;
}
} // namespace

// The linker defines this symbol at the start of the program's image. Only its address is used, as
// the program's instance handle.
extern "C" char __executable_start;

// The program's path for NULL and for its instance; a short buffer gets the path's start and a NUL.
TEST_F(WinceModule, TheProgramsFileName)
{
    WCHAR awPath[256] = {};
    const DWORD nUnits = GetModuleFileNameW(nullptr, awPath, 256);
    const std::string path = Narrow(awPath);
    ASSERT_EQ(path.size(), nUnits);
    EXPECT_EQ('/', path.front());
    EXPECT_NE(std::string::npos, path.rfind("/WinceKernelTests")) << path;

    WCHAR awByInstance[256] = {};
    EXPECT_EQ(nUnits, GetModuleFileNameW(reinterpret_cast<HMODULE>(&__executable_start), awByInstance, 256));
    EXPECT_EQ(path, Narrow(awByInstance));

    // Five units hold four characters and the NUL, so the call answers 4. The x in the last unit
    // shows that the NUL is really written.
    WCHAR awShort[5] = {u'x', u'x', u'x', u'x', u'x'};
    EXPECT_EQ(4u, GetModuleFileNameW(nullptr, awShort, 5));
    EXPECT_EQ(path.substr(0, 4), Narrow(awShort));
    EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
}

// An address that starts no loaded object is no module.
TEST_F(WinceModule, NoFileNameForAnUnknownModule)
{
    WCHAR awPath[16] = {u'x'};
    // One byte past the start is still inside the program, but no image begins there. The x put in
    // first shows that the failed call empties the buffer.
    EXPECT_EQ(0u, GetModuleFileNameW(reinterpret_cast<HMODULE>(&__executable_start + 1), awPath, 16));
    EXPECT_EQ(0, awPath[0]);
    EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());
}

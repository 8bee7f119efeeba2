// Test controls of the desktop stand-in: registry seeding, install sessions, recorders and
// injected failures. Not part of the desktop's interface; only tests include it.
#pragma once

#include <msi.h>
#include <windows.h>

#include <string>
#include <vector>

namespace DesktopTest
{
#define ZOR_DESKTOP_TEST_API __attribute__((visibility("default")))

// Puts every switch below back to its default: empty registry, no sessions, empty recorders,
// no faults. Modules stay loaded.
ZOR_DESKTOP_TEST_API void ResetAll();

// ---- Registry ----
// Creates the key (and the keys above it) under a predefined root and stores the value's bytes
// as given; an empty name is the key's unnamed (default) value.
ZOR_DESKTOP_TEST_API void SetRegistryValue(HKEY hRoot, const char* pszPath, const char* pszName, DWORD dwType,
                                           const std::string& bytes);
// A text value stored with its NUL, as the desktop's own tools store it.
ZOR_DESKTOP_TEST_API void SetRegistryText(HKEY hRoot, const char* pszPath, const char* pszName,
                                          const std::string& text);
// Creates the key with no values.
ZOR_DESKTOP_TEST_API void CreateRegistryKey(HKEY hRoot, const char* pszPath);
// Key handles open now (predefined roots not counted).
ZOR_DESKTOP_TEST_API DWORD OpenKeyCount();

// ---- Install sessions ----
// A new session of the installer; its handle answers the property read.
ZOR_DESKTOP_TEST_API MSIHANDLE OpenInstallSession();
ZOR_DESKTOP_TEST_API void SetProperty(MSIHANDLE hInstall, const char* pszName, const std::string& value);

// ---- Message boxes ----
struct MessageBoxRecord
{
    HWND hOwner;
    UINT uType;
    std::string caption;
    std::string text;
};
ZOR_DESKTOP_TEST_API std::vector<MessageBoxRecord> MessageBoxes();
ZOR_DESKTOP_TEST_API void SetMessageBoxQuiet(bool bQuiet); // true: do not print to stderr

// ---- Programs started through the shell ----
// The execute record as it was handed over, its texts copied.
struct ShellLaunchRecord
{
    DWORD cbSize;
    ULONG fMask;
    HWND hwnd;
    bool bVerb; // lpVerb was given
    std::string verb;
    std::string file;
    std::string parameters;
    bool bDirectory; // lpDirectory was given
    std::string directory;
    int nShow;
    bool bOtherFieldsZero; // lpIDList, lpClass, hkeyClass, dwHotKey, hIcon and hProcess were 0
};
ZOR_DESKTOP_TEST_API std::vector<ShellLaunchRecord> ShellLaunches();

// ---- Injected failures ----
enum class Call
{
    LoadLibrary,
    RegOpenKeyEx,
    RegQueryValueEx,
    LoadString,
    MessageBox,
    MsiGetProperty,
    ShellExecuteEx
};
// The call fails (its failure result, dwError as the last error or the returned status) until
// the failures are cleared.
ZOR_DESKTOP_TEST_API void FailCall(Call call, DWORD dwError);
ZOR_DESKTOP_TEST_API void ClearFailures();
} // namespace DesktopTest

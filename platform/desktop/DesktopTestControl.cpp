// The test controls of desktop_test.h.
#include <desktop_test.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/DesktopMessageRecorder.h"
#include "platform/desktop/DesktopRegistryStore.h"
#include "platform/desktop/InstallSessions.h"
#include "platform/desktop/LaunchRecorder.h"

namespace DesktopTest
{
// Puts the recorders, registry, sessions and faults back to empty and lets boxes print again.
// Loaded modules are not touched, and handles of registry keys and sessions from before stop
// working.
void ResetAll()
{
    DesktopRegistryStore::Reset();
    InstallSessions::Reset();
    DesktopMessageRecorder::Instance().Boxes().Clear();
    DesktopMessageRecorder::Instance().SetQuiet(false);
    LaunchRecorder::Instance().Launches().Clear();
    DesktopFaultTable::Clear();
}

// A null name is turned into "", the unnamed value, because Store takes null to mean that no value
// is wanted.
void SetRegistryValue(HKEY hRoot, const char* pszPath, const char* pszName, DWORD dwType,
                      const std::string& bytes)
{
    DesktopRegistryStore::Store(hRoot, pszPath, pszName != nullptr ? pszName : "", dwType, bytes);
}

void SetRegistryText(HKEY hRoot, const char* pszPath, const char* pszName, const std::string& text)
{
    // The terminator is stored as part of the value, so "abc" takes 4 bytes.
    SetRegistryValue(hRoot, pszPath, pszName, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

// The null name makes Store create the key path without a value.
void CreateRegistryKey(HKEY hRoot, const char* pszPath)
{
    DesktopRegistryStore::Store(hRoot, pszPath, nullptr, REG_NONE, std::string());
}

DWORD OpenKeyCount()
{
    return DesktopRegistryStore::OpenKeyCount();
}

MSIHANDLE OpenInstallSession()
{
    return InstallSessions::Open();
}

void SetProperty(MSIHANDLE hInstall, const char* pszName, const std::string& value)
{
    // A handle that names no session changes nothing, and the caller is not told.
    InstallSessions::SetProperty(hInstall, pszName, value);
}

std::vector<MessageBoxRecord> MessageBoxes()
{
    return DesktopMessageRecorder::Instance().Boxes().All();
}

void SetMessageBoxQuiet(bool bQuiet)
{
    DesktopMessageRecorder::Instance().SetQuiet(bQuiet);
}

std::vector<ShellLaunchRecord> ShellLaunches()
{
    return LaunchRecorder::Instance().Launches().All();
}

// The call fails each time until ClearFailures or ResetAll, not just once.
void FailCall(Call call, DWORD dwError)
{
    DesktopFaultTable::Arm(call, dwError);
}

void ClearFailures()
{
    DesktopFaultTable::Clear();
}
} // namespace DesktopTest

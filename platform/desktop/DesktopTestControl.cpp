// The test controls of desktop_test.h.
#include <desktop_test.h>

#include "platform/desktop/FaultTable.h"
#include "platform/desktop/InstallSessions.h"
#include "platform/desktop/LaunchRecorder.h"
#include "platform/desktop/MessageRecorder.h"
#include "platform/desktop/RegistryStore.h"

namespace DesktopTest
{
void ResetAll()
{
    RegistryStore::Reset();
    InstallSessions::Reset();
    MessageRecorder::Instance().Boxes().Clear();
    MessageRecorder::Instance().SetQuiet(false);
    LaunchRecorder::Instance().Launches().Clear();
    FaultTable::Clear();
}

void SetRegistryValue(HKEY hRoot, const char* pszPath, const char* pszName, DWORD dwType, const std::string& bytes)
{
    RegistryStore::Store(hRoot, pszPath, pszName != nullptr ? pszName : "", dwType, bytes);
}

void SetRegistryText(HKEY hRoot, const char* pszPath, const char* pszName, const std::string& text)
{
    SetRegistryValue(hRoot, pszPath, pszName, REG_SZ, std::string(text.c_str(), text.size() + 1));
}

void CreateRegistryKey(HKEY hRoot, const char* pszPath)
{
    RegistryStore::Store(hRoot, pszPath, nullptr, REG_NONE, std::string());
}

DWORD OpenKeyCount()
{
    return RegistryStore::OpenKeyCount();
}

MSIHANDLE OpenInstallSession()
{
    return InstallSessions::Open();
}

void SetProperty(MSIHANDLE hInstall, const char* pszName, const std::string& value)
{
    InstallSessions::SetProperty(hInstall, pszName, value);
}

std::vector<MessageBoxRecord> MessageBoxes()
{
    return MessageRecorder::Instance().Boxes().All();
}

void SetMessageBoxQuiet(bool bQuiet)
{
    MessageRecorder::Instance().SetQuiet(bQuiet);
}

std::vector<ShellLaunchRecord> ShellLaunches()
{
    return LaunchRecorder::Instance().Launches().All();
}

void FailCall(Call call, DWORD dwError)
{
    FaultTable::Arm(call, dwError);
}

void ClearFailures()
{
    FaultTable::Clear();
}
} // namespace DesktopTest

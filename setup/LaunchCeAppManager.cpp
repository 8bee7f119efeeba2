#include "setup/LaunchCeAppManager.h"

#include <msiquery.h>
#include <shellapi.h>
#include <string.h>

#include "setup/AppManagerPath.h"
#include "setup/SetupModule.h"
#include "setup/ShowSetupError.h"
#include "setup/ZorSetupText.h"

namespace
{
const char kTargetDirProperty[] = "TARGETDIR";
const char kQuote = '"';

constexpr DWORD kTargetDirSize = MAX_PATH;
constexpr int kFileNameSize = MAX_PATH - 1;
// Two quotes around the longest directory and file name the buffers above hold, and the NUL.
constexpr size_t kParameterSize = 2 + (MAX_PATH - 1) + (MAX_PATH - 1) + 1;

// The execute record the application manager is started with, as the desktop's shell defines it.
static_assert(sizeof(SHELLEXECUTEINFOA) == 60, "execute record of the 32-bit desktop");

// Reads the target directory into pszDir (kTargetDirSize bytes). A quote in it would end the
// quoted parameter early, so such a directory counts as unreadable.
bool ReadTargetDir(MSIHANDLE hInstall, CHAR* pszDir)
{
    DWORD nSize = kTargetDirSize;
    if (MsiGetPropertyA(hInstall, kTargetDirProperty, pszDir, &nSize) != ERROR_SUCCESS)
    {
        return false;
    }
    pszDir[kTargetDirSize - 1] = 0;
    return strchr(pszDir, kQuote) == nullptr;
}

// Appends as much of pszPart as the buffer holds; the text stays ended with a NUL.
void Append(CHAR* pszText, size_t nSize, const CHAR* pszPart)
{
    size_t nUsed = strnlen(pszText, nSize - 1);
    size_t nPart = strnlen(pszPart, nSize - 1 - nUsed);
    memcpy(pszText + nUsed, pszPart, nPart);
    pszText[nUsed + nPart] = 0;
}

// "<directory><file name>" in quotes; the directory is taken as it is, so a file name follows
// its last character directly.
void BuildParameters(const CHAR* pszDir, const CHAR* pszFileName, CHAR* pszParameters)
{
    const CHAR szQuote[] = {kQuote, 0};
    pszParameters[0] = 0;
    Append(pszParameters, kParameterSize, szQuote);
    Append(pszParameters, kParameterSize, pszDir);
    Append(pszParameters, kParameterSize, pszFileName);
    Append(pszParameters, kParameterSize, szQuote);
}

// Starts the program with the parameters in its default window state; returns without
// waiting for it.
bool StartProgram(const CHAR* pszProgram, const CHAR* pszParameters)
{
    SHELLEXECUTEINFOA info;
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.lpFile = pszProgram;
    info.lpParameters = pszParameters;
    info.nShow = SW_SHOWDEFAULT;
    return ShellExecuteExA(&info) != FALSE;
}
} // namespace

ZorSetupResult LaunchCeAppManager(MSIHANDLE hInstall, UINT nPackageTextId)
{
    CHAR szAppManager[kAppManagerPathSize] = {};
    ZorSetupResult result = ReadAppManagerPath(szAppManager);
    if (result != ZOR_SETUP_OK)
    {
        return result;
    }
    CHAR szTargetDir[kTargetDirSize] = {};
    if (!ReadTargetDir(hInstall, szTargetDir))
    {
        ShowSetupError(IDS_TARGET_DIR_UNREADABLE);
        return ZOR_SETUP_E_TARGET_DIR;
    }
    CHAR szFileName[kFileNameSize] = {};
    LoadStringA(SetupInstance(), nPackageTextId, szFileName, kFileNameSize);

    CHAR szParameters[kParameterSize] = {};
    BuildParameters(szTargetDir, szFileName, szParameters);
    if (!StartProgram(szAppManager, szParameters))
    {
        ShowSetupError(IDS_APP_MANAGER_NOT_STARTED);
        return ZOR_SETUP_E_LAUNCH;
    }
    return ZOR_SETUP_OK;
}

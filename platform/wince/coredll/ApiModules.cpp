// LoadLibrary / GetProcAddress / FreeLibrary over the host's shared libraries, and the file a
// module was loaded from.
#include <windows.h>

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "platform/wince/coredll/ModuleTable.h"

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return ModuleTable::Load(lpLibFileName);
}

FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName)
{
    return ModuleTable::Find(hModule, lpProcName);
}

BOOL FreeLibrary(HMODULE hLibModule)
{
    return ModuleTable::Free(hLibModule) ? TRUE : FALSE;
}

BOOL DisableThreadLibraryCalls(HMODULE)
{
    return TRUE; // the host never calls a library per thread
}

namespace
{
// The host path of the object loaded at hModule: the program itself for NULL or for its instance
// (the program's first byte), the shared object's file otherwise.
bool ModulePath(HMODULE hModule, std::string* pPath)
{
    if (hModule != nullptr)
    {
        Dl_info info = {};
        struct link_map* pMap = nullptr;
        if (dladdr1(hModule, &info, reinterpret_cast<void**>(&pMap), RTLD_DL_LINKMAP) == 0 ||
            info.dli_fbase != static_cast<void*>(hModule) || pMap == nullptr)
        {
            return false;
        }
        if (pMap->l_name != nullptr && pMap->l_name[0] != '\0')
        {
            *pPath = pMap->l_name;
            return true;
        }
    }
    // The program's own link map has no name: the kernel knows its file.
    char szPath[PATH_MAX];
    const ssize_t nLength = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (nLength <= 0)
    {
        return false;
    }
    pPath->assign(szPath, static_cast<std::size_t>(nLength));
    return true;
}
} // namespace

DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize)
{
    std::string path;
    if (lpFilename == nullptr || nSize == 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (!ModulePath(hModule, &path))
    {
        lpFilename[0] = 0;
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // One unit per byte of the host path, as the rest of the stand-in widens host texts.
    DWORD nStored = 0;
    for (; nStored + 1 < nSize && nStored < path.size(); ++nStored)
    {
        lpFilename[nStored] = static_cast<WCHAR>(static_cast<unsigned char>(path[nStored]));
    }
    lpFilename[nStored] = 0;
    if (nStored < path.size())
    {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
    }
    return nStored;
}

/*
 * Maps Windows library names to host shared libraries and keeps one table entry per loaded handle,
 * with its own load count. Load opens the library, reads its image, enters it in the table and
 * then runs its entry; Free undoes this in reverse on the last release. The table is guarded by
 * one recursive lock. Failures of Load, Find and Free set the calling thread's last error, while
 * FindString leaves that to its caller.
 */
#include "platform/desktop/DesktopModuleTable.h"

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/ModuleImage.h"

#include <dlfcn.h>
#include <stdlib.h>
#include <strings.h>

#include <map>
#include <mutex>
#include <string>

#ifndef ZOR_LIB_DIR_DEFAULT
#define ZOR_LIB_DIR_DEFAULT "."
#endif

namespace
{
// The image holds plain addresses into the mapped library, so they are valid only while the
// library stays open.
struct LoadedModule
{
    ModuleImage m_image;
    DWORD m_nLoads = 0;
};

struct Modules
{
    // The loader's lock: held while an entry runs, which may itself load or look up strings.
    std::recursive_mutex m_lock;
    std::map<void*, LoadedModule> m_loaded; // by host handle; loading twice gives the same handle
};

Modules& TheModules()
{
    static Modules s_modules;
    return s_modules;
}

// "C:\Setup\ZorSetup.DLL" -> "ZorSetup".
std::string BaseName(const char* pszName)
{
    std::string name(pszName);
    size_t nSlash = name.find_last_of("\\/");
    if (nSlash != std::string::npos)
    {
        name.erase(0, nSlash + 1);
    }
    static const char kDllSuffix[] = ".dll";
    const size_t nSuffix = sizeof(kDllSuffix) - 1;
    // A name that is nothing but ".dll" is left whole, so the suffix is never cut down to an empty
    // name.
    if (name.size() > nSuffix && strcasecmp(name.c_str() + name.size() - nSuffix, kDllSuffix) == 0)
    {
        name.resize(name.size() - nSuffix);
    }
    return name;
}

// With ZOR_LIB_DIR set to "/opt/zor", "ZorSetup" becomes "/opt/zor/libZorSetup.so"; an empty
// variable counts as unset.
std::string HostPath(const std::string& baseName)
{
    const char* pszDir = getenv("ZOR_LIB_DIR");
    std::string dir = pszDir != nullptr && pszDir[0] != 0 ? pszDir : ZOR_LIB_DIR_DEFAULT;
    return dir + "/lib" + baseName + ".so";
}
} // namespace

HMODULE DesktopModuleTable::Load(LPCSTR pszName)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::LoadLibrary, &dwError))
    {
        SetLastError(dwError);
        return nullptr;
    }
    // A name that ends in a slash has an empty base name and is refused like null.
    if (pszName == nullptr || BaseName(pszName).empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(TheModules().m_lock);
    // RTLD_NOW makes unresolved functions fail here and not at their first call; RTLD_LOCAL keeps
    // the library's symbols from serving later loads.
    void* pHandle = dlopen(HostPath(BaseName(pszName)).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A repeated load only raises the count, say from 1 to 2, and the entry is not called again;
    // two calls of Free are then needed.
    auto it = TheModules().m_loaded.find(pHandle);
    if (it != TheModules().m_loaded.end())
    {
        ++it->second.m_nLoads;
        dlclose(pHandle); // the host counted this load too; the table keeps one
        return static_cast<HMODULE>(pHandle);
    }
    LoadedModule module;
    if (!module.m_image.Read(pHandle))
    {
        dlclose(pHandle);
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    module.m_nLoads = 1;
    HMODULE hModule = static_cast<HMODULE>(pHandle);
    // Known before the entry runs, so that the entry can look up its own strings.
    TheModules().m_loaded[pHandle] = module;
    DllEntryProc pfnEntry = module.m_image.Entry();
    // An entry that refuses the attach undoes the load: the table forgets the handle before the
    // host closes it, and no detach is sent.
    if (pfnEntry != nullptr && !pfnEntry(hModule, DLL_PROCESS_ATTACH, nullptr))
    {
        TheModules().m_loaded.erase(pHandle);
        dlclose(pHandle);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return hModule;
}

FARPROC DesktopModuleTable::Find(HMODULE hModule, LPCSTR pszExport)
{
    if (pszExport == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(TheModules().m_lock);
        // The handle must be known before dlsym sees it, since dlsym gives some special values,
        // such as null on glibc, a search of their own.
        if (TheModules().m_loaded.count(hModule) == 0)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
    }
    void* pSymbol = dlsym(hModule, pszExport);
    if (pSymbol == nullptr)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(pSymbol);
}

bool DesktopModuleTable::Free(HMODULE hModule)
{
    std::lock_guard<std::recursive_mutex> lock(TheModules().m_lock);
    auto it = TheModules().m_loaded.find(hModule);
    if (it == TheModules().m_loaded.end())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (--it->second.m_nLoads != 0)
    {
        return true;
    }
    // The detach runs while the module is still in the table, so the entry can still look up
    // strings. Closing comes last because the entry's code lives in the library.
    DllEntryProc pfnEntry = it->second.m_image.Entry();
    if (pfnEntry != nullptr)
    {
        pfnEntry(hModule, DLL_PROCESS_DETACH, nullptr);
    }
    TheModules().m_loaded.erase(it);
    dlclose(hModule);
    return true;
}

// The text lies in the library's own memory, so the pointer is good only until the module's last
// Free.
LPCSTR DesktopModuleTable::FindString(HMODULE hModule, UINT nId)
{
    std::lock_guard<std::recursive_mutex> lock(TheModules().m_lock);
    auto it = TheModules().m_loaded.find(hModule);
    return it != TheModules().m_loaded.end() ? it->second.m_image.FindString(nId) : nullptr;
}

/*
 * Maps device module names to host shared libraries and keeps a count of loads per host handle.
 * Load turns a name into a path, opens it with dlopen and enters the handle in the table; Find and
 * Free accept only handles found there. Faults set by tests are looked up by folded name before
 * the host loader is asked. One mutex guards the table, the faults and the directory override, and
 * it is not held across dlopen, dlsym or dlclose.
 */
#include "platform/wince/coredll/ModuleTable.h"

#include "platform/wince/coredll/TextConvert.h"

#include <dlfcn.h>
#include <map>
#include <mutex>
#include <set>
#include <stdlib.h>

#ifndef ZOR_LIB_DIR_DEFAULT
#define ZOR_LIB_DIR_DEFAULT "."
#endif

namespace
{
const char16_t kDllSuffix[] = u".dll";
constexpr size_t kDllSuffixLength = 4;

struct LoadedModule
{
    std::u16string m_key; // the name as faults know it
    // Loads not yet matched by a Free; the entry goes when this reaches zero.
    DWORD m_nLoads;
};

struct Modules
{
    std::mutex m_lock;
    std::map<void*, LoadedModule> m_loaded; // by host handle; loading twice gives the same handle
    std::set<std::u16string> m_missing;
    std::set<std::pair<std::u16string, std::string>> m_missingExports;
    std::string m_directory;
};

Modules& TheModules()
{
    static Modules s_modules;
    return s_modules;
}

// Drops folders and ".dll" and folds case, so "\Windows\ZorDrv.dll" and "zordrv" both give
// "zordrv" and meet the same fault.
std::u16string FaultKey(LPCWSTR pszName)
{
    return TextConvert::LowerAscii(ModuleTable::BaseName(pszName));
}

// The override wins, then a non-empty ZOR_LIB_DIR, then the build's default. Takes m_lock itself,
// so it must not be called with that lock held.
std::string Directory()
{
    {
        std::lock_guard<std::mutex> lock(TheModules().m_lock);
        if (!TheModules().m_directory.empty())
        {
            return TheModules().m_directory;
        }
    }
    const char* pszEnv = getenv("ZOR_LIB_DIR");
    return pszEnv != nullptr && pszEnv[0] != 0 ? pszEnv : ZOR_LIB_DIR_DEFAULT;
}
} // namespace

std::u16string ModuleTable::BaseName(LPCWSTR pszName)
{
    std::u16string name(pszName);
    size_t nSlash = name.find_last_of(u"\\/");
    if (nSlash != std::u16string::npos)
    {
        name = name.substr(nSlash + 1);
    }
    // The strict comparison leaves a name that is just ".dll" whole instead of reducing it to
    // nothing.
    if (name.size() > kDllSuffixLength &&
        TextConvert::LowerAscii(name.substr(name.size() - kDllSuffixLength)) == kDllSuffix)
    {
        name.resize(name.size() - kDllSuffixLength);
    }
    return name;
}

HMODULE ModuleTable::Load(LPCWSTR pszName)
{
    if (pszName == nullptr || BaseName(pszName).empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::u16string key = FaultKey(pszName);
    {
        std::lock_guard<std::mutex> lock(TheModules().m_lock);
        // Checked before dlopen, so a module marked missing fails here even when it is already
        // loaded.
        if (TheModules().m_missing.count(key) != 0)
        {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return nullptr;
        }
    }
    std::string path = Directory() + "/lib" + TextConvert::ToUtf8(BaseName(pszName)) + ".so";
    // Outside the lock: the library's constructors may call into the kernel.
    void* pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (pHandle == nullptr)
    {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    // A first load creates the entry with a count of zero; a repeated one finds the same handle
    // and raises its count.
    LoadedModule& module = TheModules().m_loaded[pHandle];
    module.m_key = key;
    ++module.m_nLoads;
    return static_cast<HMODULE>(pHandle);
}

FARPROC ModuleTable::Find(HMODULE hModule, LPCWSTR pszExport)
{
    // Ordinals (values below 0x10000) are not kept here.
    if (pszExport == nullptr || reinterpret_cast<uintptr_t>(pszExport) < 0x10000)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string exportName = TextConvert::ToUtf8(pszExport);
    {
        std::lock_guard<std::mutex> lock(TheModules().m_lock);
        auto it = TheModules().m_loaded.find(hModule);
        if (it == TheModules().m_loaded.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // Looked up with the key stored at load time, as the handle alone does not tell the
        // module's name.
        if (TheModules().m_missingExports.count({it->second.m_key, exportName}) != 0)
        {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
    }
    void* pSymbol = dlsym(hModule, exportName.c_str());
    if (pSymbol == nullptr)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(pSymbol);
}

bool ModuleTable::Free(HMODULE hModule)
{
    {
        std::lock_guard<std::mutex> lock(TheModules().m_lock);
        auto it = TheModules().m_loaded.find(hModule);
        if (it == TheModules().m_loaded.end())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return false;
        }
        // dlopen counts its own loads, so each successful Free is matched by one dlclose below,
        // while the entry goes only with the last: after two loads, the first Free leaves the
        // count at one.
        if (--it->second.m_nLoads == 0)
        {
            TheModules().m_loaded.erase(it);
        }
    }
    dlclose(hModule); // outside the lock: destructors may call into the kernel
    return true;
}

bool ModuleTable::IsLoaded(HMODULE hModule)
{
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    return TheModules().m_loaded.count(hModule) != 0;
}

void ModuleTable::SetMissing(LPCWSTR pszName, bool bMissing)
{
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    if (bMissing)
    {
        TheModules().m_missing.insert(FaultKey(pszName));
    }
    else
    {
        TheModules().m_missing.erase(FaultKey(pszName));
    }
}

void ModuleTable::SetExportMissing(LPCWSTR pszName, const char* pszExport, bool bMissing)
{
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    auto entry = std::make_pair(FaultKey(pszName), std::string(pszExport));
    if (bMissing)
    {
        TheModules().m_missingExports.insert(entry);
    }
    else
    {
        TheModules().m_missingExports.erase(entry);
    }
}

// Also drops the directory override, so later loads use ZOR_LIB_DIR or the default again.
void ModuleTable::ClearFaults()
{
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    TheModules().m_missing.clear();
    TheModules().m_missingExports.clear();
    TheModules().m_directory.clear();
}

void ModuleTable::SetDirectoryOverride(const char* pszHostDir)
{
    std::lock_guard<std::mutex> lock(TheModules().m_lock);
    TheModules().m_directory = pszHostDir != nullptr ? pszHostDir : "";
}

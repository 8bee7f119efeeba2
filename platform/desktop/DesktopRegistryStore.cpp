/*
 * Keeps an in-memory registry as two maps: key paths to their values, and open handles to key
 * paths. Store fills the first map; Open turns a parent and subkey into a path and hands out a
 * handle, which Query resolves back to the path to find a value. Key and value names are lowered
 * on the way in and on lookup, so both sides must go through Lower. One mutex guards both maps and
 * the handle counter.
 */
#include "platform/desktop/DesktopRegistryStore.h"

#include <ctype.h>

#include <map>
#include <mutex>

namespace
{
struct Value
{
    DWORD m_dwType;
    std::string m_bytes;
};

struct Registry
{
    std::mutex m_lock;
    // Key paths "<root>\<path>" in lower case; a key exists once it is in the map.
    std::map<std::string, std::map<std::string, Value>> m_keys;
    std::map<HKEY, std::string> m_open;
    ULONG_PTR m_nNextHandle = 0x1000;
};

Registry& TheRegistry()
{
    static Registry s_registry;
    return s_registry;
}

// Null becomes "", so a null value name means the same as the unnamed value.
std::string Lower(const char* psz)
{
    std::string text(psz != nullptr ? psz : "");
    for (char& ch : text)
    {
        // tolower is undefined for negative values, so bytes above 0x7F go through unsigned char
        // first.
        ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    }
    return text;
}

bool IsRoot(HKEY hKey)
{
    return hKey == HKEY_LOCAL_MACHINE; // the only root in use
}

// The number of the root's handle serves as the first part of each path.
std::string RootPath(HKEY hRoot)
{
    return std::to_string(reinterpret_cast<ULONG_PTR>(hRoot));
}

// The path of an open key or a root; false for a handle that names neither. Lock held.
bool PathOf(HKEY hKey, std::string* pPath)
{
    if (IsRoot(hKey))
    {
        *pPath = RootPath(hKey);
        return true;
    }
    auto it = TheRegistry().m_open.find(hKey);
    if (it == TheRegistry().m_open.end())
    {
        return false;
    }
    *pPath = it->second;
    return true;
}
} // namespace

LSTATUS DesktopRegistryStore::Open(HKEY hParent, LPCSTR pszSubKey, HKEY* phKey)
{
    if (phKey == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    Registry& registry = TheRegistry();
    // Taken before PathOf, which reads the open handles without locking; the mutex is not
    // recursive, so PathOf must not take it again.
    std::lock_guard<std::mutex> lock(registry.m_lock);
    std::string path;
    if (!PathOf(hParent, &path))
    {
        return ERROR_INVALID_HANDLE;
    }
    if (pszSubKey != nullptr && pszSubKey[0] != 0)
    {
        // A parent at "<root>\software" and the subkey "Zor" give "<root>\software\zor".
        path += "\\" + Lower(pszSubKey);
    }
    // A root given without a subkey opens even when nothing has been stored, as it needs no entry
    // in the key map.
    if (!IsRoot(hParent) || path != RootPath(hParent))
    {
        if (registry.m_keys.count(path) == 0)
        {
            return ERROR_FILE_NOT_FOUND;
        }
    }
    // Each open gets a new number, so two opens of one key are closed separately.
    HKEY hKey = reinterpret_cast<HKEY>(registry.m_nNextHandle++);
    registry.m_open[hKey] = path;
    *phKey = hKey;
    return ERROR_SUCCESS;
}

// Roots are never in the handle map, so closing one succeeds and changes nothing. Closing another
// handle twice gives ERROR_INVALID_HANDLE the second time.
LSTATUS DesktopRegistryStore::Close(HKEY hKey)
{
    if (IsRoot(hKey))
    {
        return ERROR_SUCCESS;
    }
    std::lock_guard<std::mutex> lock(TheRegistry().m_lock);
    return TheRegistry().m_open.erase(hKey) != 0 ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LSTATUS DesktopRegistryStore::Query(HKEY hKey, LPCSTR pszName, DWORD* pdwType, std::string* pBytes)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.m_lock);
    std::string path;
    if (!PathOf(hKey, &path))
    {
        return ERROR_INVALID_HANDLE;
    }
    auto key = registry.m_keys.find(path);
    if (key == registry.m_keys.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    auto value = key->second.find(Lower(pszName));
    if (value == key->second.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    *pdwType = value->second.m_dwType;
    *pBytes = value->second.m_bytes;
    return ERROR_SUCCESS;
}

void DesktopRegistryStore::Store(HKEY hRoot, const char* pszPath, const char* pszName, DWORD dwType,
                                 const std::string& bytes)
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.m_lock);
    const std::string subPath = Lower(pszPath);
    std::string path = RootPath(hRoot);
    size_t nStart = 0;
    // For "Software\Zor" the first pass takes characters 0 to 7 and adds "\software"; the second
    // starts at 9 and adds "\zor"; the next start, 13, is past the length of 12 and ends the loop.
    while (nStart <= subPath.size())
    {
        size_t nEnd = subPath.find('\\', nStart);
        if (nEnd == std::string::npos)
        {
            nEnd = subPath.size();
        }
        path += "\\" + subPath.substr(nStart, nEnd - nStart);
        registry.m_keys[path]; // each key above the value's key exists too
        nStart = nEnd + 1;
    }
    if (pszName != nullptr)
    {
        // A value of the same name is replaced, type and bytes together.
        registry.m_keys[path][Lower(pszName)] = Value{dwType, bytes};
    }
}

// Counts handles that were opened and not yet closed; predefined roots used directly do not count.
DWORD DesktopRegistryStore::OpenKeyCount()
{
    std::lock_guard<std::mutex> lock(TheRegistry().m_lock);
    return static_cast<DWORD>(TheRegistry().m_open.size());
}

// Open handles go with the keys. The handle counter runs on, so a handle from before the reset
// does not come to name a key opened later.
void DesktopRegistryStore::Reset()
{
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.m_lock);
    registry.m_keys.clear();
    registry.m_open.clear();
}

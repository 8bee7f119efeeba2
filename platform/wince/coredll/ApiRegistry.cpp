// Registry functions over the in-memory store. Predefined roots need no opening; every other
// key handle counts as open until RegCloseKey.
#include <windows.h>

#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/KeyObject.h"
#include "platform/wince/coredll/RegistryStore.h"

#include <new>

namespace
{
// The key behind a handle (a root or an open key), or null.
std::shared_ptr<RegistryKey> KeyOf(HKEY hKey)
{
    // Roots are asked for first because they are answered by the store and have no KeyObject
    // behind them.
    std::shared_ptr<RegistryKey> pRoot = RegistryStore::Instance().Root(hKey);
    if (pRoot)
    {
        return pRoot;
    }
    ObjectRef ref = HandleTable::Resolve(reinterpret_cast<HANDLE>(hKey), ObjectKind::Key);
    // The shared pointer is copied out before ref goes, so the key outlives the call even if
    // another thread closes the handle meanwhile.
    return ref ? ref.As<KeyObject>()->m_pKey : nullptr;
}

// Shared by RegOpenKeyExW and RegCreateKeyExW, which differ in bCreate and in wanting a
// disposition. Errors are returned and not put in the last error. Each success makes a new
// KeyObject and handle, so a key opened twice has to be closed twice.
LONG OpenOrCreate(HKEY hKey, LPCWSTR lpSubKey, bool bCreate, PHKEY phkResult, LPDWORD lpdwDisposition)
{
    if (phkResult == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    *phkResult = nullptr;
    // Resolved after the result has been set to null, so a bad parent handle does not leave an old
    // value in the caller's variable.
    std::shared_ptr<RegistryKey> pParent = KeyOf(hKey);
    if (!pParent)
    {
        return ERROR_INVALID_HANDLE;
    }
    std::shared_ptr<RegistryKey> pKey;
    bool bCreated = false;
    LONG lResult = RegistryStore::Instance().Open(pParent, lpSubKey, bCreate, &pKey, &bCreated);
    if (lResult != ERROR_SUCCESS)
    {
        return lResult;
    }
    // Only this wrapper belongs to the handle; it holds the key itself through the shared pointer.
    KeyObject* pObject = new (std::nothrow) KeyObject(pKey);
    if (pObject == nullptr)
    {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    *phkResult = reinterpret_cast<HKEY>(HandleTable::Insert(pObject));
    // Written on success alone, so after an error the caller's disposition keeps its old value.
    if (lpdwDisposition != nullptr)
    {
        *lpdwDisposition = bCreated ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    return ERROR_SUCCESS;
}
} // namespace

LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM, PHKEY phkResult)
{
    // OpenOrCreate is not reached on an injected fault, so the result has to be set to null here
    // as well.
    if (FaultTable::ShouldFail(WinceTest::Call::RegOpenKeyEx))
    {
        if (phkResult != nullptr)
        {
            *phkResult = nullptr;
        }
        // Registry calls return their error, so the injected one is fetched from the last error.
        return static_cast<LONG>(GetLastError());
    }
    return OpenOrCreate(hKey, lpSubKey, false, phkResult, nullptr);
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES,
                     PHKEY phkResult, LPDWORD lpdwDisposition)
{
    // Tested before the store is touched, so a failed create adds no key.
    if (FaultTable::ShouldFail(WinceTest::Call::RegCreateKeyEx))
    {
        if (phkResult != nullptr)
        {
            *phkResult = nullptr;
        }
        return static_cast<LONG>(GetLastError());
    }
    return OpenOrCreate(hKey, lpSubKey, true, phkResult, lpdwDisposition);
}

LONG RegCloseKey(HKEY hKey)
{
    // Closing a root succeeds however often it is done, and the root stays usable.
    if (RegistryStore::Instance().Root(hKey))
    {
        return ERROR_SUCCESS;
    }
    // The kind is part of the request, so a file or event handle is not closed by mistake. A
    // second close of the same key finds nothing and gives ERROR_INVALID_HANDLE.
    ObjectRef ref = HandleTable::Remove(reinterpret_cast<HANDLE>(hKey), ObjectKind::Key);
    return ref ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData)
{
    // On an injected fault the type, data and size of the caller are left untouched.
    if (FaultTable::ShouldFail(WinceTest::Call::RegQueryValueEx))
    {
        return static_cast<LONG>(GetLastError());
    }
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    if (!pKey)
    {
        return ERROR_INVALID_HANDLE;
    }
    return RegistryStore::Instance().QueryValue(pKey, lpValueName, lpType, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    // Comes before the handle is resolved, so an injected fault wins over an invalid handle and no
    // value is changed.
    if (FaultTable::ShouldFail(WinceTest::Call::RegSetValueEx))
    {
        return static_cast<LONG>(GetLastError());
    }
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    if (!pKey)
    {
        return ERROR_INVALID_HANDLE;
    }
    return RegistryStore::Instance().SetValue(pKey, lpValueName, dwType, lpData, cbData);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    // Only the parent needs a handle; the key to delete is named relative to it.
    return pKey ? RegistryStore::Instance().DeleteKey(pKey, lpSubKey) : ERROR_INVALID_HANDLE;
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    return pKey ? RegistryStore::Instance().DeleteValue(pKey, lpValueName) : ERROR_INVALID_HANDLE;
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD, LPWSTR, LPDWORD,
                   PFILETIME)
{
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    // No position is kept here between calls: the caller steps dwIndex itself, and the handle is
    // resolved anew each time.
    return pKey ? RegistryStore::Instance().EnumKey(pKey, dwIndex, lpName, lpcchName) : ERROR_INVALID_HANDLE;
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    std::shared_ptr<RegistryKey> pKey = KeyOf(hKey);
    // The store's result is returned unchanged, so its code for the end of the enumeration reaches
    // the caller.
    return pKey ? RegistryStore::Instance().EnumValue(pKey, dwIndex, lpValueName, lpcchValueName, lpType,
                                                      lpData, lpcbData)
                : ERROR_INVALID_HANDLE;
}

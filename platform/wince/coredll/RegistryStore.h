// The registry: four root trees in memory, seeded at first use from the file named by the
// environment variable ZOR_REGISTRY_FILE, and by tests.
#pragma once

#include "platform/wince/coredll/RegistryKey.h"

#include <mutex>

class RegistryStore
{
public:
    static RegistryStore& Instance();

    // Null for a handle that is not a predefined root.
    std::shared_ptr<RegistryKey> Root(HKEY hRoot);

    LONG Open(const std::shared_ptr<RegistryKey>& pParent, LPCWSTR pszPath, bool bCreate,
              std::shared_ptr<RegistryKey>* ppKey, bool* pbCreated);
    LONG QueryValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName, LPDWORD pdwType, LPBYTE pData,
                    LPDWORD pcbData);
    LONG SetValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName, DWORD dwType, const BYTE* pData,
                  DWORD cbData);
    LONG DeleteKey(const std::shared_ptr<RegistryKey>& pParent, LPCWSTR pszPath);
    LONG DeleteValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName);
    LONG EnumKey(const std::shared_ptr<RegistryKey>& pKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName);
    LONG EnumValue(const std::shared_ptr<RegistryKey>& pKey, DWORD dwIndex, LPWSTR pszName, LPDWORD pcchName,
                   LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData);

    // Empties every root; the seed file is read again at the next use.
    void Reset();
    bool LoadText(const std::string& text);
    bool LoadFile(const char* pszHostPath);

private:
    RegistryStore();
    void SeedLocked();
    // Root by its name in text ("HKEY_LOCAL_MACHINE" or "HKLM", ...), or null.
    std::shared_ptr<RegistryKey> RootByNameLocked(const std::u16string& name);
    static LONG WalkLocked(std::shared_ptr<RegistryKey> pKey, const std::vector<std::u16string>& parts,
                           bool bCreate, std::shared_ptr<RegistryKey>* ppKey, bool* pbCreated);
    bool LoadTextLocked(const std::string& text);
    static LONG CopyValue(const RegistryValue& value, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData);

    std::mutex m_lock;
    std::shared_ptr<RegistryKey> m_roots[4];
    bool m_bSeedPending;
};

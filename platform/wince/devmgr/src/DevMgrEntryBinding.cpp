/*
 * Reads driver settings from the registry and turns a loaded library's exports into a table of
 * callable entries. Text values pass through one bounded reader that accepts only REG_SZ, and
 * exports through one template that builds the name from the prefix and casts the address to the
 * field's type. The prefix from the driver key is what the export names are built with, so the key
 * is read before the entries are bound.
 */
#include "platform/wince/devmgr/src/DevMgrEntryBinding.h"

namespace
{
constexpr size_t kPrefixLength = 3;
constexpr DWORD kTextChars = 260;

bool ReadText(HKEY hKey, const WCHAR* pszName, std::u16string* pText)
{
    WCHAR szText[kTextChars] = {};
    DWORD dwType = 0;
    // The size offered is 518 of the buffer's 520 bytes, so the last character stays zero and the
    // text ends even when the stored data has no terminator.
    DWORD cbText = sizeof(szText) - sizeof(WCHAR);
    if (RegQueryValueEx(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(szText), &cbText) !=
            ERROR_SUCCESS ||
        dwType != REG_SZ)
    {
        return false;
    }
    *pText = szText;
    return true;
}

template <typename T>
bool Bind(HMODULE hLibrary, const std::u16string& prefix, const WCHAR* pszEntry, T* pFunction)
{
    // Prefix "ZOR" and entry "Init" give "ZOR_Init".
    const std::u16string name = prefix + u"_" + pszEntry;
    *pFunction = reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hLibrary, name.c_str())));
    return *pFunction != nullptr;
}
} // namespace

bool DevMgrReadDriverKey(const WCHAR* pszDriverKey, bool bNeedsDll, DevMgrDriverKey* pKey)
{
    HKEY hKey = nullptr;
    if (pszDriverKey == nullptr ||
        RegOpenKeyEx(HKEY_LOCAL_MACHINE, pszDriverKey, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    *pKey = DevMgrDriverKey{};
    bool bDone = ReadText(hKey, u"Prefix", &pKey->prefix) && pKey->prefix.size() == kPrefixLength;
    // A missing "Dll" leaves the text empty and passes only when the caller does not need a
    // library.
    if (bDone && !ReadText(hKey, u"Dll", &pKey->dll))
    {
        bDone = !bNeedsDll;
    }
    // A missing or wrongly typed "Index" keeps the default of 1.
    DWORD nIndex = 0;
    DWORD dwType = 0;
    DWORD cbIndex = sizeof(nIndex);
    if (RegQueryValueEx(hKey, u"Index", nullptr, &dwType, reinterpret_cast<BYTE*>(&nIndex), &cbIndex) ==
            ERROR_SUCCESS &&
        dwType == REG_DWORD)
    {
        pKey->nIndex = nIndex;
    }
    // Closed before the error is set, so that the close cannot replace the code the caller reads.
    RegCloseKey(hKey);
    if (!bDone)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
    }
    return bDone;
}

bool DevMgrBindEntries(HMODULE hLibrary, const std::u16string& prefix, DevMgrStreamEntries* pEntries)
{
    DevMgrStreamEntries& e = *pEntries;
    // Every entry is looked up, so that a missing one does not hide the next.
    bool bDone = Bind(hLibrary, prefix, u"Init", &e.pfnInit);
    // The lookup stands left of && because the right side is skipped once the left is false.
    bDone = Bind(hLibrary, prefix, u"Deinit", &e.pfnDeinit) && bDone;
    bDone = Bind(hLibrary, prefix, u"Open", &e.pfnOpen) && bDone;
    bDone = Bind(hLibrary, prefix, u"Close", &e.pfnClose) && bDone;
    bDone = Bind(hLibrary, prefix, u"Read", &e.pfnRead) && bDone;
    bDone = Bind(hLibrary, prefix, u"Write", &e.pfnWrite) && bDone;
    bDone = Bind(hLibrary, prefix, u"Seek", &e.pfnSeek) && bDone;
    bDone = Bind(hLibrary, prefix, u"IOControl", &e.pfnIOControl) && bDone;
    bDone = Bind(hLibrary, prefix, u"PowerUp", &e.pfnPowerUp) && bDone;
    bDone = Bind(hLibrary, prefix, u"PowerDown", &e.pfnPowerDown) && bDone;
    if (!bDone)
    {
        SetLastError(ERROR_PROC_NOT_FOUND);
    }
    return bDone;
}

bool DevMgrReadDetectionEntry(HKEY hParent, const WCHAR* pszName, DevMgrDetectionEntry* pEntry)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(hParent, pszName, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return false;
    }
    // "Dll" may already be stored when "Entry" fails, so the record counts only on true.
    const bool bDone = ReadText(hKey, u"Dll", &pEntry->dll) && ReadText(hKey, u"Entry", &pEntry->entry);
    RegCloseKey(hKey);
    return bDone;
}

/*
 * Keeps an in-memory registry of four root trees and serves opens, value access, deletion and
 * enumeration from it. Callers get a root from Root, walk to a key with Open and pass the
 * resulting shared pointer to the other calls. One non-recursive mutex guards the trees, and the
 * functions ending in Locked expect it to be held. The first key or value operation fills the
 * trees from the file named by ZOR_REGISTRY_FILE, and Reset arms that again. Sub-keys and values
 * are found by lower-cased name, while the name as given is kept for enumeration.
 */
#include "platform/wince/coredll/RegistryStore.h"

#include "platform/wince/coredll/RegistryTextLine.h"
#include "platform/wince/coredll/TextConvert.h"

#include <fstream>
#include <sstream>
#include <stdlib.h>

namespace
{
struct RootName
{
    HKEY hKey;
    const char16_t* pszLong;
    const char16_t* pszShort;
};

// The index ties each entry to m_roots, so the order here and the loops to 4 go together. The
// names must be lower case, as RootByNameLocked folds only its argument.
const RootName kRoots[4] = {
    {HKEY_CLASSES_ROOT, u"hkey_classes_root", u"hkcr"},
    {HKEY_CURRENT_USER, u"hkey_current_user", u"hkcu"},
    {HKEY_LOCAL_MACHINE, u"hkey_local_machine", u"hklm"},
    {HKEY_USERS, u"hkey_users", u"hku"},
};

// Path components, empty ones (doubled or outer backslashes) dropped.
std::vector<std::u16string> SplitPath(LPCWSTR pszPath)
{
    std::vector<std::u16string> parts;
    std::u16string part;
    for (const WCHAR* p = pszPath; p != nullptr && *p != 0; ++p)
    {
        if (*p == u'\\')
        {
            // An empty part comes from a leading or doubled backslash: "\A\\B" gives "A" and "B".
            if (!part.empty())
            {
                parts.push_back(part);
            }
            part.clear();
        }
        else
        {
            part += *p;
        }
    }
    if (!part.empty())
    {
        parts.push_back(part);
    }
    return parts;
}

std::u16string ValueKey(LPCWSTR pszName)
{
    return pszName != nullptr ? TextConvert::LowerAscii(std::u16string(pszName)) : std::u16string();
}

// Copies a name and its terminating zero into a caller buffer of *pcch characters.
LONG CopyName(const std::u16string& name, LPWSTR pszOut, LPDWORD pcch)
{
    if (pszOut == nullptr || pcch == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    // The count goes in as the buffer size including the zero and comes out without it: "Zor"
    // needs 4 and reports 3. A count of 3 fails, copies nothing and is set to 4.
    if (*pcch < name.size() + 1)
    {
        *pcch = static_cast<DWORD>(name.size() + 1);
        return ERROR_MORE_DATA;
    }
    memcpy(pszOut, name.c_str(), (name.size() + 1) * sizeof(WCHAR));
    *pcch = static_cast<DWORD>(name.size());
    return ERROR_SUCCESS;
}
} // namespace

RegistryStore& RegistryStore::Instance()
{
    static RegistryStore s_store;
    return s_store;
}

RegistryStore::RegistryStore() : m_bSeedPending(true)
{
    for (size_t i = 0; i < 4; ++i)
    {
        m_roots[i] = std::make_shared<RegistryKey>(std::u16string(kRoots[i].pszLong));
    }
}

void RegistryStore::SeedLocked()
{
    if (!m_bSeedPending)
    {
        return;
    }
    // Cleared before the attempt, so an unreadable or malformed file is reported once and not read
    // again until Reset.
    m_bSeedPending = false;
    const char* pszFile = getenv("ZOR_REGISTRY_FILE");
    if (pszFile == nullptr || pszFile[0] == 0)
    {
        return;
    }
    std::ifstream in(pszFile);
    if (!in)
    {
        fprintf(stderr, "coredll: registry file %s cannot be read\n", pszFile);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (!LoadTextLocked(text.str()))
    {
        fprintf(stderr, "coredll: registry file %s has a malformed line\n", pszFile);
    }
}

// Does not seed: the key operations that follow do so in place, on this same root object. After
// Reset the pointer is stale and has to be fetched again.
std::shared_ptr<RegistryKey> RegistryStore::Root(HKEY hRoot)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < 4; ++i)
    {
        if (kRoots[i].hKey == hRoot)
        {
            return m_roots[i];
        }
    }
    return nullptr;
}

std::shared_ptr<RegistryKey> RegistryStore::RootByNameLocked(const std::u16string& name)
{
    std::u16string lower = TextConvert::LowerAscii(name);
    for (size_t i = 0; i < 4; ++i)
    {
        if (lower == kRoots[i].pszLong || lower == kRoots[i].pszShort)
        {
            return m_roots[i];
        }
    }
    return nullptr;
}

// Follows parts down from pKey, creating what is absent when bCreate is set. With A present and B
// not, "A\B" creates only B and reports true; with no parts the result is pKey itself and false.
// On ERROR_FILE_NOT_FOUND neither output is written.
LONG RegistryStore::WalkLocked(std::shared_ptr<RegistryKey> pKey, const std::vector<std::u16string>& parts,
                               bool bCreate, std::shared_ptr<RegistryKey>* ppKey, bool* pbCreated)
{
    bool bCreated = false;
    for (const auto& part : parts)
    {
        std::u16string lower = TextConvert::LowerAscii(part);
        auto it = pKey->m_children.find(lower);
        if (it != pKey->m_children.end())
        {
            pKey = it->second;
            continue;
        }
        if (!bCreate)
        {
            return ERROR_FILE_NOT_FOUND;
        }
        auto pChild = std::make_shared<RegistryKey>(part);
        pKey->m_children[lower] = pChild;
        pKey = pChild;
        bCreated = true;
    }
    *ppKey = pKey;
    if (pbCreated != nullptr)
    {
        *pbCreated = bCreated;
    }
    return ERROR_SUCCESS;
}

LONG RegistryStore::Open(const std::shared_ptr<RegistryKey>& pParent, LPCWSTR pszPath, bool bCreate,
                         std::shared_ptr<RegistryKey>* ppKey, bool* pbCreated)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    // A deleted key may still be held through an open handle; creating under it would build a
    // branch that no root leads to.
    if (pParent->m_bDeleted)
    {
        return ERROR_KEY_DELETED;
    }
    return WalkLocked(pParent, SplitPath(pszPath), bCreate, ppKey, pbCreated);
}

// Serves both a size query and a copy. The type is written even when the buffer is too small: for
// a 6-byte value and a 4-byte buffer the count becomes 6, the data stays untouched and
// ERROR_MORE_DATA tells the caller to retry.
LONG RegistryStore::CopyValue(const RegistryValue& value, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData)
{
    const DWORD cbValue = static_cast<DWORD>(value.m_data.size());
    if (pData != nullptr && pcbData == nullptr)
    {
        return ERROR_INVALID_PARAMETER;
    }
    if (pdwType != nullptr)
    {
        *pdwType = value.m_dwType;
    }
    if (pData == nullptr)
    { // size query
        if (pcbData != nullptr)
        {
            *pcbData = cbValue;
        }
        return ERROR_SUCCESS;
    }
    if (*pcbData < cbValue)
    {
        *pcbData = cbValue;
        return ERROR_MORE_DATA;
    }
    if (cbValue != 0)
    {
        memcpy(pData, value.m_data.data(), cbValue);
    }
    *pcbData = cbValue;
    return ERROR_SUCCESS;
}

LONG RegistryStore::QueryValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName, LPDWORD pdwType,
                               LPBYTE pData, LPDWORD pcbData)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    if (pKey->m_bDeleted)
    {
        return ERROR_KEY_DELETED;
    }
    auto it = pKey->m_values.find(ValueKey(pszName));
    if (it == pKey->m_values.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    return CopyValue(it->second, pdwType, pData, pcbData);
}

LONG RegistryStore::SetValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName, DWORD dwType,
                             const BYTE* pData, DWORD cbData)
{
    if (pData == nullptr && cbData != 0)
    {
        return ERROR_INVALID_PARAMETER;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    if (pKey->m_bDeleted)
    {
        return ERROR_KEY_DELETED;
    }
    RegistryValue& value = pKey->m_values[ValueKey(pszName)];
    value.m_name = pszName != nullptr ? std::u16string(pszName) : std::u16string();
    value.m_dwType = dwType;
    value.m_data.assign(pData, pData + cbData);
    return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteKey(const std::shared_ptr<RegistryKey>& pParent, LPCWSTR pszPath)
{
    std::vector<std::u16string> parts = SplitPath(pszPath);
    if (parts.empty())
    {
        return ERROR_INVALID_PARAMETER; // a key does not delete itself
    }
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    std::shared_ptr<RegistryKey> pKey = pParent;
    // Stops one short of the end, as the last part is removed from its parent's map: for "A\B\C"
    // the loop reaches B, and C is erased there.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        auto it = pKey->m_children.find(TextConvert::LowerAscii(parts[i]));
        if (it == pKey->m_children.end())
        {
            return ERROR_FILE_NOT_FOUND;
        }
        pKey = it->second;
    }
    auto it = pKey->m_children.find(TextConvert::LowerAscii(parts.back()));
    if (it == pKey->m_children.end())
    {
        return ERROR_FILE_NOT_FOUND;
    }
    // Marked before the erase, which may drop the last reference; handles that still hold one then
    // see the flag.
    it->second->MarkDeleted(); // the key and everything below it
    pKey->m_children.erase(it);
    return ERROR_SUCCESS;
}

LONG RegistryStore::DeleteValue(const std::shared_ptr<RegistryKey>& pKey, LPCWSTR pszName)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    return pKey->m_values.erase(ValueKey(pszName)) != 0 ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LONG RegistryStore::EnumKey(const std::shared_ptr<RegistryKey>& pKey, DWORD dwIndex, LPWSTR pszName,
                            LPDWORD pcchName)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    if (dwIndex >= pKey->m_children.size())
    {
        return ERROR_NO_MORE_ITEMS;
    }
    // The index is a position in lower-cased name order, so adding or deleting a key between calls
    // can shift the others. Deleting index 0 makes the former index 1 the new 0.
    auto it = pKey->m_children.begin();
    std::advance(it, dwIndex);
    return CopyName(it->second->m_name, pszName, pcchName);
}

LONG RegistryStore::EnumValue(const std::shared_ptr<RegistryKey>& pKey, DWORD dwIndex, LPWSTR pszName,
                              LPDWORD pcchName, LPDWORD pdwType, LPBYTE pData, LPDWORD pcbData)
{
    std::lock_guard<std::mutex> lock(m_lock);
    SeedLocked();
    if (dwIndex >= pKey->m_values.size())
    {
        return ERROR_NO_MORE_ITEMS;
    }
    auto it = pKey->m_values.begin();
    std::advance(it, dwIndex);
    // The name comes first, and a short name buffer ends the call before type and data are
    // touched. When the data buffer is the short one, *pcchName already holds the name's length
    // and must be set again for a retry.
    LONG lResult = CopyName(it->second.m_name, pszName, pcchName);
    return lResult != ERROR_SUCCESS ? lResult : CopyValue(it->second, pdwType, pData, pcbData);
}

void RegistryStore::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (size_t i = 0; i < 4; ++i)
    {
        m_roots[i]->MarkDeleted(); // keys still open see that they are gone
        m_roots[i] = std::make_shared<RegistryKey>(std::u16string(kRoots[i].pszLong));
    }
    m_bSeedPending = true;
}

bool RegistryStore::LoadText(const std::string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Seeded first, so the given text overrides values from the file rather than being overwritten
    // by a later seed.
    SeedLocked();
    return LoadTextLocked(text);
}

bool RegistryStore::LoadFile(const char* pszHostPath)
{
    std::ifstream in(pszHostPath != nullptr ? pszHostPath : "");
    if (!in)
    {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return LoadText(text.str());
}

bool RegistryStore::LoadTextLocked(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    // The key that value lines apply to, kept from one line to the next.
    std::shared_ptr<RegistryKey> pKey;
    RegistryTextLine parsed;
    while (std::getline(lines, line))
    {
        if (!parsed.Parse(line))
        {
            // What earlier lines set stays in place.
            return false;
        }
        if (parsed.m_kind == RegistryTextLine::Kind::Key)
        {
            std::u16string path = parsed.m_keyPath;
            size_t nSlash = path.find(u'\\');
            // "HKLM\Software\Zor" splits into the root "HKLM" and "\Software\Zor", whose leading
            // backslash SplitPath drops. Without a backslash the whole path is the root name and
            // the walk ends at the root.
            std::shared_ptr<RegistryKey> pRoot = RootByNameLocked(path.substr(0, nSlash));
            if (!pRoot)
            {
                return false;
            }
            WalkLocked(pRoot, SplitPath(nSlash == std::u16string::npos ? u"" : path.c_str() + nSlash), true,
                       &pKey, nullptr);
        }
        else if (parsed.m_kind == RegistryTextLine::Kind::Value)
        {
            if (!pKey)
            {
                return false; // a value before any key
            }
            RegistryValue& value = pKey->m_values[TextConvert::LowerAscii(parsed.m_valueName)];
            value.m_name = parsed.m_valueName;
            value.m_dwType = parsed.m_dwType;
            value.m_data = parsed.m_data;
        }
    }
    return true;
}

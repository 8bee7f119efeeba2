/*
 * Implements copy-on-write text: handles point to a heap representation that holds an OsaString
 * and a plain count of its holders. Copying a handle only raises the count, while an append goes
 * through Detach, which gives the handle a representation of its own before the text changes.
 * Assign instead builds a new representation and swaps it in. A handle whose allocation failed
 * holds null and reads as empty text; the next change tries to allocate again.
 */
#include "Osa/OsaSharedString.h"

#include <new>

namespace
{

constexpr DWORD kEmptyCapacityChars = 20;

DWORD WideLength(const WCHAR* pszText)
{
    DWORD nChars = 0;
    if (pszText != nullptr)
    {
        while (pszText[nChars] != 0)
        {
            ++nChars;
        }
    }
    return nChars;
}

const WCHAR kEmptyText[1] = {0};

} // namespace

struct OsaSharedString::Rep
{
    // A new representation starts at one reference, that of the handle creating it, so TakeRep
    // does not count it again.
    explicit Rep(DWORD nCapacityChars) : m_string(nCapacityChars), m_nRefs(1) {}
    explicit Rep(const char* pszText) : m_string(pszText), m_nRefs(1) {}
    Rep(const WCHAR* pText, DWORD nChars) : m_string(pText, nChars), m_nRefs(1) {}

    OsaString m_string;
    DWORD m_nRefs;
};

OsaSharedString::OsaSharedString() : m_pRep(new (std::nothrow) Rep(kEmptyCapacityChars)) {}

OsaSharedString::OsaSharedString(const char* pszText) : m_pRep(new (std::nothrow) Rep(pszText)) {}

OsaSharedString::OsaSharedString(const OsaSharedString& other) : m_pRep(other.m_pRep)
{
    if (m_pRep != nullptr)
    {
        ++m_pRep->m_nRefs;
    }
}

OsaSharedString& OsaSharedString::operator=(const OsaSharedString& other)
{
    // Handles that already share a representation are left alone; on self-assignment by a sole
    // holder, Release would delete the very text about to be taken.
    if (other.m_pRep != m_pRep)
    {
        Release();
        m_pRep = other.m_pRep;
        if (m_pRep != nullptr)
        {
            ++m_pRep->m_nRefs;
        }
    }
    return *this;
}

OsaSharedString::~OsaSharedString()
{
    Release();
}

void OsaSharedString::Release()
{
    if (m_pRep != nullptr && --m_pRep->m_nRefs == 0)
    {
        delete m_pRep;
    }
    m_pRep = nullptr;
}

bool OsaSharedString::Detach()
{
    // A sole holder may change its text in place. Otherwise the text is copied before this handle
    // lets go of it: of 3 holders, 2 remain on the old one.
    if (m_pRep != nullptr && m_pRep->m_nRefs == 1)
    {
        return true;
    }
    return TakeRep((m_pRep != nullptr) ? new (std::nothrow)
                                             Rep(m_pRep->m_string.GetBuffer(), m_pRep->m_string.GetLength())
                                       : new (std::nothrow) Rep(kEmptyCapacityChars));
}

bool OsaSharedString::TakeRep(Rep* pRep)
{
    if (pRep == nullptr)
    {
        return false; // keep the present text
    }
    Release();
    m_pRep = pRep;
    return true;
}

bool OsaSharedString::Assign(const WCHAR* pszText)
{
    // The new text is copied before the old one goes: it may come from this very string.
    return TakeRep(new (std::nothrow) Rep(pszText, WideLength(pszText)));
}

bool OsaSharedString::Append(const char* pszText)
{
    return Detach() && m_pRep->m_string.Append(pszText);
}

bool OsaSharedString::Append(const WCHAR* pszText)
{
    return Append(pszText, WideLength(pszText));
}

bool OsaSharedString::Append(const OsaSharedString& other)
{
    // Detach first: when other is this string, its text is then read from the detached copy.
    return Detach() && Append(other.GetBuffer(), other.GetLength());
}

bool OsaSharedString::Append(const WCHAR* pText, DWORD nChars)
{
    // When pText points into a shared text, Detach drops one reference, but the remaining holders
    // keep that memory alive for the copy.
    return Detach() && m_pRep->m_string.Append(pText, nChars);
}

bool OsaSharedString::AppendNumber(DWORD nNumber)
{
    return Detach() && m_pRep->m_string.AppendNumber(nNumber);
}

const WCHAR* OsaSharedString::GetBuffer() const
{
    return m_pRep != nullptr ? m_pRep->m_string.GetBuffer() : kEmptyText;
}

DWORD OsaSharedString::GetLength() const
{
    return m_pRep != nullptr ? m_pRep->m_string.GetLength() : 0;
}

// A fixed-size 8-bit text field of a board (serial number, revisions, user string, dongle part
// number). The field holds raw bytes as read from the card; its text ends at the first NUL or,
// when the field holds none, at the field's end.
#pragma once

#include <string.h>

#include "Osa/OsaTypes.h"

template <DWORD TCapacity> class VdBoardText
{
public:
    static constexpr DWORD CAPACITY = TCapacity;

    VdBoardText() { Clear(); }

    void Clear() { memset(m_aBytes, 0, sizeof(m_aBytes)); }

    // The raw field, CAPACITY bytes, for the identity reads.
    BYTE* Bytes() { return m_aBytes; }

    // Copies the text; a text longer than the field is cut at the field's end.
    void Assign(const char* pszText)
    {
        Clear();
        DWORD nLength = static_cast<DWORD>(strnlen(pszText, CAPACITY));
        memcpy(m_aBytes, pszText, nLength);
    }

    DWORD Length() const
    {
        const void* pNul = memchr(m_aBytes, 0, sizeof(m_aBytes));
        return pNul != nullptr ? static_cast<DWORD>(static_cast<const BYTE*>(pNul) - m_aBytes) : CAPACITY;
    }

    // The text with its NUL into a buffer of at least Length() + 1 bytes.
    void CopyTo(char* pBuffer) const
    {
        DWORD nLength = Length();
        memcpy(pBuffer, m_aBytes, nLength);
        pBuffer[nLength] = '\0';
    }

    bool Equals(const char* pszText) const
    {
        DWORD nLength = Length();
        return strlen(pszText) == nLength && memcmp(m_aBytes, pszText, nLength) == 0;
    }

private:
    BYTE m_aBytes[TCapacity];
};

// A growable wide-character text, always NUL-terminated. Length and capacity are 16-bit byte
// counts; growth asks for four bytes per character needed, and growth that would pass 0xFFFF
// bytes fails like an allocation.
#pragma once

#include "Osa/OsaTypes.h"

class OsaString
{
public:
    explicit OsaString(DWORD nCapacityChars);
    explicit OsaString(const char* pszText);
    OsaString(const WCHAR* pText, DWORD nChars);
    ~OsaString();

    OsaString(const OsaString&) = delete;
    OsaString& operator=(const OsaString&) = delete;

    // Copies the other's text; false when the room for it could not be had (text unchanged).
    bool Assign(const OsaString& other);

    // Makes room for nChars more characters and the NUL; false when that failed.
    bool EnsureRoom(DWORD nChars);

    // Moves the text into a buffer of nBytes bytes, cutting it if it does not fit. On failure the
    // string keeps its present buffer and text and answers false.
    bool Grow(DWORD nBytes);

    // Appends; each answers false (string unchanged) when the room could not be had.
    bool Append(const WCHAR* pText, DWORD nChars);
    bool Append(const char* pszText);
    bool AppendNumber(DWORD nNumber);

    const WCHAR* GetBuffer() const;                               // never null
    DWORD GetLength() const { return m_nLength / sizeof(WCHAR); } // characters
    DWORD GetCapacity() const { return m_nCapacity; }             // bytes

private:
    bool Allocate(DWORD nBytes); // a fresh empty buffer of nBytes (at least room for the NUL)

    WORD m_nLength;   // bytes of text without the NUL
    WORD m_nCapacity; // bytes of the buffer
    WCHAR* m_pBuffer;
};

// Widens 8-bit text the way the OS layer does everywhere: each byte by sign extension.
inline WCHAR OsaWidenChar(char c)
{
    return static_cast<WCHAR>(static_cast<short>(static_cast<signed char>(c)));
}

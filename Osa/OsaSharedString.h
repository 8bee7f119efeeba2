// A reference-counted handle on an OsaString. Copies share one text; a change first detaches,
// so changing one copy never changes the others. Not locked: one thread at a time.
#pragma once

#include "Osa/OsaString.h"

class OsaSharedString
{
public:
    OsaSharedString(); // empty, room for 20 characters
    explicit OsaSharedString(const char* pszText);
    OsaSharedString(const OsaSharedString& other);
    OsaSharedString& operator=(const OsaSharedString& other);
    ~OsaSharedString();

    // Each answers false when the memory for the change could not be had (text unchanged).
    bool Assign(const WCHAR* pszText);
    bool Append(const char* pszText);
    bool Append(const WCHAR* pszText);
    bool Append(const OsaSharedString& other);
    bool Append(const WCHAR* pText, DWORD nChars);
    bool AppendNumber(DWORD nNumber); // decimal, no sign or leading zeros

    const WCHAR* GetBuffer() const; // never null
    DWORD GetLength() const;        // characters

    // True when this and other share one representation.
    bool SharesWith(const OsaSharedString& other) const { return m_pRep == other.m_pRep; }

private:
    struct Rep;

    bool Detach();           // makes this the only holder of its representation
    void Release();          // drops this holder's reference
    bool TakeRep(Rep* pRep); // holds pRep instead of the present one; false for null

    Rep* m_pRep;
};

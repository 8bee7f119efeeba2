// The answers of a board's attribute reads: a text with its NUL or a 32-bit word into the
// caller's buffer, the count of bytes returned, and the type record of such an attribute.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"
#include "Sys/Nic/VdBoardText.h"

class VdAttributeAnswer
{
public:
    // The text and its NUL; rcSmall (nothing copied) when the buffer cannot hold both.
    static ZorRc Text(const char* pText, DWORD nLength, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned,
                      ZorRc rcSmall);
    template <DWORD N>
    static ZorRc Text(const VdBoardText<N>& text, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned,
                      ZorRc rcSmall)
    {
        char aText[N + 1];
        text.CopyTo(aText);
        return Text(aText, text.Length(), pBuffer, cbBuffer, pcbReturned, rcSmall);
    }

    // The 32-bit value; rcSmall when the buffer holds fewer than 4 bytes.
    static ZorRc Word(DWORD nValue, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned, ZorRc rcSmall);

    // The type record of an attribute.
    static ZorRc Type(DWORD nType, DWORD nSize, bool bReadOnly, DWORD* pnType, DWORD* pnSize,
                      DWORD* pbReadOnly);
};

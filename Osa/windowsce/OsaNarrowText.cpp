/*
 * Copies the low byte of each character until the count, a zero or the end of the buffer. One byte
 * is kept for the terminator: "ABCDE" into 4 bytes gives "ABC".
 */
#include "Osa/windowsce/OsaNarrowText.h"

const char* OsaNarrowTextN(const WCHAR* pText, DWORD nChars, char* pszOut, DWORD nOutSize)
{
    DWORD n = 0;
    if (pText != nullptr)
    {
        for (; n < nChars && n + 1 < nOutSize && pText[n] != 0; ++n)
        {
            pszOut[n] = static_cast<char>(pText[n] & 0xFF);
        }
    }
    pszOut[n] = '\0';
    return pszOut;
}

const char* OsaNarrowText(const WCHAR* pszText, char* pszOut, DWORD nOutSize)
{
    return OsaNarrowTextN(pszText, 0xFFFFFFFFu, pszOut, nOutSize);
}

// printf-style formatting of the console's output into a bounded buffer: the text is cut where the
// buffer ends. %S takes a 16-bit wide text (WCHAR), as on the device; the host library's %S would
// read 32-bit characters and run past the text's end.
#pragma once

#include <stdarg.h>
#include <stddef.h>

class ZorLibConsoleFormatter
{
public:
    ZorLibConsoleFormatter(char* pszDest, size_t nCapacity);

    // Answers the characters written, without the terminating NUL (always written when the
    // capacity is not 0).
    size_t Format(const char* pszFormat, va_list args);

private:
    void Put(const char* pszText, size_t nLength);
    // A text, padded to the width and cut at the precision; a 16-bit character gives its low byte.
    template <class Char> void PutText(const Char* pszText, int nWidth, int nPrecision, bool bLeft);
    // One conversion of the host library's, with its single argument.
    template <class T> void PutConverted(const char* pszConversion, T value);

    char* m_pszDest;
    size_t m_nCapacity;
    size_t m_nLength;
};

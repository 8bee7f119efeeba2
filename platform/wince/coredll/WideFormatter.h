// printf-style formatting into a bounded buffer of wide characters (the kernel's wsprintfW
// family). The output is always terminated when the buffer has room for at least the zero.
#pragma once

#include <windows.h>

#include <stdarg.h>

class WideFormatter
{
public:
    WideFormatter(WCHAR* pszDest, size_t nCapacity);

    // Answers the characters written without the zero, or -1 when the text was cut.
    int Format(const WCHAR* pszFormat, va_list args);

private:
    struct Spec
    {
        bool m_bLeft = false;
        bool m_bZero = false;
        bool m_bPlus = false;
        bool m_bSpace = false;
        bool m_bAlternate = false;
        int m_nWidth = 0;
        int m_nPrecision = -1;
        int m_nSize = 0; // -1 h, 0 none, 1 l, 2 ll / I64
    };

    void Put(WCHAR ch);
    void PutPadding(int nCount, WCHAR ch);
    void PutInteger(const Spec& spec, ULONGLONG nMagnitude, bool bNegative, unsigned nBase, bool bUpper);
    void PutWide(const Spec& spec, const WCHAR* psz);
    void PutNarrow(const Spec& spec, const char* psz);
    void PutField(const Spec& spec, size_t nLength);
    template <class Char> void PutText(const Spec& spec, const Char* psz);

    WCHAR* m_pszDest;
    size_t m_nCapacity;
    size_t m_nLength;
    bool m_bTruncated;
};

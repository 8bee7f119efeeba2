// String functions for 16-bit wide text.
#include <windows.h>

#include "platform/wince/coredll/TextConvert.h"

size_t wcslen(const WCHAR* psz)
{
    const WCHAR* p = psz;
    while (*p != 0)
    {
        ++p;
    }
    return static_cast<size_t>(p - psz);
}

WCHAR* wcscpy(WCHAR* pszDest, const WCHAR* pszSrc)
{
    WCHAR* p = pszDest;
    // The zero is copied before it ends the loop, so pszDest needs room for it. A separate pointer
    // moves, which leaves the start to be returned.
    while ((*p++ = *pszSrc++) != 0)
    {
    }
    return pszDest;
}

WCHAR* wcsncpy(WCHAR* pszDest, const WCHAR* pszSrc, size_t nCount)
{
    size_t i = 0;
    for (; i < nCount && pszSrc[i] != 0; ++i)
    {
        pszDest[i] = pszSrc[i];
    }
    for (; i < nCount; ++i)
    {
        pszDest[i] = 0; // pads like the C function; no terminator when the source fills nCount
    }
    return pszDest;
}

WCHAR* wcscat(WCHAR* pszDest, const WCHAR* pszSrc)
{
    wcscpy(pszDest + wcslen(pszDest), pszSrc);
    return pszDest;
}

WCHAR* wcsncat(WCHAR* pszDest, const WCHAR* pszSrc, size_t nCount)
{
    WCHAR* p = pszDest + wcslen(pszDest);
    size_t i = 0;
    for (; i < nCount && pszSrc[i] != 0; ++i)
    {
        p[i] = pszSrc[i];
    }
    // Unlike wcsncpy, this terminates the result in each case, so there must be room for up to
    // nCount + 1 characters after the old text.
    p[i] = 0;
    return pszDest;
}

namespace
{
// Gives -1, 0 or 1 at the first pair that differs after folding. A count of 0 makes two strings
// equal without reading them.
template <class Fold> int Compare(const WCHAR* psz1, const WCHAR* psz2, size_t nCount, Fold fold)
{
    for (size_t i = 0; i < nCount; ++i)
    {
        WCHAR c1 = fold(psz1[i]);
        WCHAR c2 = fold(psz2[i]);
        if (c1 != c2)
        {
            return c1 < c2 ? -1 : 1;
        }
        // c1 equals c2 here, so both strings end together; going on would read past their
        // terminators.
        if (c1 == 0)
        {
            return 0;
        }
    }
    return 0;
}

WCHAR Same(WCHAR ch)
{
    return ch;
}

// Folding comes before ordering, so it affects more than equality: once 'A' is folded to 'a'
// (0x61) it sorts after '_' (0x5F), although 'A' itself is 0x41.
WCHAR Folded(WCHAR ch)
{
    return TextConvert::LowerAscii(ch);
}

// The largest size_t, so that Compare ends at a difference or a terminator rather than by count.
constexpr size_t kUnbounded = static_cast<size_t>(-1);
} // namespace

int wcscmp(const WCHAR* psz1, const WCHAR* psz2)
{
    return Compare(psz1, psz2, kUnbounded, Same);
}

int wcsncmp(const WCHAR* psz1, const WCHAR* psz2, size_t nCount)
{
    return Compare(psz1, psz2, nCount, Same);
}

int _wcsicmp(const WCHAR* psz1, const WCHAR* psz2)
{
    return Compare(psz1, psz2, kUnbounded, Folded);
}

int _wcsnicmp(const WCHAR* psz1, const WCHAR* psz2, size_t nCount)
{
    return Compare(psz1, psz2, nCount, Folded);
}

const WCHAR* wcschr(const WCHAR* psz, WCHAR ch)
{
    for (;; ++psz)
    {
        // The match is tested before the end, so a search for 0 returns the terminator and not
        // null.
        if (*psz == ch)
        {
            return psz;
        }
        if (*psz == 0)
        {
            return nullptr;
        }
    }
}

WCHAR* wcschr(WCHAR* psz, WCHAR ch)
{
    // The cast to const picks the other overload; without it this function would call itself.
    return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(psz), ch));
}

const WCHAR* wcsrchr(const WCHAR* psz, WCHAR ch)
{
    const WCHAR* pLast = nullptr;
    for (;; ++psz)
    {
        // Testing before the end check lets a search for 0 find the terminator here too.
        if (*psz == ch)
        {
            pLast = psz;
        }
        if (*psz == 0)
        {
            return pLast;
        }
    }
}

WCHAR* wcsrchr(WCHAR* psz, WCHAR ch)
{
    return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(psz), ch));
}

const WCHAR* wcsstr(const WCHAR* psz, const WCHAR* pszFind)
{
    const size_t nFind = wcslen(pszFind);
    // An empty pattern must enter the loop even on empty text: wcsncmp with a count of 0 then
    // matches at once and psz is returned.
    for (; *psz != 0 || nFind == 0; ++psz)
    {
        if (wcsncmp(psz, pszFind, nFind) == 0)
        {
            return psz;
        }
    }
    return nullptr;
}

WCHAR* wcsstr(WCHAR* psz, const WCHAR* pszFind)
{
    return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(psz), pszFind));
}

int _wtoi(const WCHAR* psz)
{
    while (*psz == u' ' || *psz == u'\t')
    {
        ++psz;
    }
    bool bNegative = *psz == u'-';
    if (*psz == u'-' || *psz == u'+')
    {
        ++psz;
    }
    // Unsigned arithmetic wraps where a signed value would overflow: "4294967297" gives 1. Text
    // without digits gives 0, and "12ab" gives 12.
    unsigned int nValue = 0;
    for (; *psz >= u'0' && *psz <= u'9'; ++psz)
    {
        nValue = nValue * 10 + static_cast<unsigned int>(*psz - u'0');
    }
    // For "-42", 0u - 42 is 0xFFFFFFD6, which reads as -42 in an int.
    return static_cast<int>(bNegative ? 0u - nValue : nValue);
}

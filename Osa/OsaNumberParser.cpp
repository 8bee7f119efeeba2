#include "Osa/OsaNumberParser.h"

namespace
{

constexpr WCHAR kSpace = u' ';
constexpr WCHAR kTab = u'\t';

// The digit's value, or nRadix when the character is no digit of the radix.
DWORD DigitValue(WCHAR c, DWORD nRadix)
{
    DWORD nValue = nRadix;
    if (c >= u'0' && c <= u'9')
    {
        nValue = static_cast<DWORD>(c - u'0');
    }
    else if (nRadix == 16)
    {
        const WCHAR cUpper = (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - (u'a' - u'A')) : c;
        if (cUpper >= u'A' && cUpper <= u'F')
        {
            nValue = static_cast<DWORD>(cUpper - u'A' + 10);
        }
    }
    return nValue < nRadix ? nValue : nRadix;
}

bool IsSupportedRadix(DWORD nRadix)
{
    return nRadix == 2 || nRadix == 8 || nRadix == 10 || nRadix == 16;
}

} // namespace

LONG OsaParseNumber(const WCHAR* pszText, const WCHAR** ppEnd, DWORD nRadix)
{
    const WCHAR* p = pszText;
    while (*p == kSpace || *p == kTab)
    {
        ++p;
    }
    // Unsigned accumulation: a value too large for 32 bits wraps instead of overflowing.
    DWORD nValue = 0;
    if (IsSupportedRadix(nRadix))
    {
        for (DWORD nDigit = DigitValue(*p, nRadix); nDigit < nRadix; nDigit = DigitValue(*p, nRadix))
        {
            nValue = nValue * nRadix + nDigit;
            ++p;
        }
    }
    if (ppEnd != nullptr)
    {
        *ppEnd = p;
    }
    return static_cast<LONG>(nValue);
}

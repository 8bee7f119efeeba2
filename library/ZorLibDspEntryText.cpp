/*
 * Sorts an entry given as text into a number or a symbol. The constructor decides once: text that
 * starts with a decimal digit and has X as its second character or H as its last goes through
 * ConvertHex(), and other non-empty text stays a symbol. IsTooLong() is a separate test that the
 * constructor does not make.
 */
#include "library/ZorLibDspEntryText.h"

#include <string.h>

#include <ZorHwDllOsa.h>

namespace
{
constexpr uint32_t ZOR_HEX_DIGITS_32 = 8;

bool IsDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An upper-cased hexadecimal digit's value, or -1.
int HexValue(char c)
{
    if (IsDecimalDigit(c))
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool ZorLibDspEntryText::IsTooLong(const char* pszText)
{
    return pszText != nullptr && strnlen(pszText, ZOR_DSP_ENTRY_TEXT_MAX + 1) > ZOR_DSP_ENTRY_TEXT_MAX;
}

uint32_t ZorLibDspEntryText::ConvertHex(const char* pszDigits)
{
    if (*pszDigits == '\0')
        return ZOR_DSP_NO_ENTRY;
    uint32_t nValue = 0;
    uint32_t nSignificant = 0;
    for (const char* p = pszDigits; *p != '\0'; ++p)
    {
        const int nDigit = HexValue(*p);
        if (nDigit < 0)
            return ZOR_DSP_NO_ENTRY;
        // Leading zeros do not count, so 0000001F80 is accepted, while a ninth significant digit
        // is refused before the shift could push bits out.
        if (nValue != 0 || nDigit != 0)
            ++nSignificant;
        if (nSignificant > ZOR_HEX_DIGITS_32)
            return ZOR_DSP_NO_ENTRY;
        nValue = (nValue << 4) | static_cast<uint32_t>(nDigit);
    }
    return nValue;
}

ZorLibDspEntryText::ZorLibDspEntryText(const char* pszText)
{
    if (pszText == nullptr || pszText[0] == '\0')
        return;
    m_eKind = Kind::Symbol;
    strncpy(m_szText, pszText, ZOR_DSP_ENTRY_TEXT_MAX);
    if (!IsDecimalDigit(m_szText[0]))
        return;
    // Reached only with a leading digit, so other symbols keep their case. 1f80h is converted as
    // 1F80, while 1f80 stays a symbol, stored as 1F80.
    char* pEnd = OsaStdStrUpr(m_szText);
    if (m_szText[1] == 'X')
    {
        // "0X1F80" reads as "001F80".
        m_szText[0] = '0';
        m_szText[1] = '0';
        m_eKind = Kind::Number;
        m_nNumber = ConvertHex(m_szText);
    }
    else if (pEnd[-1] == 'H')
    {
        char szDigits[ZOR_DSP_ENTRY_TEXT_MAX + 1] = {};
        memcpy(szDigits, m_szText, static_cast<size_t>(pEnd - 1 - m_szText));
        m_eKind = Kind::Number;
        m_nNumber = ConvertHex(szDigits);
    }
}

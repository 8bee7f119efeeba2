// The entry text of the program loader: empty (the file's default entry), a hexadecimal number
// ("0x1F80" or "1F80H", letters in either case) or the name of a symbol. A text that starts with
// a decimal digit is upper-cased first, also when it then names a symbol.
#pragma once

#include <stdint.h>

#include <ZorHwDllDsp.h>

class ZorLibDspEntryText
{
public:
    // The loader refuses texts longer than its working copy.
    static bool IsTooLong(const char* pszText);

    // A null text is empty. The text must not be too long.
    explicit ZorLibDspEntryText(const char* pszText);

    bool IsDefault() const { return m_eKind == Kind::Default; }
    bool IsNumber() const { return m_eKind == Kind::Number; }
    // A number text that holds anything but hexadecimal digits, or more than 32 bits, converts
    // to 0xFFFFFFFF, which names no entry.
    uint32_t Number() const { return m_nNumber; }
    const char* Symbol() const { return m_szText; }

private:
    enum class Kind
    {
        Default,
        Number,
        Symbol,
    };
    static uint32_t ConvertHex(const char* pszDigits);

    Kind m_eKind = Kind::Default;
    uint32_t m_nNumber = 0;
    char m_szText[ZOR_DSP_ENTRY_TEXT_MAX + 1] = {};
};

// The entry address that names none.
constexpr uint32_t ZOR_DSP_NO_ENTRY = 0xFFFFFFFFu;

/*
 * Turns one line of text into a kind plus either a key path or a value's name, type and raw bytes.
 * Parse trims the line, tells a key from a value by its first character, and hands what follows
 * '=' to ParseData, which picks the number, byte-list or quoted-text reader. The results stay in
 * the object's fields, so a caller reads them after each Parse and before the next one.
 */
#include "platform/wince/coredll/RegistryTextLine.h"

#include "platform/wince/coredll/TextConvert.h"

#include <stdlib.h>

namespace
{
std::string Trim(const std::string& text)
{
    size_t nStart = text.find_first_not_of(" \t\r\n");
    if (nStart == std::string::npos)
    {
        return std::string();
    }
    size_t nEnd = text.find_last_not_of(" \t\r\n");
    return text.substr(nStart, nEnd - nStart + 1);
}

bool StartsWith(const std::string& text, const char* pszPrefix)
{
    return text.compare(0, strlen(pszPrefix), pszPrefix) == 0;
}

bool IsHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

constexpr size_t kDwordDigits = 8;
} // namespace

bool RegistryTextLine::Parse(const std::string& rawLine)
{
    // Kind and data are reset first, so a refused line leaves Nothing behind. m_keyPath is not
    // cleared: after a value line it still holds the path of the last key line.
    m_kind = Kind::Nothing;
    m_data.clear();
    std::string line = Trim(rawLine);
    if (line.empty() || line[0] == ';' || line[0] == '#')
    {
        return true;
    }
    if (line[0] == '[')
    {
        // The size check refuses "[]", which would give an empty path.
        if (line.back() != ']' || line.size() < 3)
        {
            return false;
        }
        m_keyPath = TextConvert::FromUtf8(line.substr(1, line.size() - 2));
        m_kind = Kind::Key;
        return true;
    }
    size_t nPos = 0;
    std::string name;
    if (line[0] == '@')
    {
        nPos = 1;
    }
    else if (!ParseQuoted(line, &nPos, &name))
    {
        return false;
    }
    std::string rest = Trim(line.substr(nPos));
    if (rest.empty() || rest[0] != '=')
    {
        return false;
    }
    if (!ParseData(Trim(rest.substr(1))))
    {
        return false;
    }
    m_valueName = TextConvert::FromUtf8(name);
    m_kind = Kind::Value;
    return true;
}

bool RegistryTextLine::ParseData(const std::string& text)
{
    if (StartsWith(text, "dword:"))
    {
        return ParseDword(text.substr(6));
    }
    if (StartsWith(text, "hex:"))
    {
        return ParseHex(text.substr(4));
    }
    size_t nPos = 0;
    std::string value;
    // Text after the closing quote makes the line invalid, so "a"b is refused.
    if (!ParseQuoted(text, &nPos, &value) || nPos != text.size())
    {
        return false;
    }
    std::u16string wide = TextConvert::FromUtf8(value);
    m_dwType = REG_SZ;
    const BYTE* pBytes = reinterpret_cast<const BYTE*>(wide.c_str());
    // The size is in bytes: "ab" gives (2 + 1) * 2 = 6.
    m_data.assign(pBytes, pBytes + (wide.size() + 1) * sizeof(WCHAR)); // with the terminating zero
    return true;
}

bool RegistryTextLine::ParseDword(const std::string& digits)
{
    if (digits.empty() || digits.size() > kDwordDigits)
    {
        return false;
    }
    // strtoul alone would also take a sign, blanks or a "0x" prefix, so each character is checked
    // first.
    for (char c : digits)
    {
        if (!IsHexDigit(c))
        {
            return false;
        }
    }
    DWORD dwValue = static_cast<DWORD>(strtoul(digits.c_str(), nullptr, 16));
    m_dwType = REG_DWORD;
    const BYTE* pBytes = reinterpret_cast<const BYTE*>(&dwValue);
    // The bytes are stored in the host's order; 0000001a becomes 1a 00 00 00 on a little-endian
    // host.
    m_data.assign(pBytes, pBytes + sizeof(dwValue));
    return true;
}

// Appends to m_data and so relies on Parse having emptied it. An empty list gives a value of no
// bytes, and one comma at the end is accepted: "01," yields the single byte 1.
bool RegistryTextLine::ParseHex(const std::string& bytes)
{
    m_dwType = REG_BINARY;
    size_t nPos = 0;
    while (nPos < bytes.size())
    {
        size_t nComma = bytes.find(',', nPos);
        std::string item =
            Trim(bytes.substr(nPos, nComma == std::string::npos ? std::string::npos : nComma - nPos));
        if (item.empty() || item.size() > 2 || !IsHexDigit(item[0]) ||
            (item.size() == 2 && !IsHexDigit(item[1])))
        {
            return false;
        }
        m_data.push_back(static_cast<BYTE>(strtoul(item.c_str(), nullptr, 16)));
        if (nComma == std::string::npos)
        {
            break;
        }
        nPos = nComma + 1;
    }
    return true;
}

// Reads from the quote at *pnPos and appends the unescaped text to *pOut. On success *pnPos is
// just past the closing quote; on failure it is unchanged, though *pOut may hold part of the text.
bool RegistryTextLine::ParseQuoted(const std::string& text, size_t* pnPos, std::string* pOut)
{
    size_t i = *pnPos;
    if (i >= text.size() || text[i] != '"')
    {
        return false;
    }
    for (++i; i < text.size(); ++i)
    {
        char c = text[i];
        if (c == '"')
        {
            *pnPos = i + 1;
            return true;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == '"'))
        {
            c = text[++i];
        }
        *pOut += c;
    }
    return false; // no closing quote
}

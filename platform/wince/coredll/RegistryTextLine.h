// One line of the registry seed text:
//   [HKEY_LOCAL_MACHINE\Drivers\Key]     a key (created when missing)
//   "Name"=dword:0000001a                a 32-bit value (hexadecimal)
//   "Name"="text"                        a text value (\\ and \" escaped)
//   "Name"=hex:01,02,ff                  a binary value
//   @=...                                the key's default (unnamed) value
// Blank lines and lines starting with ';' or '#' say nothing.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

class RegistryTextLine
{
public:
    enum class Kind
    {
        Nothing,
        Key,
        Value
    };

    // False for a line that is none of the above.
    bool Parse(const std::string& line);

    Kind m_kind = Kind::Nothing;
    std::u16string m_keyPath; // Key: the whole path, root first
    std::u16string m_valueName;
    DWORD m_dwType = REG_NONE;
    std::vector<BYTE> m_data;

private:
    bool ParseData(const std::string& text);
    bool ParseDword(const std::string& digits);
    bool ParseHex(const std::string& bytes);
    static bool ParseQuoted(const std::string& text, size_t* pnPos, std::string* pOut);
};

// UTF-16 <-> UTF-8, for host paths, symbol names and printed text.
#pragma once

#include <windows.h>

#include <string>

class TextConvert
{
public:
    static std::string ToUtf8(const WCHAR* psz);
    static std::string ToUtf8(const std::u16string& text);
    static std::u16string FromUtf8(const char* psz);
    static std::u16string FromUtf8(const std::string& text);
    // ASCII letters folded to lower case; other characters kept.
    static std::u16string LowerAscii(const std::u16string& text);
    static WCHAR LowerAscii(WCHAR ch);
};

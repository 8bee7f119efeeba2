/*
 * Converts between the two encodings one code point at a time: a loop decodes a code point from
 * the input and an Append helper encodes it for the output. Malformed input never stops a
 * conversion; U+FFFD takes its place. The pointer overloads treat null as empty text and forward
 * to the string ones.
 */
#include "platform/wince/coredll/TextConvert.h"

namespace
{
constexpr char32_t kReplacement = 0xFFFD;

// The ranges choose one to four bytes. U+00E9 takes two: 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80)
    {
        out += static_cast<char>(cp);
    }
    else if (cp < 0x800)
    {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else if (cp < 0x10000)
    {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

void AppendUtf16(std::u16string& out, char32_t cp)
{
    if (cp < 0x10000)
    {
        out += static_cast<char16_t>(cp);
    }
    else
    {
        // The remaining 20 bits are split into two halves: U+1F600 leaves 0xF600, which gives D83D
        // and DE00.
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (cp >> 10));
        out += static_cast<char16_t>(0xDC00 | (cp & 0x3FF));
    }
}
} // namespace

std::string TextConvert::ToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
        {
            // Undoes that split: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra ++i
            // skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (cp >= 0xD800 && cp < 0xE000)
        {
            // A surrogate without its partner has no valid UTF-8 form.
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

std::string TextConvert::ToUtf8(const WCHAR* psz)
{
    return psz != nullptr ? ToUtf8(std::u16string(psz)) : std::string();
}

std::u16string TextConvert::FromUtf8(const std::string& text)
{
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte's high bits tell how many bytes follow; 4 marks a byte that cannot start a
        // sequence.
        size_t nMore = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : 4;
        char32_t cp = nMore == 0 ? c : nMore == 1 ? (c & 0x1F) : nMore == 2 ? (c & 0x0F) : (c & 0x07);
        // A sequence cut off by the end of the text is invalid, and this check keeps the loop
        // below inside the string.
        bool bValid = nMore < 4 && i + nMore < text.size();
        for (size_t k = 1; bValid && k <= nMore; ++k)
        {
            unsigned char cc = static_cast<unsigned char>(text[i + k]);
            bValid = (cc & 0xC0) == 0x80;
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!bValid)
        {
            AppendUtf16(out, kReplacement);
            // Skips just the one byte, so a good character right after a broken lead byte is still
            // read.
            ++i;
            continue;
        }
        AppendUtf16(out, cp);
        i += nMore + 1;
    }
    return out;
}

std::u16string TextConvert::FromUtf8(const char* psz)
{
    return psz != nullptr ? FromUtf8(std::string(psz)) : std::u16string();
}

WCHAR TextConvert::LowerAscii(WCHAR ch)
{
    return ch >= u'A' && ch <= u'Z' ? static_cast<WCHAR>(ch - u'A' + u'a') : ch;
}

std::u16string TextConvert::LowerAscii(const std::u16string& text)
{
    std::u16string out(text);
    for (auto& ch : out)
    {
        ch = LowerAscii(ch);
    }
    return out;
}

/*
 * Checks the wide formatting and string functions on 16-bit characters, with Windows rules for
 * formats, return values and cut text. Format() serves the cases that fit its buffer; the tests
 * about cutting call the functions directly, because there the return value and the buffer's
 * content both matter.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
std::u16string Format(const WCHAR* pszFormat, ...)
{
    WCHAR buffer[256];
    va_list args;
    va_start(args, pszFormat);
    int nLength = _vsnwprintf(buffer, 256, pszFormat, args);
    va_end(args);
    // A negative length means that the text was cut or the format failed. EXPECT is used because
    // ASSERT can't stand in a function that returns a value.
    EXPECT_GE(nLength, 0);
    return buffer;
}
} // namespace

TEST(WinceWideString, FormatConversions)
{
    EXPECT_EQ(u"-42|42|   7|0007|7   ", Format(u"%d|%u|%4d|%04d|%-4d", -42, 42u, 7, 7, 7));
    EXPECT_EQ(u"1a|1A|0000001A|c300690d", Format(u"%x|%X|%08X|%lx", 0x1Au, 0x1Au, 0x1Au, 0xC300690DUL));
    EXPECT_EQ(u"-5|4294967295|ff", Format(u"%ld|%lu|%lx", -5L, 4294967295UL, 255UL));
    // In a wide format %s takes wide text and %S narrow text.
    EXPECT_EQ(u"wide|narrow|Z|%", Format(u"%s|%S|%c|%%", u"wide", "narrow", u'Z'));
    EXPECT_EQ(u"[    ]|[ab]", Format(u"[%*s]|[%.2s]", 4, u"", u"abc"));
    EXPECT_EQ(u"12345678901", Format(u"%I64d", 12345678901LL));
    EXPECT_EQ(u"(null)", Format(u"%s", static_cast<const WCHAR*>(nullptr)));
}

TEST(WinceWideString, BoundedFormatCutsAndSays)
{
    WCHAR buffer[6];
    // Nine characters don't fit in six: the result is -1, and the buffer keeps five and a
    // terminator.
    EXPECT_EQ(-1, _snwprintf(buffer, 6, u"%s", u"UserEvent"));
    EXPECT_EQ(std::u16string(u"UserE"), buffer);
    // "1234U" and its terminator fill the six places exactly, so nothing is cut.
    EXPECT_EQ(5, swprintf(buffer, 6, u"%dU", 1234));
    WCHAR large[2000];
    // The buffer could hold all 1500 characters; the cut comes from wsprintf's own limit.
    EXPECT_EQ(WSPRINTF_MAX_CHARS, wsprintf(large, u"%1500d", 1));
    EXPECT_EQ(static_cast<size_t>(WSPRINTF_MAX_CHARS), wcslen(large));
    EXPECT_EQ(10, wsprintf(large, u"%dUserEvent", 7));
    EXPECT_EQ(std::u16string(u"7UserEvent"), large);
}

// A width or precision beyond what an int holds (from the format or from "*") stays the
// largest one: the text is cut at the buffer's end, and the call returns at once.
TEST(WinceWideString, OversizedFieldIsCutNotOverflowed)
{
    WCHAR buffer[8];
    // A negative width from "*" means left-aligned, so the 7 comes first. The magnitude of this
    // one, 2147483648, is one more than an int holds.
    EXPECT_EQ(-1, _snwprintf(buffer, 8, u"%*d", static_cast<int>(0x80000000u), 7));
    EXPECT_EQ(std::u16string(u"7      "), buffer);
    EXPECT_EQ(-1, _snwprintf(buffer, 8, u"%99999999999d", 7));
    EXPECT_EQ(std::u16string(u"       "), buffer);
    // For a number, precision is the least count of digits, so zeros fill the buffer.
    EXPECT_EQ(-1, _snwprintf(buffer, 8, u"%.99999999999d", 7));
    EXPECT_EQ(std::u16string(u"0000000"), buffer);
    // For a string, precision is only an upper limit, so "abc" fits and 3 is returned.
    EXPECT_EQ(3, _snwprintf(buffer, 8, u"%.99999999999s", u"abc"));
    EXPECT_EQ(std::u16string(u"abc"), buffer);
}

TEST(WinceWideString, StringFunctions)
{
    WCHAR buffer[32];
    wcscpy(buffer, u"ZOR");
    wcscat(buffer, u"1:");
    EXPECT_EQ(5u, wcslen(buffer));
    EXPECT_EQ(0, wcscmp(u"ZOR1:", buffer));
    EXPECT_LT(wcscmp(u"ABC", u"ABD"), 0);
    EXPECT_EQ(0, _wcsicmp(u"Brak-2-PCMCIA", u"BRAK-2-pcmcia"));
    // The texts differ only in the seventh character, past the six compared.
    EXPECT_EQ(0, wcsncmp(u"QNT1E1x", u"QNT1E1y", 6));
    EXPECT_NE(0, _wcsnicmp(u"abc", u"abd", 3));
    const WCHAR* pszText = u"Pellam Corvanet Inc";
    EXPECT_EQ(pszText + 7, wcsstr(pszText, u"Corvanet"));
    EXPECT_EQ(nullptr, wcsstr(pszText, u"QNT1E1"));
    EXPECT_EQ(pszText + 6, wcschr(pszText, u' '));
    EXPECT_EQ(pszText + 15, wcsrchr(pszText, u' '));
    WCHAR padded[4];
    wcsncpy(padded, u"ab", 4);
    // wcsncpy fills the rest of the count with zeros, not just one terminator.
    EXPECT_EQ(0, padded[3]);
    // Leading blanks are skipped, and parsing stops at the first character that is not a digit.
    EXPECT_EQ(-17, _wtoi(u"  -17x"));
}

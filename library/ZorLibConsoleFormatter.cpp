// The console's bounded formatter. Each conversion is parsed here and its argument taken by its
// size; %S is written here, every other conversion by the host library, one at a time.
#include "library/ZorLibConsoleFormatter.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

namespace
{
// Room for one conversion's text: its flags, width, precision and size prefix.
constexpr size_t CONVERSION_SIZE = 32;
// Room for one converted number or character: as wide as the console's whole print buffer.
constexpr size_t FIELD_SIZE = 1608;

// The type with which an integer argument is taken from the list; it must match what the caller
// passed, or the arguments after it are misread.
enum class ArgumentSize
{
    Int,
    Long,
    LongLong,
};

bool IsFlag(char ch)
{
    return ch == '-' || ch == '+' || ch == ' ' || ch == '#' || ch == '0';
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}
} // namespace

// The capacity counts the closing NUL, so at most nCapacity - 1 characters are stored.
ZorLibConsoleFormatter::ZorLibConsoleFormatter(char* pszDest, size_t nCapacity)
    : m_pszDest(pszDest), m_nCapacity(nCapacity), m_nLength(0)
{
}

// Appends what fits and silently drops the rest. One byte stays reserved for the NUL: with
// capacity 8 and 5 characters stored, 2 more fit.
void ZorLibConsoleFormatter::Put(const char* pszText, size_t nLength)
{
    // Without this test the subtraction below would wrap to a huge room.
    if (m_nCapacity == 0)
        return;
    const size_t nRoom = m_nCapacity - 1 - m_nLength;
    const size_t nCopied = nLength < nRoom ? nLength : nRoom;
    memcpy(m_pszDest + m_nLength, pszText, nCopied);
    m_nLength += nCopied;
}

// Each 16-bit character is written as its low byte, the device's narrowing of a wide text.
template <class Char>
void ZorLibConsoleFormatter::PutText(const Char* pszText, int nWidth, int nPrecision, bool bLeft)
{
    // Built from single characters so that one initialiser serves both character types. The
    // precision applies to it as well: 3 shows "(nu".
    static const Char kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    const Char* psz = pszText != nullptr ? pszText : kNull;
    size_t nLength = 0;
    while (psz[nLength] != 0 && (nPrecision < 0 || nLength < static_cast<size_t>(nPrecision)))
        ++nLength;
    // Blanks that fill up to the width: "abc" in width 8 gets 5, in front or, with bLeft, behind.
    const size_t nPad = nWidth > 0 && static_cast<size_t>(nWidth) > nLength ? nWidth - nLength : 0;
    for (size_t i = 0; !bLeft && i < nPad; ++i)
        Put(" ", 1);
    for (size_t i = 0; i < nLength; ++i)
    {
        const char ch = static_cast<char>(psz[i] & 0xFF);
        Put(&ch, 1);
    }
    for (size_t i = 0; bLeft && i < nPad; ++i)
        Put(" ", 1);
}

// The type of value must be the one that pszConversion names, since snprintf reads it by that
// text.
template <class T> void ZorLibConsoleFormatter::PutConverted(const char* pszConversion, T value)
{
    char field[FIELD_SIZE];
    const int nWritten = snprintf(field, sizeof field, pszConversion, value);
    // snprintf returns the length the full text would have had, so it is cut to what the field
    // really holds; an error, being negative, writes nothing.
    if (nWritten > 0)
        Put(field,
            static_cast<size_t>(nWritten) < sizeof field ? static_cast<size_t>(nWritten) : sizeof field - 1);
}

// Copies plain runs and handles one conversion per pass: parse, rebuild for the host, take the
// argument, append. "%-*d" with 5 and 42 is rebuilt as "%-5d" and gives "42" and three blanks.
size_t ZorLibConsoleFormatter::Format(const char* pszFormat, va_list args)
{
    va_list rest;
    // Arguments are taken from a copy, which leaves the caller's list where it was.
    va_copy(rest, args);
    const char* p = pszFormat != nullptr ? pszFormat : "";
    while (*p != '\0')
    {
        if (*p != '%')
        {
            const char* pEnd = strchr(p, '%');
            const size_t nRun = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : strlen(p);
            Put(p, nRun);
            p += nRun;
            continue;
        }
        // The conversion is rebuilt with '*' replaced by the argument's value and the size
        // prefixes replaced by the host's spelling.
        char conversion[CONVERSION_SIZE] = "%";
        size_t nConversion = 1;
        // Kept so that an unknown or unfinished conversion can be shown just as it stands in the
        // format.
        const char* pStart = p++;
        bool bLeft = false;
        while (IsFlag(*p) && nConversion < CONVERSION_SIZE - 12)
        {
            bLeft = bLeft || *p == '-';
            conversion[nConversion++] = *p++;
        }
        // -1 marks a width that was not given, as it does for the precision below.
        int nWidth = -1;
        if (*p == '*')
        {
            nWidth = va_arg(rest, int);
            ++p;
        }
        else if (IsDigit(*p))
        {
            nWidth = 0;
            while (IsDigit(*p))
                nWidth = nWidth * 10 + (*p++ - '0');
        }
        // A negative '*' width means left-aligned in its absolute value: -8 acts like "-8" written
        // in the format.
        if (nWidth < 0 && nWidth != -1)
        {
            bLeft = true;
            nWidth = -nWidth;
        }
        int nPrecision = -1;
        if (*p == '.')
        {
            ++p;
            // A point without digits means precision 0, not a missing one.
            nPrecision = 0;
            if (*p == '*')
            {
                nPrecision = va_arg(rest, int);
                ++p;
            }
            else
            {
                while (IsDigit(*p))
                    nPrecision = nPrecision * 10 + (*p++ - '0');
            }
        }
        // Width and precision stop at 1607, the most that a field holds beside its NUL; this also
        // keeps each to four digits in the rebuilt text.
        if (nWidth > static_cast<int>(FIELD_SIZE) - 1)
            nWidth = FIELD_SIZE - 1;
        if (nPrecision > static_cast<int>(FIELD_SIZE) - 1)
            nPrecision = FIELD_SIZE - 1;
        // Needed when the alignment came from a negative '*'. It has to precede the width, because
        // flags come first in a conversion.
        if (bLeft && memchr(conversion, '-', nConversion) == nullptr)
            conversion[nConversion++] = '-';
        if (nWidth >= 0)
            nConversion += static_cast<size_t>(
                snprintf(conversion + nConversion, CONVERSION_SIZE - nConversion, "%d", nWidth));
        if (nPrecision >= 0)
            nConversion += static_cast<size_t>(
                snprintf(conversion + nConversion, CONVERSION_SIZE - nConversion, ".%d", nPrecision));
        ArgumentSize size = ArgumentSize::Int;
        bool bWideText = false;
        for (;;)
        {
            // Skipped without effect, since short and char arguments are passed as int.
            if (*p == 'h')
                ++p;
            else if (*p == 'l' && p[1] == 'l')
            {
                size = ArgumentSize::LongLong;
                p += 2;
            }
            else if (*p == 'l')
            {
                size = ArgumentSize::Long;
                // Matters for 's' alone: "%ls" takes 16-bit text, as "%S" does.
                bWideText = true;
                ++p;
            }
            else if (p[0] == 'I' && p[1] == '6' && p[2] == '4')
            {
                size = ArgumentSize::LongLong;
                p += 3;
            }
            else
                break;
        }
        const char chConversion = *p;
        // The format ended inside a conversion: what there is of it is shown, and the loop ends.
        if (chConversion == '\0')
        {
            Put(pStart, static_cast<size_t>(p - pStart));
            break;
        }
        ++p;
        const char* pszSize = size == ArgumentSize::LongLong ? "ll" : size == ArgumentSize::Long ? "l" : "";
        // Where the size prefix begins. Conversions that take none overwrite from here: "%5lf" has
        // base 2 and becomes "%5f".
        const size_t nBase = nConversion;
        nConversion += static_cast<size_t>(
            snprintf(conversion + nConversion, CONVERSION_SIZE - nConversion, "%s%c", pszSize, chConversion));
        switch (chConversion)
        {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            if (size == ArgumentSize::LongLong)
                PutConverted(conversion, va_arg(rest, long long));
            else if (size == ArgumentSize::Long)
                PutConverted(conversion, va_arg(rest, long));
            else
                PutConverted(conversion, va_arg(rest, int));
            break;
        // The size prefix is dropped, so "%lc" is handled as a plain character passed as int.
        case 'c':
            conversion[nBase] = 'c';
            conversion[nBase + 1] = '\0';
            PutConverted(conversion, va_arg(rest, int));
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G':
            conversion[nBase] = chConversion;
            conversion[nBase + 1] = '\0';
            // A float argument arrives as double too, so one type covers these conversions.
            PutConverted(conversion, va_arg(rest, double));
            break;
        case 'p':
            conversion[nBase] = 'p';
            conversion[nBase + 1] = '\0';
            PutConverted(conversion, va_arg(rest, void*));
            break;
        case 's':
            if (bWideText)
                PutText(va_arg(rest, const char16_t*), nWidth, nPrecision, bLeft);
            else
                PutText(va_arg(rest, const char*), nWidth, nPrecision, bLeft);
            break;
        case 'S':
            PutText(va_arg(rest, const char16_t*), nWidth, nPrecision, bLeft);
            break;
        // Takes no value argument and ignores the width: "%5%" gives a single '%'.
        case '%':
            Put("%", 1);
            break;
        default:
            // Not a conversion (and %n, which writes through its argument, is not done): shown as written.
            Put(pStart, static_cast<size_t>(p - pStart));
            break;
        }
    }
    va_end(rest);
    // Put has kept this byte free, so the text is terminated even when it was cut.
    if (m_nCapacity > 0)
        m_pszDest[m_nLength] = '\0';
    // The number of characters stored, not the length an uncut text would have had, which snprintf
    // would report.
    return m_nLength;
}

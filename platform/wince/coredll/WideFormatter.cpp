/*
 * Formats printf-style text into a bounded wide buffer. Format walks the format string once,
 * gathers the flags, width, precision and size of a conversion into a Spec, takes the argument by
 * that size and passes it on to be written as a number or as text. Output goes through Put, which
 * keeps one slot back for the closing zero and remembers that text was cut. The length and the cut
 * flag belong to the object and Format does not reset them, so a second call would go on where the
 * first ended.
 */
#include "platform/wince/coredll/WideFormatter.h"

namespace
{
const WCHAR kNullText[] = u"(null)";
constexpr size_t kDigitsMax = 66; // 64 binary digits and a sign, with room
constexpr int kFieldMax = 0x7FFFFFFF;

// One more decimal digit of a width or precision; a number too large for an int stays at the
// largest, which the bounded output cuts anyway.
int AppendDigit(int nValue, WCHAR ch)
{
    const int nDigit = ch - u'0';
    // The test comes before the multiplication, so the int cannot overflow. 214748364 takes a 7
    // and becomes 2147483647; with an 8 the limit is 214748363, so the result stays at kFieldMax.
    return nValue > (kFieldMax - nDigit) / 10 ? kFieldMax : nValue * 10 + nDigit;
}
} // namespace

WideFormatter::WideFormatter(WCHAR* pszDest, size_t nCapacity)
    : m_pszDest(pszDest), m_nCapacity(nCapacity), m_nLength(0), m_bTruncated(false)
{
}

void WideFormatter::Put(WCHAR ch)
{
    // The last slot is left for the zero: a capacity of 4 takes 3 characters. With a capacity of 0
    // nothing is written and the first character already counts as cut.
    if (m_nLength + 1 < m_nCapacity)
    {
        m_pszDest[m_nLength++] = ch;
    }
    else
    {
        m_bTruncated = true;
    }
}

void WideFormatter::PutPadding(int nCount, WCHAR ch)
{
    // Stopping at the cut also ends the loop early for a width held at kFieldMax, which would
    // otherwise count to two thousand million.
    for (int i = 0; i < nCount && !m_bTruncated; ++i)
    { // nothing more fits once cut
        Put(ch);
    }
}

void WideFormatter::PutField(const Spec& spec, size_t nLength)
{
    // The comparison comes first because the subtraction is done in int: inside the branch nLength
    // is below the width and so fits. Width 8 with 3 characters gives 5 spaces.
    if (static_cast<size_t>(spec.m_nWidth) > nLength)
    {
        PutPadding(spec.m_nWidth - static_cast<int>(nLength), u' ');
    }
}

void WideFormatter::PutInteger(const Spec& spec, ULONGLONG nMagnitude, bool bNegative, unsigned nBase,
                               bool bUpper)
{
    const char* pszDigits = bUpper ? "0123456789ABCDEF" : "0123456789abcdef";
    WCHAR digits[kDigitsMax];
    size_t nDigits = 0;
    // The body runs at least once, so zero still yields the digit 0. Digits are stored lowest
    // first and written out backwards at the end.
    do
    {
        digits[nDigits++] = static_cast<WCHAR>(pszDigits[nMagnitude % nBase]);
        nMagnitude /= nBase;
    } while (nMagnitude != 0 && nDigits < kDigitsMax);
    if (spec.m_nPrecision == 0 && nDigits == 1 && digits[0] == u'0')
    {
        nDigits = 0; // "%.0d" of zero prints nothing
    }
    const size_t nPrecision = spec.m_nPrecision > 0 ? static_cast<size_t>(spec.m_nPrecision) : 0;
    // The precision is a minimum number of digits: "%.5d" of 42 adds 3 zeros.
    const size_t nZeros = nPrecision > nDigits ? nPrecision - nDigits : 0;
    WCHAR sign = bNegative ? u'-' : spec.m_bPlus ? u'+' : spec.m_bSpace ? u' ' : 0;
    const bool bHexPrefix = spec.m_bAlternate && nBase == 16;
    size_t nLength = nDigits + nZeros + (sign != 0 ? 1 : 0) + (bHexPrefix ? 2 : 0);
    size_t nPad = static_cast<size_t>(spec.m_nWidth) > nLength ? spec.m_nWidth - nLength : 0;
    // A left-aligned field or a given precision turns zero padding off: "%08.3d" of 5 becomes five
    // spaces and 005.
    const bool bZeroPad = spec.m_bZero && !spec.m_bLeft && spec.m_nPrecision < 0;
    if (!spec.m_bLeft && !bZeroPad)
    {
        PutPadding(static_cast<int>(nPad), u' ');
    }
    if (sign != 0)
    {
        Put(sign);
    }
    if (bHexPrefix)
    {
        Put(u'0');
        Put(bUpper ? u'X' : u'x');
    }
    // Padding zeros follow the sign and the prefix, while padding spaces went before them: "%06d"
    // of -42 gives -00042.
    if (bZeroPad)
    {
        PutPadding(static_cast<int>(nPad), u'0');
    }
    PutPadding(static_cast<int>(nZeros), u'0');
    while (nDigits > 0)
    {
        Put(digits[--nDigits]);
    }
    if (spec.m_bLeft)
    {
        PutPadding(static_cast<int>(nPad), u' ');
    }
}

template <class Char> void WideFormatter::PutText(const Spec& spec, const Char* psz)
{
    size_t nLength = 0;
    // The text is measured before it is written, because right alignment needs the length first.
    // "%.3s" of "abcdef" counts 3.
    while (psz[nLength] != 0 && (spec.m_nPrecision < 0 || nLength < static_cast<size_t>(spec.m_nPrecision)))
    {
        ++nLength;
    }
    if (!spec.m_bLeft)
    {
        PutField(spec, nLength);
    }
    // The step through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9
    // becomes 0x00E9, not 0xFFE9.
    for (size_t i = 0; i < nLength; ++i)
    {
        // 8-bit text widens byte by byte.
        Put(sizeof(Char) == 1 ? static_cast<WCHAR>(static_cast<unsigned char>(psz[i]))
                              : static_cast<WCHAR>(psz[i]));
    }
    if (spec.m_bLeft)
    {
        PutField(spec, nLength);
    }
}

void WideFormatter::PutWide(const Spec& spec, const WCHAR* psz)
{
    // The replacement text obeys width and precision too, so "%.3s" of a null pointer prints
    // "(nu".
    PutText(spec, psz != nullptr ? psz : kNullText);
}

void WideFormatter::PutNarrow(const Spec& spec, const char* psz)
{
    if (psz == nullptr)
    {
        PutText(spec, kNullText);
    }
    else
    {
        PutText(spec, psz);
    }
}

int WideFormatter::Format(const WCHAR* pszFormat, va_list args)
{
    const WCHAR* p = pszFormat;
    // A null format string counts as an empty one.
    while (p != nullptr && *p != 0)
    {
        if (*p != u'%')
        {
            Put(*p++);
            continue;
        }
        // The percent sign's place is kept so that an unknown conversion can be copied out as
        // written.
        const WCHAR* pStart = p++;
        Spec spec;
        // Flags may come in any order and repeat. A 0 is taken as a flag here, so a written width
        // starts at its first digit from 1 to 9.
        for (;; ++p)
        {
            if (*p == u'-')
            {
                spec.m_bLeft = true;
            }
            else if (*p == u'0')
            {
                spec.m_bZero = true;
            }
            else if (*p == u'+')
            {
                spec.m_bPlus = true;
            }
            else if (*p == u' ')
            {
                spec.m_bSpace = true;
            }
            else if (*p == u'#')
            {
                spec.m_bAlternate = true;
            }
            else
            {
                break;
            }
        }
        if (*p == u'*')
        {
            spec.m_nWidth = va_arg(args, int);
            if (spec.m_nWidth < 0)
            {
                spec.m_bLeft = true;
                // The lowest int has no positive counterpart, so it becomes kFieldMax instead of
                // being negated.
                spec.m_nWidth = spec.m_nWidth < -kFieldMax ? kFieldMax : -spec.m_nWidth;
            }
            ++p;
        }
        for (; *p >= u'0' && *p <= u'9'; ++p)
        {
            spec.m_nWidth = AppendDigit(spec.m_nWidth, *p);
        }
        if (*p == u'.')
        {
            ++p;
            // A dot without digits means precision 0. A negative value taken through the star
            // counts as no precision in the tests that follow.
            spec.m_nPrecision = 0;
            if (*p == u'*')
            {
                spec.m_nPrecision = va_arg(args, int);
                ++p;
            }
            for (; *p >= u'0' && *p <= u'9'; ++p)
            {
                spec.m_nPrecision = AppendDigit(spec.m_nPrecision, *p);
            }
        }
        if (*p == u'h')
        {
            spec.m_nSize = -1;
            ++p;
        }
        else if (*p == u'l')
        {
            spec.m_nSize = 1;
            if (*++p == u'l')
            {
                spec.m_nSize = 2;
                ++p;
            }
        }
        else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4')
        {
            spec.m_nSize = 2;
            p += 3;
        }
        else if (*p == u'w')
        {
            spec.m_nSize = 1;
            ++p;
        }
        const WCHAR conversion = *p;
        // A format that ends inside a conversion drops the unfinished part: "50%" prints 50.
        if (conversion == 0)
        {
            break;
        }
        ++p;
        switch (conversion)
        {
        case u'd':
        case u'i':
        {
            // The type read must match what the caller pushed. A short arrives as an int, so the h
            // size is applied afterwards: 65535 under "%hd" prints -1.
            LONGLONG nValue = spec.m_nSize == 2   ? va_arg(args, long long)
                              : spec.m_nSize == 1 ? va_arg(args, long)
                                                  : va_arg(args, int);
            if (spec.m_nSize == -1)
            {
                nValue = static_cast<short>(nValue);
            }
            // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose
            // magnitude does not fit a LONGLONG.
            ULONGLONG nMagnitude =
                nValue < 0 ? 0ULL - static_cast<ULONGLONG>(nValue) : static_cast<ULONGLONG>(nValue);
            PutInteger(spec, nMagnitude, nValue < 0, 10, false);
            break;
        }
        case u'u':
        case u'x':
        case u'X':
        case u'o':
        {
            ULONGLONG nValue = spec.m_nSize == 2   ? va_arg(args, unsigned long long)
                               : spec.m_nSize == 1 ? va_arg(args, unsigned long)
                                                   : va_arg(args, unsigned int);
            if (spec.m_nSize == -1)
            {
                nValue = static_cast<unsigned short>(nValue);
            }
            unsigned nBase = conversion == u'u' ? 10 : conversion == u'o' ? 8 : 16;
            PutInteger(spec, nValue, false, nBase, conversion == u'X');
            break;
        }
        case u'p':
        {
            // A fresh Spec ignores the flags and width written in the format; with 4-byte pointers
            // 0x1A2B prints as 00001A2B.
            Spec pointer;
            pointer.m_bZero = true;
            pointer.m_nWidth = static_cast<int>(sizeof(void*) * 2);
            PutInteger(pointer, reinterpret_cast<uintptr_t>(va_arg(args, void*)), false, 16, true);
            break;
        }
        case u'c':
        case u'C':
        {
            int nChar = va_arg(args, int);
            // c is wide unless h is given, and C is narrow unless l or w is given; s and S follow
            // the same rule.
            const bool bNarrow = conversion == u'C' ? spec.m_nSize != 1 : spec.m_nSize == -1;
            WCHAR text[2] = {bNarrow ? static_cast<WCHAR>(static_cast<unsigned char>(nChar))
                                     : static_cast<WCHAR>(nChar),
                             0};
            // Without this "%.0c" would print no character. A zero character still leaves an empty
            // text, so just the padding appears.
            spec.m_nPrecision = -1;
            PutWide(spec, text);
            break;
        }
        case u's':
            if (spec.m_nSize == -1)
            {
                PutNarrow(spec, va_arg(args, const char*));
            }
            else
            {
                PutWide(spec, va_arg(args, const WCHAR*));
            }
            break;
        case u'S':
            if (spec.m_nSize == 1)
            {
                PutWide(spec, va_arg(args, const WCHAR*));
            }
            else
            {
                PutNarrow(spec, va_arg(args, const char*));
            }
            break;
        case u'%':
            Put(u'%');
            break;
        default:
            while (pStart < p)
            { // not a conversion: the text stays as written
                Put(*pStart++);
            }
            break;
        }
    }
    // Put stops at m_nCapacity - 1, so this index lies inside the buffer even after a cut, and the
    // part that fitted stays readable.
    if (m_nCapacity > 0)
    {
        m_pszDest[m_nLength] = 0;
    }
    return m_bTruncated ? -1 : static_cast<int>(m_nLength);
}

/*
 * Keeps text in one heap buffer and counts its size in bytes. Grow is the one place where a buffer
 * is replaced: Allocate calls it with the length set to zero to get an empty buffer, and
 * EnsureRoom calls it when an append would not fit. The appends reserve room first and write
 * afterwards, so a failure leaves the text as it was. Without a buffer the string reads as empty
 * through a static NUL.
 */
#include "Osa/OsaString.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace
{

// Length and capacity are 16-bit byte counts.
constexpr DWORD kMaxBytes = 0xFFFF;
constexpr DWORD kCharBytes = sizeof(WCHAR);
// Construction and growth give room for twice the text.
constexpr DWORD kGrowthBytesPerChar = 2 * kCharBytes;
// Decimal digits of a 32-bit number fit in this work area.
constexpr DWORD kNumberWorkChars = 31;

const WCHAR kEmptyText[1] = {0};

} // namespace

OsaString::OsaString(DWORD nCapacityChars) : m_nLength(0), m_nCapacity(0), m_pBuffer(nullptr)
{
    // Tested before the multiplication, so that a huge count cannot wrap to a small size. A
    // capacity of 20 gives 40 bytes, NUL included.
    if (nCapacityChars <= kMaxBytes / kCharBytes)
    {
        Allocate(nCapacityChars * kCharBytes);
    }
}

OsaString::OsaString(const char* pszText) : m_nLength(0), m_nCapacity(0), m_pBuffer(nullptr)
{
    const DWORD nChars = pszText != nullptr ? static_cast<DWORD>(std::strlen(pszText)) : 0;
    // At most 16383 characters pass, since 16383 * 4 = 65532 still fits the 16-bit size. Longer
    // text leaves the string empty and without a buffer.
    if (nChars <= kMaxBytes / kGrowthBytesPerChar && Allocate(nChars * kGrowthBytesPerChar))
    {
        for (DWORD i = 0; i < nChars; ++i)
        {
            m_pBuffer[i] = OsaWidenChar(pszText[i]);
        }
        m_pBuffer[nChars] = 0;
        m_nLength = static_cast<WORD>(nChars * kCharBytes);
    }
}

OsaString::OsaString(const WCHAR* pText, DWORD nChars) : m_nLength(0), m_nCapacity(0), m_pBuffer(nullptr)
{
    if (pText == nullptr)
    {
        nChars = 0;
    }
    if (nChars <= kMaxBytes / kGrowthBytesPerChar && Allocate(nChars * kGrowthBytesPerChar))
    {
        std::memcpy(m_pBuffer, pText, nChars * kCharBytes);
        m_pBuffer[nChars] = 0;
        m_nLength = static_cast<WORD>(nChars * kCharBytes);
    }
}

OsaString::~OsaString()
{
    delete[] m_pBuffer;
}

bool OsaString::Allocate(DWORD nBytes)
{
    // A fresh buffer is a growth with no text to carry over; on failure the text stays.
    const WORD nLength = m_nLength;
    m_nLength = 0;
    if (!Grow(nBytes))
    {
        m_nLength = nLength;
        return false;
    }
    return true;
}

bool OsaString::Grow(DWORD nBytes)
{
    if (nBytes > kMaxBytes)
    {
        return false;
    }
    // An odd byte count is rounded down, and 0 or 1 still gives one place for the NUL. Grow(8) on
    // six characters makes 4 places, so 3 characters survive and the length becomes 6 bytes.
    const DWORD nNewChars = nBytes / kCharBytes > 0 ? nBytes / kCharBytes : 1;
    WCHAR* pBuffer = new (std::nothrow) WCHAR[nNewChars];
    if (pBuffer == nullptr)
    {
        return false;
    }
    DWORD nChars = GetLength();
    if (nChars > nNewChars - 1)
    {
        nChars = nNewChars - 1;
    }
    if (m_pBuffer != nullptr)
    {
        std::memcpy(pBuffer, m_pBuffer, nChars * kCharBytes);
    }
    pBuffer[nChars] = 0;
    delete[] m_pBuffer;
    m_pBuffer = pBuffer;
    m_nCapacity = static_cast<WORD>(nNewChars * kCharBytes);
    m_nLength = static_cast<WORD>(nChars * kCharBytes);
    return true;
}

bool OsaString::EnsureRoom(DWORD nChars)
{
    if (nChars > kMaxBytes)
    {
        return false;
    }
    // With 3 characters held and 2 to add, 6 + 3 * 2 = 12 bytes are needed. If the capacity is
    // smaller, Grow is asked for (3 + 2) * 4 = 20 bytes.
    const DWORD nNeeded = m_nLength + (nChars + 1) * kCharBytes;
    if (nNeeded <= m_nCapacity && m_pBuffer != nullptr)
    {
        return true;
    }
    return Grow((GetLength() + nChars) * kGrowthBytesPerChar);
}

bool OsaString::Append(const WCHAR* pText, DWORD nChars)
{
    if (pText == nullptr || nChars == 0)
    {
        return true;
    }
    // A source inside this string's own buffer moves with it when the buffer grows.
    const uintptr_t nSource = reinterpret_cast<uintptr_t>(pText);
    const uintptr_t nOwn = reinterpret_cast<uintptr_t>(m_pBuffer);
    const bool bOwnText = m_pBuffer != nullptr && nSource >= nOwn && nSource < nOwn + m_nCapacity;
    // A byte offset, meaningful only when bOwnText is true. It is taken before EnsureRoom because
    // growth frees the buffer that pText points into.
    const uintptr_t nOffset = nSource - nOwn;
    if (!EnsureRoom(nChars))
    {
        return false;
    }
    if (bOwnText)
    {
        pText = reinterpret_cast<const WCHAR*>(reinterpret_cast<const char*>(m_pBuffer) + nOffset);
    }
    const DWORD nChars0 = GetLength();
    std::memmove(m_pBuffer + nChars0, pText, nChars * kCharBytes);
    m_pBuffer[nChars0 + nChars] = 0;
    m_nLength = static_cast<WORD>(m_nLength + nChars * kCharBytes);
    return true;
}

bool OsaString::Append(const char* pszText)
{
    if (pszText == nullptr)
    {
        return true;
    }
    const size_t nLength = std::strlen(pszText);
    if (nLength > kMaxBytes || !EnsureRoom(static_cast<DWORD>(nLength)))
    {
        return false;
    }
    const DWORD nChars = static_cast<DWORD>(nLength);
    WCHAR* pDest = m_pBuffer + GetLength();
    // Running through i == nChars also copies the source's NUL as the terminator.
    for (DWORD i = 0; i <= nChars; ++i)
    {
        pDest[i] = OsaWidenChar(pszText[i]);
    }
    m_nLength = static_cast<WORD>(m_nLength + nChars * kCharBytes);
    return true;
}

bool OsaString::AppendNumber(DWORD nNumber)
{
    WCHAR work[kNumberWorkChars];
    DWORD nStart = kNumberWorkChars;
    // Digits are written backwards from the end: 305 fills places 30, 29 and 28, and Append gets 3
    // characters from place 28. The body runs before the test, so 0 still gives one digit.
    do
    {
        work[--nStart] = static_cast<WCHAR>(u'0' + nNumber % 10);
        nNumber /= 10;
    } while (nNumber != 0);
    return Append(work + nStart, kNumberWorkChars - nStart);
}

bool OsaString::Assign(const OsaString& other)
{
    // Self-assignment must stop here: Allocate could free the source text before it is copied.
    if (&other == this)
    {
        return true;
    }
    const DWORD nBytes = other.m_pBuffer != nullptr ? other.m_nLength : 0;
    // Keep the buffer while it holds the text and is not more than four times too big.
    if (m_pBuffer == nullptr || m_nCapacity < 2 * nBytes || m_nCapacity > 4 * nBytes ||
        m_nCapacity < nBytes + kCharBytes)
    {
        // A 20-byte text keeps a buffer of 40 to 80 bytes and otherwise gets a new one of 40. An
        // empty text needs the second adjustment, from 0 to 2 bytes, for the NUL.
        DWORD nRoom = 2 * nBytes;
        if (nRoom > kMaxBytes)
        {
            nRoom = kMaxBytes;
        }
        if (nRoom < nBytes + kCharBytes)
        {
            nRoom = nBytes + kCharBytes;
        }
        if (!Allocate(nRoom))
        {
            return false;
        }
    }
    std::memcpy(m_pBuffer, other.GetBuffer(), nBytes);
    m_pBuffer[nBytes / kCharBytes] = 0;
    m_nLength = static_cast<WORD>(nBytes);
    return true;
}

const WCHAR* OsaString::GetBuffer() const
{
    return m_pBuffer != nullptr ? m_pBuffer : kEmptyText;
}

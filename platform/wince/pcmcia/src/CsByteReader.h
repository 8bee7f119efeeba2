// Reads the fields of one tuple body in order; reading past the end gives 0 and marks it.
#pragma once

#include <cstdint>
#include <vector>

namespace CardServices
{

class CsByteReader
{
public:
    explicit CsByteReader(const std::vector<std::uint8_t>& body) : m_body(body) {}

    std::uint8_t Byte()
    {
        if (m_nPos >= m_body.size())
        {
            m_bOverrun = true;
            ++m_nPos;
            return 0;
        }
        return m_body[m_nPos++];
    }

    // A little-endian value of nBytes bytes (0-4).
    std::uint32_t Value(unsigned nBytes)
    {
        std::uint32_t nValue = 0;
        for (unsigned i = 0; i < nBytes; ++i)
        {
            nValue |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        }
        return nValue;
    }

    // Skips bytes while their bit 7 (the extension bit) is set, and the last one.
    void SkipExtended()
    {
        while ((Byte() & 0x80) != 0 && !m_bOverrun)
        {
        }
    }

    bool AtEnd() const { return m_nPos >= m_body.size(); }
    bool Overrun() const { return m_bOverrun; }

private:
    const std::vector<std::uint8_t>& m_body;
    std::size_t m_nPos = 0;
    bool m_bOverrun = false;
};

} // namespace CardServices

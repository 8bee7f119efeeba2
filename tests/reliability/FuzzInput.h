// The bytes of one fuzz input read as a stream of choices. An input that has run out reads
// zeros, so every input, however short, decodes to a whole sequence.
#pragma once

#include <cstddef>
#include <cstdint>

class FuzzInput
{
public:
    FuzzInput(const uint8_t* pData, size_t cbData) : m_pData(pData), m_cbData(cbData) {}

    bool Empty() const { return m_nAt >= m_cbData; }

    uint8_t Byte() { return m_nAt < m_cbData ? m_pData[m_nAt++] : 0; }

    uint16_t Half()
    {
        const uint16_t nLow = Byte();
        return static_cast<uint16_t>(nLow | (Byte() << 8));
    }

    uint32_t Word()
    {
        const uint32_t nLow = Half();
        return nLow | (static_cast<uint32_t>(Half()) << 16);
    }

    // A value below nLimit (nLimit > 0): one byte for small limits, a word for larger ones.
    uint32_t Below(uint32_t nLimit) { return (nLimit <= 256 ? Byte() : Word()) % nLimit; }

private:
    const uint8_t* m_pData;
    size_t m_cbData;
    size_t m_nAt = 0;
};

// The CIS encoding of a voltage: mantissa (bits 6-3) times a power of ten
// (bits 2-0), bit 7 announcing an extension byte that adds hundredths of the
// mantissa. Voltages here are in 0.1 V units, currents in mA.
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

class CisPowerValue
{
public:
    static void EncodeVoltage(std::uint16_t nTenthVolts, std::vector<std::uint8_t>* pBytes);

    // Decodes the value at *pPos and moves past it and its extension bytes;
    // false when the bytes end inside the value (missing bytes count as 0).
    static bool DecodeVoltage(const std::vector<std::uint8_t>& bytes, std::size_t* pPos,
                              std::uint16_t* pTenthVolts);

    // The same for a current.
    static bool DecodeCurrent(const std::vector<std::uint8_t>& bytes, std::size_t* pPos,
                              std::uint16_t* pMilliAmps);

    // Moves past one value and its extension bytes.
    static bool Skip(const std::vector<std::uint8_t>& bytes, std::size_t* pPos);

private:
    static bool Decode(const std::vector<std::uint8_t>& bytes, std::size_t* pPos, std::uint16_t* pValue);
};

} // namespace ZorCard

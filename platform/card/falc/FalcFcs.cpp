/*
 * Computes the HDLC check sequence octet by octet, least significant bit first, hence the
 * reflected polynomial.
 */
#include "platform/card/falc/FalcFcs.h"

namespace ZorCard
{

namespace
{
constexpr std::uint16_t FcsPolynomialReflected = 0x8408;
}

std::uint16_t FalcFcsUpdate(std::uint16_t fcs, std::uint8_t octet)
{
    fcs = static_cast<std::uint16_t>(fcs ^ octet);
    for (int bit = 0; bit < 8; ++bit)
        fcs = static_cast<std::uint16_t>((fcs & 1) ? (fcs >> 1) ^ FcsPolynomialReflected : fcs >> 1);
    return fcs;
}

std::uint8_t FalcFcsOctet(std::uint16_t fcs, std::uint32_t index)
{
    // The complement is sent; running it through FalcFcsUpdate after the frame leaves
    // FalcFcsGoodResidue.
    const std::uint16_t complement = static_cast<std::uint16_t>(~fcs);
    return static_cast<std::uint8_t>(index == 0 ? complement & 0xFF : complement >> 8);
}

} // namespace ZorCard

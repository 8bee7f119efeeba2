// G.711 companding of the samples on the processor's highway: A-law (E1) and mu-law (T1)
// octets to and from 16-bit linear samples, by the segment and step rules of the standard.
// A-law carries 13 bits of magnitude (the 16-bit sample's top 13), mu-law 14 bits.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspG711
{

std::uint8_t EncodeALaw(std::int16_t nLinear);
std::int16_t DecodeALaw(std::uint8_t nOctet);
std::uint8_t EncodeMuLaw(std::int16_t nLinear);
std::int16_t DecodeMuLaw(std::uint8_t nOctet);

inline std::uint8_t Encode(bool bALaw, std::int16_t nLinear)
{
    return bALaw ? EncodeALaw(nLinear) : EncodeMuLaw(nLinear);
}
inline std::int16_t Decode(bool bALaw, std::uint8_t nOctet)
{
    return bALaw ? DecodeALaw(nOctet) : DecodeMuLaw(nOctet);
}

} // namespace DspG711

} // namespace ZorCard

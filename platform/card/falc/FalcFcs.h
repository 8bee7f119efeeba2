// The HDLC frame check sequence (FCS-16 of ISO 3309), as the framer's HDLC
// controller appends and checks it.
#pragma once

#include <cstdint>

namespace ZorCard
{

constexpr std::uint16_t FalcFcsInitial = 0xFFFF;
constexpr std::uint16_t FalcFcsGoodResidue = 0xF0B8; // over a frame and its FCS

std::uint16_t FalcFcsUpdate(std::uint16_t fcs, std::uint8_t octet);

// The two octets sent after the frame, low first.
std::uint8_t FalcFcsOctet(std::uint16_t fcs, std::uint32_t index);

} // namespace ZorCard

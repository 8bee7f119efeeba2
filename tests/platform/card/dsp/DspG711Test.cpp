// The model's G.711 companding: fixed points of both laws, every octet surviving a decode and
// an encode, and the quantisation error of every 16-bit sample staying inside its segment's step.
#include "platform/card/dsp/DspG711.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace ZorCardTest
{
namespace
{

namespace G711 = ZorCard::DspG711;

struct KnownOctet
{
    bool bALaw;
    std::uint8_t nOctet;
    std::int16_t nLinear;
};

TEST(DspG711Test, KnownOctetsDecodeToTheirSamples)
{
    const KnownOctet kCases[] = {
        {true, 0xD5, 8},       {true, 0x55, -8}, {true, 0xAA, 32256}, {true, 0x2A, -32256},
        {true, 0xC5, 264},     {true, 0xD4, 24}, {false, 0xFF, 0},    {false, 0x80, 32124},
        {false, 0x00, -32124}, {false, 0xFE, 8}, {false, 0x7E, -8},   {false, 0xEF, 132},
    };
    for (const KnownOctet& known : kCases)
    {
        EXPECT_EQ(G711::Decode(known.bALaw, known.nOctet), known.nLinear)
            << (known.bALaw ? "A-law " : "mu-law ") << int(known.nOctet);
    }
    EXPECT_EQ(G711::EncodeALaw(0), 0xD5);
    EXPECT_EQ(G711::EncodeALaw(-1), 0x55);
    EXPECT_EQ(G711::EncodeMuLaw(0), 0xFF);
    EXPECT_EQ(G711::EncodeALaw(INT16_MAX), 0xAA);
    EXPECT_EQ(G711::EncodeMuLaw(INT16_MIN), 0x00);
}

TEST(DspG711Test, EveryOctetSurvivesDecodeAndEncode)
{
    for (std::uint32_t nOctet = 0; nOctet < 256; ++nOctet)
    {
        const auto n = static_cast<std::uint8_t>(nOctet);
        EXPECT_EQ(G711::EncodeALaw(G711::DecodeALaw(n)), n) << nOctet;
        // mu-law's negative zero (0x7F) decodes to the same 0 as the positive one.
        EXPECT_EQ(G711::EncodeMuLaw(G711::DecodeMuLaw(n)), n == 0x7F ? 0xFF : n) << nOctet;
    }
}

TEST(DspG711Test, EverySampleIsKeptWithinItsSegmentsStep)
{
    for (std::int32_t n = INT16_MIN; n <= INT16_MAX; ++n)
    {
        const auto nLinear = static_cast<std::int16_t>(n);
        // A step is 1/16 of its segment's lower bound (the first segments have fixed steps), and
        // the largest samples lie beyond the last step.
        const std::int32_t nMagnitude = std::abs(n);
        const std::int32_t nAllowed =
            nMagnitude > 32124 ? 1024 : (nMagnitude / 16 > 16 ? nMagnitude / 16 : 16);
        EXPECT_LE(std::abs(G711::DecodeALaw(G711::EncodeALaw(nLinear)) - n), nAllowed) << "A-law " << n;
        EXPECT_LE(std::abs(G711::DecodeMuLaw(G711::EncodeMuLaw(nLinear)) - n), nAllowed) << "mu-law " << n;
    }
}

} // namespace
} // namespace ZorCardTest

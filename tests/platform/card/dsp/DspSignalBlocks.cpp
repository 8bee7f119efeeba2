/*
 * Turns test parameters given in hertz, amplitudes and octets into the 16-bit word blocks and
 * sample streams that the tone tests feed to a ToneHarness. Both detector inits share one layout
 * builder and differ only in their attribute words; generator and detector blocks take
 * coefficients from the same cosine conversion. For caller identification the steps chain:
 * checksum the message, frame it as bits, then modulate the bits to samples. Only the looped run
 * drives the harness; the rest computes from its arguments alone.
 */
#include "tests/platform/card/dsp/DspSignalBlocks.h"

#include <cmath>

namespace ZorCardTest
{

namespace
{

constexpr double kTwoPi = 6.283185307179586;
constexpr double kRate = 8000;
constexpr std::uint8_t kALawIdle = 0xD5;
constexpr std::uint8_t kMuLawIdle = 0xFF;

// Rounds, then keeps the two's complement bit pattern, so -23170 becomes 0xA57E. The rounded value
// must fit a signed 16-bit word.
std::uint16_t WordOf(double dValue)
{
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(dValue)));
}

// Words 0 to 2 are the minimum time and two zeros, 3 to 8 the coefficients, then the attributes,
// with the format last. Frequencies past the sixth are dropped, so the attributes stay at word 9.
std::vector<std::uint16_t> DetectorInit(const std::vector<double>& hz, std::uint16_t nMinimumMs,
                                        const std::vector<std::uint16_t>& attributes, std::uint16_t nFormat)
{
    std::vector<std::uint16_t> block = {nMinimumMs, 0, 0};
    for (std::size_t k = 0; k < 6; ++k)
    {
        block.push_back(k < hz.size() ? CoefficientOf(hz[k]) : 0);
    }
    block.insert(block.end(), attributes.begin(), attributes.end());
    block.push_back(nFormat);
    return block;
}

} // namespace

std::uint16_t CoefficientOf(double dHz)
{
    // 1000 Hz gives 23170, 2000 Hz gives 0 and 3000 Hz gives -23170.
    return WordOf(32768 * std::cos(kTwoPi * dHz / kRate));
}

std::vector<std::uint16_t> SineWaveInit(const std::vector<SineTone>& tones, std::int32_t nCount,
                                        std::uint16_t nFormat)
{
    std::vector<std::uint16_t> block(18, 0);
    for (std::size_t k = 0; k < tones.size() && k < 5; ++k)
    {
        const double dStep = kTwoPi * tones[k].dHz / kRate;
        block[3 * k] = CoefficientOf(tones[k].dHz);
        block[3 * k + 1] = WordOf(tones[k].dAmplitude * std::sin(tones[k].dPhase));
        block[3 * k + 2] = WordOf(tones[k].dAmplitude * std::sin(tones[k].dPhase + dStep));
    }
    // A negative nCount selects the number of tones; an explicit 0 is kept.
    block[15] = static_cast<std::uint16_t>(nCount < 0 ? static_cast<std::int32_t>(tones.size()) : nCount);
    block[16] = 0;
    block[17] = nFormat;
    return block;
}

std::vector<std::uint16_t> SingleToneInit(const std::vector<double>& hz, std::uint16_t nMinimumMs,
                                          std::uint16_t nFormat)
{
    return DetectorInit(hz, nMinimumMs, {200, 1000, 200}, nFormat);
}

std::vector<std::uint16_t> DualToneInit(const std::vector<double>& hz, std::uint16_t nMinimumMs,
                                        std::uint16_t nFormat)
{
    return DetectorInit(hz, nMinimumMs, {800, 200, 150, 150}, nFormat);
}

std::vector<bool> CallerIdBits(const std::vector<std::uint8_t>& octets, std::uint32_t nSeizure,
                               std::uint32_t nMarks, std::uint32_t nTrailing)
{
    std::vector<bool> bits;
    for (std::uint32_t i = 0; i < nSeizure; ++i)
    {
        // Starts with a space, so an even nSeizure ends on a mark.
        bits.push_back(i % 2 == 1);
    }
    bits.insert(bits.end(), nMarks, true);
    for (const std::uint8_t nOctet : octets)
    {
        bits.push_back(false);
        for (std::uint32_t b = 0; b < 8; ++b)
        {
            bits.push_back(((nOctet >> b) & 1) != 0);
        }
        bits.push_back(true);
    }
    bits.insert(bits.end(), nTrailing, true);
    return bits;
}

std::vector<std::int16_t> Bell202(const std::vector<bool>& bits, double dAmplitude)
{
    std::vector<std::int16_t> samples;
    double dPhase = 0;
    const double dSamplesPerBit = kRate / 1200;
    const auto nSamples = static_cast<std::size_t>(bits.size() * dSamplesPerBit);
    for (std::size_t n = 0; n < nSamples; ++n)
    {
        // A bit lasts 6 2/3 samples, so successive bits get 7, 7 and 6.
        const bool bMark = bits[static_cast<std::size_t>(n / dSamplesPerBit)];
        // 8 * dAmplitude has to stay within 32767.
        samples.push_back(static_cast<std::int16_t>(std::lround(8 * dAmplitude * std::sin(dPhase))));
        // Carrying the phase across bits avoids a jump when the frequency changes.
        dPhase += kTwoPi * (bMark ? 1200 : 2200) / kRate;
    }
    return samples;
}

std::vector<std::uint8_t> WithChecksum(std::vector<std::uint8_t> message)
{
    std::uint32_t nSum = 0;
    for (const std::uint8_t nOctet : message)
    {
        nSum += nOctet;
    }
    // The outer mask turns 256 into 0 when the low byte is already 0; a sum of 0x81 appends 0x7F.
    message.push_back(static_cast<std::uint8_t>((256 - (nSum & 0xFF)) & 0xFF));
    return message;
}

std::vector<std::int32_t> RunLooped(ToneHarness& harness, std::uint32_t nFrames, std::uint32_t nSlot)
{
    std::vector<std::int32_t> sent;
    std::uint8_t nNext = harness.Frame().m_bALaw ? kALawIdle : kMuLawIdle;
    for (std::uint32_t i = 0; i < nFrames; ++i)
    {
        // One frame per call, since each input depends on the previous output.
        const std::int32_t nSent = harness.RunOctets(1, nSlot, [nNext](std::uint32_t) { return nNext; })[0];
        sent.push_back(nSent);
        // Test for kNotSent before narrowing to an octet; the returned list keeps the marker
        // itself.
        nNext = nSent == FakeHighwayFrame::kNotSent ? (harness.Frame().m_bALaw ? kALawIdle : kMuLawIdle)
                                                    : static_cast<std::uint8_t>(nSent);
    }
    return sent;
}

} // namespace ZorCardTest

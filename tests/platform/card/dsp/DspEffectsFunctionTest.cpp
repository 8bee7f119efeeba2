// The effects generator of the DSP program model driven through a fake highway frame, with the
// init blocks the driver sends (its presets for the chosen effect only, zeros in the others'
// words): the tone in bursts, white and low-pass noise at their level and spectrum, silence,
// the pseudo-random bit pattern, and the refusals of its init block.
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspEffectsFunction.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using ZorCard::DspEffectsFunction;
using ZorCard::DspToneProtocol::kInit;

constexpr std::uint16_t kEffectsHandle = 0x0509;
constexpr std::uint32_t kSlot = 9;
constexpr std::uint16_t kOut = 1; // the function feeds the pipe
constexpr std::uint16_t kALawFormat = 1;
constexpr std::uint32_t kSecond = 8000;
constexpr std::uint32_t kPatternPeriod = 32767;

// The driver's block: the chosen effect's presets (effect 2 has none), the effect, the
// parameter, the data format.
std::vector<std::uint16_t> EffectsInit(std::uint16_t nEffect, std::uint16_t nFormat = kALawFormat)
{
    std::vector<std::uint16_t> block(9, 0);
    if (nEffect == DspEffectsFunction::kTone)
    {
        block[0] = 23170; // 1000 Hz
        block[1] = 512;
        block[2] = 80;
    }
    else if (nEffect == DspEffectsFunction::kLowPassNoise)
    {
        block[4] = 32365; // a pole at 200 Hz
    }
    block[6] = nEffect;
    block[8] = nFormat;
    return block;
}

double Decoded(bool bALaw, std::int32_t nOctet)
{
    return nOctet < 0 ? 0 : ZorCard::DspG711::Decode(bALaw, static_cast<std::uint8_t>(nOctet)) / 8.0;
}

// The amplitude (library scale) at one frequency of the octets [nFirst, nFirst + nCount).
double AmplitudeAt(const std::vector<std::int32_t>& octets, bool bALaw, std::uint32_t nFirst,
                   std::uint32_t nCount, double dHz)
{
    return std::sqrt(2 * PowerAt(octets, bALaw, nFirst, nCount, dHz)) / 8;
}

double RootMeanSquare(const std::vector<std::int32_t>& octets, bool bALaw)
{
    double dSum = 0;
    for (const std::int32_t nOctet : octets)
    {
        dSum += Decoded(bALaw, nOctet) * Decoded(bALaw, nOctet);
    }
    return std::sqrt(dSum / octets.size());
}

// The power of the octets summed over 16 frequencies from dFirstHz, 50 Hz apart.
double BandPower(const std::vector<std::int32_t>& octets, bool bALaw, double dFirstHz)
{
    double dPower = 0;
    for (int i = 0; i < 16; ++i)
    {
        dPower += PowerAt(octets, bALaw, 0, static_cast<std::uint32_t>(octets.size()), dFirstHz + 50.0 * i);
    }
    return dPower;
}

std::vector<bool> BitsOf(const std::vector<std::int32_t>& octets)
{
    std::vector<bool> bits;
    for (const std::int32_t nOctet : octets)
    {
        for (int nBit = 7; nBit >= 0; --nBit)
        {
            bits.push_back(((nOctet >> nBit) & 1) != 0);
        }
    }
    return bits;
}

TEST(DspEffectsFunctionTest, TheFirmwareOfARecognisedImageMakesTheEffectsGenerator)
{
    const ZorCard::DspClass* pClass = nullptr;
    ASSERT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
    ZorCard::DspLoadedProgram program(*pClass);
    ZorCard::DspFirmwareFunctionTable& table = program.Firmware().Functions();
    ASSERT_TRUE(table.Open(kEffectsHandle));
    EXPECT_NE(dynamic_cast<DspEffectsFunction*>(table.Find(kEffectsHandle)), nullptr);
}

// Effect 0 with the driver's presets: 1000 Hz at amplitude 512, 80 ms on and 80 ms off.
TEST(DspEffectsFunctionTest, TheToneEffectPlaysItsToneInBurstsOfItsTime)
{
    constexpr std::uint32_t kBurst = 640;
    for (const bool bALaw : {true, false})
    {
        SCOPED_TRACE(bALaw ? "A-law" : "mu-law");
        ToneHarness harness;
        harness.Frame().m_bALaw = bALaw;
        ASSERT_NE(harness.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kTone)),
                  nullptr);
        const std::vector<std::int32_t> sent = harness.Run(4 * kBurst, kSlot);
        for (const std::uint32_t nBurst : {0u, 2u})
        {
            EXPECT_NEAR(AmplitudeAt(sent, bALaw, nBurst * kBurst, kBurst, 1000), 512, 512 * 0.03) << nBurst;
            EXPECT_LT(AmplitudeAt(sent, bALaw, nBurst * kBurst, kBurst, 1200), 512 * 0.1) << nBurst;
        }
        for (const std::uint32_t nPause : {1u, 3u})
        {
            for (std::uint32_t n = nPause * kBurst; n < (nPause + 1) * kBurst; ++n)
            {
                ASSERT_EQ(sent[n], ZorCard::DspG711::Encode(bALaw, 0)) << n;
            }
        }
    }
}

// White noise is uniform within its amplitude (the root mean square of a uniform spread is
// the amplitude over the root of 3) with as much power high as low; the low-pass noise has the
// same power, nearly all of it low; silence is the codec's zero.
TEST(DspEffectsFunctionTest, TheNoiseEffectsHaveTheirPowerAndSpectrumAndSilenceIsZero)
{
    const double kRms = DspEffectsFunction::kNoiseAmplitude / std::sqrt(3.0);
    for (const bool bALaw : {true, false})
    {
        SCOPED_TRACE(bALaw ? "A-law" : "mu-law");
        ToneHarness white;
        white.Frame().m_bALaw = bALaw;
        ASSERT_NE(white.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kNoise)), nullptr);
        const std::vector<std::int32_t> noise = white.Run(2 * kSecond, kSlot);
        double dPeak = 0;
        for (const std::int32_t nOctet : noise)
        {
            dPeak = std::max(dPeak, std::fabs(Decoded(bALaw, nOctet)));
        }
        EXPECT_LE(dPeak, DspEffectsFunction::kNoiseAmplitude * 1.07);
        EXPECT_GT(dPeak, DspEffectsFunction::kNoiseAmplitude * 0.9);
        EXPECT_NEAR(RootMeanSquare(noise, bALaw), kRms, kRms * 0.05);
        const double dWhiteRatio = BandPower(noise, bALaw, 2600) / BandPower(noise, bALaw, 150);
        EXPECT_GT(dWhiteRatio, 0.5);
        EXPECT_LT(dWhiteRatio, 2.0);

        ToneHarness lowPass;
        lowPass.Frame().m_bALaw = bALaw;
        ASSERT_NE(lowPass.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kLowPassNoise)),
                  nullptr);
        const std::vector<std::int32_t> low = lowPass.Run(4 * kSecond, kSlot);
        EXPECT_NEAR(RootMeanSquare(low, bALaw), kRms, kRms * 0.2);
        EXPECT_LT(BandPower(low, bALaw, 2600) / BandPower(low, bALaw, 150), 0.05);

        ToneHarness silence;
        silence.Frame().m_bALaw = bALaw;
        ASSERT_NE(silence.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kSilence)),
                  nullptr);
        for (const std::int32_t nOctet : silence.Run(400, kSlot))
        {
            ASSERT_EQ(nOctet, ZorCard::DspG711::Encode(bALaw, 0));
        }
    }
}

// The noise follows its seed: a reset plays the same noise again, another seed other noise.
TEST(DspEffectsFunctionTest, TheNoiseStartsAgainOnAResetAndFollowsItsSeed)
{
    ToneHarness harness;
    ASSERT_NE(harness.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kNoise)), nullptr);
    const std::vector<std::int32_t> first = harness.Run(200, kSlot);
    ASSERT_EQ(harness.Command(kEffectsHandle, kReset, {}), std::vector<std::uint16_t>{kResultOk});
    ASSERT_EQ(harness.Command(kEffectsHandle, kEnable, {0xFFFF}), std::vector<std::uint16_t>{kResultOk});
    EXPECT_EQ(harness.Run(200, kSlot), first);
    std::vector<std::uint16_t> seeded = EffectsInit(DspEffectsFunction::kNoise);
    seeded[3] = 7;
    ASSERT_EQ(harness.Command(kEffectsHandle, kInit, seeded), std::vector<std::uint16_t>{kResultOk});
    const std::vector<std::int32_t> other = harness.Run(200, kSlot);
    std::uint32_t nSame = 0;
    for (std::size_t n = 0; n < other.size(); ++n)
    {
        nSame += other[n] == first[n] ? 1 : 0;
    }
    EXPECT_LT(nSame, other.size() / 4);
}

// Effect 4 from its all-ones start: each bit is the sum modulo 2 of the bits 14 and 15 before
// it, the pattern repeats after 2^15 - 1 bits and not before (it holds 2^14 ones in a period),
// and the octets are the same on either law.
TEST(DspEffectsFunctionTest, ThePatternEffectSendsTheFifteenStagePseudoRandomBits)
{
    std::vector<std::vector<bool>> patterns;
    for (const bool bALaw : {true, false})
    {
        ToneHarness harness;
        harness.Frame().m_bALaw = bALaw;
        ASSERT_NE(harness.Start(kEffectsHandle, kOut, kSlot, EffectsInit(DspEffectsFunction::kPattern)),
                  nullptr);
        patterns.push_back(BitsOf(harness.Run(2 * kPatternPeriod / 8 + 16, kSlot)));
    }
    EXPECT_EQ(patterns[0], patterns[1]);
    const std::vector<bool>& bits = patterns[0];
    for (std::size_t n = 15; n < bits.size(); ++n)
    {
        ASSERT_EQ(bits[n], bits[n - 14] != bits[n - 15]) << n;
    }
    std::uint32_t nOnes = 0;
    for (std::size_t n = 0; n < kPatternPeriod; ++n)
    {
        nOnes += bits[n] ? 1 : 0;
        ASSERT_EQ(bits[n], bits[n + kPatternPeriod]) << n;
    }
    EXPECT_EQ(nOnes, 16384u);
}

TEST(DspEffectsFunctionTest, BadInitBlocksAreRefusedAndLeaveTheGeneratorSilent)
{
    std::vector<std::uint16_t> shortBlock = EffectsInit(DspEffectsFunction::kTone);
    shortBlock.pop_back();
    std::vector<std::uint16_t> longBlock = EffectsInit(DspEffectsFunction::kTone);
    longBlock.push_back(kALawFormat);
    struct Case
    {
        const char* pszName;
        std::vector<std::uint16_t> block;
    };
    const Case aCases[] = {
        {"effect 5", EffectsInit(5)},
        {"effect 0xFFFF", EffectsInit(0xFFFF)},
        {"format 5", EffectsInit(DspEffectsFunction::kTone, 5)},
        {"short", shortBlock},
        {"long", longBlock},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ToneHarness harness;
        ASSERT_NE(harness.Open(kEffectsHandle), nullptr);
        ASSERT_EQ(harness.Command(kEffectsHandle, kConnect, ConnectRecord(kOut, {kSlot})),
                  std::vector<std::uint16_t>{kResultOk});
        EXPECT_EQ(harness.Command(kEffectsHandle, kInit, c.block),
                  std::vector<std::uint16_t>{kResultBadData});
        ASSERT_EQ(harness.Command(kEffectsHandle, kEnable, {0xFFFF}), std::vector<std::uint16_t>{kResultOk});
        for (const std::int32_t nOctet : harness.Run(100, kSlot))
        {
            ASSERT_EQ(nOctet, FakeHighwayFrame::kNotSent);
        }
    }
}

} // namespace
} // namespace ZorCardTest

// An outside judge of the signal functions of the DSP program model: spandsp's Goertzel filters
// measure the modelled sine-wave generator's tones, in dBm0, against the library's scale (a sine
// of amplitude 4096, 0 dB, is the full-scale sine of the codec), and the modelled single-tone
// and dual-tone detectors find the tones spandsp's generator makes; the modelled FSK detector
// decodes the Bell 202 caller identification spandsp's transmitter sends.
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "tests/platform/card/dsp/DspSignalBlocks.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

extern "C"
{
#include <spandsp.h>
}

#include <cmath>
#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspSignalProtocol;

constexpr std::uint16_t kSineHandle = 0x0920;
constexpr std::uint16_t kSingleHandle = 0x1621;
constexpr std::uint16_t kDualHandle = 0x1522;
constexpr std::uint16_t kFskHandle = 0x0D23;
constexpr std::uint32_t kSlot = 12;
constexpr int kBlock = 800; // 100 ms: every frequency of whole tens of hertz is a bin centre

// The level in dBm0 spandsp's Goertzel filter measures at one frequency over one block of
// samples, by the result its header gives for a sine of level x dBm0.
double SpandspLevelDbm0(const std::vector<std::int16_t>& samples, std::size_t nFirst, double dHz)
{
    goertzel_descriptor_t descriptor;
    make_goertzel_descriptor(&descriptor, static_cast<float>(dHz), kBlock);
    goertzel_state_t* pState = goertzel_init(nullptr, &descriptor);
    (void)goertzel_update(pState, samples.data() + nFirst, kBlock);
    const double dResult = goertzel_result(pState);
    goertzel_free(pState);
    const double dAmplitude = std::sqrt(dResult) * 1.4142 / (kBlock * 32768.0);
    return 20 * std::log10(dAmplitude > 0 ? dAmplitude : 1e-9) + DBM0_MAX_SINE_POWER;
}

struct JudgedSine
{
    const char* pszName;
    std::vector<double> hz;
    std::vector<double> db; // the library's dB
};

TEST(DspSignalJudgeTest, SpandspMeasuresTheSineWaveGeneratorsTonesAtTheirFrequenciesAndLevels)
{
    const JudgedSine kCases[] = {
        {"0 dB", {1000}, {0}},
        {"-20 dB", {440}, {-20}},
        {"two tones", {350, 440}, {-13, -13}},
        {"two levels", {697, 1633}, {-6, -18}},
        {"five tones", {300, 900, 1500, 2400, 3400}, {-20, -18, -24, -16, -30}},
    };
    for (const bool bALaw : {true, false})
    {
        for (const JudgedSine& sine : kCases)
        {
            SCOPED_TRACE(std::string(sine.pszName) + (bALaw ? " A-law" : " mu-law"));
            std::vector<SineTone> tones;
            for (std::size_t k = 0; k < sine.hz.size(); ++k)
            {
                tones.push_back({sine.hz[k], 4096 * std::pow(10.0, sine.db[k] / 20), 0.7 * k});
            }
            ToneHarness harness;
            harness.Frame().m_bALaw = bALaw;
            ASSERT_NE(harness.Start(kSineHandle, 1, kSlot, SineWaveInit(tones)), nullptr);
            std::vector<std::int16_t> samples;
            for (const std::int32_t nOctet : harness.Run(4 * kBlock, kSlot))
            {
                ASSERT_GE(nOctet, 0);
                const auto nByte = static_cast<std::uint8_t>(nOctet);
                samples.push_back(bALaw ? alaw_to_linear(nByte) : ulaw_to_linear(nByte));
            }
            for (std::size_t k = 0; k < sine.hz.size(); ++k)
            {
                for (const std::size_t nFirst : {std::size_t{0}, std::size_t{3 * kBlock}})
                {
                    EXPECT_NEAR(SpandspLevelDbm0(samples, nFirst, sine.hz[k]) - DBM0_MAX_SINE_POWER,
                                sine.db[k], 0.5)
                        << sine.hz[k] << " Hz";
                }
                // Nothing of the tone 100 Hz to either side.
                for (const double dOff : {-100.0, 100.0})
                {
                    EXPECT_LT(SpandspLevelDbm0(samples, 0, sine.hz[k] + dOff) - DBM0_MAX_SINE_POWER,
                              sine.db[k] - 25)
                        << sine.hz[k] + dOff << " Hz";
                }
            }
        }
    }
}

// The effects generator's tone effect (1000 Hz at amplitude 512 by the driver's presets, here with
// a burst time of 0 so that it plays on) measured by spandsp: 20 log10(512 / 4096) = -18.06 dB.
TEST(DspSignalJudgeTest, SpandspMeasuresTheEffectsGeneratorsToneAtItsFrequencyAndLevel)
{
    constexpr std::uint16_t kEffectsHandle = 0x0524;
    const std::vector<std::uint16_t> init = {23170, 512, 0, 0, 0, 0, 0, 0, 1};
    ToneHarness harness;
    ASSERT_NE(harness.Start(kEffectsHandle, 1, kSlot, init), nullptr);
    std::vector<std::int16_t> samples;
    for (const std::int32_t nOctet : harness.Run(2 * kBlock, kSlot))
    {
        ASSERT_GE(nOctet, 0);
        samples.push_back(alaw_to_linear(static_cast<std::uint8_t>(nOctet)));
    }
    for (const std::size_t nFirst : {std::size_t{0}, std::size_t{kBlock}})
    {
        EXPECT_NEAR(SpandspLevelDbm0(samples, nFirst, 1000) - DBM0_MAX_SINE_POWER, -18.06, 0.5);
        for (const double dOff : {-100.0, 100.0})
        {
            EXPECT_LT(SpandspLevelDbm0(samples, nFirst, 1000 + dOff) - DBM0_MAX_SINE_POWER, -18.06 - 25);
        }
    }
}

// spandsp's generator plays f1 (and f2, when not 0) at these dBm0 for nMs; the A-law samples.
std::vector<std::uint8_t> SpandspTone(int nFirstHz, int nFirstDbm0, int nSecondHz, int nSecondDbm0, int nMs)
{
    tone_gen_descriptor_t* pDescriptor =
        tone_gen_descriptor_init(nullptr, nFirstHz, nFirstDbm0, nSecondHz, nSecondDbm0, nMs, 100, 0, 0, 0);
    tone_gen_state_t* pGenerator = tone_gen_init(nullptr, pDescriptor);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(8 * (nMs + 100)), 0);
    (void)tone_gen(pGenerator, samples.data(), static_cast<int>(samples.size()));
    tone_gen_free(pGenerator);
    tone_gen_descriptor_free(pDescriptor);
    std::vector<std::uint8_t> octets;
    for (const std::int16_t nSample : samples)
    {
        octets.push_back(linear_to_alaw(nSample));
    }
    return octets;
}

std::vector<std::uint16_t> FoundBy(std::uint16_t nHandle, const std::vector<std::uint16_t>& init,
                                   const std::vector<std::uint8_t>& octets, std::uint16_t nCode)
{
    ToneHarness harness;
    EXPECT_NE(harness.Start(nHandle, 0, kSlot, init), nullptr);
    (void)harness.RunOctets(static_cast<std::uint32_t>(octets.size()), kSlot,
                            [&octets](std::uint32_t n) { return octets[n]; });
    std::vector<std::uint16_t> found;
    for (const ToneNotification& notification : harness.NotificationsOf(nCode))
    {
        found.push_back(notification.words.empty() ? 0xEEEE : notification.words[0]);
    }
    return found;
}

TEST(DspSignalJudgeTest, TheToneDetectorsFindSpandspsTones)
{
    const std::vector<double> hz = {350, 440, 480, 620, 1400, 2040};
    const std::vector<std::uint16_t> single = SingleToneInit(hz, 40);
    const std::vector<std::uint16_t> dual = DualToneInit(hz, 40);
    EXPECT_EQ(FoundBy(kSingleHandle, single, SpandspTone(440, -10, 0, 0, 300), kNotifySingleToneDigit),
              std::vector<std::uint16_t>{1});
    EXPECT_EQ(FoundBy(kSingleHandle, single, SpandspTone(2040, -25, 0, 0, 300), kNotifySingleToneDigit),
              std::vector<std::uint16_t>{5});
    EXPECT_EQ(FoundBy(kSingleHandle, single, SpandspTone(350, -13, 440, -13, 300), kNotifySingleToneDigit),
              std::vector<std::uint16_t>{});
    EXPECT_EQ(FoundBy(kDualHandle, dual, SpandspTone(350, -13, 440, -13, 300), kNotifyDualToneDigit),
              std::vector<std::uint16_t>{0x0001});
    EXPECT_EQ(FoundBy(kDualHandle, dual, SpandspTone(480, -19, 620, -19, 300), kNotifyDualToneDigit),
              std::vector<std::uint16_t>{0x0203});
    EXPECT_EQ(FoundBy(kDualHandle, dual, SpandspTone(1400, -10, 0, 0, 300), kNotifyDualToneDigit),
              std::vector<std::uint16_t>{});
}

TEST(DspSignalJudgeTest, TheFskDetectorDecodesSpandspsBell202CallerId)
{
    adsi_tx_state_t* pSender = adsi_tx_init(nullptr, ADSI_STANDARD_CLASS);
    std::uint8_t anMessage[256] = {};
    int nLength = adsi_add_field(pSender, anMessage, -1, CLASS_MDMF_CALLERID, nullptr, 0);
    const std::uint8_t kDate[] = "12191305";
    const std::uint8_t kNumber[] = "5551234567";
    const std::uint8_t kName[] = "ZORCARD TEST";
    nLength = adsi_add_field(pSender, anMessage, nLength, MCLASS_DATETIME, kDate, 8);
    nLength = adsi_add_field(pSender, anMessage, nLength, MCLASS_CALLER_NUMBER, kNumber, 10);
    nLength = adsi_add_field(pSender, anMessage, nLength, MCLASS_CALLER_NAME, kName, 12);
    ASSERT_GT(nLength, 2);
    // The length octet: the transmitter fills it in its copy; the test's copy needs it too.
    anMessage[1] = static_cast<std::uint8_t>(nLength - 2);
    ASSERT_EQ(adsi_tx_put_message(pSender, anMessage, nLength), nLength);
    std::vector<std::int16_t> samples(8000 * 2, 0);
    const int nSamples = adsi_tx(pSender, samples.data(), static_cast<int>(samples.size()));
    adsi_tx_free(pSender);
    ASSERT_GT(nSamples, 0);
    ASSERT_LT(nSamples, static_cast<int>(samples.size()));

    // The octets the detector should find: the message and the checksum that completes it.
    std::vector<std::uint16_t> expected;
    std::uint32_t nSum = 0;
    for (int i = 0; i < nLength; ++i)
    {
        expected.push_back(static_cast<std::uint16_t>(kFskOctetMarker | anMessage[i]));
        nSum += anMessage[i];
    }
    expected.push_back(static_cast<std::uint16_t>(kFskOctetMarker | ((256 - (nSum & 0xFF)) & 0xFF)));

    ToneHarness harness;
    ASSERT_NE(harness.Start(kFskHandle, 0, kSlot, {0}), nullptr);
    (void)harness.RunOctets(static_cast<std::uint32_t>(samples.size()), kSlot,
                            [&samples](std::uint32_t n) { return linear_to_alaw(samples[n]); });
    std::vector<std::uint16_t> found;
    for (const ToneNotification& notification : harness.NotificationsOf(kNotifyFskOctet))
    {
        found.push_back(notification.words.size() == 1 ? notification.words[0] : 0xEEEE);
    }
    EXPECT_EQ(found, expected);
    EXPECT_EQ(harness.NotificationsOf(kNotifyFskAlert).size(), 1u);
    EXPECT_EQ(harness.NotificationsOf(kNotifyFskMessage).size(), 1u);
    EXPECT_TRUE(harness.NotificationsOf(kNotifyFskTimeout).empty());
}

} // namespace
} // namespace ZorCardTest

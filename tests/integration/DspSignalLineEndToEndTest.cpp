// The signal functions of the firmware across the card through the library: a generator on
// processor 0 plays on a time slot of line 0 (E1, A-law), the line is looped to line 1 on the
// simulated card, and a detector or the value sampler on processor 1 takes the same time slot of
// line 1. The sine-wave generator's tones are found by the single-tone and dual-tone detectors
// set for them and by no detector set for other tones, its silence by the silence detector, and
// the constant-value generator's octet is the value sampler's in every data format, and the
// effects generator's tone bursts are found one by one.
#include <cmath>
#include <cstdint>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllTone.h>
#include "tests/integration/DspLineLoopSession.h"

namespace
{
constexpr int32_t kGeneratorSource = 80;
constexpr int32_t kDetectorSource = 81;
constexpr uint32_t kDataFormat = 1; // the samples follow the line's law (A-law on E1)
constexpr uint32_t kHighestDataFormat = 4;
constexpr uint32_t kFirstSlot = 5;
constexpr uint32_t kStoreEvents = 1;
constexpr uint32_t kMinimumToneMs = 40;
constexpr uint32_t kToneMs = 300;
constexpr uint32_t kAfterToneMs = 200;
constexpr int32_t kEventFound = 0;
constexpr int32_t kEventPause = 1;
constexpr int32_t kEventStatus = 2;
constexpr uint8_t kNoDigit = 255;
constexpr uint32_t kLowWord = 0xFFFF;
constexpr ZOR_RESULT kNothingFound = 1;

class DspSignalLineEndToEndTest : public DspLineLoopSession
{
protected:
    ZOR_RESULT InitSineWave(ZOR_HANDLE hGenerator, const std::vector<ZorSineWaveTone>& tones)
    {
        return Running(
            [&]
            {
                return ZorToneSineWaveGeneratorInit(hGenerator, kDataFormat, tones.data(),
                                                    static_cast<int32_t>(tones.size()), 0);
            });
    }
};

// One tone and two tones of the sine-wave generator, each to a single-tone or dual-tone detector
// set for frequencies of its own. A detector that finds what it listens for posts the find (its
// tone's index or the pair's digit), the status when it ends (the index or the pair word in the
// low half) and the pause, and keeps the find for one status read; any other posts nothing and
// has nothing to read.
TEST_F(DspSignalLineEndToEndTest, SineWaveTonesAreFoundOnlyByTheDetectorsSetForThem)
{
    struct Case
    {
        const char* pszName;
        int32_t nDetectorType;
        std::vector<ZorSineWaveTone> tones;
        std::vector<int32_t> frequencies;
        bool bFound;
        int32_t nFound;       // the find's param2: the index, or the pair's digit
        uint32_t nStatusWord; // the ended tone's word: the index, or lower << 8 | higher
    };
    const Case aCases[] = {
        {"one tone, single-tone detector with it",
         ZOR_DEVICE_TONE_SINGLE_DETECTOR,
         {{1000.0, -10.0, 0.0}},
         {697, 1000, 1633},
         true,
         1,
         1},
        {"one tone, single-tone detector without it",
         ZOR_DEVICE_TONE_SINGLE_DETECTOR,
         {{1000.0, -10.0, 0.0}},
         {697, 1209, 1633},
         false,
         0,
         0},
        {"two tones, dual-tone detector with both",
         ZOR_DEVICE_TONE_DUAL_DETECTOR,
         {{770.0, -12.0, 0.0}, {1336.0, -12.0, 0.0}},
         {697, 770, 852, 1209, 1336, 1477},
         true,
         8,
         0x0104},
        {"two tones, dual-tone detector without them",
         ZOR_DEVICE_TONE_DUAL_DETECTOR,
         {{770.0, -12.0, 0.0}, {1336.0, -12.0, 0.0}},
         {697, 852, 1209, 1477},
         false,
         0,
         0},
        {"two tones, single-tone detector with both",
         ZOR_DEVICE_TONE_SINGLE_DETECTOR,
         {{770.0, -12.0, 0.0}, {1336.0, -12.0, 0.0}},
         {770, 1336},
         false,
         0,
         0},
    };
    uint32_t nSlot = kFirstSlot;
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        const ZOR_HANDLE hGenerator = CreateOn(0, ZOR_DEVICE_TONE_SINEWAVE_GENERATOR, kGeneratorSource);
        const ZOR_HANDLE hDetector = CreateOn(1, c.nDetectorType, kDetectorSource);
        Wire(hGenerator, hDetector, nSlot++);
        ASSERT_FALSE(HasFatalFailure());
        const bool bSingle = c.nDetectorType == ZOR_DEVICE_TONE_SINGLE_DETECTOR;
        const auto init = bSingle ? ZorToneSingleDetectorInit : ZorToneDualDetectorInit;
        const auto status = bSingle ? ZorToneSingleDetectorStatus : ZorToneDualDetectorStatus;
        ASSERT_EQ(0, Running(
                         [&]
                         {
                             return init(hDetector, kDataFormat, c.frequencies.data(),
                                         static_cast<int32_t>(c.frequencies.size()), kStoreEvents, 0,
                                         kMinimumToneMs);
                         }));
        ASSERT_EQ(0, InitSineWave(hGenerator, c.tones));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hGenerator, 0, 0); }));
        Advance(kToneMs);
        ASSERT_EQ(0, Running([&] { return ZorDrvDisable(hGenerator, 0, 0); }));
        Advance(kAfterToneMs);

        const std::vector<EventRecord> events = TakeEventsOf(kDetectorSource);
        uint8_t nDigit = 0;
        if (c.bFound)
        {
            ASSERT_EQ(3u, events.size());
            EXPECT_EQ(kEventFound, events[0].m_nEventCode);
            EXPECT_EQ(c.nFound, events[0].m_nParam2);
            EXPECT_EQ(kEventStatus, events[1].m_nEventCode);
            EXPECT_EQ(c.nStatusWord, static_cast<uint32_t>(events[1].m_nParam2) & kLowWord);
            EXPECT_EQ(kEventPause, events[2].m_nEventCode);
            EXPECT_EQ(c.nFound, events[2].m_nParam2);
            EXPECT_EQ(0, status(hDetector, &nDigit));
            EXPECT_EQ(c.nFound, nDigit);
        }
        else
        {
            EXPECT_TRUE(events.empty()) << events.size() << " events, the first " << events[0].m_nEventCode;
        }
        // A find is read once.
        EXPECT_EQ(kNothingFound, status(hDetector, &nDigit));
        EXPECT_EQ(kNoDigit, nDigit);
        ASSERT_EQ(0, Running([&] { return ZorDrvDisable(hDetector, 0, 0); }));
    }
}

// The silence detector's status through the sine-wave generator's life: a tone above the
// detector's level is not silence, the same generator stopped is, a tone far below the level is,
// and the tone back above it is not again.
TEST_F(DspSignalLineEndToEndTest, SilenceIsFoundWhileTheLineCarriesNoToneAboveTheLevel)
{
    constexpr uint32_t kLevel = 256; // -24 dB in the library's scale
    constexpr uint32_t kSilenceMs = 100;
    constexpr uint32_t kRunMs = 300;
    const ZOR_HANDLE hGenerator = CreateOn(0, ZOR_DEVICE_TONE_SINEWAVE_GENERATOR, kGeneratorSource);
    const ZOR_HANDLE hDetector = CreateOn(1, ZOR_DEVICE_TONE_SILENCE_DETECTOR, kDetectorSource);
    Wire(hGenerator, hDetector, kFirstSlot);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(
        0, Running([&] { return ZorToneSilenceDetectorInit(hDetector, kDataFormat, kSilenceMs, kLevel); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));

    struct Step
    {
        const char* pszName;
        bool bPlaying;
        double dLevelDb;
        uint32_t nStatus;
    };
    const Step aSteps[] = {
        {"tone at -10 dB", true, -10.0, 0},
        {"generator stopped", false, 0.0, 1},
        {"tone at -40 dB", true, -40.0, 1},
        {"tone at -18 dB", true, -18.0, 0},
    };
    for (const Step& step : aSteps)
    {
        SCOPED_TRACE(step.pszName);
        if (step.bPlaying)
        {
            ASSERT_EQ(0, InitSineWave(hGenerator, {{700.0, step.dLevelDb, 0.0}}));
            ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hGenerator, 0, 0); }));
        }
        else
        {
            ASSERT_EQ(0, Running([&] { return ZorDrvDisable(hGenerator, 0, 0); }));
        }
        Advance(kRunMs);
        uint32_t nStatus = 0xEEEE;
        EXPECT_EQ(0, Running([&] { return ZorToneSilenceDetectorStatus(hDetector, &nStatus); }));
        EXPECT_EQ(step.nStatus, nStatus);
    }
}

// The constant-value generator's octet reaches the value sampler unchanged in every data format
// the two are told; each format is shown with two values so that no read passes on an old one.
TEST_F(DspSignalLineEndToEndTest, TheConstantValueIsTheSampledValueInEveryDataFormat)
{
    constexpr int32_t kValues[] = {0x5A, 0xA5};
    const ZOR_HANDLE hGenerator = CreateOn(0, ZOR_DEVICE_TONE_CONST_VAL_GENERATOR, kGeneratorSource);
    const ZOR_HANDLE hSampler = CreateOn(1, ZOR_DEVICE_TONE_VAL_SAMPLER, kDetectorSource);
    Wire(hGenerator, hSampler, kFirstSlot);
    ASSERT_FALSE(HasFatalFailure());
    bool bEnabled = false;
    for (uint32_t nFormat = 0; nFormat <= kHighestDataFormat; ++nFormat)
    {
        ASSERT_EQ(0, Running([&] { return ZorToneValSamplerInit(hSampler, nFormat); })) << nFormat;
        for (const int32_t nValue : kValues)
        {
            SCOPED_TRACE(testing::Message() << "format " << nFormat << ", value " << nValue);
            ASSERT_EQ(0, Running([&] { return ZorToneConstValGeneratorInit(hGenerator, nFormat, nValue); }));
            if (!bEnabled)
            {
                ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hSampler, 0, 0); }));
                ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hGenerator, 0, 0); }));
                bEnabled = true;
            }
            Advance(20);
            int16_t nSample = -1;
            EXPECT_EQ(0, Running([&] { return ZorToneValSamplerReadData(hSampler, &nSample); }));
            EXPECT_EQ(nValue, nSample);
        }
    }
}

// The effects generator's tone effect with the driver's presets, 1000 Hz in bursts of 80 ms
// with pauses as long, is found by a single-tone detector for 1000 Hz once a burst; told to play
// silence instead, it is found no more.
TEST_F(DspSignalLineEndToEndTest, TheEffectsGeneratorsToneBurstsAreFoundOnceEach)
{
    constexpr uint32_t kToneEffect = 0;
    constexpr uint32_t kSilenceEffect = 2;
    constexpr uint32_t kBursts = 5;
    constexpr uint32_t kCadenceMs = 160; // a burst and its pause
    constexpr uint32_t kLastToldMs = 120;
    const std::vector<int32_t> frequencies = {1000};
    const ZOR_HANDLE hGenerator = CreateOn(0, ZOR_DEVICE_TONE_EFFECTS_GENERATOR, kGeneratorSource);
    const ZOR_HANDLE hDetector = CreateOn(1, ZOR_DEVICE_TONE_SINGLE_DETECTOR, kDetectorSource);
    Wire(hGenerator, hDetector, kFirstSlot);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Running(
                     [&]
                     {
                         return ZorToneSingleDetectorInit(hDetector, kDataFormat, frequencies.data(), 1,
                                                          kStoreEvents, 0, kMinimumToneMs);
                     }));
    ASSERT_EQ(0,
              Running([&] { return ZorToneEffectsGeneratorInit(hGenerator, kDataFormat, kToneEffect, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hGenerator, 0, 0); }));
    Advance((kBursts - 1) * kCadenceMs + kLastToldMs);
    std::vector<int32_t> found;
    for (const EventRecord& record : TakeEventsOf(kDetectorSource))
    {
        if (record.m_nEventCode == kEventFound)
        {
            found.push_back(record.m_nParam2);
        }
    }
    EXPECT_EQ(std::vector<int32_t>(kBursts, 0), found);

    ASSERT_EQ(
        0, Running([&] { return ZorToneEffectsGeneratorInit(hGenerator, kDataFormat, kSilenceEffect, 0); }));
    (void)TakeEvents();
    Advance(kBursts * kCadenceMs);
    for (const EventRecord& record : TakeEventsOf(kDetectorSource))
    {
        EXPECT_NE(kEventFound, record.m_nEventCode);
    }
}

} // namespace

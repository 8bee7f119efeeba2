// The signal functions of the DSP program model driven through a fake highway frame: the
// sine-wave generator's components and levels, the single-tone and dual-tone detectors finding
// its tones over a looped slot, the silence detector's status, the constant value read back by
// the value sampler, and the refusals of their init blocks.
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspConstValueFunction.h"
#include "platform/card/dsp/DspDataConverterFunction.h"
#include "platform/card/dsp/DspDualToneDetectorFunction.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspFskDetectorFunction.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspSilenceDetectorFunction.h"
#include "platform/card/dsp/DspSineWaveFunction.h"
#include "platform/card/dsp/DspSingleToneDetectorFunction.h"
#include "platform/card/dsp/DspValueSamplerFunction.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "tests/platform/card/dsp/DspSignalBlocks.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspSignalProtocol;
using ZorCard::DspToneProtocol::kInit;

// Drives signal functions through commands and frames of octets, eight to the millisecond, and
// compares what they send, answer or notify with values worked out here. The tests that play audio
// build a fresh ToneHarness for each run, so no state passes between cases. A function is opened,
// connected to a slot, given its init block and enabled, either by the harness's Start or step by
// step where a test needs the stages apart. The high byte of a handle picks the kind of function
// and the low byte tells instances apart, so only the low byte may be changed freely.
constexpr std::uint16_t kSineHandle = 0x0901;
constexpr std::uint16_t kSingleHandle = 0x1602;
constexpr std::uint16_t kDualHandle = 0x1503;
constexpr std::uint16_t kSilenceHandle = 0x0C04;
constexpr std::uint16_t kConstHandle = 0x0805;
constexpr std::uint16_t kSamplerHandle = 0x1206;
constexpr std::uint16_t kFskHandle = 0x0D07;
constexpr std::uint16_t kConverterHandle = 0x0608;
constexpr std::uint32_t kSlot = 7;
constexpr std::uint16_t kIn = 0;  // the pipe feeds the function
constexpr std::uint16_t kOut = 1; // the function feeds the pipe
// The detectors report positions in this list, not frequencies, so its order is part of the
// expected words: 1000 Hz is 2 and 1300 Hz is 3. Reordering it or inserting a tone changes the
// expected values of the detector tests.
const std::vector<double> kSixHz = {440, 700, 1000, 1300, 1600, 1900};

// The amplitude (library scale) at one frequency of the octets [nFirst, nFirst + nCount).
double AmplitudeAt(const std::vector<std::int32_t>& octets, bool bALaw, std::uint32_t nFirst,
                   std::uint32_t nCount, double dHz)
{
    // A sine of amplitude A has a mean square of A * A / 2, so the root of twice the power gives A
    // back. The division by 8 goes from the codec's 16-bit scale to the library's, where 4096
    // stands for 32768.
    return std::sqrt(2 * PowerAt(octets, bALaw, nFirst, nCount, dHz)) / 8;
}

double Decoded(bool bALaw, std::int32_t nOctet)
{
    // The same factor of 8 as in AmplitudeAt, so single samples and measured amplitudes can be
    // held against the same SineTone values.
    return ZorCard::DspG711::Decode(bALaw, static_cast<std::uint8_t>(nOctet)) / 8.0;
}

// Opening alone is not enough to pass: the cast fails if the table made a function of another
// class for the handle, so a wrong mapping shows up as well as a missing one.
template <typename Function> bool Makes(ZorCard::DspFirmwareFunctionTable& table, std::uint16_t nHandle)
{
    return table.Open(nHandle) && dynamic_cast<Function*>(table.Find(nHandle)) != nullptr;
}

TEST(DspSignalFunctionTest, TheFirmwareOfARecognisedImageMakesTheSignalFunctions)
{
    const ZorCard::DspClass* pClass = nullptr;
    // An assertion rather than an expectation, since the program below is built from the class
    // this call finds.
    ASSERT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
    ZorCard::DspLoadedProgram program(*pClass);
    ZorCard::DspFirmwareFunctionTable& table = program.Firmware().Functions();
    EXPECT_TRUE(Makes<ZorCard::DspSineWaveFunction>(table, kSineHandle));
    EXPECT_TRUE(Makes<ZorCard::DspSingleToneDetectorFunction>(table, kSingleHandle));
    EXPECT_TRUE(Makes<ZorCard::DspDualToneDetectorFunction>(table, kDualHandle));
    EXPECT_TRUE(Makes<ZorCard::DspSilenceDetectorFunction>(table, kSilenceHandle));
    EXPECT_TRUE(Makes<ZorCard::DspConstValueFunction>(table, kConstHandle));
    EXPECT_TRUE(Makes<ZorCard::DspValueSamplerFunction>(table, kSamplerHandle));
    EXPECT_TRUE(Makes<ZorCard::DspFskDetectorFunction>(table, kFskHandle));
    EXPECT_TRUE(Makes<ZorCard::DspDataConverterFunction>(table, kConverterHandle));
}

struct SineCase
{
    const char* pszName;
    std::vector<SineTone> tones;
};

// The amplitudes of a case add up to no more than 4096, the full scale: the two tones reach 3072
// and the five reach 2000. A case above that would clip in the codec and miss its levels.
const SineCase kSineCases[] = {
    {"one tone at 0 dB", {{1000, 4096, 0}}},
    {"two tones", {{697, 1024, 0.5}, {1477, 2048, 1.0}}},
    {"five tones", {{400, 300, 0}, {850, 600, 2.0}, {1200, 500, 1.0}, {2500, 400, 3.0}, {3300, 200, 0.2}}},
    {"a quiet tone", {{1800, 64, 0}}},
};

// One second is generated per case. Levels are measured over windows of 800 samples, which is 100
// ms, and the start phases are checked on the first two samples alone, where a late start or a
// wrong phase cannot be averaged away.
TEST(DspSignalFunctionTest, TheSineWaveGeneratorPlaysEachComponentAtItsLevelFromItsStartSamples)
{
    for (const bool bALaw : {true, false})
    {
        for (const SineCase& sine : kSineCases)
        {
            SCOPED_TRACE(std::string(sine.pszName) + (bALaw ? " A-law" : " mu-law"));
            ToneHarness harness;
            harness.Frame().m_bALaw = bALaw;
            ASSERT_NE(harness.Start(kSineHandle, kOut, kSlot, SineWaveInit(sine.tones)), nullptr);
            const std::vector<std::int32_t> sent = harness.Run(8000, kSlot);
            double dFirst = 0;
            double dSecond = 0;
            double dPeak = 0;
            for (const SineTone& tone : sine.tones)
            {
                // At sample 0 only the phases count. For the two-tone case this gives 1024 *
                // sin(0.5) + 2048 * sin(1.0), about 2214.
                dFirst += tone.dAmplitude * std::sin(tone.dPhase);
                // One sample later each tone has advanced by its own angle, 45 degrees for 1000
                // Hz, so the second sample also catches a wrong frequency or direction of
                // rotation. The single 1000 Hz tone at 4096 goes from 0 to about 2896.
                dSecond += tone.dAmplitude * std::sin(tone.dPhase + 6.283185307179586 * tone.dHz / 8000);
                dPeak += tone.dAmplitude;
                // Late in the second as at its start: the resonators keep their level.
                for (const std::uint32_t nFirst : {0u, 7200u})
                {
                    // The tolerance has a relative part for the codec's steps, which grow with the
                    // signal, and a fixed part of 2 that keeps quiet tones testable: amplitude 64
                    // may be off by 3.92, and 4096 by about 125.
                    EXPECT_NEAR(AmplitudeAt(sent, bALaw, nFirst, 800, tone.dHz), tone.dAmplitude,
                                0.03 * tone.dAmplitude + 2)
                        << tone.dHz << " Hz from sample " << nFirst;
                }
                // 50 Hz is five times the 10 Hz resolution of an 800-sample window, so the tone
                // itself hardly reaches this bin. The limit is taken from the sum of all
                // amplitudes because the other tones and the codec's noise leak into it too.
                EXPECT_LT(AmplitudeAt(sent, bALaw, 0, 800, tone.dHz + 50), 0.05 * dPeak + 2) << tone.dHz;
            }
            EXPECT_NEAR(Decoded(bALaw, sent[0]), dFirst, 0.04 * dPeak + 2);
            EXPECT_NEAR(Decoded(bALaw, sent[1]), dSecond, 0.04 * dPeak + 2);
        }
    }
}

// The 20 disabled samples are two and a half cycles of 1000 Hz. A generator that ran on unheard
// would come back in opposite phase and fail the comparison with the first 40 octets.
TEST(DspSignalFunctionTest, TheSineWaveGeneratorStopsWhenDisabledAndStartsAgainOnAReset)
{
    ToneHarness harness;
    ASSERT_NE(harness.Start(kSineHandle, kOut, kSlot, SineWaveInit({{1000, 2048, 1.2}})), nullptr);
    const std::vector<std::int32_t> first = harness.Run(40, kSlot);
    ASSERT_EQ(harness.Command(kSineHandle, kDisable, {}), std::vector<std::uint16_t>{kResultOk});
    // The slot must be left unwritten while the function is disabled; an octet of silence would
    // not do, as it would still occupy the slot.
    for (const std::int32_t nOctet : harness.Run(20, kSlot))
    {
        ASSERT_EQ(nOctet, FakeHighwayFrame::kNotSent);
    }
    ASSERT_EQ(harness.Command(kSineHandle, kReset, {}), std::vector<std::uint16_t>{kResultOk});
    ASSERT_EQ(harness.Command(kSineHandle, kEnable, {0xFFFF}), std::vector<std::uint16_t>{kResultOk});
    EXPECT_EQ(harness.Run(40, kSlot), first);
}

// One init block that must be answered with kResultBadData, with the handle and pipe direction
// needed to set the function up around it.
struct RefusedInit
{
    const char* pszName;
    std::uint16_t nHandle;
    std::uint16_t nDirection;
    std::vector<std::uint16_t> block;
};

// Works on its own copy, so the caller's block stays valid for the next case. A smaller size cuts
// words off the end and a larger one appends zeros.
std::vector<std::uint16_t> Resized(std::vector<std::uint16_t> block, std::size_t nWords)
{
    block.resize(nWords, 0);
    return block;
}

std::vector<std::uint16_t> WithWord(std::vector<std::uint16_t> block, std::size_t nWord, std::uint16_t nValue)
{
    // There is no range check: the word index must lie inside the block.
    block[nWord] = nValue;
    return block;
}

// The functions are set up command by command because the init is expected to fail between two
// commands that succeed. Connect and enable are both answered with OK, so the silence checked
// afterwards comes from the refused init and not from a missing pipe or a disabled function.
TEST(DspSignalFunctionTest, BadInitBlocksAreRefusedAndLeaveTheFunctionSilent)
{
    const std::vector<std::uint16_t> sine = SineWaveInit({{1000, 2048, 0}, {1500, 2048, 0}});
    // The bad values sit just outside the accepted ranges: formats run from 0 to 4, so 5 is the
    // first refused, and a sine count may be 1 to 5, so 0 and 6 are tried. The sine block is 18
    // words long, hence 17 and 19. The two tone detectors are given each other's block, which has
    // the wrong length for them. The converter is tried with the bad format in either word, as
    // each is checked on its own.
    const RefusedInit kCases[] = {
        {"sine count 0", kSineHandle, kOut, SineWaveInit({{1000, 2048, 0}}, 0)},
        {"sine count 6", kSineHandle, kOut, SineWaveInit({{1000, 2048, 0}}, 6)},
        {"sine format 5", kSineHandle, kOut, SineWaveInit({{1000, 2048, 0}}, 1, 5)},
        {"sine short", kSineHandle, kOut, Resized(sine, 17)},
        {"sine long", kSineHandle, kOut, Resized(sine, 19)},
        {"constant format 5", kConstHandle, kOut, {0x00A5, 5}},
        {"constant short", kConstHandle, kOut, {0x00A5}},
        {"single format 5", kSingleHandle, kIn, SingleToneInit(kSixHz, 40, 5)},
        {"single as long as dual", kSingleHandle, kIn, DualToneInit(kSixHz, 40)},
        {"dual format 5", kDualHandle, kIn, DualToneInit(kSixHz, 40, 5)},
        {"dual as long as single", kDualHandle, kIn, SingleToneInit(kSixHz, 40)},
        {"silence format 5", kSilenceHandle, kIn, {100, 50, 5}},
        {"silence short", kSilenceHandle, kIn, {100, 50}},
        {"sampler format 5", kSamplerHandle, kIn, {5}},
        {"sampler long", kSamplerHandle, kIn, {0, 0}},
        {"FSK format 5", kFskHandle, kIn, {5}},
        {"converter formats 4 and 5", kConverterHandle, kIn, {5, 4}},
        {"converter formats 5 and 4", kConverterHandle, kIn, {4, 5}},
        {"converter short", kConverterHandle, kIn, {1}},
        {"FSK long", kFskHandle, kIn, {0, 0}},
    };
    for (const RefusedInit& refused : kCases)
    {
        SCOPED_TRACE(refused.pszName);
        ToneHarness harness;
        ASSERT_NE(harness.Open(refused.nHandle), nullptr);
        ASSERT_EQ(harness.Command(refused.nHandle, kConnect, ConnectRecord(refused.nDirection, {kSlot})),
                  std::vector<std::uint16_t>{kResultOk});
        EXPECT_EQ(harness.Command(refused.nHandle, kInit, refused.block),
                  std::vector<std::uint16_t>{kResultBadData});
        ASSERT_EQ(harness.Command(refused.nHandle, kEnable, {0xFFFF}), std::vector<std::uint16_t>{kResultOk});
        // The line carries sound during these 50 ms, so a detector that had started in spite of
        // the refusal would have something to work on, and a generator would show in the sent
        // octets.
        for (const std::int32_t nOctet :
             harness.Run(400, kSlot, [](std::uint32_t n) { return DualTone(n, 1000, 1500, 2048, 400); }))
        {
            ASSERT_EQ(nOctet, FakeHighwayFrame::kNotSent);
        }
        EXPECT_TRUE(harness.Notifications().empty());
    }
    // The same blocks with the count and sizes right are taken.
    ToneHarness harness;
    // Starts from the same two-tone block of 18 words with word 15 set to 5, which shows that the
    // refusals above come from the altered words and sizes and not from the base block.
    EXPECT_NE(harness.Start(kSineHandle, kOut, kSlot, WithWord(sine, 15, 5)), nullptr);
}

// The tone notifications of a detector: the found word (151 or 154) of each, the word of the
// status that ended it (152 or 155) and its time, and whether the pause followed.
struct Heard
{
    std::vector<std::uint16_t> found;
    std::vector<std::uint16_t> ended;
    std::vector<std::uint16_t> endedMs;
    // Only counted, as a pause carries no words to compare; its place after the status is checked
    // in the dual-tone test.
    std::size_t nPauses;
};

Heard HeardBy(const ToneHarness& harness, bool bDual)
{
    Heard heard = {{}, {}, {}, 0};
    for (const ToneNotification& notification :
         harness.NotificationsOf(bDual ? kNotifyDualToneDigit : kNotifySingleToneDigit))
    {
        // A notification with the wrong number of words is recorded as 0xEEEE, which is no tone
        // position or pair. The comparison in the test then fails visibly, and no word is read
        // from an empty list.
        heard.found.push_back(notification.words.size() == 1 ? notification.words[0] : 0xEEEE);
    }
    for (const ToneNotification& notification :
         harness.NotificationsOf(bDual ? kNotifyDualToneStatus : kNotifySingleToneStatus))
    {
        heard.ended.push_back(notification.words.size() == 2 ? notification.words[0] : 0xEEEE);
        heard.endedMs.push_back(notification.words.size() == 2 ? notification.words[1] : 0xEEEE);
    }
    // Pauses are collected by the same single or dual choice as the other two codes. A detector
    // sending the other kind's codes would therefore seem to have heard nothing.
    heard.nPauses = harness.NotificationsOf(bDual ? kNotifyDualTonePause : kNotifySingleTonePause).size();
    return heard;
}

// The generator plays these tones on the looped slot for nMs, then stops; the detector of the
// handle listens with this init block.
Heard PlayToDetector(const std::vector<SineTone>& tones, std::uint16_t nDetector,
                     const std::vector<std::uint16_t>& init, std::uint32_t nMs, bool bALaw = true)
{
    ToneHarness harness;
    harness.Frame().m_bALaw = bALaw;
    // Generator and detector share one slot in opposite directions, so the detector hears the tone
    // only through the loop that RunLooped closes, after it has passed the line's codec.
    EXPECT_NE(harness.Start(kSineHandle, kOut, kSlot, SineWaveInit(tones)), nullptr);
    EXPECT_NE(harness.Start(nDetector, kIn, kSlot, init), nullptr);
    (void)RunLooped(harness, nMs * 8, kSlot);
    // Disabling the generator ends the tone. The 800 samples that follow, 100 ms, give the
    // detector time to notice the end and send its status and pause, which a run stopped here
    // would miss.
    EXPECT_EQ(harness.Command(kSineHandle, kDisable, {}), std::vector<std::uint16_t>{kResultOk});
    (void)RunLooped(harness, 800, kSlot);
    // Any handle other than the dual detector's is read with the single-tone codes.
    return HeardBy(harness, nDetector == kDualHandle);
}

// Each tone is played for 200 ms, well beyond the minimum of 40 ms, in both line laws, and must
// come back as its position k in the init block.
TEST(DspSignalFunctionTest, TheSingleToneDetectorNamesEachOfItsTonesTheGeneratorPlays)
{
    for (const bool bALaw : {true, false})
    {
        for (std::uint16_t k = 0; k < 6; ++k)
        {
            SCOPED_TRACE(std::to_string(kSixHz[k]) + (bALaw ? " Hz A-law" : " Hz mu-law"));
            const Heard heard = PlayToDetector({{kSixHz[k], 1024, 0.3}}, kSingleHandle,
                                               SingleToneInit(kSixHz, 40), 200, bALaw);
            // Comparing with a list of exactly one entry also proves that a lasting tone is
            // reported once and not again for every block in which it is heard.
            EXPECT_EQ(heard.found, std::vector<std::uint16_t>{k});
            EXPECT_EQ(heard.ended, std::vector<std::uint16_t>{k});
            // Stops the test if the count is wrong, since the next lines read the first entry.
            ASSERT_EQ(heard.endedMs.size(), 1u);
            // The tone's whole blocks of 20 ms: one block holds its start, one its end.
            EXPECT_GE(heard.endedMs[0], 180);
            EXPECT_LE(heard.endedMs[0], 200);
            EXPECT_EQ(heard.nPauses, 1u);
        }
    }
}

// One playback and the found words it must give; an empty list means that the detector has to stay
// quiet.
struct DetectorCase
{
    const char* pszName;
    std::vector<SineTone> tones;
    std::vector<double> hz; // the detector's tones
    std::uint16_t nMinimumMs;
    std::uint32_t nPlayMs;
    std::vector<std::uint16_t> found;
};

TEST(DspSignalFunctionTest, EachDetectorFindsOnlyWhatItListensFor)
{
    // Times are chosen clear of the 20 ms blocks: for a minimum of 100 ms, 60 ms is plainly too
    // short, while 140 ms leaves room for the partly filled blocks at both ends. 2000 Hz is a
    // special value, because it turns by a quarter circle per sample and the cosine of that is 0:
    // a detector that took an empty tone word for a cosine coefficient would hear 2000 Hz. In the
    // last case 700 Hz is on the list but 6 dB below a stranger, so its own level alone must not
    // decide.
    const DetectorCase kSingle[] = {
        {"a tone it does not listen for", {{1150, 1024, 0}}, kSixHz, 40, 200, {}},
        {"two of its tones at once", {{700, 1024, 0}, {1600, 1024, 0}}, kSixHz, 40, 200, {}},
        {"shorter than the minimum time", {{1000, 1024, 0}}, kSixHz, 100, 60, {}},
        {"as long as the minimum time", {{1000, 1024, 0}}, kSixHz, 100, 140, {2}},
        {"too quiet", {{1000, 100, 0}}, kSixHz, 40, 200, {}},
        {"two tones given, the second", {{1300, 1024, 0}}, {700, 1300}, 40, 200, {1}},
        {"the zero words after the last tone are no tones", {{2000, 1024, 0}}, {700, 1300}, 40, 200, {}},
        {"a zero word is no tone, not 2000 Hz", {{2000, 1024, 0}}, {440, 700, 1000, 1300, 1600}, 40, 200, {}},
        {"beside a louder tone it does not listen for",
         {{700, 512, 0}, {3000, 1024, 0}},
         kSixHz,
         40,
         200,
         {}},
    };
    for (const DetectorCase& single : kSingle)
    {
        SCOPED_TRACE(std::string("single: ") + single.pszName);
        EXPECT_EQ(PlayToDetector(single.tones, kSingleHandle, SingleToneInit(single.hz, single.nMinimumMs),
                                 single.nPlayMs)
                      .found,
                  single.found);
    }
    // A pair is one word with the lower position in the high byte and the higher in the low byte,
    // whatever order the tones are played in: 1300 and 1000 Hz are positions 3 and 2 and give
    // 0x0203. The twist is the level difference in the pair: 725 / 1024 is -3 dB and is accepted,
    // 363 / 1024 is -9 dB and is not. One tone, three tones or a pair with a stranger in it must
    // give nothing.
    const DetectorCase kDual[] = {
        {"the lowest pair", {{440, 1024, 0}, {700, 1024, 1}}, kSixHz, 40, 200, {0x0001}},
        {"the highest pair", {{1600, 1024, 0}, {1900, 1024, 1}}, kSixHz, 40, 200, {0x0405}},
        {"a pair far apart", {{440, 1024, 0}, {1900, 1024, 1}}, kSixHz, 40, 200, {0x0005}},
        {"a pair named lower first", {{1300, 1024, 0}, {1000, 1024, 1}}, kSixHz, 40, 200, {0x0203}},
        {"a twist of 3 dB", {{700, 1024, 0}, {1600, 725, 1}}, kSixHz, 40, 200, {0x0104}},
        {"a twist of 9 dB", {{700, 1024, 0}, {1600, 363, 1}}, kSixHz, 40, 200, {}},
        {"one tone", {{1000, 1024, 0}}, kSixHz, 40, 200, {}},
        {"three tones", {{440, 1024, 0}, {1000, 1024, 0}, {1900, 1024, 0}}, kSixHz, 40, 200, {}},
        {"one tone not listened for", {{440, 1024, 0}, {1150, 1024, 0}}, kSixHz, 40, 200, {}},
        {"shorter than the minimum time", {{440, 1024, 0}, {1000, 1024, 0}}, kSixHz, 100, 60, {}},
        {"two tones given", {{800, 1024, 0}, {1400, 1024, 0}}, {800, 1400}, 40, 200, {0x0001}},
    };
    for (const DetectorCase& dual : kDual)
    {
        SCOPED_TRACE(std::string("dual: ") + dual.pszName);
        EXPECT_EQ(
            PlayToDetector(dual.tones, kDualHandle, DualToneInit(dual.hz, dual.nMinimumMs), dual.nPlayMs)
                .found,
            dual.found);
    }
}

// One detector stays open over three pairs, unlike the cases above with their fresh harness, so
// this also checks that it is ready for a new pair once the previous one has ended.
TEST(DspSignalFunctionTest, TheDualToneDetectorReportsEachPairOnceWithItsStatusAndPause)
{
    ToneHarness harness;
    ASSERT_NE(harness.Start(kDualHandle, kIn, kSlot, DualToneInit(kSixHz, 40)), nullptr);
    // Positions in kSixHz, lower first, so that each pair can be read straight off as its expected
    // word: {2, 4} becomes 0x0204.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs = {{0, 1}, {2, 4}, {3, 5}};
    for (const auto& pair : pairs)
    {
        ASSERT_NE(
            harness.Start(kSineHandle, kOut, kSlot,
                          SineWaveInit({{kSixHz[pair.first], 1024, 0}, {kSixHz[pair.second], 1024, 0}})),
            nullptr);
        (void)RunLooped(harness, 8 * 100, kSlot);
        // The generator is closed by command and then in the table, since the next round starts a
        // function under the same handle. The 60 ms of quiet after it are three of the detector's
        // 20 ms blocks, enough to end one pair before the next begins.
        ASSERT_EQ(harness.Command(kSineHandle, kClose, {}), std::vector<std::uint16_t>{kResultOk});
        harness.Table().Close(kSineHandle);
        (void)RunLooped(harness, 8 * 60, kSlot);
    }
    const Heard heard = HeardBy(harness, true);
    EXPECT_EQ(heard.found, (std::vector<std::uint16_t>{0x0001, 0x0204, 0x0305}));
    // The status that ends a tone repeats the word that announced it, in the same order.
    EXPECT_EQ(heard.ended, heard.found);
    EXPECT_EQ(heard.nPauses, 3u);
    // Each pause follows its status.
    const std::vector<ToneNotification>& all = harness.Notifications();
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        if (all[i].nCode == kNotifyDualTonePause)
        {
            // Guards the index below: with i at 0 the unsigned subtraction would wrap around and
            // read far outside the list.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(all[i - 1].nCode, kNotifyDualToneStatus);
            EXPECT_TRUE(all[i].words.empty());
        }
        // The generator runs under another handle and must send no notifications of its own.
        EXPECT_EQ(all[i].nHandle, kDualHandle);
    }
}

struct SilenceCase
{
    const char* pszName;
    double dAmplitude; // of a 1000 Hz tone on the line, 0 for the idle octet
    std::uint16_t nLevel;
    std::uint16_t nMinimumMs;
    std::uint32_t nMs;
    std::uint16_t nStatus;
};

// Each case goes through four answers of one detector: 0 straight after the start, the case's own
// status, 0 after a burst of sound, and 1 once the line has been idle long enough.
TEST(DspSignalFunctionTest, TheSilenceDetectorAnswersItsStatusFromTheLinesLevelAndTime)
{
    // The level is in the same scale as the amplitude. A tone of 80 must count as sound against a
    // level of 64 although its root mean square is only about 57, so a plain RMS comparison would
    // fail that case. The idle line is tried 10 ms beyond and 20 ms short of the 100 ms minimum.
    const SilenceCase kCases[] = {
        {"idle line for the minimum time", 0, 64, 100, 110, 1},
        {"idle line shorter than the minimum time", 0, 64, 100, 80, 0},
        {"a tone above the level", 1024, 64, 100, 1000, 0},
        {"a tone below the level", 32, 64, 100, 200, 1},
        {"a tone just above the level", 80, 64, 100, 200, 0},
        {"a loud tone with a high level", 2048, 3000, 50, 200, 1},
    };
    for (const bool bALaw : {true, false})
    {
        for (const SilenceCase& silence : kCases)
        {
            // The run below plays two tones of half this amplitude at the same 1000 Hz, which
            // together make one tone of the full value. Their length of 1 << 30 samples is far
            // beyond any run here, so the tone does not end early.
            const double dAmplitude = silence.dAmplitude;
            SCOPED_TRACE(std::string(silence.pszName) + (bALaw ? " A-law" : " mu-law"));
            ToneHarness harness;
            harness.Frame().m_bALaw = bALaw;
            ASSERT_NE(harness.Start(kSilenceHandle, kIn, kSlot, {silence.nLevel, silence.nMinimumMs, 0}),
                      nullptr);
            // Before any audio has arrived the answer is 0: silence has to be earned by the
            // minimum time and is not assumed at the start.
            EXPECT_EQ(harness.Command(kSilenceHandle, kSilenceStatus, {}),
                      (std::vector<std::uint16_t>{kResultOk, 0}));
            (void)harness.Run(silence.nMs * 8, kSlot,
                              [dAmplitude](std::uint32_t n)
                              { return DualTone(n, 1000, 1000, dAmplitude / 2, 1u << 30); });
            EXPECT_EQ(harness.Command(kSilenceHandle, kSilenceStatus, {}),
                      (std::vector<std::uint16_t>{kResultOk, silence.nStatus}));
            // Sound ends the silence at once; the idle line brings it back after the minimum time.
            (void)harness.Run(80, kSlot, [](std::uint32_t n) { return DualTone(n, 1000, 1000, 2048, 80); });
            // The burst uses 2048 for each of two equal tones, so 4096 together. That is needed
            // for the last case, whose level of 3000 would let a single 2048 pass as silence.
            EXPECT_EQ(harness.Command(kSilenceHandle, kSilenceStatus, {}),
                      (std::vector<std::uint16_t>{kResultOk, 0}));
            (void)harness.Run(silence.nMinimumMs * 8 + 80, kSlot, [](std::uint32_t) { return 0; });
            // The idle run is 10 ms longer than the minimum, 880 samples for 100 ms, so the time
            // has surely passed whatever the detector's block limits.
            EXPECT_EQ(harness.Command(kSilenceHandle, kSilenceStatus, {}),
                      (std::vector<std::uint16_t>{kResultOk, 1}));
            // Changes between sound and silence are not announced; the host learns of them only by
            // asking for the status.
            EXPECT_TRUE(harness.Notifications().empty());
        }
    }
}

// Both functions get the same format, and the octet must come through unchanged in each of the
// five, in both line laws. A constant that was converted on the way out, or a sample converted on
// the way in, would break some of the combinations.
TEST(DspSignalFunctionTest, TheValueSamplerReadsBackTheConstantOctetInEveryDataFormat)
{
    for (const bool bALaw : {true, false})
    {
        for (std::uint16_t nFormat = 0; nFormat <= 4; ++nFormat)
        {
            // Values above 0xFF check that only the low octet counts: 0x1255 is sent as 0x55 and
            // 0x8000 as 0x00. 0x00D5 and 0x00FF are the codes for a zero sample in A-law and
            // mu-law.
            for (const std::uint16_t nValue : {0x00A5, 0x0000, 0x00FF, 0x8000, 0x1255, 0x00D5})
            {
                SCOPED_TRACE(std::to_string(nValue) + " format " + std::to_string(nFormat) +
                             (bALaw ? " A-law" : " mu-law"));
                ToneHarness harness;
                harness.Frame().m_bALaw = bALaw;
                ASSERT_NE(harness.Start(kSamplerHandle, kIn, kSlot, {nFormat}), nullptr);
                // Read before the constant is started, so this is the sampler's initial value and
                // not something taken from the line.
                EXPECT_EQ(harness.Command(kSamplerHandle, kValueSamplerRead, {}),
                          (std::vector<std::uint16_t>{kResultOk, 0}));
                ASSERT_NE(harness.Start(kConstHandle, kOut, kSlot, {nValue, nFormat}), nullptr);
                // Three looped frames give the octet time to travel from the sending pipe back to
                // the sampler, and show that the constant is repeated in every frame and not sent
                // once.
                const std::vector<std::int32_t> sent = RunLooped(harness, 3, kSlot);
                EXPECT_EQ(sent, std::vector<std::int32_t>(3, nValue & 0xFF));
                EXPECT_EQ(harness.Command(kSamplerHandle, kValueSamplerRead, {}),
                          (std::vector<std::uint16_t>{kResultOk, static_cast<std::uint16_t>(nValue & 0xFF)}));
            }
        }
    }
}

TEST(DspSignalFunctionTest, TheValueSamplerFollowsTheLineOnlyWhileEnabled)
{
    ToneHarness harness;
    ASSERT_NE(harness.Start(kSamplerHandle, kIn, kSlot, {0}), nullptr);
    (void)harness.RunOctets(1, kSlot, [](std::uint32_t) { return 0x11; });
    ASSERT_EQ(harness.Command(kSamplerHandle, kDisable, {}), std::vector<std::uint16_t>{kResultOk});
    (void)harness.RunOctets(1, kSlot, [](std::uint32_t) { return 0x22; });
    // The read is answered while the sampler is disabled and still gives 0x11, the last octet seen
    // while enabled. The 0x22 that passed in between must not replace it.
    EXPECT_EQ(harness.Command(kSamplerHandle, kValueSamplerRead, {}),
              (std::vector<std::uint16_t>{kResultOk, 0x11}));
    ASSERT_EQ(harness.Command(kSamplerHandle, kEnable, {0xFFFF}), std::vector<std::uint16_t>{kResultOk});
    (void)harness.RunOctets(1, kSlot, [](std::uint32_t) { return 0x33; });
    // Enabling it again needs no new init block, and the next octet on the line takes the place of
    // the held one.
    EXPECT_EQ(harness.Command(kSamplerHandle, kValueSamplerRead, {}),
              (std::vector<std::uint16_t>{kResultOk, 0x33}));
}

// The FSK detector's notifications, octets as "140:xx".
std::vector<std::string> FskHeard(const std::vector<std::int16_t>& samples, bool bALaw = true)
{
    ToneHarness harness;
    harness.Frame().m_bALaw = bALaw;
    EXPECT_NE(harness.Start(kFskHandle, kIn, kSlot, {0}), nullptr);
    std::vector<std::int16_t> line = samples;
    // The silence lets the detector report the loss of the carrier or an unfinished message;
    // without it a run would end before a closing notification could arrive.
    line.resize(line.size() + 8000, 0); // a second of silence after it
    (void)harness.Run(static_cast<std::uint32_t>(line.size()), kSlot,
                      [&line](std::uint32_t n) { return line[n]; });
    std::vector<std::string> heard;
    for (const ToneNotification& notification : harness.Notifications())
    {
        std::string text = std::to_string(notification.nCode);
        for (const std::uint16_t nWord : notification.words)
        {
            // A colon, four digits and the terminating zero take 6 of the 8 characters, and a
            // 16-bit word cannot need more digits.
            char szWord[8];
            std::snprintf(szWord, sizeof(szWord), ":%04X", nWord);
            text += szWord;
        }
        heard.push_back(text);
    }
    return heard;
}

// Builds the list FskHeard should return: the alert 130, one 140 per octet, then the closing code
// if there is one. Octets carry the marker 0x0200 in their word, so 0x04 is expected as 140:0204.
std::vector<std::string> Expected(const std::vector<std::uint8_t>& octets, const char* pszEnd)
{
    std::vector<std::string> expected = {"130"};
    for (const std::uint8_t nOctet : octets)
    {
        char szWord[16];
        std::snprintf(szWord, sizeof(szWord), "140:%04X", 0x0200 | nOctet);
        expected.push_back(szWord);
    }
    if (pszEnd != nullptr)
    {
        // With a null end nothing is appended, so a closing notification that does arrive makes
        // the lists differ.
        expected.push_back(pszEnd);
    }
    return expected;
}

struct FskCase
{
    const char* pszName;
    std::vector<std::uint8_t> octets; // sent after the seizure and marks
    std::uint32_t nMarks;
    std::uint32_t nTrailing; // marks after the octets
    // Kept apart from the octets sent, because the detector may rightly report fewer of them.
    std::vector<std::uint8_t> heard;
    const char* pszEnd; // the last notification, null for none
};

TEST(DspSignalFunctionTest, TheFskDetectorTakesACallerIdMessageOctetByOctet)
{
    // The second octet is the length of what follows without the checksum: 0x12 is 18, the eight
    // digits of date and time plus the ten of the number. The detector depends on it to know where
    // the message ends.
    const std::vector<std::uint8_t> sdmf = WithChecksum({0x04, 0x12, '0', '1', '0', '2', '1', '2', '3', '0',
                                                         '5',  '5',  '5', '1', '2', '3', '4', '5', '6', '7'});
    // Length 5 covers one parameter: its type 0x02, its own length 3 and three digits. The octets
    // add up to 0x125, so a checksum of 0xDB brings the sum to 0 modulo 256.
    const std::vector<std::uint8_t> mdmf = WithChecksum({0x80, 0x05, 0x02, 0x03, '9', '1', '1'});
    std::vector<std::uint8_t> badSum = mdmf;
    // Changing only the last octet leaves the length right, so the message is complete and fails
    // by its sum alone.
    badSum.back() = static_cast<std::uint8_t>(badSum.back() + 1);
    // The four octets kept still announce a length of 5, so the detector is left waiting for
    // octets that never come.
    const std::vector<std::uint8_t> cut(mdmf.begin(), mdmf.begin() + 4);
    // At Bell 202's 1200 bits per second 180 marks last 150 ms and 12 last 10 ms. With too few
    // marks the alert 130 is still expected, but no octet. A bad checksum gives all octets and
    // neither 131 nor 137, while a cut message ends in 137 whether the carrier stops or 240 marks,
    // 200 ms, go on.
    const FskCase kCases[] = {
        {"a single-message one", sdmf, 180, 10, sdmf, "131"},
        {"a multiple-message one", mdmf, 180, 10, mdmf, "131"},
        {"octets of every value", WithChecksum({0x80, 0x06, 0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80}), 180, 10,
         WithChecksum({0x80, 0x06, 0x00, 0xFF, 0x55, 0xAA, 0x01, 0x80}), "131"},
        {"a bad checksum", badSum, 180, 10, badSum, nullptr},
        {"cut short, the carrier ends", cut, 180, 10, cut, "137"},
        {"cut short, the marks go on", cut, 180, 240, cut, "137"},
        {"too few marks before it", mdmf, 12, 10, {}, nullptr},
        {"octets after the message",
         [&mdmf]
         {
             auto more = mdmf;
             // This octet comes after the checksum, when the length has already closed the
             // message, so it must not be reported.
             more.push_back(0x33);
             return more;
         }(),
         180, 10, mdmf, "131"},
    };
    for (const bool bALaw : {true, false})
    {
        for (const FskCase& fsk : kCases)
        {
            SCOPED_TRACE(std::string(fsk.pszName) + (bALaw ? " A-law" : " mu-law"));
            EXPECT_EQ(
                FskHeard(Bell202(CallerIdBits(fsk.octets, 300, fsk.nMarks, fsk.nTrailing), 1024), bALaw),
                Expected(fsk.heard, fsk.pszEnd));
        }
    }
}

TEST(DspSignalFunctionTest, TheFskDetectorNeedsACarrierAboveItsLevelAndTakesEachCarrierAnew)
{
    const std::vector<std::uint8_t> mdmf = WithChecksum({0x80, 0x03, 0x02, 0x01, '7'});
    // At amplitude 40 nothing at all may be heard, not even the alert, while the same message at
    // 300 below is taken in full. The detector's level lies between the two.
    EXPECT_TRUE(FskHeard(Bell202(CallerIdBits(mdmf), 40)).empty());
    EXPECT_TRUE(FskHeard(std::vector<std::int16_t>(4000, 0)).empty());
    EXPECT_EQ(FskHeard(Bell202(CallerIdBits(mdmf), 300)), Expected(mdmf, "131"));
    // Two calls, 200 ms apart: each is a message of its own.
    std::vector<std::int16_t> twice = Bell202(CallerIdBits(mdmf), 1024);
    twice.resize(twice.size() + 1600, 0);
    const std::vector<std::int16_t> second = Bell202(CallerIdBits(mdmf), 1024);
    twice.insert(twice.end(), second.begin(), second.end());
    std::vector<std::string> expected = Expected(mdmf, "131");
    // The copy is needed because a vector must not be given a range of its own elements to insert:
    // growing it could invalidate the iterators being read.
    const std::vector<std::string> again = expected;
    expected.insert(expected.end(), again.begin(), again.end());
    EXPECT_EQ(FskHeard(twice), expected);
}

struct ConversionCase
{
    const char* pszName;
    std::uint16_t nFrom; // init word 1, the format read
    std::uint16_t nTo;   // init word 0, the format written
    bool bALawLine;
};

std::uint8_t LinearTop(std::int16_t nLinear)
{
    // Goes through the unsigned type so that the shift works on the bit pattern: -97 is 0xFF9F and
    // gives 0xFF. The low eight bits are dropped, not rounded.
    return static_cast<std::uint8_t>(static_cast<std::uint16_t>(nLinear) >> 8);
}

// The octet of a 16-bit sample in one format, by the codec the converter does not use.
std::uint8_t InFormat(std::int16_t nLinear, std::uint16_t nFormat, bool bALawLine)
{
    // Format 0 follows the line's law, 1 is always A-law, and anything else that is not 3 falls
    // through to mu-law. Format 4 has no case of its own, so callers must keep to 0 to 3.
    const bool bALaw = nFormat == 1 || (nFormat == 0 && bALawLine);
    return nFormat == 3 ? LinearTop(nLinear) : ZorCard::DspG711::Encode(bALaw, nLinear);
}

// The reverse of InFormat under the same format rules, but not an exact one: what the octet could
// not hold is lost.
std::int16_t FromFormat(std::uint8_t nOctet, std::uint16_t nFormat, bool bALawLine)
{
    const bool bALaw = nFormat == 1 || (nFormat == 0 && bALawLine);
    // The octet is made signed before it is scaled, so 0xFF becomes -256 and 0x80 becomes -32768;
    // without that step negative samples would come out positive.
    return nFormat == 3 ? static_cast<std::int16_t>(static_cast<std::int8_t>(nOctet) * 256)
                        : ZorCard::DspG711::Decode(bALaw, nOctet);
}

TEST(DspSignalFunctionTest, TheDataConverterTurnsEachSampleFromTheFormatItReadsIntoTheOneItWrites)
{
    const ConversionCase kCases[] = {
        {"A-law to mu-law", 1, 2, true},      {"mu-law to A-law", 2, 1, false},
        {"A-law to linear", 1, 3, true},      {"linear to A-law", 3, 1, true},
        {"the line's law on E1", 0, 2, true}, {"the line's law on T1", 0, 1, false},
        {"mu-law to linear", 2, 3, false},
    };
    // A slot other than the one read, so that the converter's output cannot be mistaken for its
    // input.
    constexpr std::uint32_t kIntoSlot = 4;
    for (const ConversionCase& conversion : kCases)
    {
        SCOPED_TRACE(conversion.pszName);
        ToneHarness harness;
        harness.Frame().m_bALaw = conversion.bALawLine;
        ASSERT_NE(harness.Open(kConverterHandle), nullptr);
        ASSERT_EQ(harness.Command(kConverterHandle, kConnect, ConnectRecord(kIn, {kSlot})),
                  std::vector<std::uint16_t>{kResultOk});
        // The converter needs a pipe in each direction, so both are connected before the init.
        ASSERT_EQ(harness.Command(kConverterHandle, kConnect, ConnectRecord(kOut, {kIntoSlot})),
                  std::vector<std::uint16_t>{kResultOk});
        // The format written comes first in the block and the format read second, the reverse of
        // the order in the case table.
        ASSERT_EQ(harness.Command(kConverterHandle, kInit, {conversion.nTo, conversion.nFrom}),
                  std::vector<std::uint16_t>{kResultOk});
        ASSERT_EQ(harness.Command(kConverterHandle, kEnable, {0xFFFF}),
                  std::vector<std::uint16_t>{kResultOk});
        // The odd step varies the low bits as well as the high ones and gives 676 samples over the
        // whole range. The counter is 32 bits wide so that it can pass 32767 and end the loop.
        for (std::int32_t nLinear = -32768; nLinear < 32768; nLinear += 97)
        {
            const std::uint8_t nIn =
                InFormat(static_cast<std::int16_t>(nLinear), conversion.nFrom, conversion.bALawLine);
            (void)harness.RunOctets(1, kSlot, [nIn](std::uint32_t) { return nIn; });
            // The expected value starts from what the input octet decodes to, not from nLinear,
            // because the converter sees only the octet with its rounding already done.
            const std::int16_t nRead = FromFormat(nIn, conversion.nFrom, conversion.bALawLine);
            ASSERT_EQ(harness.Frame().m_anSent[kIntoSlot],
                      InFormat(nRead, conversion.nTo, conversion.bALawLine))
                << nLinear;
            // The converter must not write back into the slot it listens to.
            ASSERT_EQ(harness.Frame().m_anSent[kSlot], FakeHighwayFrame::kNotSent);
        }
    }
}

// Format 4 on either side must switch off conversion altogether, whatever the other side says. All
// 256 octets are tried, since a pass through a codec could change some values and leave others
// alone.
TEST(DspSignalFunctionTest, TheDataConverterPassesOctetsOfDataAsTheyAre)
{
    for (const std::uint16_t nOther : {0, 1, 2, 3, 4})
    {
        for (const bool bOctetRead : {true, false})
        {
            ToneHarness harness;
            // With bOctetRead the 4 stands in word 1, the format read, and otherwise in word 0,
            // the format written. When the other format is also 4 both rounds use the same block.
            ASSERT_NE(harness.Start(
                          kConverterHandle, kIn, kSlot,
                          {bOctetRead ? nOther : std::uint16_t{4}, bOctetRead ? std::uint16_t{4} : nOther}),
                      nullptr);
            // The output pipe is added after Start here, so the converter must also take up a pipe
            // that is connected once its init is done.
            ASSERT_EQ(harness.Command(kConverterHandle, kConnect, ConnectRecord(kOut, {kSlot + 1})),
                      std::vector<std::uint16_t>{kResultOk});
            for (std::uint32_t nOctet = 0; nOctet < 256; ++nOctet)
            {
                (void)harness.RunOctets(
                    1, kSlot, [nOctet](std::uint32_t) { return static_cast<std::uint8_t>(nOctet); });
                ASSERT_EQ(harness.Frame().m_anSent[kSlot + 1], static_cast<std::int32_t>(nOctet)) << nOther;
            }
        }
    }
}

} // namespace
} // namespace ZorCardTest

// The tone functions of the DSP program model, driven through a fake highway frame: the makers
// the firmware of a recognised image carries, the slots of the connect records, the refusals of
// their commands, the diallers' times and tones, and the detectors' use of the driver's
// coefficient and digit tables and of their minimum tone time.
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspDtmfDetectorFunction.h"
#include "platform/card/dsp/DspDtmfDiallerFunction.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspMfDetectorFunction.h"
#include "platform/card/dsp/DspMfDiallerFunction.h"
#include "platform/card/dsp/DspToneFunction.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspToneProtocol;

constexpr std::uint16_t kDtmfDetectorHandle = 0x0301;
constexpr std::uint16_t kDtmfDiallerHandle = 0x0402;
constexpr std::uint16_t kMfDetectorHandle = 0x1303;
constexpr std::uint16_t kMfDiallerHandle = 0x1404;
constexpr std::uint32_t kSlot = 5;
constexpr double kLevel = 1024; // the library scale's amplitude of each tone
constexpr double kRowHz[4] = {697, 770, 852, 941};
constexpr double kColumnHz[4] = {1209, 1336, 1477, 1633};
// The keypad of digit codes 0-15, row << 4 | column.
constexpr std::uint8_t kKeypad[16] = {0x31, 0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20,
                                      0x21, 0x22, 0x03, 0x13, 0x23, 0x33, 0x30, 0x32};

// A reply that is not exactly one word reads as 0xEEEE, so comparing the result also checks the
// length of the reply.
std::uint16_t ReplyOf(const std::vector<std::uint16_t>& reply)
{
    return reply.size() == 1 ? reply[0] : 0xEEEE;
}

// The digits of the notifications of one code, as their first payload word.
std::vector<std::uint16_t> PayloadsOf(const ToneHarness& harness, std::uint16_t nCode)
{
    std::vector<std::uint16_t> payloads;
    for (const ToneNotification& notification : harness.NotificationsOf(nCode))
    {
        // An empty payload still takes a place in the list, as 0xEEEE, so the count and order of
        // the notifications stay visible in a comparison.
        payloads.push_back(notification.words.empty() ? 0xEEEE : notification.words[0]);
    }
    return payloads;
}

// Sample n of keypad digits played one after the other, each for nTone samples then nPause.
std::int16_t KeypadSample(const std::vector<std::uint32_t>& digits, std::uint32_t n, std::uint32_t nTone,
                          std::uint32_t nPause)
{
    // One digit takes nTone + nPause samples, so the two must not both be zero. With 480 and 520,
    // sample 1200 belongs to the second digit, 200 samples into its tone.
    const std::uint32_t nDigit = n / (nTone + nPause);
    // Past the last digit the line stays silent, so a run may be longer than the string and give a
    // detector time to finish.
    if (nDigit >= digits.size())
    {
        return 0;
    }
    // The code picks the row from the high nibble and the column from the low one: digit 5 is
    // 0x11, that is 770 Hz with 1336 Hz. Codes above 15 would read past the table.
    const std::uint8_t nKey = kKeypad[digits[nDigit]];
    return DualTone(n % (nTone + nPause), kRowHz[nKey >> 4], kColumnHz[nKey & 0x0F], kLevel, nTone);
}

TEST(DspToneFunctionTest, TheFirmwareOfARecognisedImageMakesTheToneFunctions)
{
    const ZorCard::DspClass* pClass = nullptr;
    ASSERT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
    ZorCard::DspLoadedProgram program(*pClass);
    ZorCard::DspFirmwareFunctionTable& table = program.Firmware().Functions();
    // Opening has to succeed before Find can give anything to inspect, so these four are
    // assertions and the type checks below are expectations.
    ASSERT_TRUE(table.Open(kDtmfDetectorHandle));
    ASSERT_TRUE(table.Open(kDtmfDiallerHandle));
    ASSERT_TRUE(table.Open(kMfDetectorHandle));
    ASSERT_TRUE(table.Open(kMfDiallerHandle));
    // dynamic_cast gives null for a missing function as well as for one of another class, so each
    // line proves both that the function exists and that the right maker built it.
    EXPECT_NE(dynamic_cast<ZorCard::DspDtmfDetectorFunction*>(table.Find(kDtmfDetectorHandle)), nullptr);
    EXPECT_NE(dynamic_cast<ZorCard::DspDtmfDiallerFunction*>(table.Find(kDtmfDiallerHandle)), nullptr);
    EXPECT_NE(dynamic_cast<ZorCard::DspMfDetectorFunction*>(table.Find(kMfDetectorHandle)), nullptr);
    EXPECT_NE(dynamic_cast<ZorCard::DspMfDiallerFunction*>(table.Find(kMfDiallerHandle)), nullptr);
    // Codes the program has no function for stay unknown.
    EXPECT_FALSE(table.Open(0x0706));
    EXPECT_FALSE(table.Open(0x7E07));
}

TEST(DspToneFunctionTest, ConnectRecordsNameTheSlotsOfEachDirection)
{
    ToneHarness harness;
    // The slot lists are read through the common base class, as they belong to every tone function
    // and not just to the MF detector.
    auto* pFunction = dynamic_cast<ZorCard::DspToneFunction*>(harness.Open(kMfDetectorHandle));
    ASSERT_NE(pFunction, nullptr);
    // Direction 0 fills the input slots and direction 1 the output slots. The slots are named here
    // as 16, 3, 31 and read back in ascending order, so the order in the record does not matter.
    EXPECT_EQ(ReplyOf(harness.Command(kMfDetectorHandle, kConnect, ConnectRecord(0, {16, 3, 31}))),
              kResultOk);
    EXPECT_EQ(ReplyOf(harness.Command(kMfDetectorHandle, kConnect, ConnectRecord(1, {0}))), kResultOk);
    EXPECT_EQ(pFunction->InputSlots(), (std::vector<std::uint32_t>{3, 16, 31}));
    EXPECT_EQ(pFunction->OutputSlots(), (std::vector<std::uint32_t>{0}));
    // A disconnect takes out only the slots it names; 3 and 31 stay connected.
    EXPECT_EQ(ReplyOf(harness.Command(kMfDetectorHandle, kDisconnect, ConnectRecord(0, {16}))), kResultOk);
    EXPECT_EQ(pFunction->InputSlots(), (std::vector<std::uint32_t>{3, 31}));

    // Two malformed records: one with a direction other than 0 or 1, one that lacks its last word.
    std::vector<std::uint16_t> badDirection = ConnectRecord(2, {7});
    std::vector<std::uint16_t> shortRecord = ConnectRecord(0, {7});
    shortRecord.pop_back();
    EXPECT_EQ(ReplyOf(harness.Command(kMfDetectorHandle, kConnect, badDirection)), kResultBadData);
    EXPECT_EQ(ReplyOf(harness.Command(kMfDetectorHandle, kConnect, shortRecord)), kResultBadData);
    // Slot 7, named in both refused records, must not have crept in: a refusal leaves the earlier
    // connections as they were.
    EXPECT_EQ(pFunction->InputSlots(), (std::vector<std::uint32_t>{3, 31}));
}

// One command sent to a newly opened function, with the result word it must answer.
struct CommandCase
{
    // Becomes the suffix of the test's name, so it has to be unique in the suite and made of
    // letters, digits and underscores.
    const char* pszName;
    std::uint16_t nHandle;
    // Sends a valid init block before the command. It suits the dialler handles only, since the
    // test body picks between the two dialler blocks.
    bool bInitFirst;
    std::uint16_t nCode;
    std::vector<std::uint16_t> words;
    std::uint16_t nReply;
};

// Works on its own copy, so the block builders can be passed in directly. The block must hold at
// least one word.
std::vector<std::uint16_t> Shortened(std::vector<std::uint16_t> words)
{
    words.pop_back();
    return words;
}

// Replaces one word, counted from 0, to spoil a block that is otherwise valid. The index is not
// checked, so it has to lie inside the block.
std::vector<std::uint16_t> WithWord(std::vector<std::uint16_t> words, std::uint32_t nWord,
                                    std::uint16_t nValue)
{
    words[nWord] = nValue;
    return words;
}

class DspToneCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(DspToneCommandTest, AnswersItsResult)
{
    const CommandCase& c = GetParam();
    ToneHarness harness;
    ASSERT_NE(harness.Open(c.nHandle), nullptr);
    if (c.bInitFirst)
    {
        // Any handle other than the DTMF dialler's gets the MF block here. The result is asserted,
        // because a failed init would make the command below answer for the wrong reason.
        const std::vector<std::uint16_t> init =
            c.nHandle == kDtmfDiallerHandle ? DtmfDiallerInit(50, 50) : MfDiallerInit(1, 50, 50);
        ASSERT_EQ(ReplyOf(harness.Command(c.nHandle, kInit, init)), kResultOk);
    }
    EXPECT_EQ(ReplyOf(harness.Command(c.nHandle, c.nCode, c.words)), c.nReply);
}

// Each case spoils one thing, so the answer points to one check. The DataFormat5 cases put 5 in
// the format word, whose place differs by function: 56, 13, 3 and 14. The block without an end
// mark is filled with digit 1 to its full length. MF tones are numbered 0 to 5, so 0x0006 is out
// of range, and 0x0404 names tone 4 twice. Two cases expect success, a correct detector init and
// an MF string of only the end mark, to show that the checks do not refuse too much.
INSTANTIATE_TEST_SUITE_P(
    Refusals, DspToneCommandTest,
    ::testing::Values(
        CommandCase{"DtmfDetectorInit", kDtmfDetectorHandle, false, kInit, DtmfDetectorInit(50), kResultOk},
        CommandCase{"DtmfDetectorShortInit", kDtmfDetectorHandle, false, kInit,
                    Shortened(DtmfDetectorInit(50)), kResultBadData},
        CommandCase{"DtmfDetectorDataFormat5", kDtmfDetectorHandle, false, kInit,
                    WithWord(DtmfDetectorInit(50), 56, 5), kResultBadData},
        CommandCase{"MfDetectorShortInit", kMfDetectorHandle, false, kInit, Shortened(MfDetectorInit(1, 30)),
                    kResultBadData},
        CommandCase{"MfDetectorDataFormat5", kMfDetectorHandle, false, kInit,
                    WithWord(MfDetectorInit(1, 30), 13, 5), kResultBadData},
        CommandCase{"DtmfDiallerDataFormat5", kDtmfDiallerHandle, false, kInit,
                    WithWord(DtmfDiallerInit(50, 50), 3, 5), kResultBadData},
        CommandCase{"MfDiallerDataFormat5", kMfDiallerHandle, false, kInit,
                    WithWord(MfDiallerInit(1, 50, 50), 14, 5), kResultBadData},
        CommandCase{"MfDiallerShortInit", kMfDiallerHandle, false, kInit, Shortened(MfDiallerInit(1, 50, 50)),
                    kResultBadData},
        CommandCase{"DtmfDialBeforeInit", kDtmfDiallerHandle, false, kDtmfDial, DialBlock({1}),
                    kResultNotInitialised},
        CommandCase{"MfDialBeforeInit", kMfDiallerHandle, false, kMfDial, DialBlock({0x0001}),
                    kResultNotInitialised},
        CommandCase{"DtmfDialCode16", kDtmfDiallerHandle, true, kDtmfDial, DialBlock({1, 16}),
                    kResultBadData},
        CommandCase{"DtmfDialWithoutEndMark", kDtmfDiallerHandle, true, kDtmfDial,
                    std::vector<std::uint16_t>(kDialWords, 1), kResultBadData},
        CommandCase{"DtmfDialShortBlock", kDtmfDiallerHandle, true, kDtmfDial, Shortened(DialBlock({1})),
                    kResultBadData},
        CommandCase{"MfDialIndex6", kMfDiallerHandle, true, kMfDial, DialBlock({0x0006}), kResultBadData},
        CommandCase{"MfDialSameToneTwice", kMfDiallerHandle, true, kMfDial, DialBlock({0x0404}),
                    kResultBadData},
        CommandCase{"MfDialOnlyTheEndMark", kMfDiallerHandle, true, kMfDial, DialBlock({}), kResultOk},
        CommandCase{"DtmfDialerTakesNoMfDial", kDtmfDiallerHandle, true, kMfDial, DialBlock({1}),
                    kResultUnknownCommand},
        CommandCase{"DetectorTakesNoDial", kDtmfDetectorHandle, false, kDtmfDial, DialBlock({1}),
                    kResultUnknownCommand}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.pszName); });

TEST(DspToneFunctionTest, ASecondDialWhileAStringPlaysIsRefused)
{
    ToneHarness harness;
    // A digit takes 20 + 20 ms, which is 320 samples at 8 per ms, so the run of 400 below is long
    // enough to finish it.
    ASSERT_NE(harness.Start(kDtmfDiallerHandle, 1, kSlot, DtmfDiallerInit(20, 20)), nullptr);
    EXPECT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kDtmfDial, DialBlock({1}))), kResultOk);
    // Sent before any frame has run: the dialler is busy from the moment it accepts a string, and
    // the second string is refused rather than queued.
    EXPECT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kDtmfDial, DialBlock({2}))), kResultDialling);
    (void)harness.Run(400, kSlot);
    // Exactly one notification shows that the refused string left nothing behind to be played;
    // after it the same dial is accepted.
    ASSERT_EQ(harness.NotificationsOf(kNotifyDtmfPlayed).size(), 1u);
    EXPECT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kDtmfDial, DialBlock({2}))), kResultOk);
}

// The tone time (init word 0) and pause time (word 1) in ms, sample for sample: each digit's
// tones from its first sample to the last one of the tone time, then silence to the end of the
// pause, then the next digit; 132 once the last pause is over, and nothing sent after it.
class DspDtmfDiallerTimesTest : public ::testing::TestWithParam<bool>
{
};

TEST_P(DspDtmfDiallerTimesTest, PlaysTheKeypadForTheInitTimes)
{
    const bool bALaw = GetParam();
    constexpr std::uint32_t kToneMs = 40;
    constexpr std::uint32_t kPauseMs = 60;
    // 8 samples per ms, so a tone is 320 samples and a pause 480.
    constexpr std::uint32_t kTone = kToneMs * 8;
    constexpr std::uint32_t kPause = kPauseMs * 8;
    // Digit 1 lies in the first row, while 0, 15 and 13 share the 941 Hz row and differ in their
    // column, so a wrong column shows as well as a wrong row.
    const std::vector<std::uint32_t> digits = {1, 0, 15, 13};
    ToneHarness harness;
    harness.Frame().m_bALaw = bALaw;
    ASSERT_NE(harness.Start(kDtmfDiallerHandle, 1, kSlot, DtmfDiallerInit(kToneMs, kPauseMs)), nullptr);
    ASSERT_EQ(
        ReplyOf(harness.Command(kDtmfDiallerHandle, kDtmfDial,
                                DialBlock(std::vector<std::uint16_t>(digits.begin(), digits.end())), 0x0402)),
        kResultOk);
    // Four digits of 800 samples make 3200.
    const std::uint32_t nPlayed = static_cast<std::uint32_t>(digits.size()) * (kTone + kPause);
    // The 100 extra frames are there to show that the dialler stops sending once the string is
    // over.
    const std::vector<std::int32_t> sent = harness.Run(nPlayed + 100, kSlot);
    const std::uint8_t nSilence = ZorCard::DspG711::Encode(bALaw, 0);
    for (std::uint32_t n = 0; n < nPlayed; ++n)
    {
        ASSERT_NE(sent[n], FakeHighwayFrame::kNotSent) << n;
        const std::int16_t nExpected = KeypadSample(digits, n, kTone, kPause);
        // A pause is sent, not skipped: the slot must carry the law's code for 0, compared
        // exactly, while kNotSent stands for a frame in which nothing was written.
        if (n % (kTone + kPause) >= kTone)
        {
            ASSERT_EQ(sent[n], nSilence) << "pause sample " << n;
            continue;
        }
        const double dGot = ZorCard::DspG711::Decode(bALaw, static_cast<std::uint8_t>(sent[n]));
        // Companding and the integer oscillator words keep the samples within 2% of full swing.
        ASSERT_NEAR(dGot, nExpected, 256 + std::abs(nExpected) / 16.0) << "tone sample " << n;
    }
    for (std::uint32_t n = nPlayed; n < sent.size(); ++n)
    {
        ASSERT_EQ(sent[n], FakeHighwayFrame::kNotSent) << n;
    }
    const std::vector<ToneNotification> played = harness.NotificationsOf(kNotifyDtmfPlayed);
    ASSERT_EQ(played.size(), 1u);
    // The notification comes at frame 3200, when the last pause ends, and not at the end of the
    // last tone.
    EXPECT_EQ(played[0].nFrame, nPlayed);
    EXPECT_EQ(played[0].nHandle, kDtmfDiallerHandle);
    // The task reference is the last argument of the dial command above, handed back so the caller
    // can match the notification to its request.
    EXPECT_EQ(played[0].nTaskRef, 0x0402);
    EXPECT_TRUE(played[0].words.empty());
}

INSTANTIATE_TEST_SUITE_P(Laws, DspDtmfDiallerTimesTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info)
                         { return std::string(info.param ? "ALaw" : "MuLaw"); });

// The MF dialler plays the tones the driver's coefficient words name: the same dial word gives
// the tones of whichever system the init block carried.
TEST(DspToneFunctionTest, MfDiallerPlaysTheTonesOfTheDriversTable)
{
    for (std::uint32_t nSystem = 1; nSystem <= 3; ++nSystem)
    {
        ToneHarness harness;
        ASSERT_NE(harness.Start(kMfDiallerHandle, 1, kSlot, MfDiallerInit(nSystem, 60, 40)), nullptr);
        ASSERT_EQ(ReplyOf(harness.Command(kMfDiallerHandle, kMfDial, DialBlock({0x0104, 0x0502}))),
                  kResultOk);
        // Two digits of 60 + 40 ms take 1600 samples, which leaves 100 spare for the final
        // notification.
        const std::vector<std::int32_t> sent = harness.Run(1700, kSlot);
        const double* pHz = MfFrequencies(nSystem);
        // The tone numbers packed in the dial words, one in each byte: 0x0104 is tones 1 and 4,
        // 0x0502 is tones 5 and 2.
        const std::uint32_t anFirst[2][2] = {{1, 4}, {5, 2}};
        for (std::uint32_t nDigit = 0; nDigit < 2; ++nDigit)
        {
            const std::uint32_t nStart = nDigit * 800;
            for (std::uint32_t k = 0; k < 6; ++k)
            {
                // Measures just the 480 samples of the tone, since taking in the pause would lower
                // the power. All six frequencies are measured, so a wrong extra tone is caught
                // too.
                const double dPower = PowerAt(sent, true, nStart, 480, pHz[k]);
                const bool bPlayed = k == anFirst[nDigit][0] || k == anFirst[nDigit][1];
                // Each tone at amplitude 1024 of the library scale: 8192 in 16-bit samples.
                if (bPlayed)
                {
                    // A sine of amplitude A has a mean power of A * A / 2, so the root of twice
                    // the power gives the amplitude back.
                    EXPECT_NEAR(std::sqrt(2 * dPower), 8192, 400) << "system " << nSystem << " tone " << k;
                }
                else
                {
                    // The other four tones must stay below about a tenth of a played one, which
                    // leaves room for companding noise and leakage between neighbouring
                    // frequencies.
                    EXPECT_LT(std::sqrt(2 * dPower), 800) << "system " << nSystem << " tone " << k;
                }
            }
        }
        // One notification for the whole string, not one for each digit.
        EXPECT_EQ(harness.NotificationsOf(kNotifyMfPlayed).size(), 1u);
    }
}

TEST(DspToneFunctionTest, DtmfDetectorFindsEveryKeypadDigitThroughTheDriversTables)
{
    for (const bool bALaw : {true, false})
    {
        ToneHarness harness;
        harness.Frame().m_bALaw = bALaw;
        // The 40 ms minimum lies well under the 60 ms tones below, so no digit is lost for being
        // short.
        ASSERT_NE(harness.Start(kDtmfDetectorHandle, 0, kSlot, DtmfDetectorInit(40)), nullptr);
        std::vector<std::uint32_t> digits;
        for (std::uint32_t d = 0; d < 16; ++d)
        {
            digits.push_back(d);
        }
        (void)harness.Run(16 * 1000, kSlot,
                          [&digits](std::uint32_t n) { return KeypadSample(digits, n, 480, 520); });
        // The whole list is compared, so a digit reported twice, missed or out of order fails as
        // surely as a wrong code.
        std::vector<std::uint16_t> expected;
        for (const std::uint32_t d : digits)
        {
            expected.push_back(static_cast<std::uint16_t>(kDtmfDigitMarker | d));
        }
        EXPECT_EQ(PayloadsOf(harness, kNotifyDtmfDigit), expected) << (bALaw ? "A-law" : "mu-law");
    }
}

// The detector takes its tones and its digit codes from the init block: coefficients of other
// tones find no keypad digit, and another digit table names the pairs with its own codes.
TEST(DspToneFunctionTest, DtmfDetectorFollowsTheTablesItIsGiven)
{
    struct TableCase
    {
        const char* pszName;
        std::vector<std::uint16_t> init;
        std::vector<std::uint16_t> expected;
    };
    // Words 2 to 11 hold the tone coefficients. They are signed, so the shift by 3000 is worked
    // out on the signed value and stored back as 16 bits.
    std::vector<std::uint16_t> otherTones = DtmfDetectorInit(40);
    for (std::uint32_t k = 2; k < 12; ++k)
    {
        otherTones[k] = static_cast<std::uint16_t>(static_cast<std::int16_t>(otherTones[k]) - 3000);
    }
    std::vector<std::uint16_t> swappedDigits = DtmfDetectorInit(40);
    // The digit codes start at word 22. With entries 1 and 5 exchanged, the same sound, "1" then
    // "5", has to come out as 5 then 1.
    std::swap(swappedDigits[22 + 1], swappedDigits[22 + 5]); // the pairs of "1" and "5"
    // The first case is the control: the same signal with the untouched tables gives 1 and 5, so
    // the changes in the other two come from the tables alone.
    const TableCase kCases[] = {
        {"DriversTables", DtmfDetectorInit(40), {0x0101, 0x0105}},
        {"OtherTones", otherTones, {}},
        {"SwappedDigitCodes", swappedDigits, {0x0105, 0x0101}},
    };
    for (const TableCase& c : kCases)
    {
        ToneHarness harness;
        ASSERT_NE(harness.Start(kDtmfDetectorHandle, 0, kSlot, c.init), nullptr);
        (void)harness.Run(2000, kSlot, [](std::uint32_t n) { return KeypadSample({1, 5}, n, 480, 520); });
        EXPECT_EQ(PayloadsOf(harness, kNotifyDtmfDigit), c.expected) << c.pszName;
    }
}

TEST(DspToneFunctionTest, MfDetectorReportsThePairItsStatusAndThePause)
{
    for (std::uint32_t nSystem = 1; nSystem <= 3; ++nSystem)
    {
        ToneHarness harness;
        ASSERT_NE(harness.Start(kMfDetectorHandle, 0, kSlot, MfDetectorInit(nSystem, 30)), nullptr);
        const double* pHz = MfFrequencies(nSystem);
        // Tones 1 and 4 for 100 ms from sample 40, then tones 5 and 0.
        (void)harness.Run(2400, kSlot,
                          [pHz](std::uint32_t n)
                          {
                              // The start at 40 and the second start at 1240 both fall inside a
                              // block of 160 samples, so the detector has to cope with blocks that
                              // are only partly filled. The second tone ends at 2040, and the
                              // remaining 360 samples give it the silence it needs to report the
                              // pause.
                              return n < 40     ? std::int16_t(0)
                                     : n < 1240 ? DualTone(n - 40, pHz[4], pHz[1], kLevel, 800)
                                                : DualTone(n - 1240, pHz[5], pHz[0], kLevel, 800);
                          });
        std::vector<std::uint16_t> codes;
        for (const ToneNotification& notification : harness.Notifications())
        {
            codes.push_back(notification.nCode);
        }
        // Asserted, because the checks below pick notifications by position and would read past
        // the end of a shorter list.
        ASSERT_EQ(codes, (std::vector<std::uint16_t>{kNotifyMfDigit, kNotifyMfStatus, kNotifyMfPause,
                                                     kNotifyMfDigit, kNotifyMfStatus, kNotifyMfPause}))
            << "system " << nSystem;
        // The tones were generated as 4 with 1 and as 5 with 0, yet the lower number is reported
        // in the high byte: 0x0104 and 0x0005.
        EXPECT_EQ(harness.Notifications()[0].words, (std::vector<std::uint16_t>{0x0104}));
        EXPECT_EQ(harness.Notifications()[3].words, (std::vector<std::uint16_t>{0x0005}));
        ASSERT_EQ(harness.Notifications()[1].words.size(), 2u);
        // The status repeats the pair and then gives the length in ms. Counted from the first
        // sample of the run, the tone covers four whole blocks, 80 ms, with 120 samples more in
        // the block before and 40 in the one after, hence the wide limits.
        EXPECT_EQ(harness.Notifications()[1].words[0], 0x0104);
        // The tone lasted 100 ms; the detector counts the whole blocks it found it in.
        EXPECT_GE(harness.Notifications()[1].words[1], 80);
        EXPECT_LE(harness.Notifications()[1].words[1], 120);
    }
}

TEST(DspToneFunctionTest, MfDetectorFindsOnlyTheTonesOfItsCoefficients)
{
    // R2 forward tones to a detector given R1's coefficients: no pair of them.
    ToneHarness harness;
    // The minimum is 30 ms and the tones last 800 samples, 100 ms, so their length cannot be the
    // reason that nothing is found.
    ASSERT_NE(harness.Start(kMfDetectorHandle, 0, kSlot, MfDetectorInit(1, 30)), nullptr);
    const double* pHz = MfFrequencies(2);
    (void)harness.Run(1600, kSlot,
                      [pHz](std::uint32_t n) { return DualTone(n, pHz[1], pHz[3], kLevel, 800); });
    EXPECT_TRUE(harness.NotificationsOf(kNotifyMfDigit).empty());
}

// Init word 0 of both detectors is the minimum tone time in ms: a tone is reported only when it
// filled whole blocks for that time (DTMF blocks of 205 samples, MF blocks of 160; a block that
// a tone fills by less than three quarters does not count).
struct MinimumCase
{
    const char* pszName;
    bool bDtmf;
    std::uint16_t nMinimumMs;
    // Length of the tone actually played, set on either side of what the minimum demands.
    std::uint32_t nToneMs;
    bool bReported;
};

class DspDetectorMinimumTest : public ::testing::TestWithParam<MinimumCase>
{
};

TEST_P(DspDetectorMinimumTest, HoldsToTheMinimumToneTime)
{
    const MinimumCase& c = GetParam();
    ToneHarness harness;
    const std::uint16_t nHandle = c.bDtmf ? kDtmfDetectorHandle : kMfDetectorHandle;
    ASSERT_NE(harness.Start(nHandle, 0, kSlot,
                            c.bDtmf ? DtmfDetectorInit(c.nMinimumMs) : MfDetectorInit(1, c.nMinimumMs)),
              nullptr);
    // The 2000 silent samples after the tone let a detector that waits for the tone to end still
    // report within the run.
    const std::uint32_t nTone = c.nToneMs * 8;
    const double* pHz = MfFrequencies(1);
    (void)harness.Run(nTone + 2000, kSlot,
                      [&c, nTone, pHz](std::uint32_t n) {
                          // One digit with a pause of 0: the silence comes from KeypadSample
                          // running past its only digit.
                          return c.bDtmf ? KeypadSample({7}, n, nTone, 0)
                                         : DualTone(n, pHz[0], pHz[2], kLevel, nTone);
                      });
    // Exactly one report for a long enough tone, so a detector that repeats itself during the tone
    // fails too.
    EXPECT_EQ(harness.NotificationsOf(c.bDtmf ? kNotifyDtmfDigit : kNotifyMfDigit).size(),
              c.bReported ? 1u : 0u);
}

// The lengths hold wherever the tone falls against the block edges. 110 ms is 880 samples, which
// always contain three whole blocks of 205; 55 ms is 440 and always contains one, while 15 ms is
// 120 and falls short of three quarters of a block. For MF, 85 ms is 680 samples, enough for three
// blocks of 160; 200 ms needs ten blocks, which 225 ms, or 1800 samples, always fills and 180 ms,
// or 1440, cannot.
INSTANTIATE_TEST_SUITE_P(Times, DspDetectorMinimumTest,
                         ::testing::Values(
                             // 100 ms: three DTMF blocks (76.9 ms); a 60 ms tone fills at most two.
                             MinimumCase{"Dtmf100msTone60ms", true, 100, 60, false},
                             MinimumCase{"Dtmf100msTone110ms", true, 100, 110, true},
                             MinimumCase{"Dtmf40msTone15ms", true, 40, 15, false},
                             MinimumCase{"Dtmf40msTone55ms", true, 40, 55, true},
                             // 60 ms: three MF blocks; a 50 ms tone fills at most two.
                             MinimumCase{"Mf60msTone50ms", false, 60, 50, false},
                             MinimumCase{"Mf60msTone85ms", false, 60, 85, true},
                             MinimumCase{"Mf200msTone180ms", false, 200, 180, false},
                             MinimumCase{"Mf200msTone225ms", false, 200, 225, true}),
                         [](const ::testing::TestParamInfo<MinimumCase>& info)
                         { return std::string(info.param.pszName); });

TEST(DspToneFunctionTest, DisabledFunctionsNeitherPlayNorListen)
{
    ToneHarness harness;
    ASSERT_NE(harness.Start(kDtmfDiallerHandle, 1, kSlot, DtmfDiallerInit(40, 40)), nullptr);
    // The detector listens on the slot next to the dialler's, so the signal fed in below reaches
    // only the detector.
    ASSERT_NE(harness.Start(kDtmfDetectorHandle, 0, kSlot + 1, DtmfDetectorInit(40)), nullptr);
    // The string is accepted before the dialler is disabled, so there is something waiting that it
    // must hold back.
    ASSERT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kDtmfDial, DialBlock({4}))), kResultOk);
    ASSERT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kDisable, {0xFFFF})), kResultOk);
    ASSERT_EQ(ReplyOf(harness.Command(kDtmfDetectorHandle, kDisable, {0xFFFF})), kResultOk);
    const std::vector<std::int32_t> sent =
        harness.Run(1600, kSlot + 1, [](std::uint32_t n) { return KeypadSample({4}, n, 480, 0); });
    EXPECT_EQ(std::count(sent.begin(), sent.end(), FakeHighwayFrame::kNotSent), 1600);
    // The run returned what was sent on the detector's slot, so the dialler's own slot is looked
    // up separately.
    EXPECT_EQ(harness.Frame().m_anSent[kSlot], FakeHighwayFrame::kNotSent);
    EXPECT_TRUE(harness.Notifications().empty());
    // Enabled again, the dialler plays its string from where it stood.
    ASSERT_EQ(ReplyOf(harness.Command(kDtmfDiallerHandle, kEnable, {0xFFFF})), kResultOk);
    (void)harness.Run(700, kSlot);
    // The digit needs 40 + 40 ms, 640 samples, and had not begun, so 700 frames are enough for the
    // whole of it and its notification.
    EXPECT_EQ(harness.NotificationsOf(kNotifyDtmfPlayed).size(), 1u);
}

TEST(DspToneFunctionTest, ResetAndInitEndAStringWithoutItsNotification)
{
    // Both commands must drop a string in progress, so each gets a fresh harness and the same
    // checks.
    for (const std::uint16_t nEnd : {kReset, kInit})
    {
        ToneHarness harness;
        ASSERT_NE(harness.Start(kMfDiallerHandle, 1, kSlot, MfDiallerInit(1, 40, 40)), nullptr);
        ASSERT_EQ(ReplyOf(harness.Command(kMfDiallerHandle, kMfDial, DialBlock({0x0001, 0x0203}))),
                  kResultOk);
        (void)harness.Run(100, kSlot);
        // An init needs its full block to be accepted, whereas a reset is sent with no words.
        // After 100 frames the first tone of 320 samples is still playing, so the string really is
        // cut short.
        const std::vector<std::uint16_t> words =
            nEnd == kInit ? MfDiallerInit(1, 40, 40) : std::vector<std::uint16_t>{};
        ASSERT_EQ(ReplyOf(harness.Command(kMfDiallerHandle, nEnd, words)), kResultOk);
        const std::vector<std::int32_t> sent = harness.Run(1000, kSlot);
        EXPECT_EQ(std::count(sent.begin(), sent.end(), FakeHighwayFrame::kNotSent), 1000) << nEnd;
        EXPECT_TRUE(harness.NotificationsOf(kNotifyMfPlayed).empty()) << nEnd;
        // A new string is accepted at once, so the dialler is no longer busy. After kReset no new
        // init is sent, which shows that a reset keeps the dialler initialised.
        EXPECT_EQ(ReplyOf(harness.Command(kMfDiallerHandle, kMfDial, DialBlock({0x0001}))), kResultOk)
            << nEnd;
    }
}

} // namespace
} // namespace ZorCardTest

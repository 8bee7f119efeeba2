// An outside judge of the tone functions of the DSP program model: spandsp's receivers decode
// what the modelled diallers put on the slot, and the modelled detectors find the digits in
// what spandsp's generators made; spandsp's G.711 tables judge the model's codec.
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

extern "C"
{
#include <spandsp.h>
}

#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspToneProtocol;

// Detectors are connected with direction 0 and read this slot; diallers use direction 1 and send
// on the other. Both numbers are odd, so both use the high byte of their mask word in the connect
// record.
constexpr std::uint16_t kDetectorSlot = 9;
constexpr std::uint16_t kDiallerSlot = 17;
constexpr std::uint16_t kDtmfDetectorHandle = 0x0310;
constexpr std::uint16_t kDtmfDiallerHandle = 0x0411;
constexpr std::uint16_t kMfDetectorHandle = 0x1312;
constexpr std::uint16_t kMfDiallerHandle = 0x1413;

// spandsp's names of the digits: DTMF codes 0-15, and per MF system the digits 0-15 by their
// frequency pairs ('-' where the system has no digit); in R1 KP is '*', ST '#', the other ST
// signals 'A'-'C'.
const char kDtmfNames[] = "0123456789ABCD*#";
// The '-' places must match the 0xFF entries of the harness's pair table: digit 15 in system 1,
// digit 0 in systems 2 and 3. In the R2 rows digit 10 is named '0'.
const char* const kMfNames[3] = {"0123456789*#ABC-", "-1234567890BCDEF", "-1234567890BCDEF"};

char MfName(std::uint32_t nSystem, std::uint32_t nDigit)
{
    return kMfNames[nSystem - 1][nDigit];
}

TEST(DspToneJudgeTest, TheCodecDecodesAsSpandspAndEncodesEveryDecodedSampleAlike)
{
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        const auto nOctet = static_cast<std::uint8_t>(n);
        ASSERT_EQ(ZorCard::DspG711::DecodeALaw(nOctet), alaw_to_linear(nOctet)) << n;
        ASSERT_EQ(ZorCard::DspG711::DecodeMuLaw(nOctet), ulaw_to_linear(nOctet)) << n;
    }
    // The counter is wider than 16 bits because an int16_t could never pass INT16_MAX and end the
    // loop. A-law octets must match exactly. Mu-law octets are compared by their decoded values
    // with a tolerance of 0, so the two codes for zero, 0x7F and 0xFF, count as equal.
    for (std::int32_t n = INT16_MIN; n <= INT16_MAX; ++n)
    {
        const auto nLinear = static_cast<std::int16_t>(n);
        ASSERT_EQ(ZorCard::DspG711::EncodeALaw(nLinear), linear_to_alaw(n)) << n;
        // Both laws pick the same step; mu-law's rounding of negative samples at a step's edge
        // may differ by the sample's lowest bits, which the decoded value shows.
        ASSERT_NEAR(ulaw_to_linear(ZorCard::DspG711::EncodeMuLaw(nLinear)), ulaw_to_linear(linear_to_ulaw(n)),
                    0)
            << n;
    }
}

TEST(DspToneJudgeTest, SpandspDecodesTheDtmfDiallersDigits)
{
    for (const bool bALaw : {true, false})
    {
        // A new harness for each law starts with no notifications and frame 0, so the count of
        // played notifications below belongs to this pass alone.
        ToneHarness harness;
        harness.Frame().m_bALaw = bALaw;
        ASSERT_NE(harness.Start(kDtmfDiallerHandle, 1, kDiallerSlot, DtmfDiallerInit(60, 60)), nullptr);
        std::vector<std::uint16_t> digits;
        // Dialling the codes 0 to 15 in order makes the expected text simply kDtmfNames.
        for (std::uint16_t d = 0; d < 16; ++d)
        {
            digits.push_back(d);
        }
        ASSERT_EQ(harness.Command(kDtmfDiallerHandle, kDtmfDial, DialBlock(digits)),
                  std::vector<std::uint16_t>{0});
        // A digit takes 60 ms of tone and 60 ms of pause, 120 ms or 960 frames. The 800 extra
        // frames leave 100 ms for the end of dialling to be reported. Change this together with
        // the times given to DtmfDiallerInit.
        const std::vector<std::int32_t> sent = harness.Run(16 * 960 + 800, kDiallerSlot);
        ASSERT_EQ(harness.NotificationsOf(kNotifyDtmfPlayed).size(), 1u);
        dtmf_rx_state_t* pReceiver = dtmf_rx_init(nullptr, nullptr, nullptr);
        for (const std::int32_t nOctet : sent)
        {
            // A frame with nothing sent is replaced by the idle octet of the law, since the -1
            // mark cast to an octet would be 0xFF, which is far from silence in A-law.
            const auto nOctetOrSilence =
                static_cast<std::uint8_t>(nOctet < 0 ? (bALaw ? 0xD5 : 0xFF) : nOctet);
            const std::int16_t nSample =
                bALaw ? alaw_to_linear(nOctetOrSilence) : ulaw_to_linear(nOctetOrSilence);
            // The receiver keeps its state between calls, so feeding it one sample at a time works
            // like feeding a block.
            dtmf_rx(pReceiver, &nSample, 1);
        }
        char szDigits[64] = {};
        // One byte is held back for the terminator. The digits must be fetched before the receiver
        // is freed.
        const std::size_t nDigits = dtmf_rx_get(pReceiver, szDigits, sizeof(szDigits) - 1);
        dtmf_rx_free(pReceiver);
        EXPECT_EQ(std::string(szDigits, nDigits), kDtmfNames) << (bALaw ? "A-law" : "mu-law");
    }
}

TEST(DspToneJudgeTest, TheDtmfDetectorFindsSpandspsDigits)
{
    dtmf_tx_state_t* pSender = dtmf_tx_init(nullptr);
    (void)dtmf_tx_put(pSender, kDtmfNames, -1);
    // Room for 1000 samples, 125 ms, per digit and 800 more. The buffer starts as zeros, so
    // whatever the sender does not fill is silence.
    std::vector<std::int16_t> samples(16 * 1000 + 800, 0);
    (void)dtmf_tx(pSender, samples.data(), static_cast<int>(samples.size()));
    dtmf_tx_free(pSender);

    ToneHarness harness;
    // The minimum length is 40 ms. The harness starts in A-law, which is why the samples are
    // encoded with linear_to_alaw below.
    ASSERT_NE(harness.Start(kDtmfDetectorHandle, 0, kDetectorSlot, DtmfDetectorInit(40)), nullptr);
    (void)harness.RunOctets(static_cast<std::uint32_t>(samples.size()), kDetectorSlot,
                            [&samples](std::uint32_t n) { return linear_to_alaw(samples[n]); });
    std::string found;
    for (const ToneNotification& notification : harness.NotificationsOf(kNotifyDtmfDigit))
    {
        // The word count is asserted first because the next lines read word 0.
        ASSERT_EQ(notification.words.size(), 1u);
        ASSERT_EQ(notification.words[0] & 0xFF00, kDtmfDigitMarker);
        // The high byte is the marker and the low byte the digit code. A code of 16 or more
        // becomes '?', which keeps the lookup inside the names and shows up in the comparison.
        found += (notification.words[0] & 0xFF) < 16 ? kDtmfNames[notification.words[0] & 0xFF] : '?';
    }
    EXPECT_EQ(found, kDtmfNames);
}

// The digits one MF system can dial, in order.
std::vector<std::uint32_t> MfDigits(std::uint32_t nSystem)
{
    std::vector<std::uint32_t> digits;
    for (std::uint32_t d = 0; d < 16; ++d)
    {
        // Leaves 15 digits for each system: 0 to 14 for system 1 and 1 to 15 for the other two.
        if (MfName(nSystem, d) != '-')
        {
            digits.push_back(d);
        }
    }
    return digits;
}

// spandsp's receiver of one system, fed 16-bit samples; the digits it found.
std::string SpandspMfReceive(std::uint32_t nSystem, const std::vector<std::int16_t>& samples)
{
    std::string found;
    if (nSystem == 1)
    {
        // This receiver collects digits in a buffer of its own that is read once after the whole
        // signal, unlike the R2 receiver below, which reports through a callback.
        bell_mf_rx_state_t* pReceiver = bell_mf_rx_init(nullptr, nullptr, nullptr);
        (void)bell_mf_rx(pReceiver, samples.data(), static_cast<int>(samples.size()));
        char szDigits[64] = {};
        const std::size_t nDigits = bell_mf_rx_get(pReceiver, szDigits, sizeof(szDigits) - 1);
        bell_mf_rx_free(pReceiver);
        return std::string(szDigits, nDigits);
    }
    // The lambda captures nothing, so that it converts to the plain function pointer the library
    // takes; the result string travels through pUser instead.
    auto report = [](void* pUser, int nCode, int /*nLevel*/, int /*nDelay*/)
    {
        // Code 0 reports that a signal has ended, not a digit. Adding it would put null characters
        // into the result.
        if (nCode != 0)
        {
            *static_cast<std::string*>(pUser) += static_cast<char>(nCode);
        }
    };
    // The second argument chooses the forward tones, so system 3 gets the backward set. found must
    // outlive the receiver, which holds its address.
    r2_mf_rx_state_t* pReceiver = r2_mf_rx_init(nullptr, nSystem == 2, report, &found);
    (void)r2_mf_rx(pReceiver, samples.data(), static_cast<int>(samples.size()));
    r2_mf_rx_free(pReceiver);
    return found;
}

// The parameter is the MF system number, 1 to 3, as the harness helpers take it.
class DspMfJudgeTest : public ::testing::TestWithParam<std::uint32_t>
{
};

TEST_P(DspMfJudgeTest, SpandspDecodesTheMfDiallersDigits)
{
    const std::uint32_t nSystem = GetParam();
    const std::vector<std::uint32_t> digits = MfDigits(nSystem);
    ToneHarness harness;
    ASSERT_NE(harness.Start(kMfDiallerHandle, 1, kDiallerSlot, MfDiallerInit(nSystem, 100, 80)), nullptr);
    std::vector<std::uint16_t> words;
    std::string expected;
    for (const std::uint32_t d : digits)
    {
        // words and expected are filled in the same loop, so the order dialled is the order the
        // receiver must report.
        words.push_back(MfPairWord(nSystem, d));
        expected += MfName(nSystem, d);
    }
    ASSERT_EQ(harness.Command(kMfDiallerHandle, kMfDial, DialBlock(words)), std::vector<std::uint16_t>{0});
    // Each digit takes 100 ms of tone and 80 ms of pause, 180 ms or 1440 frames. With 15 digits
    // and 800 frames of tail this runs 22400 frames.
    const std::vector<std::int32_t> sent =
        harness.Run(static_cast<std::uint32_t>(digits.size()) * 1440 + 800, kDiallerSlot);
    ASSERT_EQ(harness.NotificationsOf(kNotifyMfPlayed).size(), 1u);
    std::vector<std::int16_t> samples;
    for (const std::int32_t nOctet : sent)
    {
        // The samples are linear already at this point, so a frame with nothing sent becomes 0 and
        // needs no idle octet. Decoding is A-law because the harness is left at its default.
        samples.push_back(nOctet < 0 ? 0 : alaw_to_linear(static_cast<std::uint8_t>(nOctet)));
    }
    EXPECT_EQ(SpandspMfReceive(nSystem, samples), expected) << "system " << nSystem;
}

TEST_P(DspMfJudgeTest, TheMfDetectorFindsSpandspsDigits)
{
    const std::uint32_t nSystem = GetParam();
    const std::vector<std::uint32_t> digits = MfDigits(nSystem);
    std::vector<std::int16_t> samples;
    // The R1 sender takes the whole digit string and times it itself, while the R2 sender holds
    // one signal until told otherwise, so the two need different loops.
    if (nSystem == 1)
    {
        std::string names;
        for (const std::uint32_t d : digits)
        {
            names += MfName(nSystem, d);
        }
        bell_mf_tx_state_t* pSender = bell_mf_tx_init(nullptr);
        (void)bell_mf_tx_put(pSender, names.c_str(), -1);
        // Room for 200 ms per digit and a 100 ms tail, zeroed so that any part not filled stays
        // silent.
        samples.assign(digits.size() * 1600 + 800, 0);
        (void)bell_mf_tx(pSender, samples.data(), static_cast<int>(samples.size()));
        bell_mf_tx_free(pSender);
    }
    else
    {
        // R2 signals are held as long as the signalling wants: 100 ms each, 100 ms apart.
        r2_mf_tx_state_t* pSender = r2_mf_tx_init(nullptr, nSystem == 2);
        for (const std::uint32_t d : digits)
        {
            std::vector<std::int16_t> piece(800, 0);
            ASSERT_EQ(r2_mf_tx_put(pSender, MfName(nSystem, d)), 0);
            (void)r2_mf_tx(pSender, piece.data(), 800);
            samples.insert(samples.end(), piece.begin(), piece.end());
            // Code 0 switches the signal off, so the same piece is filled with silence the second
            // time. The gap lets the detector tell one digit from the next.
            ASSERT_EQ(r2_mf_tx_put(pSender, 0), 0);
            (void)r2_mf_tx(pSender, piece.data(), 800);
            samples.insert(samples.end(), piece.begin(), piece.end());
        }
        r2_mf_tx_free(pSender);
    }

    ToneHarness harness;
    // A minimum of 30 ms is well below the 100 ms for which the R2 signals are held.
    ASSERT_NE(harness.Start(kMfDetectorHandle, 0, kDetectorSlot, MfDetectorInit(nSystem, 30)), nullptr);
    (void)harness.RunOctets(static_cast<std::uint32_t>(samples.size()), kDetectorSlot,
                            [&samples](std::uint32_t n) { return linear_to_alaw(samples[n]); });
    std::vector<std::uint16_t> expected;
    for (const std::uint32_t d : digits)
    {
        const std::uint16_t nWord = MfPairWord(nSystem, d);
        // The detector names the lower index first.
        const std::uint16_t nFirst = nWord >> 8;
        const std::uint16_t nSecond = nWord & 0xFF;
        // Puts the pair in rising order whatever the system: digit 1 of system 3 is dialled as
        // 0x0504 but expected as 0x0405, while 0x0001 of system 2 stays as it is.
        expected.push_back(static_cast<std::uint16_t>(nFirst < nSecond ? nWord : (nSecond << 8) | nFirst));
    }
    std::vector<std::uint16_t> found;
    for (const ToneNotification& notification : harness.NotificationsOf(kNotifyMfDigit))
    {
        // 0xEEEE stands for a notification without words. Tone indexes go only from 0 to 5, so it
        // can match no expected pair and the comparison fails instead of reading past the end.
        found.push_back(notification.words.empty() ? 0xEEEE : notification.words[0]);
    }
    EXPECT_EQ(found, expected) << "system " << nSystem;
}

INSTANTIATE_TEST_SUITE_P(Systems, DspMfJudgeTest, ::testing::Values(1u, 2u, 3u),
                         [](const ::testing::TestParamInfo<std::uint32_t>& info) {
                             // The names become part of the test names, so they may hold only
                             // letters, digits and underscores and must differ from each other.
                             // Any parameter other than 1 or 2 is named R2Backward, so a further
                             // system needs a case of its own.
                             return std::string(info.param == 1   ? "R1"
                                                : info.param == 2 ? "R2Forward"
                                                                  : "R2Backward");
                         });

} // namespace
} // namespace ZorCardTest

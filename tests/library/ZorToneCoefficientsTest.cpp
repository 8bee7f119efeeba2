// The coefficients that the library works out for the sine-wave generator and the dual-tone and
// single-tone detectors, read from the requests they are sent in; the tests that refuse a tone.
//
// The vectors are worked out from the formulas, for 8000 samples per second:
//   w = f x 7.85398163375e-4, A = 10^(level x 0.05)
//   oscillator coefficient = trunc(2 cos(w) x 16384), start value = trunc(-A sin(w) x 4096),
//   detector coefficient = trunc(cos(w) x 32768), each kept to its low 16 bits.
#include <cmath>
#include <limits>

#include <ZorHwDll.h>
#include <ZorToneIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
constexpr int32_t NOT_SENT = std::numeric_limits<int32_t>::min(); // the column does not apply
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

constexpr uint32_t SLOT_OFFSET = 24; // sine wave: slot i at +24 + 6i
constexpr uint32_t SLOT_CB = 6;
constexpr uint32_t SINE_COUNT_OFFSET = 54;
constexpr uint32_t DETECTOR_OFFSET = 24; // detectors: coefficient i at +24 + 2i
constexpr uint32_t DETECTOR_COUNT_OFFSET = 36;

struct CoefficientVector
{
    const char* m_pszName;
    double m_dFrequencyHz;
    double m_dLevelDb;
    int32_t m_nOscillator; // sine-wave slot word 0
    int32_t m_nStart;      // sine-wave slot word 2
    int32_t m_nDetector;   // detector coefficient, for a whole number of Hz
};

const CoefficientVector COEFFICIENT_VECTORS[] = {
    // w = 0.785398163375: cos w = sin w = 0.70710678; 2 cos w x 16384 = 23170.475; sin w x 4096 = 2896.309.
    {"1000 Hz at 0 dB", 1000, 0.0, 23170, -2896, 23170},
    // A = 0.1: 289.631 -> -289.
    {"1000 Hz at -20 dB", 1000, -20.0, 23170, -289, 23170},
    // A = 0.501187: 1451.593 -> -1451.
    {"1000 Hz at -6 dB", 1000, -6.0, 23170, -1451, NOT_SENT},
    // A = 0: the start value is -0, sent as 0.
    {"1000 Hz at minus infinity dB", 1000, -INF, 23170, 0, NOT_SENT},
    // w = 0.3926990817: cos w = 0.92387953 -> 30273.685; sin w = 0.38268343 -> 1567.471.
    {"500 Hz at 0 dB", 500, 0.0, 30273, -1567, 30273},
    // w = 0.54742252: cos w = 0.85387 -> 27979.576; A = 0.316228, sin w x A x 4096 = 674.172.
    {"697 Hz at -10 dB", 697, -10.0, 27979, -674, 27979},
    // w = 0.94954638: cos w = 0.58205 -> 19072.680; A = 0.707946, 2357.933.
    {"1209 Hz at -3 dB", 1209, -3.0, 19072, -2357, 19072},
    // w just under pi/2: cos w = 4.5e-11 -> 0; sin w rounds to 1.0 -> -4096 exactly.
    {"2000 Hz: full-scale start value", 2000, 0.0, 0, -4096, 0},
    // w = 3.1408073: cos w = -0.99999969 -> -32767.99 -> -32767; sin w = 7.85e-4 -> -3.217 -> -3.
    {"3999 Hz: truncation toward zero", 3999, 0.0, -32767, -3, -32767},
    // w just under pi: cos w rounds to -1.0 -> -32768; sin w = 9e-11 -> -0.
    {"4000 Hz: coefficient -32768", 4000, 0.0, -32768, 0, -32768},
    // w just under 3 pi / 2: sin w = -1.0 -> the start value turns positive.
    {"6000 Hz: positive start value", 6000, 0.0, 0, 4096, 0},
    // w just under 2 pi: cos w rounds to 1.0 -> 32768, whose low 16 bits read -32768 (0x8000).
    {"8000 Hz: 32768 kept as 0x8000", 8000, 0.0, -32768, 0, -32768},
    // w = 7853.98163375, 2.2e-7 short of 2500 pi: cos w = 1 - 2.5e-14 -> 32767.9999999992 -> 32767. With
    // w from 2 pi / 8000 itself it would be 1.0 and 0x8000: the constant is the stored one.
    {"10 MHz: the step's stored constant", 10000000, 0.0, 32767, 0, 32767},
    // The sine wave refuses 0 Hz; the detector's cos 0 = 1 gives 32768, kept as 0x8000.
    {"detector at 0 Hz", 0, 0.0, NOT_SENT, NOT_SENT, -32768},
    // cos is even.
    {"detector at -1000 Hz", -1000, 0.0, NOT_SENT, NOT_SENT, 23170},
};

ZorSineWaveTone Tone(double dFrequencyHz, double dLevelDb, double dThird = 0.0)
{
    return ZorSineWaveTone{dFrequencyHz, dLevelDb, dThird};
}
} // namespace

class ZorToneCoefficientsTest : public ZorLibFixture
{
protected:
    // The one request that the last call sent.
    FakeRequest SentRequest() const
    {
        const std::vector<FakeRequest> aSent = m_device.Requests();
        EXPECT_EQ(1u, aSent.size());
        return aSent.empty() ? FakeRequest{} : aSent[0];
    }
};

TEST_F(ZorToneCoefficientsTest, VectorsWorkedOutByHand)
{
    for (const CoefficientVector& v : COEFFICIENT_VECTORS)
    {
        SCOPED_TRACE(v.m_pszName);
        if (v.m_nOscillator != NOT_SENT)
        {
            m_device.ClearRequests();
            m_device.Script(FakeReply().Word(8, ZOR_S_OK));
            const ZorSineWaveTone tone = Tone(v.m_dFrequencyHz, v.m_dLevelDb);
            ASSERT_EQ(ZOR_S_OK, ZorToneSineWaveGeneratorInit(TEST_LOGICAL, 0, &tone, 1, 0));
            const FakeRequest sent = SentRequest();
            EXPECT_EQ(v.m_nOscillator, SentHalf(sent, SLOT_OFFSET));
            EXPECT_EQ(0, SentHalf(sent, SLOT_OFFSET + 2));
            EXPECT_EQ(v.m_nStart, SentHalf(sent, SLOT_OFFSET + 4));
        }
        if (v.m_nDetector != NOT_SENT)
        {
            const int32_t nFrequency = static_cast<int32_t>(v.m_dFrequencyHz);
            for (const auto& init : {ZorToneDualDetectorInit, ZorToneSingleDetectorInit})
            {
                m_device.ClearRequests();
                m_device.Script(FakeReply().Word(8, ZOR_S_OK));
                ASSERT_EQ(ZOR_S_OK, init(TEST_LOGICAL, 0, &nFrequency, 1, 0, 0, 0));
                EXPECT_EQ(v.m_nDetector, SentHalf(SentRequest(), DETECTOR_OFFSET));
            }
        }
    }
}

TEST_F(ZorToneCoefficientsTest, SineWaveComputesAtMostFiveSlotsAndSendsTheCount)
{
    // Tones six and seven would fail their tests: they are not looked at.
    const ZorSineWaveTone aTones[7] = {Tone(1000, 0.0),     Tone(500, 0.0),   Tone(1000, -20.0),
                                       Tone(697, -10.0),    Tone(1209, -3.0), Tone(0.0, 1.0, 1.0),
                                       Tone(-1.0, 3.0, 2.0)};
    const int32_t aanExpected[5][2] = {
        {23170, -2896}, {30273, -1567}, {23170, -289}, {27979, -674}, {19072, -2357}};
    for (int32_t nCount : {7, 5, 3, 0, -1})
    {
        SCOPED_TRACE(nCount);
        m_device.ClearRequests();
        m_device.Script(FakeReply().Word(8, ZOR_S_OK));
        ASSERT_EQ(ZOR_S_OK, ZorToneSineWaveGeneratorInit(TEST_LOGICAL, 0x21, aTones, nCount, 0x43));
        RequestImage expected(62, TEST_LOGICAL);
        expected.Word(20, 0x21).Word(SINE_COUNT_OFFSET, static_cast<uint32_t>(nCount)).Word(58, 0x43);
        for (int32_t i = 0; i < nCount && i < 5; ++i)
            expected.Half(SLOT_OFFSET + SLOT_CB * i, aanExpected[i][0])
                .Half(SLOT_OFFSET + SLOT_CB * i + 4, aanExpected[i][1]);
        EXPECT_EQ(expected.Image(), SentRequest().m_aInput);
    }
}

TEST_F(ZorToneCoefficientsTest, DetectorsSendCoefficientsForTheirCountOnly)
{
    const int32_t anFrequencies[7] = {697, 1209, 0, 1000, 500, 2000, 941};
    for (const auto& init : {ZorToneDualDetectorInit, ZorToneSingleDetectorInit})
        for (int32_t nCount : {6, 2, 0, -1})
        {
            SCOPED_TRACE(nCount);
            m_device.ClearRequests();
            m_device.Script(FakeReply().Word(8, ZOR_S_OK));
            ASSERT_EQ(ZOR_S_OK, init(TEST_LOGICAL, 5, anFrequencies, nCount, 0x10, 0x20, 0x12345));
            const int32_t anExpected[6] = {27979, 19072, -32768, 23170, 30273, 0};
            RequestImage expected(50, TEST_LOGICAL);
            expected.Word(20, 5)
                .Word(DETECTOR_COUNT_OFFSET, static_cast<uint32_t>(nCount))
                .Word(40, 0x10)
                .Word(44, 0x20);
            expected.Half(48, 0x2345);
            for (int32_t i = 0; i < nCount; ++i)
                expected.Half(DETECTOR_OFFSET + 2 * i, anExpected[i]);
            EXPECT_EQ(expected.Image(), SentRequest().m_aInput);
        }
}

TEST_F(ZorToneCoefficientsTest, ToneTestsRefuseTheRequest)
{
    struct RefusedTone
    {
        const char* m_pszName;
        ZorSineWaveTone m_tone;
        ZorRc m_rcExpected;
    };
    const RefusedTone aCases[] = {
        {"third value not 0.0", Tone(1000, 0.0, 1.0), 0xB8809D11},
        {"third value just off 0.0", Tone(1000, 0.0, 1e-300), 0xB8809D11},
        {"third value NaN", Tone(1000, 0.0, NAN_VALUE), 0xB8809D11},
        {"third value tested first", Tone(-5.0, 6.0, -2.0), 0xB8809D11},
        {"level above 0 dB", Tone(1000, 0.5, 0.0), 0xB880A009},
        {"level just above 0 dB", Tone(1000, 1e-300, 0.0), 0xB880A009},
        {"level plus infinity", Tone(1000, INF, 0.0), 0xB880A009},
        {"level NaN", Tone(1000, NAN_VALUE, 0.0), 0xB880A009},
        {"level tested before frequency", Tone(0.0, 3.0, 0.0), 0xB880A009},
        {"frequency 0 Hz", Tone(0.0, 0.0, 0.0), 0xB880A309},
        {"frequency -0 Hz", Tone(-0.0, 0.0, 0.0), 0xB880A309},
        {"frequency negative", Tone(-1000, 0.0, 0.0), 0xB880A309},
        {"frequency NaN", Tone(NAN_VALUE, 0.0, 0.0), 0xB880A309},
        {"frequency plus infinity", Tone(INF, 0.0, 0.0), 0xB880A309},
    };
    for (const RefusedTone& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        // The refused tone comes third: the two good ones before it are not sent either.
        const ZorSineWaveTone aTones[3] = {Tone(1000, 0.0), Tone(500, -6.0), c.m_tone};
        m_device.ClearRequests();
        EXPECT_EQ(c.m_rcExpected,
                  static_cast<ZorRc>(ZorToneSineWaveGeneratorInit(TEST_LOGICAL, 0, aTones, 3, 0)));
        EXPECT_TRUE(m_device.Requests().empty());
    }
}

TEST_F(ZorToneCoefficientsTest, ToneTestsPassAtTheirEdges)
{
    struct PassingTone
    {
        const char* m_pszName;
        ZorSineWaveTone m_tone;
        int32_t m_nOscillator;
    };
    const PassingTone aCases[] = {
        {"third value -0.0 equals 0.0", Tone(1000, 0.0, -0.0), 23170},
        {"level of exactly -0 dB", Tone(1000, -0.0), 23170},
        // 2 cos w x 16384 rounds to 32768, kept as 0x8000.
        {"the smallest frequencies pass", Tone(1e-9, 0.0), -32768},
        {"frequency far past the sampling rate", Tone(1e12, -1e9), NOT_SENT},
    };
    for (const PassingTone& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        m_device.ClearRequests();
        m_device.Script(FakeReply().Word(8, ZOR_S_OK));
        EXPECT_EQ(ZOR_S_OK, ZorToneSineWaveGeneratorInit(TEST_LOGICAL, 0, &c.m_tone, 1, 0));
        const FakeRequest sent = SentRequest();
        if (c.m_nOscillator != NOT_SENT)
        {
            EXPECT_EQ(c.m_nOscillator, SentHalf(sent, SLOT_OFFSET));
        }
    }
}

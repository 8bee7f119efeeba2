// The data converter and the FSK detector of the firmware through the library, over two lines
// looped to each other on the simulated card (E1, A-law):
// - a constant value generated on processor 0 goes out on slot 5 of line 0, comes in on line 1
//   to the data converter on processor 1, whose output goes out on slot 6 of line 1 and comes
//   back on line 0 to a value sampler on processor 0: the sampled octet is the generated one
//   converted from the format read into the format written;
// - the test's own Bell 202 modulator makes a caller identification, whose A-law octets the
//   firmware's raw-data sender on processor 0 plays on slot 5 of line 0; the FSK detector on
//   processor 1 listens to slot 5 of line 1 and reports the alert tone, each octet and the whole
//   message as its events.
#include <algorithm>
#include <cmath>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllData.h>
#include <ZorHwDllRawData.h>
#include <ZorHwDllTone.h>
#include "tests/integration/DspLineLoopSession.h"

namespace
{
constexpr int32_t kSenderSource = 80;
constexpr int32_t kGeneratorSource = 84;
constexpr int32_t kConverterSource = 81;
constexpr int32_t kSamplerSource = 82;
constexpr int32_t kDetectorSource = 83;
constexpr uint32_t kOutSlot = 5;  // processor 0 to line 0, line 1 to processor 1
constexpr uint32_t kBackSlot = 6; // processor 1 to line 1, line 0 to processor 0
// Data formats.
constexpr uint32_t kFormatLineLaw = 0;
constexpr uint32_t kFormatALaw = 1;
constexpr uint32_t kFormatMuLaw = 2;
constexpr uint32_t kFormatLinear8 = 3;
constexpr uint32_t kFormatOctet = 4;
// The FSK detector's events.
constexpr int32_t kEventAlert = 0;
constexpr int32_t kEventMessage = 1;
constexpr int32_t kEventTimeout = 2;
constexpr int32_t kEventOctet = 3;
// The A-law octet of a zero sample, which the raw-data sender plays when it has no data.
constexpr uint32_t kALawSilence = 0xD5;
constexpr uint32_t kBlockOctets = 2048; // the most the driver takes in one send request

class DspConverterFskLineEndToEndTest : public DspLineLoopSession
{
protected:
    // A pipe of one slot from end 0 to end 1.
    ZOR_HANDLE PipeOfSlot(uint32_t nSlot, ZOR_HANDLE hFrom, int32_t nFromHighway, ZOR_HANDLE hTo,
                          int32_t nToHighway)
    {
        const std::vector<uint8_t> mask = SlotMask(nSlot);
        const ZOR_HANDLE hPipe = CreatePipe();
        EXPECT_EQ(0, ZorDrvConnectPipe(hPipe, 0, hFrom, nFromHighway, mask.data(), 32));
        EXPECT_EQ(0, ZorDrvConnectPipe(hPipe, 1, hTo, nToHighway, mask.data(), 32));
        return hPipe;
    }
    // The device's output onto the out slot of line 0.
    void FeedLineZero(ZOR_HANDLE hDevice)
    {
        const ZOR_HANDLE hPipe = PipeOfSlot(kOutSlot, m_ahDsp[0], kDspHighway, m_ahLine[0], kLineHighway);
        EXPECT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hDevice, -1, hPipe, -1); }));
    }
    // The out slot of line 1 into the device on processor 1.
    void ListenOnLineOne(ZOR_HANDLE hDevice)
    {
        const ZOR_HANDLE hPipe = PipeOfSlot(kOutSlot, m_ahLine[1], kLineHighway, m_ahDsp[1], kDspHighway);
        EXPECT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hPipe, -1, hDevice, -1); }));
    }
};

// The generated octet 0xA5 through the converter for pairs of formats (first, second): the
// converter reads the first and writes the second. The expected octets by the G.711 rules:
// A-law 0xA5 is +16896 (0x4200), whose top eight bits are 0x42 and whose mu-law octet is 0x8F;
// 0xA5 as the top eight bits is -23296, A-law 0x23; the line's law on E1 is A-law; an octet of
// data is never converted.
TEST_F(DspConverterFskLineEndToEndTest, AGeneratedValueIsConvertedOnItsWayBackToTheSampler)
{
    struct Case
    {
        uint32_t nFirst;
        uint32_t nSecond;
        int16_t nSampled;
    };
    const Case aCases[] = {
        {kFormatALaw, kFormatLinear8, 0x42},  {kFormatLinear8, kFormatALaw, 0x23},
        {kFormatALaw, kFormatMuLaw, 0x8F},    {kFormatLineLaw, kFormatLinear8, 0x42},
        {kFormatOctet, kFormatLinear8, 0xA5}, {kFormatALaw, kFormatALaw, 0xA5},
    };
    constexpr int32_t kValue = 0xA5;
    const ZOR_HANDLE hGenerator = CreateOn(0, ZOR_DEVICE_TONE_CONST_VAL_GENERATOR, kGeneratorSource);
    const ZOR_HANDLE hConverter = CreateOn(1, ZOR_DEVICE_DATA_CONVERTER, kConverterSource);
    const ZOR_HANDLE hSampler = CreateOn(0, ZOR_DEVICE_TONE_VAL_SAMPLER, kSamplerSource);
    FeedLineZero(hGenerator);
    ListenOnLineOne(hConverter);
    const ZOR_HANDLE hBack = PipeOfSlot(kBackSlot, m_ahDsp[1], kDspHighway, m_ahLine[1], kLineHighway);
    const ZOR_HANDLE hIn = PipeOfSlot(kBackSlot, m_ahLine[0], kLineHighway, m_ahDsp[0], kDspHighway);
    ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hConverter, -1, hBack, -1); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hIn, -1, hSampler, -1); }));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Running([&] { return ZorToneConstValGeneratorInit(hGenerator, kFormatOctet, kValue); }));
    ASSERT_EQ(0, Running([&] { return ZorToneValSamplerInit(hSampler, kFormatOctet); }));
    for (ZOR_HANDLE hDevice : {hSampler, hConverter, hGenerator})
    {
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDevice, 0, 0); }));
    }
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(testing::Message() << "formats " << c.nFirst << ", " << c.nSecond);
        ASSERT_EQ(0, Running([&] { return ZorDataConverterInit(hConverter, c.nFirst, c.nSecond); }));
        Advance(20);
        int16_t nSampled = -1;
        ASSERT_EQ(0, Running([&] { return ZorToneValSamplerReadData(hSampler, &nSampled); }));
        EXPECT_EQ(c.nSampled, nSampled);
    }
    // Format 5 is refused by the driver: the converter keeps the formats of its last init.
    EXPECT_NE(0, Running([&] { return ZorDataConverterInit(hConverter, kFormatALaw, 5); }));
    Advance(20);
    int16_t nSampled = -1;
    ASSERT_EQ(0, Running([&] { return ZorToneValSamplerReadData(hSampler, &nSampled); }));
    EXPECT_EQ(aCases[std::size(aCases) - 1].nSampled, nSampled);
}

// The test's own Bell 202 modulator and A-law encoder.
class Bell202Modulator
{
public:
    // nSeizure alternating bits (0 first), nMarks marks, the octets framed with a start bit
    // (0), eight data bits lowest first and a stop bit (1), then nTrailing marks.
    static std::vector<bool> CallerIdBits(const std::vector<uint8_t>& octets, uint32_t nSeizure,
                                          uint32_t nMarks, uint32_t nTrailing)
    {
        std::vector<bool> bits;
        for (uint32_t i = 0; i < nSeizure; ++i)
        {
            bits.push_back(i % 2 != 0);
        }
        bits.insert(bits.end(), nMarks, true);
        for (uint8_t nOctet : octets)
        {
            bits.push_back(false);
            for (uint32_t nBit = 0; nBit < 8; ++nBit)
            {
                bits.push_back(((nOctet >> nBit) & 1) != 0);
            }
            bits.push_back(true);
        }
        bits.insert(bits.end(), nTrailing, true);
        return bits;
    }
    // Continuous-phase FSK, mark 1200 Hz, space 2200 Hz, 1200 bit/s at 8000 samples a second,
    // as A-law octets of a 16-bit linear amplitude.
    static std::vector<uint8_t> ALawSamples(const std::vector<bool>& bits, double dAmplitude)
    {
        const double kPi = 3.14159265358979323846;
        const double dSamplesPerBit = 8000.0 / 1200.0;
        std::vector<uint8_t> octets;
        const size_t nSamples = static_cast<size_t>(bits.size() * dSamplesPerBit);
        double dPhase = 0;
        for (size_t n = 0; n < nSamples; ++n)
        {
            const bool bMark = bits[static_cast<size_t>(n / dSamplesPerBit)];
            dPhase += 2 * kPi * (bMark ? 1200.0 : 2200.0) / 8000.0;
            octets.push_back(ALaw(static_cast<int32_t>(std::lround(dAmplitude * std::sin(dPhase)))));
        }
        return octets;
    }
    // The A-law octet of a 16-bit sample: the top 13 bits, segment and four step bits, the sign
    // bit set for a positive sample, even bits inverted.
    static uint8_t ALaw(int32_t nLinear)
    {
        const uint8_t nSign = nLinear >= 0 ? 0x80 : 0x00;
        int32_t nMagnitude = (nLinear >= 0 ? nLinear : -nLinear - 1) >> 3;
        if (nMagnitude > 0xFFF)
        {
            nMagnitude = 0xFFF;
        }
        uint8_t nSegment = 0;
        while (nSegment < 7 && nMagnitude > (0x20 << nSegment) - 1)
        {
            ++nSegment;
        }
        const uint8_t nStep =
            static_cast<uint8_t>((nSegment == 0 ? nMagnitude >> 1 : nMagnitude >> nSegment) & 0xF);
        return static_cast<uint8_t>((nSign | (nSegment << 4) | nStep) ^ 0x55);
    }
};

// A single-data-message caller identification (type 0x04: date and time, then the number),
// played by the raw-data sender in blocks the driver hands on piece by piece: the detector
// reports the alert tone, every octet with its checksum, and the whole message, in order.
TEST_F(DspConverterFskLineEndToEndTest, ACallerIdPlayedOnLineZeroIsDecodedOnLineOne)
{
    std::vector<uint8_t> message = {0x04, 0x12, '1', '2', '1', '9', '1', '5', '3', '0',
                                    '0',  '3',  '0', '1', '5', '5', '5', '0', '1', '2'};
    uint32_t nSum = 0;
    for (uint8_t nOctet : message)
    {
        nSum += nOctet;
    }
    message.push_back(static_cast<uint8_t>((0x100 - (nSum & 0xFF)) & 0xFF));
    ASSERT_EQ(message.size(), 2u + message[1] + 1u);
    const std::vector<uint8_t> samples =
        Bell202Modulator::ALawSamples(Bell202Modulator::CallerIdBits(message, 300, 180, 20), 8192);

    const ZOR_HANDLE hSender = CreateOn(0, ZOR_DEVICE_DATA_RAW_SENDER, kSenderSource);
    const ZOR_HANDLE hDetector = CreateOn(1, ZOR_DEVICE_TONE_FSK_DETECTOR, kDetectorSource);
    FeedLineZero(hSender);
    ListenOnLineOne(hDetector);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Running([&] { return ZorRawDataSenderInit(hSender, kFormatOctet, kALawSilence, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorToneFskDetectorInit(hDetector, kFormatLineLaw); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hSender, 0, 0); }));
    Advance(50);
    (void)TakeEvents();
    for (size_t nAt = 0; nAt < samples.size(); nAt += kBlockOctets)
    {
        const uint32_t cbBlock = static_cast<uint32_t>(std::min<size_t>(kBlockOctets, samples.size() - nAt));
        ASSERT_EQ(
            0,
            Running([&]
                    { return ZorRawDataSendData(hSender, samples.data() + nAt, cbBlock, 0x100 + nAt, 0); }));
    }
    Advance(static_cast<uint32_t>(samples.size() / 8) + 300);

    std::vector<int32_t> events;
    std::vector<int32_t> octets;
    for (const EventRecord& record : TakeEvents())
    {
        if (record.m_nEventSourceId != kDetectorSource)
        {
            continue;
        }
        EXPECT_EQ(0, record.m_nParam1);
        if (record.m_nEventCode == kEventOctet)
        {
            octets.push_back(record.m_nParam2);
        }
        if (events.empty() || events.back() != record.m_nEventCode)
        {
            events.push_back(record.m_nEventCode);
        }
    }
    EXPECT_EQ(std::vector<int32_t>(message.begin(), message.end()), octets);
    EXPECT_EQ((std::vector<int32_t>{kEventAlert, kEventOctet, kEventMessage}), events)
        << "no time-out (event " << kEventTimeout << ")";
}

} // namespace

// Tone digits across the card through the library: a dialler of the firmware on processor 0 plays
// on a time slot of line 0 (E1, A-law), the line is looped to line 1 on the simulated card, and a
// detector of the firmware on processor 1 listens to the same time slot of line 1. Each digit the
// dialler played arrives as the detector's digit event, in order, and the dialler reports the end
// of its string with the request's tag.
#include <functional>
#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllT1E1.h>
#include <ZorHwDllTone.h>
#include <ZorT1E1Ioctl.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "library/DspImage/ZorLibDspSpmCatalog.h"
#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "tests/integration/DspLineSession.h"

namespace
{
constexpr int32_t kDiallerSource = 70;
constexpr int32_t kDetectorSource = 71;
constexpr uint32_t kSlot = 5;
constexpr uint32_t kDataFormat =
    1; // a format the functions take; the samples follow the line's law (A-law on E1)
constexpr uint32_t kToneMs = 60;
constexpr uint32_t kPauseMs = 60;
// The time the last digit needs to be told.
constexpr uint32_t kAfterStringMs = 300;
constexpr uint32_t kStoreDigitEvents = 1;
constexpr int32_t kDialTag = 0x5A17;
constexpr int32_t kEventDigit = 0;
constexpr int32_t kEventDialled = 0;
// The MF systems of the dialler and the detector.
constexpr uint32_t kMfR1 = 1;
constexpr uint32_t kMfR2Forward = 2;
constexpr uint32_t kMfR2Backward = 3;

class DspToneLineEndToEndTest : public DspLineSession
{
protected:
    // The dialler's output onto the slot of line 0, the slot of line 1 into the detector.
    void Wire(ZOR_HANDLE hDialler, ZOR_HANDLE hDetector)
    {
        const std::vector<uint8_t> mask = SlotMask(kSlot);
        const ZOR_HANDLE hOut = CreatePipe();
        const ZOR_HANDLE hIn = CreatePipe();
        ASSERT_EQ(0, ZorDrvConnectPipe(hOut, 0, m_ahDsp[0], kDspHighway, mask.data(), 32));
        ASSERT_EQ(0, ZorDrvConnectPipe(hOut, 1, m_ahLine[0], kLineHighway, mask.data(), 32));
        ASSERT_EQ(0, ZorDrvConnectPipe(hIn, 0, m_ahLine[1], kLineHighway, mask.data(), 32));
        ASSERT_EQ(0, ZorDrvConnectPipe(hIn, 1, m_ahDsp[1], kDspHighway, mask.data(), 32));
        ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hDialler, -1, hOut, -1); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hIn, -1, hDetector, -1); }));
    }

    // Runs the card for the string's time and more; the digit events of the detector and the
    // tags of the dialler's end-of-string events, in order.
    void RunString(size_t nDigits, std::vector<int32_t>* pDigits, std::vector<int32_t>* pDialledTags)
    {
        Advance(static_cast<uint32_t>(nDigits) * (kToneMs + kPauseMs) + kAfterStringMs);
        for (const EventRecord& record : TakeEvents())
        {
            if (record.m_nEventSourceId == kDetectorSource && record.m_nEventCode == kEventDigit)
            {
                pDigits->push_back(record.m_nParam2);
            }
            else if (record.m_nEventSourceId == kDiallerSource && record.m_nEventCode == kEventDialled)
            {
                pDialledTags->push_back(record.m_nParam1);
            }
        }
    }
};

// The keypad's sixteen digits, as characters; the detector tells each by its code (the order of
// "0123456789ABCD*#").
TEST_F(DspToneLineEndToEndTest, DtmfDigitsDialledOnLineZeroAreDetectedOnLineOne)
{
    const ZOR_HANDLE hDialler = CreateOn(0, ZOR_DEVICE_TONE_DTMF_DIALER, kDiallerSource);
    const ZOR_HANDLE hDetector = CreateOn(1, ZOR_DEVICE_TONE_DTMF_DETECTOR, kDetectorSource);
    Wire(hDialler, hDetector);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0,
              Running([&] { return ZorToneDtmfDiallerInit(hDialler, kDataFormat, kToneMs, kPauseMs, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorToneDtmfDetectorInit(hDetector, kDataFormat, kStoreDigitEvents); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDialler, 0, 0); }));

    const std::string digits = "147*2580369#ABCD";
    ASSERT_EQ(0, Running(
                     [&] {
                         return ZorToneDtmfDial(hDialler, digits.data(), static_cast<int32_t>(digits.size()),
                                                kDialTag, 0);
                     }));
    std::vector<int32_t> detected;
    std::vector<int32_t> dialledTags;
    RunString(digits.size(), &detected, &dialledTags);
    const std::string kCodes = "0123456789ABCD*#";
    std::vector<int32_t> expected;
    for (char c : digits)
    {
        expected.push_back(static_cast<int32_t>(kCodes.find(c)));
    }
    EXPECT_EQ(expected, detected);
    EXPECT_EQ(std::vector<int32_t>{kDialTag}, dialledTags);
    uint8_t nLast = 0;
    EXPECT_EQ(0, ZorToneDtmfDetectorStatus(hDetector, &nLast));
    EXPECT_EQ('D', nLast);
}

// Each MF system's fifteen digits, dialled and detected under the same system: the dialler plays
// the pairs from the coefficients and initial values the driver sends for the system, the detector
// tells them apart with the coefficients the driver sends for it.
TEST_F(DspToneLineEndToEndTest, MfDigitsOfEachSystemDialledOnLineZeroAreDetectedOnLineOne)
{
    struct Case
    {
        const char* pszName;
        uint32_t nSystem;
        std::vector<int32_t> digits; // digit numbers; dialled as the characters 0-9, A-F
    };
    const Case aCases[] = {
        {"R1", kMfR1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 10, 11, 12, 13, 14}},
        {"R2 forward", kMfR2Forward, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        {"R2 backward", kMfR2Backward, {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}},
    };
    const ZOR_HANDLE hDialler = CreateOn(0, ZOR_DEVICE_TONE_MF_DIALER, kDiallerSource);
    const ZOR_HANDLE hDetector = CreateOn(1, ZOR_DEVICE_TONE_MF_DETECTOR, kDetectorSource);
    Wire(hDialler, hDetector);
    ASSERT_FALSE(HasFatalFailure());
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(
            0, Running(
                   [&]
                   { return ZorToneMfDiallerInit(hDialler, kDataFormat, c.nSystem, kToneMs, kPauseMs, 0); }));
        ASSERT_EQ(0, Running(
                         [&] {
                             return ZorToneMfDetectorInit(hDetector, kDataFormat, c.nSystem,
                                                          kStoreDigitEvents, 0, 0);
                         }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDetector, 0, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(hDialler, 0, 0); }));
        std::string characters;
        for (int32_t nDigit : c.digits)
        {
            characters.push_back("0123456789ABCDEF"[nDigit]);
        }
        ASSERT_EQ(0, Running(
                         [&]
                         {
                             return ZorToneMfDial(hDialler, characters.data(),
                                                  static_cast<int32_t>(characters.size()),
                                                  kDialTag + static_cast<int32_t>(c.nSystem), 0);
                         }));
        std::vector<int32_t> detected;
        std::vector<int32_t> dialledTags;
        RunString(characters.size(), &detected, &dialledTags);
        EXPECT_EQ(c.digits, detected);
        EXPECT_EQ(std::vector<int32_t>{kDialTag + static_cast<int32_t>(c.nSystem)}, dialledTags);
        ASSERT_EQ(0, Running([&] { return ZorDrvDisable(hDialler, 0, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvDisable(hDetector, 0, 0); }));
    }
}

} // namespace

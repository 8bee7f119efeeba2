// The single-tone, dual-tone and silence detectors on a started program: their init blocks word
// for word with the attributes in their places, the detections from the firmware's notifications
// to the status request and the events, short notifications, the silence status and its
// refusals, texts and attributes.
#include <cstring>

#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1ToneDetectorRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// INIT and SILENCE_STATUS are command codes that the tests look up among the commands sent to the
// firmware. The codes 150 to 155 go the other way: the tests raise them as notifications through
// NotifyDevice, one set of three for the single-tone detector and one for the dual-tone detector.
constexpr WORD INIT = 0x0105;
constexpr WORD SILENCE_STATUS = 0x010A;
constexpr WORD SINGLE_PAUSE = 150;
constexpr WORD SINGLE_TONE = 151;
constexpr WORD SINGLE_STATUS = 152;
constexpr WORD DUAL_PAUSE = 153;
constexpr WORD DUAL_TONE = 154;
constexpr WORD DUAL_STATUS = 155;

// Six words fill the 12 coefficient bytes of the init request. 0x8001 and 0xFFFF lie above 0x7FFF,
// the highest value these tests write to an attribute with success, so a range limit wrongly
// applied to the coefficients would show in the sent block.
const std::vector<WORD> kCoefficients = {31163, 28378, 0x8001, 100, 0, 0xFFFF};

// Builds the request records for the three detectors and passes them to the fixture's Request. A
// device from Make is enough for inits, texts and attributes; the tests that raise notifications
// or fetch the silence status take one from MakeWorking, since a detector that is not working
// refuses that status.
class SpmToneDetectorTest : public SpmDeviceFixture
{
protected:
    // The single and dual detectors share this record: format at 20, coefficients at 24 to 35,
    // number of frequencies at 36, event setting at 40, a DWORD at 44 and a WORD at 48, which
    // makes the length 50.
    Answer DetectorInit(VdDevice* pDevice, DWORD nCode, DWORD nFormat, DWORD nFrequencies, DWORD bStore,
                        DWORD nParameter44, WORD nParameter48)
    {
        std::vector<BYTE> request =
            Record(50, {{20, nFormat}, {36, nFrequencies}, {40, bStore}, {44, nParameter44}});
        // The field list above holds DWORDs, so the word-sized parts are copied in once the record
        // exists. Twelve bytes are exactly the six coefficients and end where the field at 36
        // begins; a longer list would need this length and the layout changed together.
        memcpy(&request[24], kCoefficients.data(), 12);
        memcpy(&request[48], &nParameter48, sizeof(nParameter48));
        return Request(pDevice, nCode, request, 12);
    }
    Answer Status(VdDevice* pDevice, DWORD nCode) { return Request(pDevice, nCode, Record(20, {}), 16); }
    // The request carries DWORDs at 24 and 28, but the firmware block has just one word for each,
    // so the caller can set the high halves to see that they are dropped.
    Answer SilenceInit(VdDevice* pDevice, DWORD nFormat, DWORD n24, DWORD n28)
    {
        return Request(pDevice, ZORTONE_SILENCE_DETECTOR_INIT,
                       Record(32, {{20, nFormat}, {24, n24}, {28, n28}}), 12);
    }
    // Takes the full DWORD at offset 8, where the tone tests compare a single byte, so a status
    // that was sign-extended or left with stray high bits is noticed.
    static DWORD SilenceValue(const Answer& answer)
    {
        DWORD nValue = 0;
        memcpy(&nValue, &answer.reply[8], sizeof(nValue));
        return nValue;
    }
};

// Words 0-2 the parameters and attribute 8, 3-8 the coefficients, then the class's attribute
// words and the format; the number of frequencies changes nothing.
TEST_F(SpmToneDetectorTest, InitBlocksWordForWord)
{
    // The devices come from Make and are not started here, yet the init has to reach the firmware:
    // unlike the silence status, it does not depend on a working detector.
    VdSpm1SingleDetector* pSingle = Make<VdSpm1SingleDetector>(ZOR_DEVICE_TONE_SINGLE_DETECTOR);
    VdSpm1DualDetector* pDual = Make<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
    ASSERT_NE(nullptr, pSingle);
    ASSERT_NE(nullptr, pDual);
    struct Case
    {
        VdSpmCoefficientDetector* pDevice;
        DWORD nCode;
        std::vector<std::pair<DWORD, DWORD>> attributes; // written before the init
        DWORD nFrequencies;
        DWORD nFormat;
        std::vector<WORD> tail; // the words after the coefficients
    };
    // The order matters, because a device keeps its attributes from one case to the next: the case
    // with the defaults must run before the one that writes them. The single detector sends
    // attribute 10 before 9, so 9=11, 10=22, 11=33 becomes 22, 11, 33; the dual detector sends 9
    // to 12 in order of their ids.
    const Case cases[] = {
        {pSingle, ZORTONE_SINGLE_DETECTOR_INIT, {}, 6, 2, {200, 1000, 200, 2}},
        {pSingle, ZORTONE_SINGLE_DETECTOR_INIT, {{9, 11}, {10, 22}, {11, 33}}, 1, 4, {22, 11, 33, 4}},
        {pDual, ZORTONE_DUAL_DETECTOR_INIT, {}, 6, 1, {800, 200, 150, 150, 1}},
        {pDual,
         ZORTONE_DUAL_DETECTOR_INIT,
         {{9, 1}, {10, 2}, {11, 3}, {12, 0x7FFF}},
         0,
         0,
         {1, 2, 3, 0x7FFF, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pDevice->GetClassInfo()->m_pszClassName);
        for (const auto& attribute : c.attributes)
        {
            ASSERT_EQ(0u, c.pDevice->SetAttributeValue(attribute.first, &attribute.second, 4));
        }
        // Attribute 8 is 0 by default, so another value is needed to tell its word from one that
        // was never filled.
        const DWORD nAttribute8 = 0x0102;
        ASSERT_EQ(0u, c.pDevice->SetAttributeValue(8, &nAttribute8, 4));
        // Commands sent while the devices were made or their attributes written must not count, as
        // the check below expects exactly one init block.
        ForgetSent();
        const Answer answer =
            DetectorInit(c.pDevice, c.nCode, c.nFormat, c.nFrequencies, 1, 0xABCD1234, 0x5678);
        ASSERT_EQ(0, answer.nStatus);
        EXPECT_EQ(12u, answer.cbReturned);
        EXPECT_EQ(0u, answer.Result());
        // 0x5678 is the WORD from offset 48 and 0x1234 the low half of the DWORD from offset 44;
        // its high half 0xABCD must not turn up anywhere in the block.
        std::vector<WORD> expected = {0x5678, 0x1234, 0x0102};
        expected.insert(expected.end(), kCoefficients.begin(), kCoefficients.end());
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(c.pDevice->m_iLocalDevId, INIT));
        EXPECT_EQ(1u, c.pDevice->bStoreInFifo);
    }
}

// A data format above 4 sends nothing and leaves the event setting; the coefficients are kept.
TEST_F(SpmToneDetectorTest, InitRefusesADataFormatAboveFour)
{
    VdSpm1DualDetector* pDual = Make<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
    ASSERT_NE(nullptr, pDual);
    ForgetSent();
    // 5 is the first format past the accepted range; the block test above sends 4 with success.
    // The event setting is requested as 1 so that the 0 expected below proves the refused init did
    // not store it.
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, DetectorInit(pDual, ZORTONE_DUAL_DETECTOR_INIT, 5, 6, 1, 0, 0).Result());
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    EXPECT_EQ(0u, pDual->bStoreInFifo);
    EXPECT_EQ(kCoefficients, std::vector<WORD>(pDual->m_anCoefficients, pDual->m_anCoefficients + 6));
}

// Index pairs in either order give the digit; equal indices or one of 6 and more give none,
// which the status reports as 255 with result 1.
TEST_F(SpmToneDetectorTest, DualToneDigitsToEventsAndStatus)
{
    VdSpm1DualDetector* pDual = MakeWorking<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
    ASSERT_NE(nullptr, pDual);
    ASSERT_EQ(0u, DetectorInit(pDual, ZORTONE_DUAL_DETECTOR_INIT, 0, 6, 1, 0, 0).Result());
    struct Case
    {
        WORD nPair;
        LONG nDigit;
    };
    // With the indices in the two bytes and h the larger, l the smaller, the digits follow
    // h*(h-1)/2 + l + 1. For 0x0305 that is 10 + 3 + 1 = 14, and for 0x0102 it is 1 + 1 + 1 = 3.
    // Six indices give 15 pairs, so 0x0405 is the highest digit.
    const Case cases[] = {{0x0001, 1},  {0x0100, 1},  {0x0002, 2},  {0x0102, 3},  {0x0003, 4},
                          {0x0305, 14}, {0x0503, 14}, {0x0405, 15}, {0x0202, -1}, {0x0006, -1}};
    for (const Case& c : cases)
    {
        (void)DeviceEvents();
        // The events were drained just before, so the one expected below belongs to this pair. A
        // pair without a digit raises its event too, with -1 as the parameter.
        NotifyDevice(pDual->m_iLocalDevId, DUAL_TONE, {c.nPair});
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(1u, events.size()) << std::hex << c.nPair;
        EXPECT_EQ(0, events[0].m_nEventCode);
        EXPECT_EQ(0, events[0].m_nParam1);
        EXPECT_EQ(c.nDigit, events[0].m_nParam2) << std::hex << c.nPair;
        const Answer status = Status(pDual, ZORTONE_DUAL_DETECTOR_STATUS);
        // The reply has one byte for the digit, where -1 reads as 255; the result code is what
        // separates a digit from none.
        EXPECT_EQ(c.nDigit < 0 ? 255 : c.nDigit, status.reply[8]) << std::hex << c.nPair;
        EXPECT_EQ(c.nDigit < 0 ? 1u : 0u, status.Result());
    }
}

// The single-tone word is kept whole and zero-extended: 0xFFFF is a tone, not the lack of one.
TEST_F(SpmToneDetectorTest, SingleToneWordToEventsAndStatus)
{
    VdSpm1SingleDetector* pSingle = MakeWorking<VdSpm1SingleDetector>(ZOR_DEVICE_TONE_SINGLE_DETECTOR);
    ASSERT_NE(nullptr, pSingle);
    ASSERT_EQ(0u, DetectorInit(pSingle, ZORTONE_SINGLE_DETECTOR_INIT, 0, 6, 1, 0, 0).Result());
    struct Case
    {
        WORD nWord;
        BYTE nByte;
    };
    // 0xFFFF is the case that matters: kept as a LONG it must be 65535, since -1 stands for no
    // detection. The status returns just the low byte, so 0x1234 answers 0x34.
    const Case cases[] = {{0x1234, 0x34}, {0xFFFF, 0xFF}, {0x0000, 0x00}};
    for (const Case& c : cases)
    {
        (void)DeviceEvents();
        NotifyDevice(pSingle->m_iLocalDevId, SINGLE_TONE, {c.nWord});
        // This has to be checked before the status request, because reading the status empties the
        // detection.
        EXPECT_EQ(static_cast<LONG>(c.nWord), pSingle->m_nLastDigit.load());
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(0, events[0].m_nEventCode);
        EXPECT_EQ(static_cast<LONG>(c.nWord), events[0].m_nParam2);
        const Answer status = Status(pSingle, ZORTONE_SINGLE_DETECTOR_STATUS);
        // For 0xFFFF the byte is 0xFF, the same as for an empty detection, so only the result 0
        // below shows that a tone was there.
        EXPECT_EQ(c.nByte, status.reply[8]) << std::hex << c.nWord;
        EXPECT_EQ(0u, status.Result()) << std::hex << c.nWord;
    }
    const Answer empty = Status(pSingle, ZORTONE_SINGLE_DETECTOR_STATUS);
    EXPECT_EQ(255, empty.reply[8]) << "the read emptied the detection";
    EXPECT_EQ(1u, empty.Result());
}

// Pauses carry the last detection (-1 before any); decode status events come also without the
// event setting; notifications shorter than their payload are ignored.
TEST_F(SpmToneDetectorTest, PausesStatusEventsAndShortNotifications)
{
    VdSpm1SingleDetector* pSingle = MakeWorking<VdSpm1SingleDetector>(ZOR_DEVICE_TONE_SINGLE_DETECTOR);
    VdSpm1DualDetector* pDual = MakeWorking<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
    ASSERT_NE(nullptr, pSingle);
    ASSERT_NE(nullptr, pDual);
    struct Case
    {
        VdSpmCoefficientDetector* pDevice;
        DWORD nInit;
        DWORD nStatus;
        WORD nPause;
        WORD nTone;
        WORD nDecode;
        WORD nToneWord;
        LONG nStored;
    };
    // The expected stored value differs in kind: the single detector keeps the word 0x0042 itself,
    // while the dual detector turns the index pair 1 and 2 into digit 3.
    const Case cases[] = {
        {pSingle, ZORTONE_SINGLE_DETECTOR_INIT, ZORTONE_SINGLE_DETECTOR_STATUS, SINGLE_PAUSE, SINGLE_TONE,
         SINGLE_STATUS, 0x0042, 0x42},
        {pDual, ZORTONE_DUAL_DETECTOR_INIT, ZORTONE_DUAL_DETECTOR_STATUS, DUAL_PAUSE, DUAL_TONE, DUAL_STATUS,
         0x0102, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pDevice->GetClassInfo()->m_pszClassName);
        const LONG hDevice = c.pDevice->m_iLocalDevId;
        ASSERT_EQ(0u, DetectorInit(c.pDevice, c.nInit, 0, 6, 1, 0, 0).Result());
        (void)DeviceEvents();
        // The sequence gives the events their places: 0 is the pause before any tone, 1 the tone,
        // 2 the pause after it and 3 the decode status. The checks below rely on this order.
        NotifyDevice(hDevice, c.nPause, {});
        NotifyDevice(hDevice, c.nTone, {c.nToneWord});
        NotifyDevice(hDevice, c.nPause, {});
        // The low word comes first, so 0x5678 and 0x1234 join to 0x12345678.
        NotifyDevice(hDevice, c.nDecode, {0x5678, 0x1234});
        std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(4u, events.size());
        EXPECT_EQ(1, events[0].m_nEventCode);
        EXPECT_EQ(-1, events[0].m_nParam2) << "a pause before any detection";
        EXPECT_EQ(1, events[2].m_nEventCode);
        EXPECT_EQ(c.nStored, events[2].m_nParam2) << "the pause carries the last detection";
        EXPECT_EQ(2, events[3].m_nEventCode);
        EXPECT_EQ(0x12345678, events[3].m_nParam2);

        // A tone needs one word and a decode status two; each is sent here with one word too few.
        NotifyDevice(hDevice, c.nTone, {});
        NotifyDevice(hDevice, c.nDecode, {0x0001});
        EXPECT_TRUE(DeviceEvents().empty()) << "short notifications are ignored";
        EXPECT_EQ(c.nStored, c.pDevice->m_nLastDigit.load()) << "the short one left the detection";

        // The event setting is now 0. The tone from above is still stored at this point, so the
        // result 1 of the next status can only come from the init having cleared it.
        ASSERT_EQ(0u, DetectorInit(c.pDevice, c.nInit, 0, 6, 0, 0, 0).Result());
        EXPECT_EQ(1u, Status(c.pDevice, c.nStatus).Result()) << "a new init forgets the detection";
        // The detection is empty here, so the stored value checked at the end must come from this
        // notification even though it raises no event.
        NotifyDevice(hDevice, c.nTone, {c.nToneWord});
        NotifyDevice(hDevice, c.nPause, {});
        NotifyDevice(hDevice, c.nDecode, {1, 0});
        events = DeviceEvents();
        ASSERT_EQ(1u, events.size()) << "without the event setting only the decode status";
        EXPECT_EQ(2, events[0].m_nEventCode);
        EXPECT_EQ(c.nStored, c.pDevice->m_nLastDigit.load()) << "the detection is noted all the same";
    }
}

TEST_F(SpmToneDetectorTest, SilenceInitBlockWordForWord)
{
    VdSpm1SilenceDetector* pSilence = Make<VdSpm1SilenceDetector>(ZOR_DEVICE_TONE_SILENCE_DETECTOR);
    ASSERT_NE(nullptr, pSilence);
    ForgetSent();
    // The block takes the low words in reverse order of the request: 0x0032 from offset 28, then
    // 0x0064 from offset 24, then the format. The set high halves 0x0001 and 0xFFFF must be lost.
    EXPECT_EQ(0u, SilenceInit(pSilence, 3, 0x00010064, 0xFFFF0032).Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{0x0032, 0x0064, 3}}), SentOf(pSilence->m_iLocalDevId, INIT));
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, SilenceInit(pSilence, 5, 0, 0).Result());
    // No ForgetSent stands between the two inits, so this comparison relies on SentOf having moved
    // the mark past the first one.
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
}

// The status is the reply's second word, zero-extended; a short reply is refused and a long one
// is too large; every failure answers the status 0.
TEST_F(SpmToneDetectorTest, SilenceStatusFromTheFirmware)
{
    VdSpm1SilenceDetector* pSilence = MakeWorking<VdSpm1SilenceDetector>(ZOR_DEVICE_TONE_SILENCE_DETECTOR);
    ASSERT_NE(nullptr, pSilence);
    struct Case
    {
        std::vector<WORD> reply;
        ZorRc rc;
        DWORD nStatus;
    };
    // The first reply word is not judged: 7 there still succeeds. 0x8001 must come back as
    // 0x00008001, not sign-extended, and a lone 0x8001 must not be taken for the status.
    const Case cases[] = {{{0, 0x8001}, 0, 0x8001},
                          {{7, 1}, 0, 1},
                          {{0x8001}, VD_RC_SILENCE_DETECTOR_SHORT_REPLY, 0},
                          {{}, VD_RC_SILENCE_DETECTOR_SHORT_REPLY, 0},
                          {{0, 5, 6}, VD_RC_SPM_CALL_REPLY_TOO_LARGE, 0}};
    for (const Case& c : cases)
    {
        m_script.replies[SILENCE_STATUS] = c.reply;
        ForgetSent();
        const Answer answer = Status(pSilence, ZORTONE_SILENCE_DETECTOR_STATUS);
        ASSERT_EQ(0, answer.nStatus);
        EXPECT_EQ(16u, answer.cbReturned);
        EXPECT_EQ(c.rc, answer.Result()) << c.reply.size();
        EXPECT_EQ(c.nStatus, SilenceValue(answer)) << c.reply.size();
        // The command goes out once and without words even when its reply is then refused.
        EXPECT_EQ(std::vector<std::vector<WORD>>{{}}, SentOf(pSilence->m_iLocalDevId, SILENCE_STATUS));
    }
}

TEST_F(SpmToneDetectorTest, SilenceStatusOnAStoppedDetectorSendsNothing)
{
    VdSpm1SilenceDetector* pSilence = Make<VdSpm1SilenceDetector>(ZOR_DEVICE_TONE_SILENCE_DETECTOR);
    ASSERT_NE(nullptr, pSilence);
    // A usable reply is scripted on purpose: if the stopped detector asked the firmware after all,
    // the status would be 9 instead of 0.
    m_script.replies[SILENCE_STATUS] = {0, 9};
    ForgetSent();
    const Answer answer = Status(pSilence, ZORTONE_SILENCE_DETECTOR_STATUS);
    EXPECT_EQ(VD_RC_SILENCE_DETECTOR_NOT_WORKING, answer.Result());
    EXPECT_EQ(0u, SilenceValue(answer));
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
}

TEST_F(SpmToneDetectorTest, TextsAndAttributes)
{
    VdSpm1SingleDetector* pSingle = Make<VdSpm1SingleDetector>(ZOR_DEVICE_TONE_SINGLE_DETECTOR);
    VdSpm1DualDetector* pDual = Make<VdSpm1DualDetector>(ZOR_DEVICE_TONE_DUAL_DETECTOR);
    VdSpm1SilenceDetector* pSilence = Make<VdSpm1SilenceDetector>(ZOR_DEVICE_TONE_SILENCE_DETECTOR);
    ASSERT_NE(nullptr, pSingle);
    ASSERT_NE(nullptr, pDual);
    ASSERT_NE(nullptr, pSilence);
    struct EventCase
    {
        VdDevice* pDevice;
        LONG nCode;
        const char* pszText;
    };
    // Codes 0 to 2 are the valid range for the tone detectors, tried just outside with 3 and -1.
    // The silence detector has no text even for code 0.
    const EventCase events[] = {{pSingle, 0, "Single tone detected"},
                                {pSingle, 1, "Pause detected"},
                                {pSingle, 2, "Decode status"},
                                {pSingle, 3, nullptr},
                                {pDual, 0, "Dual tone detected"},
                                {pDual, 1, "Pause detected"},
                                {pDual, 2, "Decode status"},
                                {pDual, -1, nullptr},
                                {pSilence, 0, nullptr}};
    for (const EventCase& c : events)
    {
        const char* pszText = nullptr;
        const ZorRc rc = c.pDevice->EventCode2String(c.nCode, &pszText);
        if (c.pszText == nullptr)
        {
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(rc));
            continue;
        }
        EXPECT_EQ(0u, rc);
        EXPECT_STREQ(c.pszText, pszText);
    }
    struct ReasonCase
    {
        VdDevice* pDevice;
        DWORD nReason;
        const char* pszText;
    };
    // Both tone detectors name the reasons 29 and 30, each with its own wording. Unlike an unknown
    // event code, a reason without text fails with ZOR_E_FAIL rather than ZOR_E_INVALID_ARG.
    const ReasonCase reasons[] = {{pSingle, 29, "No Single tone presently detected"},
                                  {pSingle, 30, "Single tone is presently detected"},
                                  {pSingle, 31, nullptr},
                                  {pDual, 29, "No Dual tone presently detected"},
                                  {pDual, 30, "Dual tone is presently detected"},
                                  {pDual, 255, nullptr},
                                  {pSilence, 29, nullptr}};
    for (const ReasonCase& c : reasons)
    {
        const char* pszText = nullptr;
        const ZorRc rc = c.pDevice->ResultCode2String(true, 0, ZorMakeRc(2, 2, c.nReason), &pszText);
        if (c.pszText == nullptr)
        {
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
            continue;
        }
        EXPECT_EQ(0u, rc);
        EXPECT_STREQ(c.pszText, pszText);
    }
    struct AttributeCase
    {
        VdSpmCoefficientDetector* pDevice;
        std::vector<DWORD> defaults; // ids 8 on
        ZorRc rcRange;
        ZorRc rcUnknown;
    };
    // The defaults are listed from id 8, so the single detector ends at id 11 and the dual
    // detector at id 12. They are read before this test writes any attribute.
    const AttributeCase attributes[] = {{pSingle,
                                         {0, 1000, 200, 200},
                                         VD_RC_SINGLE_DETECTOR_ATTR_SET_RANGE,
                                         VD_RC_SINGLE_DETECTOR_ATTR_SET_UNKNOWN},
                                        {pDual,
                                         {0, 800, 200, 150, 150},
                                         VD_RC_DUAL_DETECTOR_ATTR_SET_RANGE,
                                         VD_RC_DUAL_DETECTOR_ATTR_SET_UNKNOWN}};
    for (const AttributeCase& c : attributes)
    {
        for (DWORD i = 0; i < c.defaults.size(); ++i)
        {
            // Preset to a value that is no default, so a read that succeeds without filling it in
            // fails the comparison.
            DWORD nValue = 0xEEEE;
            DWORD cbValue = 0;
            EXPECT_EQ(0u, c.pDevice->GetAttributeValue(8 + i, &nValue, sizeof(nValue), &cbValue));
            EXPECT_EQ(c.defaults[i], nValue) << "attribute " << 8 + i;
        }
        // One above 0x7FFF, which the init block test writes with success. The last id is 7 plus
        // the number of defaults, for example 7 + 4 = 11.
        const DWORD nTooLarge = 0x8000;
        const DWORD nLastId = 7 + static_cast<DWORD>(c.defaults.size());
        EXPECT_EQ(c.rcRange, c.pDevice->SetAttributeValue(nLastId, &nTooLarge, 4));
        // Both the id and the value are wrong here, and the unknown id has to win over the range.
        EXPECT_EQ(c.rcUnknown, c.pDevice->SetAttributeValue(nLastId + 1, &nTooLarge, 4));
    }
}
} // namespace

// The MF detector and dialler on a started program: their init blocks per system word for word,
// the dial commands' frequency pairs, refusals and the busy state, the detector's digit, pause
// and decode-status notifications, texts and attributes.
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1MfRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// INIT and MF_DIAL are commands the tests look for among what a device sent. The codes 142 to 145
// travel the other way: a test injects them with NotifyDevice or scripts them as notices that
// follow a dial.
constexpr WORD INIT = 0x0105;
constexpr WORD MF_DIAL = 0x010E;
constexpr WORD MF_DIGIT = 142;
constexpr WORD MF_DIAL_PLAYED = 143;
constexpr WORD MF_DECODE_STATUS = 144;
constexpr WORD MF_PAUSE = 145;

// Row n - 1 belongs to system n. The detector's and the dialler's init blocks carry the same row,
// so changing a value here changes what both init tests expect.
const std::vector<WORD> kCoefficients[] = {
    {27939, 24916, 21281, 17121, 12539, 7649},
    {15333, 12539, 9635, 6644, 3595, 514},
    {29864, 28463, 26809, 24916, 22803, 20487},
};
// 1024 x -sin(2 pi f / 8000), truncated toward zero.
const std::vector<SHORT> kInitialValues[] = {
    {-535, -665, -778, -873, -946, -995},
    {-904, -946, -978, -1002, -1017, -1023},
    {-421, -507, -588, -665, -735, -799},
};

// The helpers build the raw request records, so the tests go through the same request path as an
// application. The parameters start at octet 20 of each record, and each helper hands back the
// whole answer so that refusals can be checked by result code.
class SpmMfTest : public SpmDeviceFixture
{
protected:
    // The record is 38 octets long, and its last field is only 16 bits wide at octet 36. It is
    // therefore copied in afterwards with its own size; a 32-bit write there would run two octets
    // past the end.
    Answer DetectorInit(VdDevice* pDevice, DWORD nFormat, DWORD nSystem, DWORD bStore, DWORD n32, WORD n16)
    {
        std::vector<BYTE> request = Record(38, {{20, nFormat}, {24, nSystem}, {28, bStore}, {32, n32}});
        memcpy(&request[36], &n16, sizeof(n16));
        return Request(pDevice, ZORTONE_MF_DETECTOR_INIT, request, 12);
    }
    // Reading the status changes it: the digit is handed out once, with result 0, and the next
    // read gives result 1 until another digit arrives.
    Answer Status(VdDevice* pDevice)
    {
        return Request(pDevice, ZORTONE_MF_DETECTOR_STATUS, Record(20, {}), 16);
    }
    // The dialler takes the low 16 bits of n1 and n2 as the first two words of its init block and
    // those of n3 as the last.
    Answer DiallerInit(VdDevice* pDevice, DWORD nFormat, DWORD nSystem, DWORD n1, DWORD n2, DWORD n3)
    {
        return Request(pDevice, ZORTONE_IO_MF_DIALLER_INIT,
                       Record(40, {{20, nFormat}, {24, nSystem}, {28, n1}, {32, n2}, {36, n3}}), 12);
    }
    // The count is passed apart from the string so that a test can send one that disagrees with
    // it, such as -5 with "1". The tag comes back as the first parameter of the completion event.
    Answer Dial(VdDevice* pDevice, const std::string& digits, LONG nCount, DWORD nTag)
    {
        return DialRequest(pDevice, ZORTONE_IO_MF_DIAL, digits, nCount, nTag);
    }
};

TEST_F(SpmMfTest, DetectorInitBlockPerSystemWordForWord)
{
    VdSpm1MfDetector* pDetector = Make<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    for (DWORD nSystem = 1; nSystem <= 3; ++nSystem)
    {
        ForgetSent();
        // The format runs from 2 to 4 while the system runs from 1 to 3, so a block that carried
        // the system in place of the format would not match.
        EXPECT_EQ(0u, DetectorInit(pDetector, nSystem + 1, nSystem, 1, 0xAAAA1234, 0x5678).Result());
        // The 16-bit parameter comes first, then the low half of the 32-bit one: 0xAAAA1234 leaves
        // 0x1234. The third word is attribute 8, which is 0 by default.
        std::vector<WORD> expected = {0x5678, 0x1234, 0};
        expected.insert(expected.end(), kCoefficients[nSystem - 1].begin(), kCoefficients[nSystem - 1].end());
        // Attributes 9 to 12 with their defaults follow the coefficients, and the data format
        // closes the block of 3 + 6 + 5 = 14 words.
        expected.insert(expected.end(), {1250, 200, 120, 400, static_cast<WORD>(nSystem + 1)});
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDetector->m_iLocalDevId, INIT))
            << "system " << nSystem;
    }
    // Attributes 8-12 go out with the next init.
    const DWORD anValues[] = {7, 0x7FFF, 3, 2, 1};
    for (DWORD i = 0; i < 5; ++i)
    {
        ASSERT_EQ(0u, pDetector->SetAttributeValue(8 + i, &anValues[i], sizeof(DWORD)));
    }
    ForgetSent();
    EXPECT_EQ(0u, DetectorInit(pDetector, 0, 1, 0, 0, 0).Result());
    // Attribute 8 (7) goes before the coefficients and attributes 9 to 12 (0x7FFF, 3, 2, 1) after
    // them. The request's own values are 0 here, so they cannot be mistaken for an attribute.
    std::vector<WORD> expected = {0, 0, 7};
    expected.insert(expected.end(), kCoefficients[0].begin(), kCoefficients[0].end());
    expected.insert(expected.end(), {0x7FFF, 3, 2, 1, 0});
    EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDetector->m_iLocalDevId, INIT));
}

TEST_F(SpmMfTest, DiallerInitBlockPerSystemWordForWord)
{
    VdSpm1MfDialer* pDialer = Make<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    for (DWORD nSystem = 1; nSystem <= 3; ++nSystem)
    {
        ForgetSent();
        // Each of the three values has a bit set above the low 16, which must not reach the block:
        // 0x10068 goes out as 0x0068.
        EXPECT_EQ(0u, DiallerInit(pDialer, 4, nSystem, 0x10068, 0x20044, 0x3004B).Result());
        std::vector<WORD> expected = {0x0068, 0x0044};
        expected.insert(expected.end(), kCoefficients[nSystem - 1].begin(), kCoefficients[nSystem - 1].end());
        for (SHORT nValue : kInitialValues[nSystem - 1])
        {
            // The initial values are negative and go out as 16-bit two's complement, so -535
            // becomes 0xFDE9.
            expected.push_back(static_cast<WORD>(nValue));
        }
        expected.insert(expected.end(), {4, 0x004B});
        // 2 parameters, 6 coefficients, 6 initial values, the format and the last parameter make
        // 16 words. A table row with a missing entry fails here rather than as a puzzling block
        // mismatch.
        ASSERT_EQ(16u, expected.size());
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDialer->m_iLocalDevId, INIT))
            << "system " << nSystem;
    }
}

// An MF system other than 1-3 is refused by both inits before their command; the dialler keeps the
// refused system, so that its dial strings fail as invalid.
TEST_F(SpmMfTest, InitsRefuseAnUnknownSystemOrDataFormat)
{
    VdSpm1MfDetector* pDetector = Make<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
    // The dialler has to be working because the test ends with a dial. A stopped one would answer
    // "not working" before it looked at the digit.
    VdSpm1MfDialer* pDialer = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_NE(nullptr, pDialer);
    // System 1 is accepted first, and "1" is a valid digit in it. The failing dial at the end can
    // then only come from the refused system having replaced it.
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 1, 0, 0, 0).Result());
    ForgetSent();
    for (DWORD nSystem : {0u, 4u, 0xFFFFFFFFu})
    {
        EXPECT_EQ(VD_RC_MF_DETECTOR_SYSTEM, DetectorInit(pDetector, 0, nSystem, 1, 0, 0).Result());
        EXPECT_EQ(VD_RC_MF_DIALER_SYSTEM, DiallerInit(pDialer, 0, nSystem, 0, 0, 0).Result());
    }
    // Format 5 is the first above the 4 that the init block tests use successfully. The system is
    // valid here, so the format alone causes the refusal.
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, DetectorInit(pDetector, 5, 1, 1, 0, 0).Result());
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, DiallerInit(pDialer, 5, 1, 0, 0, 0).Result());
    EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    // Every refused detector init asked for the flag to be 1, so a value stored before the checks
    // would show here.
    EXPECT_EQ(0u, pDetector->bStoreInFifo) << "the refused detector init changed nothing";
    EXPECT_EQ(0, pDetector->m_nMfSystem);
    // The last dialler init named the valid system 1 with a bad format. Had that system been
    // stored, "1" would now be accepted, so a format refusal leaves the earlier system in place.
    EXPECT_EQ(VD_RC_MF_DIALER_INVALID_DIGIT, Dial(pDialer, "1", 1, 0).Result())
        << "the dialler kept the refused system";
}

// The pairs a dial string plays in each system, as (first index << 8) | second.
TEST_F(SpmMfTest, DialCommandsCarryEachSystemsPairs)
{
    VdSpm1MfDialer* pDialer = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    // The firmware reports the end of each dial by itself. Without this notice the dialler would
    // stay busy and refuse the second case.
    m_script.notices[MF_DIAL] = {{MF_DIAL_PLAYED, {}}};
    struct Case
    {
        DWORD nSystem;
        std::string digits;
        std::vector<WORD> pairs;
    };
    // In system 1, "6" plays indices 2 and 3 and is sent as 0x0203. Letters count in either case,
    // and the string of raw byte values needs an explicit length because its first octet is 0.
    const Case cases[] = {
        {1,
         "0123456789ABCDE",
         {0x0304, 0x0001, 0x0002, 0x0102, 0x0003, 0x0103, 0x0203, 0x0004, 0x0104, 0x0204, 0x0205, 0x0405,
          0x0105, 0x0305, 0x0005}},
        {2,
         "123456789abcdef",
         {0x0001, 0x0002, 0x0102, 0x0003, 0x0103, 0x0203, 0x0004, 0x0104, 0x0204, 0x0304, 0x0005, 0x0105,
          0x0205, 0x0305, 0x0405}},
        // R2 backward names the higher index first.
        {3,
         "123456789ABCDEF",
         {0x0504, 0x0503, 0x0403, 0x0502, 0x0402, 0x0302, 0x0501, 0x0401, 0x0301, 0x0201, 0x0500, 0x0400,
          0x0300, 0x0200, 0x0100}},
        // Byte values 0-15 stand for themselves.
        {1, std::string("\x00\x0E\x06", 3), {0x0304, 0x0005, 0x0203}},
        {2, "", {}},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(0u, DiallerInit(pDialer, 0, c.nSystem, 0, 0, 0).Result());
        ForgetSent();
        EXPECT_EQ(0u, Dial(pDialer, c.digits, static_cast<LONG>(c.digits.size()), 3).Result()) << c.digits;
        std::vector<WORD> expected = c.pairs;
        // 0xFFFF ends the list and zeros fill the command to a fixed 34 words, room enough for the
        // longest string of 32 pairs and its end mark. An empty string still sends a command that
        // starts with the end mark.
        expected.push_back(0xFFFF);
        expected.resize(34, 0);
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDialer->m_iLocalDevId, MF_DIAL))
            << "system " << c.nSystem << " " << c.digits;
        // Lets the card deliver the played notice, so that the dialler is idle before the next
        // case.
        RunCard();
    }
}

TEST_F(SpmMfTest, DialRefusalsSendNothing)
{
    VdSpm1MfDialer* pNoInit = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    VdSpm1MfDialer* pStopped = Make<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    VdSpm1MfDialer* pR1 = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    VdSpm1MfDialer* pR2 = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pNoInit);
    ASSERT_NE(nullptr, pStopped);
    ASSERT_NE(nullptr, pR1);
    ASSERT_NE(nullptr, pR2);
    ASSERT_EQ(0u, DiallerInit(pR1, 0, 1, 0, 0, 0).Result());
    ASSERT_EQ(0u, DiallerInit(pR2, 0, 3, 0, 0, 0).Result());
    struct Case
    {
        VdSpm1MfDialer* pDevice;
        std::string digits;
        LONG nCount;
        ZorRc rc;
    };
    // The stopped dialler has had no init either, yet it reports that it is not working, so that
    // check comes before the digits. "12G" fails only at its third character and still sends
    // nothing: the whole string is checked before the command goes out.
    const Case cases[] = {
        {pNoInit, "1", 1, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pStopped, "1", 1, VD_RC_MF_DIALER_NOT_WORKING},
        {pR1, "F", 1, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pR1, std::string("\x0F", 1), 1, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pR1, "12G", 3, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pR1, "*", 1, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pR2, "0", 1, VD_RC_MF_DIALER_INVALID_DIGIT},
        {pR1, std::string(33, '1'), 33, VD_RC_MF_DIALER_COUNT},
        {pR1, "1", -5, VD_RC_MF_DIALER_COUNT},
    };
    for (const Case& c : cases)
    {
        ForgetSent();
        EXPECT_EQ(c.rc, Dial(c.pDevice, c.digits, c.nCount, 1).Result()) << c.digits << " " << c.nCount;
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size());
        // A refusal must not leave the busy flag set, or the next case on the same dialler would
        // fail as busy instead of for its own reason.
        EXPECT_EQ(0u, c.pDevice->m_bDialling.load());
    }
    // The limit itself is accepted. This dial comes last because no played notice is scripted and
    // pR1 stays busy after it.
    EXPECT_EQ(0u, Dial(pR1, std::string(32, '1'), 32, 1).Result()) << "32 digits are accepted";
}

TEST_F(SpmMfTest, TheDiallerIsBusyUntilTheStringHasBeenPlayed)
{
    VdSpm1MfDialer* pDialer = MakeWorking<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 2, 0, 0, 0).Result());
    (void)DeviceEvents();
    ASSERT_EQ(0u, Dial(pDialer, "15", 2, 0x4242).Result());
    // The refused second dial carries tag 1. The single event below must still show 0x4242, so a
    // refusal may not overwrite the tag of the string being played.
    EXPECT_EQ(VD_RC_MF_DIALER_BUSY, Dial(pDialer, "1", 1, 1).Result());
    NotifyDevice(pDialer->m_iLocalDevId, MF_DIAL_PLAYED, {});
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0, events[0].m_nEventCode);
    EXPECT_EQ(0x4242, events[0].m_nParam1);
    EXPECT_EQ(0, events[0].m_nParam2);

    // Busy when the firmware takes the dial; the end reported in the reply's pass, and a refused
    // dial, leave the dialler idle.
    std::vector<DWORD> seen;
    // The flag has to be sampled while the firmware takes the command, since it may be clear again
    // by the time the request returns. This shows that it is set before the command is sent.
    m_script.onCommand = [&](const ZorCard::DspFirmwareCommand& command)
    {
        if (command.nCode == MF_DIAL)
        {
            seen.push_back(pDialer->m_bDialling.load());
        }
    };
    m_script.notices[MF_DIAL] = {{MF_DIAL_PLAYED, {}}};
    ASSERT_EQ(0u, Dial(pDialer, "2", 1, 2).Result());
    RunCard();
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    m_script.notices.clear();
    // The low octet of the reply word is the firmware's reason, here 0x19. The notices were
    // cleared first, so only the refusal itself can make the dialler idle.
    m_script.replies[MF_DIAL] = {0x0119};
    EXPECT_EQ(0x19u, ZorRcGetReason(Dial(pDialer, "3", 1, 3).Result()));
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    m_script.replies.clear();
    // No notice is scripted for this dial, so it is still playing when the reset comes and the
    // reset has to clear the flag.
    ASSERT_EQ(0u, Dial(pDialer, "4", 1, 4).Result());
    EXPECT_EQ(0u, OnApp([&] { return pDialer->Reset(); }));
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    EXPECT_EQ(VD_MF_DIALER_TONE_LEVEL, pDialer->m_nToneLevel);
    // One sample for each of the dials "2", "3" and "4": the flag was set even for the one the
    // firmware then refused.
    EXPECT_EQ((std::vector<DWORD>{1, 1, 1}), seen);
    // The callback refers to local variables of this test, while the script belongs to the fixture
    // and outlives them. It must be removed before the test returns.
    m_script.onCommand = nullptr;
}

// Digit notifications by pair: the system's digit in either order, -1 for a pair without one.
TEST_F(SpmMfTest, DigitNotificationsGiveTheSystemsDigit)
{
    VdSpm1MfDetector* pDetector = MakeWorking<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const LONG hDetector = pDetector->m_iLocalDevId;
    struct Case
    {
        DWORD nSystem;
        WORD nPair;
        LONG nDigit;
    };
    // The same pair can mean different digits: 0x0001 is 1 in system 1 and 15 in system 3. Two
    // equal indices, as in 0x0404, or an index above 5, as in 0x0006, give no digit.
    const Case cases[] = {
        {1, 0x0304, 0},  {1, 0x0403, 0},  {1, 0x0001, 1},  {1, 0x0205, 10}, {1, 0x0005, 14}, {1, 0x0203, 6},
        {2, 0x0203, 6},  {3, 0x0203, 6},  {2, 0x0304, 10}, {2, 0x0405, 15}, {3, 0x0405, 1},  {3, 0x0100, 15},
        {3, 0x0001, 15}, {1, 0x0404, -1}, {1, 0x0006, -1}, {2, 0x0600, -1}, {3, 0x0707, -1},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(0u, DetectorInit(pDetector, 0, c.nSystem, 1, 0, 0).Result());
        (void)DeviceEvents();
        NotifyDevice(hDetector, MF_DIGIT, {c.nPair});
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(1u, events.size()) << std::hex << c.nPair;
        EXPECT_EQ(0, events[0].m_nEventCode);
        EXPECT_EQ(0, events[0].m_nParam1);
        EXPECT_EQ(c.nDigit, events[0].m_nParam2) << "system " << c.nSystem << " pair " << std::hex << c.nPair;
        const Answer status = Status(pDetector);
        // A pair without a digit is stored as -1, which reads as 255 in the reply's octet, and the
        // status result then says that no digit is present.
        EXPECT_EQ(c.nDigit < 0 ? 255 : c.nDigit, status.reply[8]);
        EXPECT_EQ(c.nDigit < 0 ? 1u : 0u, status.Result());
        EXPECT_EQ(1u, Status(pDetector).Result()) << "the read forgot it";
    }
}

// Pause and decode status: the pause event carries the last digit and comes only with the flag;
// the decode status always; short notifications are ignored.
TEST_F(SpmMfTest, PauseAndDecodeStatusNotifications)
{
    VdSpm1MfDetector* pDetector = MakeWorking<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const LONG hDetector = pDetector->m_iLocalDevId;
    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 1, 1, 0, 0).Result());
    NotifyDevice(hDetector, MF_DIGIT, {0x0102});
    NotifyDevice(hDetector, MF_PAUSE, {});
    // The status comes as two words, low word first, so 0x5678 and 0x1234 make 0x12345678.
    NotifyDevice(hDetector, MF_DECODE_STATUS, {0x5678, 0x1234});
    std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(3u, events.size());
    EXPECT_EQ(1, events[1].m_nEventCode);
    EXPECT_EQ(3, events[1].m_nParam2) << "the pause carries the last digit";
    EXPECT_EQ(2, events[2].m_nEventCode);
    EXPECT_EQ(0x12345678, events[2].m_nParam2);

    // A digit notification needs one word and a decode status two; each of these is one word
    // short.
    NotifyDevice(hDetector, MF_DIGIT, {});
    NotifyDevice(hDetector, MF_DECODE_STATUS, {0x0001});
    EXPECT_TRUE(DeviceEvents().empty()) << "short notifications are ignored";
    // The digit is still 3 from the pair 0x0102. Neither the pause nor the short notification
    // cleared it, since only a status read does.
    EXPECT_EQ(3, Status(pDetector).reply[8]) << "the short digit notification left the digit";

    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 1, 0, 0, 0).Result());
    NotifyDevice(hDetector, MF_DIGIT, {0x0001});
    NotifyDevice(hDetector, MF_PAUSE, {});
    NotifyDevice(hDetector, MF_DECODE_STATUS, {0x0002, 0x0000});
    events = DeviceEvents();
    ASSERT_EQ(1u, events.size()) << "without the flag only the decode status";
    EXPECT_EQ(2, events[0].m_nEventCode);
    EXPECT_EQ(2, events[0].m_nParam2);
}

TEST_F(SpmMfTest, TextsAndAttributes)
{
    VdSpm1MfDetector* pDetector = Make<VdSpm1MfDetector>(ZOR_DEVICE_TONE_MF_DETECTOR);
    VdSpm1MfDialer* pDialer = Make<VdSpm1MfDialer>(ZOR_DEVICE_TONE_MF_DIALER);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_NE(nullptr, pDialer);
    struct EventCase
    {
        VdDevice* pDevice;
        LONG nCode;
        const char* pszText;
    };
    // A null text marks a code the device does not know. The detector has events 0 to 2, the
    // dialler only 0.
    const EventCase events[] = {{pDetector, 0, "MF tone detected"},    {pDetector, 1, "Pause detected"},
                                {pDetector, 2, "Decode status"},       {pDetector, 3, nullptr},
                                {pDialer, 0, "MF Dialling completed"}, {pDialer, 1, nullptr}};
    for (const EventCase& c : events)
    {
        const char* pszText = nullptr;
        const ZorRc rc = c.pDevice->EventCode2String(c.nCode, &pszText);
        if (c.pszText == nullptr)
        {
            EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(rc));
            EXPECT_TRUE(ZOR_FAILED(rc));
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
    // Reasons 29 and 30 have a different text in each device, so a result code can only be turned
    // into text by the device that returned it. An unknown reason fails with another code than an
    // unknown event does.
    const ReasonCase reasons[] = {{pDetector, 29, "No MF tone presently detected"},
                                  {pDetector, 30, "MF tone is presently detected"},
                                  {pDetector, 31, nullptr},
                                  {pDialer, 29, "Invalid MF value"},
                                  {pDialer, 30, "MF Dialer is busy"},
                                  {pDialer, 255, nullptr}};
    for (const ReasonCase& c : reasons)
    {
        const char* pszText = nullptr;
        const ZorRc rc = c.pDevice->ResultCode2String(true, 0, ZorMakeRc(2, 2, c.nReason), &pszText);
        if (c.pszText == nullptr)
        {
            EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
            EXPECT_TRUE(ZOR_FAILED(rc));
            continue;
        }
        EXPECT_EQ(0u, rc);
        EXPECT_STREQ(c.pszText, pszText);
    }
    const DWORD anDefaults[] = {0, 1250, 200, 120, 400};
    for (DWORD i = 0; i < 5; ++i)
    {
        // Starting from a value that is none of the defaults shows that the call really wrote the
        // 0 of attribute 8.
        DWORD nValue = 0xEEEE;
        DWORD cbValue = 0;
        EXPECT_EQ(0u, pDetector->GetAttributeValue(8 + i, &nValue, sizeof(nValue), &cbValue));
        EXPECT_EQ(anDefaults[i], nValue) << "attribute " << 8 + i;
    }
    const DWORD nTooLarge = 0x8000;
    EXPECT_EQ(VD_RC_MF_DETECTOR_ATTR_SET_RANGE, pDetector->SetAttributeValue(12, &nTooLarge, 4));
    // The value is out of range as well, but the unknown id is what gets reported, so the id is
    // checked before the value.
    EXPECT_EQ(VD_RC_MF_DETECTOR_ATTR_SET_UNKNOWN, pDetector->SetAttributeValue(13, &nTooLarge, 4));
    DWORD nValue = 0;
    DWORD cbValue = 0;
    EXPECT_EQ(VD_RC_MF_DETECTOR_ATTR_GET_UNKNOWN, pDetector->GetAttributeValue(13, &nValue, 4, &cbValue));
}

} // namespace

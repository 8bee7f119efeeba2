// The DTMF detector and dialler on a started program: their init blocks and dial commands word
// for word, the dial refusals and the dialler's busy state, the detector's digits from the
// firmware's notifications to the status request and the digit events, texts and attributes.
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1DtmfRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// INIT and DTMF_DIAL are commands to the firmware: SentOf filters by them, and the script's
// replies and notices are keyed by them. The other two go the opposite way, as notifications from
// the firmware to a device.
constexpr WORD INIT = 0x0105;
constexpr WORD DTMF_DIAL = 0x0103;
constexpr WORD DIGIT_NOTICE = 129;
constexpr WORD DIAL_PLAYED = 132;

class SpmDtmfTest : public SpmDeviceFixture
{
protected:
    // Parameters start at byte 20, so two DWORDs make a 28-byte request. The sizes here must be
    // exact, or the dispatcher refuses the request before the device sees it.
    Answer DetectorInit(VdDevice* pDevice, DWORD nFormat, DWORD bStore)
    {
        return Request(pDevice, ZORTONE_DTMF_DETECTOR_INIT, Record(28, {{20, nFormat}, {24, bStore}}), 12);
    }
    // There are no parameters, hence the bare 20 bytes. The reply is 4 bytes longer than that of
    // the inits, and the digit's character stands at its byte 8.
    Answer Status(VdDevice* pDevice)
    {
        return Request(pDevice, ZORTONE_DTMF_DETECTOR_STATUS, Record(20, {}), 16);
    }
    Answer DiallerInit(VdDevice* pDevice, DWORD nFormat, DWORD n1, DWORD n2, DWORD n3)
    {
        return Request(pDevice, ZORTONE_IO_DTMF_DIALLER_INIT,
                       Record(36, {{20, nFormat}, {24, n1}, {28, n2}, {32, n3}}), 12);
    }
    // The count is passed apart from the string, so that a test can state one that does not fit
    // it, such as -1.
    Answer Dial(VdDevice* pDevice, const std::string& digits, LONG nCount, DWORD nTag)
    {
        return DialRequest(pDevice, ZORTONE_IO_DTMF_DIAL, digits, nCount, nTag);
    }
};

// The 57 words of the detector's init: minimum duration, an unread word, both coefficient tables,
// the digits' index pairs, the detection parameters and the data format.
TEST_F(SpmDtmfTest, DetectorInitBlockWordForWord)
{
    VdSpm1DtmfDetector* pDetector = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    // These are words 2 to 55 of the block: 10 for each table, 25 index pairs and 9 parameters, 54
    // in all. With the two words before them and the format after them the block has 57. The casts
    // are needed because a braced list of WORD does not accept negative constants.
    const std::vector<WORD> tables = {// table A
                                      27980, 26956, 25701, 24219, static_cast<WORD>(-3023), 19073, 16325,
                                      13085, 9315, static_cast<WORD>(-18099),
                                      // table B
                                      14739, 11414, 7549, 3032, 0, static_cast<WORD>(-10565),
                                      static_cast<WORD>(-16503), static_cast<WORD>(-22318),
                                      static_cast<WORD>(-27472), 0,
                                      // digits 0-15, then 16-24
                                      0x0301, 0x0000, 0x0001, 0x0002, 0x0100, 0x0101, 0x0102, 0x0200, 0x0201,
                                      0x0202, 0x0003, 0x0103, 0x0203, 0x0303, 0x0300, 0x0302, 0x0404, 0x0400,
                                      0x0401, 0x0402, 0x0403, 0x0004, 0x0104, 0x0204, 0x0304,
                                      // detection parameters
                                      6226, 7045, 1501, 8231, 4125, 6553, 6553, 6553, 6553};
    struct Case
    {
        DWORD nDuration; // attribute 8 before the init; 0: left at its default
        DWORD nFormat;
        WORD nWord0;
    };
    // The order matters: a duration set by one case stays in the device, so the case that relies
    // on the default of 50 has to come first. 0x7FFF is the largest duration the attribute takes,
    // and 4 the largest format.
    const Case cases[] = {{0, 0, 50}, {0x7FFF, 3, 0x7FFF}, {1, 4, 1}};
    for (const Case& c : cases)
    {
        if (c.nDuration != 0)
        {
            ASSERT_EQ(0u, pDetector->SetAttributeValue(8, &c.nDuration, sizeof(c.nDuration)));
        }
        ForgetSent();
        const Answer answer = DetectorInit(pDetector, c.nFormat, 1);
        ASSERT_EQ(0, answer.nStatus);
        EXPECT_EQ(12u, answer.cbReturned);
        EXPECT_EQ(0u, answer.Result());
        std::vector<WORD> expected = {c.nWord0, 0};
        expected.insert(expected.end(), tables.begin(), tables.end());
        expected.push_back(static_cast<WORD>(c.nFormat));
        ASSERT_EQ(57u, expected.size());
        // The expected list holds one block, so a second init command in the same request would
        // fail here as well.
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDetector->m_iLocalDevId, INIT));
    }
}

TEST_F(SpmDtmfTest, DiallerInitBlockWordForWord)
{
    VdSpm1DtmfDialer* pDialer = Make<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ForgetSent();
    // Each of the three values is cut to its low 16 bits: 0x00010064 is sent as 0x0064, 0xFFFF0032
    // as 0x0032 and 0x1234ABCD as 0xABCD. The format is not sent first but fourth, after a zero
    // word.
    const Answer answer = DiallerInit(pDialer, 2, 0x00010064, 0xFFFF0032, 0x1234ABCD);
    EXPECT_EQ(0u, answer.Result());
    EXPECT_EQ((std::vector<std::vector<WORD>>{{0x0064, 0x0032, 0, 2, 0xABCD}}),
              SentOf(pDialer->m_iLocalDevId, INIT));
}

// A data format above 4 is refused before anything is sent, by both inits.
TEST_F(SpmDtmfTest, InitsRefuseADataFormatAboveFour)
{
    VdSpm1DtmfDetector* pDetector = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    VdSpm1DtmfDialer* pDialer = Make<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_NE(nullptr, pDialer);
    ForgetSent();
    // 5 is the smallest format that is refused.
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, DetectorInit(pDetector, 5, 1).Result());
    EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, DiallerInit(pDialer, 5, 0, 0, 0).Result());
    EXPECT_TRUE(m_firmware.Commands().size() == m_nSeen) << "no command sent";
    // The refused init asked for the flag to be 1. A device that stored it before checking the
    // format would show 1 here.
    EXPECT_EQ(0u, pDetector->bStoreInFifo) << "nothing changed";
}

// Dial strings and the 34 words of their command.
TEST_F(SpmDtmfTest, DialCommandWordForWord)
{
    VdSpm1DtmfDialer* pDialer = MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 0, 0, 0).Result());
    // The firmware reports the end of each string right after taking it. Without this the dialler
    // would stay busy after the first case and refuse the others.
    m_script.notices[DTMF_DIAL] = {{DIAL_PLAYED, {}}};
    struct Case
    {
        std::string digits;
        std::vector<WORD> codes;
    };
    // Lower-case a to d give the same codes as upper case. The empty string and one of 32 digits
    // are the two ends of the accepted range.
    const Case cases[] = {
        {"0123456789", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"ABCD*#", {10, 11, 12, 13, 14, 15}},
        {"abcd", {10, 11, 12, 13}},
        {"", {}},
        {std::string(32, '#'), std::vector<WORD>(32, 15)},
    };
    for (const Case& c : cases)
    {
        ForgetSent();
        EXPECT_EQ(0u, Dial(pDialer, c.digits, static_cast<LONG>(c.digits.size()), 7).Result()) << c.digits;
        std::vector<WORD> expected = c.codes;
        // 0xFFFF ends the digits and zeros fill the rest of the 34 words: the empty string gives
        // 0xFFFF and 33 zeros, 32 times # gives 32 words of 15, then 0xFFFF and one zero. The tag
        // is not among the words sent.
        expected.push_back(0xFFFF);
        if (expected.size() < 34)
        {
            expected.resize(34, 0);
        }
        EXPECT_EQ(std::vector<std::vector<WORD>>{expected}, SentOf(pDialer->m_iLocalDevId, DTMF_DIAL))
            << c.digits;
    }
}

// Refusals of a dial request: each sends nothing and leaves the dialler as it was.
TEST_F(SpmDtmfTest, DialRefusalsSendNothing)
{
    // Made but not brought to the working state, which is what the first case needs; the other
    // cases use the working dialler so that only the count or the digits can be the reason.
    VdSpm1DtmfDialer* pIdle = Make<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    VdSpm1DtmfDialer* pDialer = MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pIdle);
    ASSERT_NE(nullptr, pDialer);
    struct Case
    {
        VdSpm1DtmfDialer* pDevice;
        std::string digits;
        LONG nCount;
        ZorRc rc;
    };
    // 33 is one digit more than a command holds. In the last two cases valid digits come before
    // the bad one, so the whole string is checked before anything is sent and no part of it is
    // dialled.
    const Case cases[] = {
        {pIdle, "1", 1, VD_RC_DTMF_DIALER_NOT_WORKING},
        {pDialer, std::string(33, '1'), 33, VD_RC_DTMF_DIALER_COUNT},
        {pDialer, "1", -1, VD_RC_DTMF_DIALER_COUNT},
        {pDialer, "12e", 3, VD_RC_DTMF_DIALER_INVALID_DIGIT},
        {pDialer, "1 2", 3, VD_RC_DTMF_DIALER_INVALID_DIGIT},
    };
    for (const Case& c : cases)
    {
        ForgetSent();
        EXPECT_EQ(c.rc, Dial(c.pDevice, c.digits, c.nCount, 1).Result()) << c.digits << " " << c.nCount;
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size());
        // No end notification follows a dial that was not sent, so a busy flag left set here would
        // block the dialler until a reset or an init.
        EXPECT_EQ(0u, c.pDevice->m_bDialling.load());
    }
    EXPECT_EQ(ZOR_E_NOT_WORKING, ZorRcGetReason(VD_RC_DTMF_DIALER_NOT_WORKING));
    EXPECT_EQ(29u, ZorRcGetReason(VD_RC_DTMF_DIALER_INVALID_DIGIT));
    EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(VD_RC_DTMF_DIALER_COUNT));
}

// Busy from the accepted dial until the string has been played; the end event carries the tag.
TEST_F(SpmDtmfTest, TheDiallerIsBusyUntilTheStringHasBeenPlayed)
{
    VdSpm1DtmfDialer* pDialer = MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 0, 0, 0).Result());
    (void)DeviceEvents();
    // Even an empty string makes the dialler busy. No end notification is scripted in this test,
    // so it stays busy until the test sends one itself.
    ASSERT_EQ(0u, Dial(pDialer, "", 0, 0x1111).Result());
    ForgetSent();
    // The refused dial has a tag of its own, and the end event below still carries 0x1111: a
    // refusal must not overwrite the tag of the string being played.
    EXPECT_EQ(VD_RC_DTMF_DIALER_BUSY, Dial(pDialer, "5", 1, 0x2222).Result());
    EXPECT_EQ(30u, ZorRcGetReason(VD_RC_DTMF_DIALER_BUSY));
    EXPECT_TRUE(SentOf(pDialer->m_iLocalDevId, DTMF_DIAL).empty()) << "nothing queued while busy";
    NotifyDevice(pDialer->m_iLocalDevId, DIAL_PLAYED, {});
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0, events[0].m_nEventCode);
    EXPECT_EQ(0x1111, events[0].m_nParam1);
    EXPECT_EQ(0, events[0].m_nParam2);
    EXPECT_EQ(ZOR_DEVICE_TONE_DTMF_DIALER, events[0].m_nDeviceType);
    // The very dial that was refused as busy is accepted once the end has been reported.
    EXPECT_EQ(0u, Dial(pDialer, "5", 1, 0x2222).Result());
}

// The firmware may report the end of a short string in the interrupt pass of its reply, before
// the caller has returned: the dialler is busy from before its command reaches the firmware, so
// that the end finds it busy and makes it idle. A dial that the firmware refuses leaves it idle.
TEST_F(SpmDtmfTest, TheDiallerIsBusyBeforeTheFirmwareTakesTheDialAndIdleAfterARefusal)
{
    VdSpm1DtmfDialer* pDialer = MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 0, 0, 0).Result());
    std::vector<DWORD> seen;
    // The hook reads the flag at the moment the firmware gets the command. If the flag were set
    // only after the reply, an early end notification would find the dialler idle, and the flag
    // set afterwards would have nothing left to clear it. The hook refers to local variables of
    // this test and is therefore removed at its end.
    m_script.onCommand = [&](const ZorCard::DspFirmwareCommand& command)
    {
        if (command.nCode == DTMF_DIAL)
        {
            seen.push_back(pDialer->m_bDialling.load());
        }
    };
    m_script.notices[DTMF_DIAL] = {{DIAL_PLAYED, {}}};
    (void)DeviceEvents();
    ASSERT_EQ(0u, Dial(pDialer, "1", 1, 0x31).Result());
    RunCard();
    EXPECT_EQ(std::vector<DWORD>{1}, seen) << "busy when the firmware took the dial";
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    ASSERT_EQ(1u, DeviceEvents().size());

    // With the end notification gone, only the handling of the refusal itself can make the dialler
    // idle again.
    m_script.notices.clear();
    // A reply word that is not zero is a refusal, and its value reaches the caller as the reason
    // of the result code.
    m_script.replies[DTMF_DIAL] = {0x0042};
    EXPECT_EQ(0x42u, ZorRcGetReason(Dial(pDialer, "2", 1, 0x32).Result()));
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    m_script.replies.clear();
    EXPECT_EQ(0u, Dial(pDialer, "3", 1, 0x33).Result()) << "not busy after the refusal";
    // The second 1 belongs to the refused dial: the flag was already set when the firmware turned
    // it down and was taken back afterwards.
    EXPECT_EQ((std::vector<DWORD>{1, 1, 1}), seen);
    m_script.onCommand = nullptr;
}

// Reset and a new init end the busy state.
TEST_F(SpmDtmfTest, ResetAndInitEndTheBusyState)
{
    VdSpm1DtmfDialer* pDialer = MakeWorking<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDialer);
    // No notification is scripted, so the dialler remains busy and what ends that state below is
    // the reset or the init.
    ASSERT_EQ(0u, Dial(pDialer, "1", 1, 1).Result());
    ASSERT_EQ(1u, pDialer->m_bDialling.load());
    // Makes the firmware refuse the reset; the flag may be cleared only once the firmware has
    // really accepted one.
    m_script.replies[ZorCard::DspFirmwareProtocol::kReset] = {0x0011};
    EXPECT_NE(0u, OnApp([&] { return pDialer->Reset(); }));
    EXPECT_EQ(1u, pDialer->m_bDialling.load()) << "a failed reset leaves the state";
    m_script.replies.clear();
    EXPECT_EQ(0u, OnApp([&] { return pDialer->Reset(); }));
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
    // This dial is accepted only because the reset cleared the flag, and it makes the dialler busy
    // again for the init. Unlike a dial, an init is not refused while the dialler is busy.
    ASSERT_EQ(0u, Dial(pDialer, "1", 1, 1).Result());
    ASSERT_EQ(0u, DiallerInit(pDialer, 0, 0, 0, 0).Result());
    EXPECT_EQ(0u, pDialer->m_bDialling.load());
}

// Digit notifications: the last one is kept for the status, which forgets it; events only with
// the init's flag; a notification without its word is ignored.
TEST_F(SpmDtmfTest, DigitNotificationsReachTheStatusAndTheEvents)
{
    VdSpm1DtmfDetector* pDetector = MakeWorking<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const LONG hDetector = pDetector->m_iLocalDevId;
    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 1).Result());
    (void)DeviceEvents();
    struct Case
    {
        WORD nCode;
        char cCharacter;
    };
    // Codes 0 to 15 have a character of their own; 16 and 20 stand for the codes above them, which
    // the status shows as a question mark.
    const Case cases[] = {{0, '0'},  {9, '9'},  {10, 'A'}, {13, 'D'},
                          {14, '*'}, {15, '#'}, {16, '?'}, {20, '?'}};
    for (const Case& c : cases)
    {
        // Only the low byte of the word is the digit's code: 0x010A is code 10, which the status
        // reports as A. The high byte is set here to show that it is dropped.
        NotifyDevice(hDetector, DIGIT_NOTICE, {static_cast<WORD>(0x0100 | c.nCode)});
        const Answer status = Status(pDetector);
        EXPECT_EQ(0, status.nStatus);
        EXPECT_EQ(16u, status.cbReturned);
        EXPECT_EQ(static_cast<BYTE>(c.cCharacter), status.reply[8]) << c.nCode;
        EXPECT_EQ((std::vector<BYTE>{0xEE, 0xEE, 0xEE}),
                  std::vector<BYTE>(&status.reply[9], &status.reply[12]))
            << "bytes 9-11 are not written";
        EXPECT_EQ(0u, status.Result());
        const std::vector<EventRecord> events = DeviceEvents();
        ASSERT_EQ(1u, events.size());
        EXPECT_EQ(0, events[0].m_nEventCode);
        EXPECT_EQ(0, events[0].m_nParam1);
        // The event carries the numeric code and not the character, so codes 16 and 20 stay
        // distinct here although the status shows both alike.
        EXPECT_EQ(c.nCode, events[0].m_nParam2);
    }
    // The last status of the loop already took its digit. With none left the character is 0 and
    // the result is 1, where a status that delivers a digit has result 0.
    const Answer none = Status(pDetector);
    EXPECT_EQ(0, none.reply[8]);
    EXPECT_EQ(1u, none.Result());

    // Two notifications come before one status. The detector has a single place for a digit and no
    // queue, so 3 is lost to the status, 7 is read, and the next status finds nothing.
    NotifyDevice(hDetector, DIGIT_NOTICE, {0x0103});
    NotifyDevice(hDetector, DIGIT_NOTICE, {0x0107});
    EXPECT_EQ('7', Status(pDetector).reply[8]) << "the second digit overwrote the first";
    EXPECT_EQ(1u, Status(pDetector).Result());

    // A notification without data must not count as a digit: the status still answers 1, as it did
    // before.
    NotifyDevice(hDetector, DIGIT_NOTICE, {});
    EXPECT_EQ(1u, Status(pDetector).Result()) << "a notification without its word is ignored";
    (void)DeviceEvents();

    // The flag governs the events alone; the digit is still kept for the status.
    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 0).Result());
    NotifyDevice(hDetector, DIGIT_NOTICE, {0x0105});
    EXPECT_TRUE(DeviceEvents().empty()) << "no events without the init's flag";
    EXPECT_EQ('5', Status(pDetector).reply[8]);
}

TEST_F(SpmDtmfTest, ANewInitForgetsAnUnreadDigit)
{
    VdSpm1DtmfDetector* pDetector = MakeWorking<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 0).Result());
    NotifyDevice(pDetector->m_iLocalDevId, DIGIT_NOTICE, {0x0104});
    ASSERT_EQ(0u, DetectorInit(pDetector, 0, 0).Result());
    // If the init kept the digit, this status would answer 4, a digit detected before the detector
    // was set up anew.
    EXPECT_EQ(1u, Status(pDetector).Result());
}

TEST_F(SpmDtmfTest, TextsOfBothClasses)
{
    VdSpm1DtmfDetector* pDetector = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    VdSpm1DtmfDialer* pDialer = Make<VdSpm1DtmfDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
    ASSERT_NE(nullptr, pDetector);
    ASSERT_NE(nullptr, pDialer);
    struct Case
    {
        VdDevice* pDevice;
        DWORD nReason;
        const char* pszText; // null: no text
        ZorRc rcNone;
    };
    // Reasons 29 and 30 have a different meaning in each class, so each class has to look them up
    // in its own texts. 31 and 200 lie outside and give the class's own failure code.
    const Case cases[] = {
        {pDetector, 29, "No DTMF tone presently detected", 0},
        {pDetector, 30, "DTMF tone is presently detected", 0},
        {pDetector, 31, nullptr, VD_RC_DTMF_DETECTOR_NO_REASON_TEXT},
        {pDialer, 29, "Invalid DTMF value", 0},
        {pDialer, 30, "DTMF Dialer is busy", 0},
        {pDialer, 200, nullptr, VD_RC_DTMF_DIALER_NO_REASON_TEXT},
    };
    for (const Case& c : cases)
    {
        const char* pszText = nullptr;
        const ZorRc rc = c.pDevice->ResultCode2String(true, 0, ZorMakeRc(1, 1, c.nReason), &pszText);
        if (c.pszText == nullptr)
        {
            EXPECT_EQ(c.rcNone, rc);
            EXPECT_EQ(ZOR_E_FAIL, ZorRcGetReason(rc));
            continue;
        }
        EXPECT_EQ(0u, rc);
        EXPECT_STREQ(c.pszText, pszText);
        // Without the error bit the reason reads the same.
        EXPECT_EQ(0u, c.pDevice->ResultCode2String(false, 0, c.nReason, &pszText));
        EXPECT_STREQ(c.pszText, pszText);
    }
    const char* pszBase = nullptr;
    // A reason that is common to all devices also gets its text through the dialler, although it
    // is none of the dialler's own.
    EXPECT_EQ(0u, pDialer->ResultCode2String(true, 0, ZorMakeRc(1, 1, ZOR_E_NOT_WORKING), &pszBase));
    EXPECT_STREQ("Device Object is not in working state", pszBase);
    const char* pszEvent = nullptr;
    EXPECT_EQ(0u, pDetector->EventCode2String(0, &pszEvent));
    EXPECT_STREQ("DTMF digit detected", pszEvent);
    EXPECT_EQ(0u, pDialer->EventCode2String(0, &pszEvent));
    EXPECT_STREQ("DTMF Dialling completed", pszEvent);
    // Each class has the single event code 0, so the values on either side of it, 1 and -1, are
    // refused.
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_NO_EVENT_TEXT, pDetector->EventCode2String(1, &pszEvent));
    EXPECT_EQ(VD_RC_DTMF_DIALER_NO_EVENT_TEXT, pDialer->EventCode2String(-1, &pszEvent));
}

TEST_F(SpmDtmfTest, TheMinimumToneDurationAttribute)
{
    VdSpm1DtmfDetector* pDetector = Make<VdSpm1DtmfDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    DWORD nType = 0;
    DWORD nSize = 0;
    // Starts as 1 so that the expected 0 shows that the call wrote it.
    DWORD bReadOnly = 1;
    EXPECT_EQ(0u, pDetector->GetAttributeType(8, &nType, &nSize, &bReadOnly));
    EXPECT_EQ((std::vector<DWORD>{1, 4, 0}), (std::vector<DWORD>{nType, nSize, bReadOnly}));
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_TYPE_UNKNOWN,
              pDetector->GetAttributeType(9, &nType, &nSize, &bReadOnly));
    // The outputs are written even when the attribute is unknown, as type 3, size 0 and read-only,
    // so a caller must go by the result code and not by them.
    EXPECT_EQ((std::vector<DWORD>{3, 0, 1}), (std::vector<DWORD>{nType, nSize, bReadOnly}));
    DWORD nValue = 0;
    DWORD cbValue = 0;
    EXPECT_EQ(0u, pDetector->GetAttributeValue(8, &nValue, sizeof(nValue), &cbValue));
    // The default, the same 50 that the first init case sends as word 0.
    EXPECT_EQ(50u, nValue);
    // One byte less than the 4 that the attribute needs.
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_GET_SMALL, pDetector->GetAttributeValue(8, &nValue, 3, &cbValue));
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_GET_UNKNOWN, pDetector->GetAttributeValue(9, &nValue, 4, &cbValue));
    // One above the largest accepted value, 0x7FFF. The same value serves all three refusals,
    // which shows the order of the checks: with 2 bytes the size is reported, with attribute 9 the
    // unknown attribute, and the range only when both of these are right.
    const DWORD nTooLarge = 0x8000;
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_SET_RANGE, pDetector->SetAttributeValue(8, &nTooLarge, 4));
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_SET_SMALL, pDetector->SetAttributeValue(8, &nTooLarge, 2));
    EXPECT_EQ(VD_RC_DTMF_DETECTOR_ATTR_SET_UNKNOWN, pDetector->SetAttributeValue(9, &nTooLarge, 4));
    EXPECT_EQ(0u, pDetector->GetAttributeValue(8, &nValue, sizeof(nValue), &cbValue));
    EXPECT_EQ(50u, nValue) << "a refused value leaves the old one";
    EXPECT_EQ(16u, ZorRcGetReason(VD_RC_DTMF_DETECTOR_ATTR_SET_UNKNOWN));
    EXPECT_EQ(9u, ZorRcGetReason(VD_RC_DTMF_DETECTOR_ATTR_SET_RANGE));
}

} // namespace

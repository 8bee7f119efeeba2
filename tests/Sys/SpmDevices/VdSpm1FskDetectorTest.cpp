// The FSK detector on a started program: its init block, the firmware's notifications turned
// into events at once and in order (without any init or flag), short notifications ignored, and
// the texts.
#include <ZorToneIoctl.h>
#include "Sys/SpmDevices/VdSpm1FskDetectorRc.h"
#include "Sys/SpmDevices/VdSpmLogicalDeviceRc.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
constexpr WORD INIT = 0x0105;
constexpr WORD ALERT = 130;
constexpr WORD MESSAGE = 131;
constexpr WORD TIMEOUT = 137;
constexpr WORD OCTET = 140;
constexpr WORD STATUS = 156;

class SpmFskDetectorTest : public SpmDeviceFixture
{
protected:
    Answer Init(VdDevice* pDevice, DWORD nFormat)
    {
        return Request(pDevice, ZORTONE_FSK_DETECTOR_INIT, Record(24, {{20, nFormat}}), 12);
    }
};

TEST_F(SpmFskDetectorTest, InitBlockWordForWord)
{
    VdSpm1FskDetector* pDetector = Make<VdSpm1FskDetector>(ZOR_DEVICE_TONE_FSK_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    for (DWORD nFormat = 0; nFormat <= 4; ++nFormat)
    {
        ForgetSent();
        const Answer answer = Init(pDetector, nFormat);
        EXPECT_EQ(12u, answer.cbReturned);
        EXPECT_EQ(0u, answer.Result());
        EXPECT_EQ((std::vector<std::vector<WORD>>{{static_cast<WORD>(nFormat)}}),
                  SentOf(pDetector->m_iLocalDevId, INIT));
    }
    for (DWORD nFormat : {5u, 0xFFFFFFFFu})
    {
        ForgetSent();
        EXPECT_EQ(VD_RC_SPM_DATA_FORMAT, Init(pDetector, nFormat).Result()) << nFormat;
        EXPECT_EQ(m_nSeen, m_firmware.Commands().size()) << "nothing sent";
    }
    m_script.replies[INIT] = {0x0109};
    const ZorRc rc = Init(pDetector, 0).Result();
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(9u, ZorRcGetReason(rc));
}

// A caller identification as the firmware reports it: the alert tone, the octets, the whole
// message; then a time-out and a status value. Each posts its event at once, in order, with
// param1 0; the detector was never initialised, as no flag governs the events.
TEST_F(SpmFskDetectorTest, NotificationsBecomeEventsInOrder)
{
    VdSpm1FskDetector* pDetector = MakeWorking<VdSpm1FskDetector>(ZOR_DEVICE_TONE_FSK_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const LONG hDevice = pDetector->m_iLocalDevId;
    struct Case
    {
        WORD nCode;
        std::vector<WORD> words;
        LONG nEvent;
        LONG nParam2;
    };
    const Case cases[] = {
        {ALERT, {}, 0, 0},
        {OCTET, {0x0241}, 3, 0x41},
        {OCTET, {0x0200}, 3, 0},
        {OCTET, {0x02FF}, 3, 0xFF},
        {MESSAGE, {}, 1, 0},
        {TIMEOUT, {}, 2, 0},
        {STATUS, {0x5678, 0x1234}, 4, 0x12345678},
        {STATUS, {0x0001, 0x8000}, 4, static_cast<LONG>(0x80000001u)},
    };
    (void)DeviceEvents();
    for (const Case& c : cases)
    {
        NotifyDevice(hDevice, c.nCode, c.words);
    }
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(std::size(cases), events.size());
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(cases[i].nCode);
        EXPECT_EQ(cases[i].nEvent, events[i].m_nEventCode);
        EXPECT_EQ(0, events[i].m_nParam1);
        EXPECT_EQ(cases[i].nParam2, events[i].m_nParam2);
        EXPECT_EQ(SPM_SOURCE_ID, events[i].m_nEventSourceId);
        EXPECT_EQ(ZOR_DEVICE_TONE_FSK_DETECTOR, events[i].m_nDeviceType);
    }
}

// An octet without its word and a status value with one word carry nothing: no event, and the
// next whole notification is reported as usual. Codes of other functions post nothing.
TEST_F(SpmFskDetectorTest, ShortAndForeignNotificationsPostNothing)
{
    VdSpm1FskDetector* pDetector = MakeWorking<VdSpm1FskDetector>(ZOR_DEVICE_TONE_FSK_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const LONG hDevice = pDetector->m_iLocalDevId;
    (void)DeviceEvents();
    NotifyDevice(hDevice, OCTET, {});
    NotifyDevice(hDevice, STATUS, {});
    NotifyDevice(hDevice, STATUS, {0x1234});
    NotifyDevice(hDevice, 129, {0x0105});
    NotifyDevice(hDevice, 151, {0x0003});
    EXPECT_TRUE(DeviceEvents().empty());
    NotifyDevice(hDevice, OCTET, {0x0230});
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(3, events[0].m_nEventCode);
    EXPECT_EQ(0x30, events[0].m_nParam2);
}

TEST_F(SpmFskDetectorTest, Texts)
{
    VdSpm1FskDetector* pDetector = Make<VdSpm1FskDetector>(ZOR_DEVICE_TONE_FSK_DETECTOR);
    ASSERT_NE(nullptr, pDetector);
    const char* const apszTexts[] = {"FSK Alert Tone Detected", "Complete FSK message received",
                                     "Timeout. Incomplete FSK message", "FSK byte detected",
                                     "FSK detector status"};
    for (LONG nEvent = 0; nEvent < 5; ++nEvent)
    {
        const char* pszText = nullptr;
        EXPECT_EQ(0u, pDetector->EventCode2String(nEvent, &pszText));
        EXPECT_STREQ(apszTexts[nEvent], pszText);
    }
    for (LONG nEvent : {5, -1})
    {
        const char* pszText = nullptr;
        EXPECT_EQ(VD_RC_FSK_DETECTOR_NO_EVENT_TEXT, pDetector->EventCode2String(nEvent, &pszText));
        EXPECT_EQ(nullptr, pszText);
    }
    EXPECT_EQ(ZOR_DEVICE_TONE_FSK_DETECTOR, pDetector->GetApiDeviceType());
    for (DWORD nReason : {3u, 29u, 30u})
    {
        const char* pszBase = nullptr;
        const char* pszText = nullptr;
        const ZorRc rcBase =
            pDetector->VdDevice::ResultCode2String(true, 0, ZorMakeRc(2, 2, nReason), &pszBase);
        EXPECT_EQ(rcBase, pDetector->ResultCode2String(true, 0, ZorMakeRc(2, 2, nReason), &pszText))
            << nReason;
        EXPECT_EQ(pszBase, pszText) << nReason;
    }
}
} // namespace

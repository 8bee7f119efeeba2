// The two lines of the standard card wired to each other on the model, driven through the whole
// stack: the framers' line requests sent through the stream device, an alarm switched on at
// line 0 and heard as events of line 1 in the application's event queue. The line's frames are
// clocked by the test, under the card's lock; the framers' interrupts are served by the card's
// interrupt and, to know they have been, by a poll of each framer, which runs its interrupt
// service under the driver-wide mutex as the card's does.
#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorT1E1Attributes.h>
#include <ZorT1E1Ioctl.h>
#include "platform/card/falc/FalcLine.h"
#include "platform/card/pcmcia/SimCard.h"
#include "tests/integration/FramerLine.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kBoardSource = 29;
constexpr int32_t kLine0Source = 30;
constexpr int32_t kLine1Source = 31;
constexpr uint32_t kFramesPerSecond = 8000;
constexpr ZOR_RESULT kEmptyQueue = 1;

class FramerLineEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEventQueue(256, -1, &m_hQueue));
        // The board's enable lets the card interrupt through.
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kBoardSource,
                                              m_hQueue, &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
        ASSERT_EQ(
            0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 0, kLine0Source, m_hQueue, &m_hLine0));
        ASSERT_EQ(
            0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 1, kLine1Source, m_hQueue, &m_hLine1));
        ASSERT_NE(nullptr, m_stack.Framer(0));
        ASSERT_NE(nullptr, m_stack.Framer(1));
        m_pCable.reset(new ZorCard::FalcLine(m_stack.Framer(0), m_stack.Framer(1)));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvClose(m_hLine0));
        EXPECT_EQ(0, ZorDrvClose(m_hLine1));
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvClose(m_hQueue));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    // The frames pass on the cable between the card's two lines; then whatever the framers
    // raised has been served, by the card's interrupt or by the poll.
    void Advance(uint32_t nFrames)
    {
        ZorCard::TheCard().RunLocked([&] { m_pCable->Advance(nFrames); });
        ASSERT_EQ(0, ZorDrvPollEvents(m_hLine0));
        ASSERT_EQ(0, ZorDrvPollEvents(m_hLine1));
    }

    // The codes of the queued events from the line with that source id, oldest first; every
    // event is checked to come from one of the two framers.
    std::vector<int32_t> TakeEventsOf(int32_t nSource)
    {
        EventRecord record = {};
        ZOR_RESULT rc = 0;
        while ((rc = ZorDrvGetEventData(m_hQueue, &record)) == 0)
        {
            EXPECT_EQ(ZOR_DEVICE_LI_T1E1, record.m_nDeviceType) << "the board posted " << record.m_nEventCode;
            EXPECT_EQ(record.m_nEventSourceId == kLine0Source ? m_hLine0 : m_hLine1, record.m_hSource);
            m_events.push_back(record);
        }
        EXPECT_EQ(kEmptyQueue, rc);
        std::vector<int32_t> codes;
        std::vector<EventRecord> others;
        for (const EventRecord& event : m_events)
        {
            if (event.m_nEventSourceId == nSource)
            {
                codes.push_back(event.m_nEventCode);
            }
            else
            {
                others.push_back(event);
            }
        }
        m_events = others;
        return codes;
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hLine0 = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hLine1 = ZOR_HANDLE_NONE;
    std::unique_ptr<ZorCard::FalcLine> m_pCable; // the card's chips exist once it is inserted
    std::vector<EventRecord> m_events;
};

TEST_F(FramerLineEndToEndTest, AnAlarmOnLineZeroIsAnEventOfLineOne)
{
    FramerLine line0(m_hLine0);
    FramerLine line1(m_hLine1);
    ASSERT_EQ(0, line0.SetUpE1());
    ASSERT_EQ(0, line1.SetUpE1());
    E1ConfigRecord stored = {};
    EXPECT_EQ(0, line1.GetE1Configuration(&stored));
    const E1ConfigRecord sample = FramerLine::SampleE1();
    EXPECT_EQ(0, memcmp(&sample, &stored, sizeof(stored)));
    ASSERT_EQ(0, ZorDrvEnable(m_hLine0, 0, 0));
    ASSERT_EQ(0, ZorDrvEnable(m_hLine1, 0, 0));

    // The first second: both lines come up.
    Advance(kFramesPerSecond);
    const std::vector<int32_t> up = {ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, ZOR_T1E1_EVENT_LAYER1_ACTIVE,
                                     ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY};
    EXPECT_EQ(up, TakeEventsOf(kLine1Source));
    EXPECT_EQ(up, TakeEventsOf(kLine0Source));
    uint32_t nStatus = ZOR_T1E1_LAYER1_DOWN;
    EXPECT_EQ(0, line1.GetLayer1Status(&nStatus));
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, nStatus);

    // Line 0 sends AIS: line 1 loses its frames and sees the alarm at once; layer 1 goes down
    // with the second.
    ASSERT_EQ(0, line0.AlarmOn(ZOR_T1E1_ALARM_AIS));
    Advance(16);
    EXPECT_EQ((std::vector<int32_t>{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, ZOR_T1E1_EVENT_RX_TIMEOUT_400MS,
                                    ZOR_T1E1_EVENT_AIS}),
              TakeEventsOf(kLine1Source));
    EXPECT_EQ(std::vector<int32_t>{}, TakeEventsOf(kLine0Source));
    char szText[64] = {};
    EXPECT_EQ(0, ZorDrvEventCode2String(m_hLine1, ZOR_T1E1_EVENT_AIS, sizeof(szText), szText));
    EXPECT_STREQ("E1: Alarm Indication Signal (Blue Alarm)", szText);
    EXPECT_EQ(0, line1.GetLayer1Status(&nStatus));
    EXPECT_EQ(ZOR_T1E1_LAYER1_DOWN, nStatus);
    Advance(kFramesPerSecond - 16);
    EXPECT_EQ(std::vector<int32_t>{ZOR_T1E1_EVENT_LAYER1_DEACTIVE}, TakeEventsOf(kLine1Source));

    // Off again: line 1 finds its frames.
    ASSERT_EQ(0, line0.AlarmOff(ZOR_T1E1_ALARM_AIS));
    Advance(kFramesPerSecond);
    EXPECT_EQ((std::vector<int32_t>{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY,
                                    ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, ZOR_T1E1_EVENT_AIS_RECOVERY,
                                    ZOR_T1E1_EVENT_LAYER1_ACTIVE}),
              TakeEventsOf(kLine1Source));

    // An alarm the framer does not have is refused and changes nothing.
    const ZOR_RESULT rc = line0.AlarmOn(4);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(30, rc & 0xFF);
    Advance(16);
    EXPECT_EQ(std::vector<int32_t>{}, TakeEventsOf(kLine1Source));
}
} // namespace

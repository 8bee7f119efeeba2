// HDLC across the card through the library: the sender of the firmware on processor 0 sends on a
// time slot of line 0 (E1), the line is looped to line 1 on the simulated card, and the receiver
// of the firmware on processor 1 takes the same time slot of line 1. Frames of every size arrive
// whole with their FCS checked, a one-octet frame is refused by the firmware, repeated frames
// arrive until stopped, and SS7 signal units are sorted and counted by the receiver's filter.
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllHdlc.h>
#include "platform/card/falc/FalcFcs.h"
#include "tests/integration/DspLineLoopSession.h"

namespace
{
constexpr int32_t kSenderSource = 80;
constexpr int32_t kReceiverSource = 81;
constexpr uint32_t kSlot = 9;
// Time on the line of a frame of up to 2048 octets at 8 octets a millisecond, zero bits and all.
constexpr uint32_t kLongFrameMs = 500;
constexpr uint32_t kShortFrameMs = 60;
// Init words: flags between frames, one flag of time fill, FCS-16.
constexpr uint32_t kFillFlags = 1;
constexpr uint32_t kTimeFill = 1;
constexpr uint32_t kFcs16 = 0;
constexpr uint32_t kEventPerFrame = 1;
constexpr int32_t kEventFrame = 0;
constexpr int32_t kEventShortFrame = 2;
constexpr uint32_t kStatusFcsError = 0x04;
constexpr uint32_t kDropRepeatedFisu = 0x01;

std::vector<uint8_t> Octets(size_t cb, uint8_t nSeed)
{
    std::vector<uint8_t> octets(cb);
    for (size_t i = 0; i < cb; ++i)
    {
        // Runs of ones now and then, so that zero bits are inserted.
        octets[i] = i % 5 == 0 ? 0xFF : static_cast<uint8_t>(nSeed + i * 13);
    }
    return octets;
}

std::vector<uint8_t> WithFcs(std::vector<uint8_t> octets)
{
    uint16_t nFcs = ZorCard::FalcFcsInitial;
    for (uint8_t nOctet : octets)
    {
        nFcs = ZorCard::FalcFcsUpdate(nFcs, nOctet);
    }
    octets.push_back(ZorCard::FalcFcsOctet(nFcs, 0));
    octets.push_back(ZorCard::FalcFcsOctet(nFcs, 1));
    return octets;
}

struct Frame
{
    std::vector<uint8_t> octets;
    uint32_t nSequence;
    uint32_t nStatus;
};

class DspHdlcLineEndToEndTest : public DspLineLoopSession
{
protected:
    void SetUp() override
    {
        DspLineLoopSession::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_hSender = CreateOn(0, ZOR_DEVICE_HDLC_SENDER, kSenderSource);
        m_hReceiver = CreateOn(1, ZOR_DEVICE_HDLC_RECEIVER, kReceiverSource);
        Wire(m_hSender, m_hReceiver, kSlot);
        ASSERT_FALSE(HasFatalFailure());
        (void)TakeEvents();
    }

    // Both ends initialised with the device FCS as given and enabled.
    void Start(uint32_t bSenderFcs, uint32_t bReceiverFcs)
    {
        if (m_bStarted)
        {
            ASSERT_EQ(0, Running([&] { return ZorDrvDisable(m_hSender, 0, 0); }));
            ASSERT_EQ(0, Running([&] { return ZorDrvDisable(m_hReceiver, 0, 0); }));
        }
        m_bStarted = true;
        ASSERT_EQ(0, Running(
                         [&] {
                             return ZorHdlcSenderInit(m_hSender, kFillFlags, kTimeFill, kFcs16, 0, bSenderFcs,
                                                      0);
                         }));
        ASSERT_EQ(0, Running(
                         [&]
                         {
                             return ZorHdlcReceiverInit(m_hReceiver, kFillFlags, kTimeFill, kFcs16, 0,
                                                        bReceiverFcs, 0, kEventPerFrame);
                         }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(m_hReceiver, 0, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(m_hSender, 0, 0); }));
        Advance(kShortFrameMs);
        (void)TakeEvents();
        (void)ReadAll();
    }

    std::vector<int32_t> EventCodesOf(const std::vector<EventRecord>& records, int32_t nSource)
    {
        std::vector<int32_t> codes;
        for (const EventRecord& record : records)
        {
            if (record.m_nEventSourceId == nSource)
            {
                codes.push_back(record.m_nEventCode);
            }
        }
        return codes;
    }

    // Every frame the receiver holds, in order.
    std::vector<Frame> ReadAll()
    {
        std::vector<Frame> frames;
        for (;;)
        {
            Frame frame = {std::vector<uint8_t>(4096), 0, 0};
            uint32_t cbFrame = 0;
            uint8_t abTag[8] = {};
            const ZOR_RESULT rc = Running(
                [&]
                {
                    return ZorHdlcReadData(m_hReceiver, frame.octets.data(), 4096, &cbFrame, &frame.nSequence,
                                           &frame.nStatus, abTag);
                });
            if (rc != 0)
            {
                return frames;
            }
            frame.octets.resize(cbFrame);
            frames.push_back(frame);
        }
    }

    ZOR_RESULT Send(const std::vector<uint8_t>& frame, uint32_t nTag)
    {
        return Running(
            [&] {
                return ZorHdlcSendData(m_hSender, frame.data(), static_cast<uint32_t>(frame.size()), nTag, 0);
            });
    }

    ZOR_HANDLE m_hSender = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hReceiver = ZOR_HANDLE_NONE;
    bool m_bStarted = false;
};

// Frames of every size cross the line whole: with the device FCS the sender appends it and the
// receiver checks and removes it (a frame of 2046 octets is 2048 on the line and goes out in
// pieces of the firmware's ping-pong buffer); without it the application's octets carry it and
// the receiver hands it on, and a wrong one is reported.
TEST_F(DspHdlcLineEndToEndTest, FramesOfEverySizeCrossTheLine)
{
    struct Case
    {
        const char* pszName;
        uint32_t bDeviceFcs;
        std::vector<uint8_t> sent;
        std::vector<uint8_t> received;
        uint32_t nStatus;
    };
    std::vector<uint8_t> wrong = WithFcs(Octets(30, 7));
    wrong.back() ^= 0x40;
    const Case aCases[] = {
        {"1 octet", 1, Octets(1, 1), Octets(1, 1), 0},
        {"2 octets", 1, Octets(2, 2), Octets(2, 2), 0},
        {"64 octets", 1, Octets(64, 3), Octets(64, 3), 0},
        {"272 octets, two pieces", 1, Octets(272, 4), Octets(272, 4), 0},
        {"2046 octets and the FCS", 1, Octets(2046, 5), Octets(2046, 5), 0},
        {"the application's FCS", 0, WithFcs(Octets(62, 6)), WithFcs(Octets(62, 6)), 0},
        {"a wrong FCS", 0, wrong, wrong, kStatusFcsError},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        Start(c.bDeviceFcs, c.bDeviceFcs);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, Send(c.sent, 0x100));
        ASSERT_EQ(0, Send(Octets(3, 9), 0x101));
        Advance(kLongFrameMs);
        const std::vector<Frame> frames = ReadAll();
        ASSERT_EQ(2u, frames.size());
        EXPECT_EQ(c.received, frames[0].octets);
        EXPECT_EQ(c.nStatus, frames[0].nStatus);
        EXPECT_EQ(frames[0].nSequence + 1, frames[1].nSequence);
        EXPECT_EQ(Octets(3, 9), frames[1].octets) << "the frame behind it";
        const std::vector<EventRecord> events = TakeEvents();
        EXPECT_EQ((std::vector<int32_t>{kEventFrame, kEventFrame}), EventCodesOf(events, kReceiverSource));
        EXPECT_TRUE(EventCodesOf(events, kSenderSource).empty());
    }
}

// A frame of one octet without the device FCS is refused by the firmware (event 2 with the
// request's tag); the frame behind it goes out.
TEST_F(DspHdlcLineEndToEndTest, AOneOctetFrameWithoutDeviceFcsIsReported)
{
    Start(0, 0);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Send({0x42}, 0x200));
    const std::vector<uint8_t> next = WithFcs(Octets(10, 1));
    ASSERT_EQ(0, Send(next, 0x201));
    Advance(kShortFrameMs);
    const std::vector<EventRecord> events = TakeEvents();
    std::vector<EventRecord> fromSender;
    for (const EventRecord& record : events)
    {
        if (record.m_nEventSourceId == kSenderSource)
        {
            fromSender.push_back(record);
        }
    }
    ASSERT_EQ(1u, fromSender.size());
    EXPECT_EQ(kEventShortFrame, fromSender[0].m_nEventCode);
    EXPECT_EQ(0x200, fromSender[0].m_nParam1);
    const std::vector<Frame> frames = ReadAll();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(next, frames[0].octets);
    EXPECT_EQ(0u, frames[0].nStatus);
}

// A repeated frame arrives again and again until it is stopped; the frame queued behind it
// follows once the firmware has stopped the repeat.
TEST_F(DspHdlcLineEndToEndTest, ARepeatedFrameArrivesUntilStopped)
{
    Start(1, 1);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<uint8_t> repeat = Octets(8, 0x30);
    ASSERT_EQ(0, Running([&] { return ZorHdlcStartRepeatData(m_hSender, repeat.data(), 8, 0x300, 0); }));
    const std::vector<uint8_t> next = Octets(20, 0x50);
    ASSERT_EQ(0, Send(next, 0x301));
    Advance(kShortFrameMs);
    ASSERT_EQ(0, Running([&] { return ZorHdlcStopRepeatData(m_hSender); }));
    Advance(kShortFrameMs);
    const std::vector<Frame> frames = ReadAll();
    ASSERT_LE(5u, frames.size()) << "a 12-octet frame takes under 2 ms on the line";
    for (size_t i = 0; i + 1 < frames.size(); ++i)
    {
        EXPECT_EQ(repeat, frames[i].octets) << i;
        EXPECT_EQ(0u, frames[i].nStatus) << i;
    }
    EXPECT_EQ(next, frames.back().octets);
    Advance(kShortFrameMs);
    EXPECT_TRUE(ReadAll().empty()) << "the repeat has stopped";
}

// Signal units on one slot, received on another line's slot with the filter that drops repeated
// FISUs: FISUs and an LSSU as frames with their FCS, MSUs built by the firmware from their
// header and data (with and without the pad octet). The receiver keeps the first of two equal
// FISUs, counts every unit and reports the last kept FISU.
TEST_F(DspHdlcLineEndToEndTest, SignalUnitsAreSortedAndCountedByTheFilter)
{
    Start(0, 1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(0, Running([&] { return ZorHdlcSS7SetFilter(m_hReceiver, kDropRepeatedFisu); }));
    const std::vector<uint8_t> fisuA = {0x81, 0x82, 0x00};
    const std::vector<uint8_t> fisuB = {0x83, 0x84, 0x00};
    const std::vector<uint8_t> lssu = {0x83, 0x85, 0x01, 0x02};
    const uint8_t abMsuHeader4[3] = {0x86, 0x87, 0x04};
    const uint8_t abMsuHeader5[3] = {0x88, 0x89, 0x05};
    const std::vector<uint8_t> msu4 = {0x03, 0x11, 0x22, 0x33};
    const std::vector<uint8_t> msu5 = {0x03, 0x44, 0x55, 0x66, 0x77};
    ASSERT_EQ(0, Send(WithFcs(fisuA), 1));
    ASSERT_EQ(0, Send(WithFcs(fisuA), 2));
    ASSERT_EQ(0, Send(WithFcs(fisuB), 3));
    ASSERT_EQ(0, Send(WithFcs(lssu), 4));
    ASSERT_EQ(0, Running([&] { return ZorHdlcSS7SendData(m_hSender, msu4.data(), 4, abMsuHeader4, 5, 0); }));
    ASSERT_EQ(0, Running([&] { return ZorHdlcSS7SendData(m_hSender, msu5.data(), 5, abMsuHeader5, 6, 0); }));
    Advance(kShortFrameMs);
    const std::vector<Frame> frames = ReadAll();
    std::vector<uint8_t> unit4(abMsuHeader4, abMsuHeader4 + 3);
    unit4.insert(unit4.end(), msu4.begin(), msu4.end());
    std::vector<uint8_t> unit5(abMsuHeader5, abMsuHeader5 + 3);
    unit5.insert(unit5.end(), msu5.begin(), msu5.end());
    const std::vector<std::vector<uint8_t>> expected = {fisuA, fisuB, lssu, unit4, unit5};
    ASSERT_EQ(expected.size(), frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(expected[i], frames[i].octets) << i;
        EXPECT_EQ(0u, frames[i].nStatus) << i << ": the FCS checks";
    }
    uint32_t coFisu = 0;
    uint32_t coLssu = 0;
    uint32_t coMsu = 0;
    uint8_t abStatus[4] = {};
    ASSERT_EQ(
        0,
        Running([&] { return ZorHdlcSS7GetReceiveStatus(m_hReceiver, &coFisu, &coLssu, &coMsu, abStatus); }));
    EXPECT_EQ(3u, coFisu);
    EXPECT_EQ(1u, coLssu);
    EXPECT_EQ(2u, coMsu);
    EXPECT_EQ((std::vector<uint8_t>{0x83, 0x84, 0x00}), std::vector<uint8_t>(abStatus, abStatus + 3));
}

} // namespace

// The user-application channel through the library on the standard card: the firmware on
// processor 0 runs the test program as function 0x00. A synchronous command returns the
// program's reply within the caller's capacity; queued commands answer at once and the program's
// notifications, caused by them, come back as events 0 with the command's task reference and are
// read with their codes and data.
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllDsp.h>
#include <ZorResult.h>
#include "platform/card/dsp/DspUserProgramFunction.h"
#include "tests/integration/DspLineLoopSession.h"

namespace
{
using Program = ZorCard::DspUserProgramFunction;
constexpr int32_t kChannelSource = 80;
constexpr uint32_t kWaitMs = 2000;
constexpr int32_t kEventNotifyData = 0;
constexpr int32_t kEventLost = 1;
constexpr ZOR_RESULT kEmpty = 1;
constexpr uint32_t kReplyTooLarge = 9; // the reason of a reply cut to the capacity

class DspUserChannelEndToEndTest : public DspLineLoopSession
{
protected:
    void SetUp() override
    {
        DspLineLoopSession::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_hChannel = CreateOn(0, ZOR_DEVICE_USER_APPLICATION, kChannelSource);
        ASSERT_NE(ZOR_HANDLE_NONE, m_hChannel);
        Advance(50);
        (void)TakeEvents();
    }

    static std::vector<uint8_t> BytesOf(const std::vector<uint16_t>& words)
    {
        std::vector<uint8_t> bytes;
        for (uint16_t nWord : words)
        {
            bytes.push_back(static_cast<uint8_t>(nWord & 0xFF));
            bytes.push_back(static_cast<uint8_t>(nWord >> 8));
        }
        return bytes;
    }

    ZOR_HANDLE m_hChannel = ZOR_HANDLE_NONE;
};

// The program echoes the data; the reply comes back within the capacity with its full size.
TEST_F(DspUserChannelEndToEndTest, SynchronousCommandsReturnTheProgramsReply)
{
    const std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    struct Case
    {
        uint32_t cbCapacity;
        uint32_t nReason;
        size_t cbDelivered;
    };
    // An odd byte count comes back as whole words: the last byte alone in its word.
    const Case cases[] = {{64, 0, 12}, {12, 0, 12}, {5, kReplyTooLarge, 5}};
    for (const Case& c : cases)
    {
        std::vector<uint8_t> reply(64, 0xEE);
        uint32_t cbReply = 0;
        const ZOR_RESULT rc = Running(
            [&]
            {
                return ZorDspIoControl(m_hChannel, Program::kEcho, data.data(),
                                       static_cast<uint32_t>(data.size()), reply.data(), c.cbCapacity,
                                       &cbReply, 0, kWaitMs);
            });
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc)) << c.cbCapacity;
        EXPECT_EQ(12u, cbReply);
        std::vector<uint8_t> expected = data;
        expected.push_back(0);
        expected.resize(c.cbDelivered);
        expected.resize(64, 0xEE);
        EXPECT_EQ(expected, reply) << c.cbCapacity;
    }
}

// Queued commands with the application's task reference: each answers at once; the notifications
// they make the program send arrive as events 0 with that reference and a running sequence
// number, and each is read with its code, size and data.
TEST_F(DspUserChannelEndToEndTest, QueuedCommandsAndTheProgramsNotifications)
{
    struct Burst
    {
        uint32_t nTaskRef;
        std::vector<uint16_t> words; // code, count, data
    };
    const Burst bursts[] = {{7, {0x0101, 2, 0xA1A2}}, {8, {0x0102, 1, 0xB1B2, 0xB3B4}}};
    for (const Burst& burst : bursts)
    {
        const std::vector<uint8_t> bytes = BytesOf(burst.words);
        uint32_t cbReply = 0xFFFF;
        EXPECT_EQ(0, ZorDspIoControl(m_hChannel, Program::kNotify, bytes.data(),
                                     static_cast<uint32_t>(bytes.size()), nullptr, 0, &cbReply,
                                     burst.nTaskRef, kWaitMs));
        EXPECT_EQ(0u, cbReply);
    }
    Advance(100);
    const std::vector<EventRecord> events = TakeEventsOf(kChannelSource);
    ASSERT_EQ(3u, events.size());
    const int32_t anTaskRefs[] = {7, 7, 8};
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(kEventNotifyData, events[i].m_nEventCode);
        EXPECT_EQ(anTaskRefs[i], events[i].m_nParam1);
        EXPECT_EQ(static_cast<int32_t>(i + 1), events[i].m_nParam2);
        EXPECT_EQ(ZOR_DEVICE_USER_APPLICATION, events[i].m_nDeviceType);
    }
    struct Expected
    {
        uint32_t nCode;
        std::vector<uint8_t> data;
    };
    const Expected expected[] = {
        {0x0101, {0xA2, 0xA1}}, {0x0101, {0xA2, 0xA1}}, {0x0102, {0xB2, 0xB1, 0xB4, 0xB3}}};
    for (const Expected& e : expected)
    {
        std::vector<uint8_t> buffer(16, 0xEE);
        uint32_t cbNotify = 0;
        uint32_t nCode = 0;
        EXPECT_EQ(0, ZorDspReadData(m_hChannel, 0,
                                    static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer.data())),
                                    static_cast<uint32_t>(buffer.size()), &cbNotify, &nCode));
        EXPECT_EQ(e.nCode, nCode);
        EXPECT_EQ(e.data.size(), cbNotify);
        std::vector<uint8_t> full = e.data;
        full.resize(16, 0xEE);
        EXPECT_EQ(full, buffer);
    }
    std::vector<uint8_t> buffer(16, 0xEE);
    uint32_t cbNotify = 1;
    uint32_t nCode = 1;
    EXPECT_EQ(kEmpty,
              ZorDspReadData(m_hChannel, 0, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer.data())),
                             16, &cbNotify, &nCode));
    EXPECT_EQ(0u, cbNotify);
    EXPECT_EQ(0u, nCode);
    for (const EventRecord& record : TakeEventsOf(kChannelSource))
    {
        EXPECT_NE(kEventLost, record.m_nEventCode);
    }
}
} // namespace

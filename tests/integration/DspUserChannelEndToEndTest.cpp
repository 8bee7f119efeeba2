// The user-application channel through the library on the standard card: the firmware on
// processor 0 runs the test program as function 0x00. A synchronous command returns the
// program's reply within the caller's capacity; queued commands answer at once and the program's
// notifications, caused by them, come back as events 0 with the command's task reference and are
// read with their codes and data.
#include <functional>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllDsp.h>
#include <ZorResult.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspUserProgramFunction.h"
#include "tests/integration/DspCardRunner.h"
#include "tests/integration/StdCardSession.h"

namespace
{
using Program = ZorCard::DspUserProgramFunction;
constexpr int32_t kChannelSource = 80;
constexpr uint32_t kSelector = 0;
constexpr uint32_t kStepMs = 5;
constexpr uint32_t kWaitMs = 2000;
constexpr int32_t kEventNotifyData = 0;
constexpr int32_t kEventLost = 1;
constexpr ZOR_RESULT kEmpty = 1;
constexpr uint32_t kReplyTooLarge = 9; // the reason of a reply cut to the capacity
// Long enough that no wait of the driver runs out in real time before the card answers it.
constexpr DWORD kWaitGraceMs = 600000;

class DspUserChannelEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEventQueue(1024, -1, &m_hQueue));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, 0, m_hQueue,
                                              &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_DSP, 0, 0, m_hQueue, &m_hDsp));
        m_runner.Watch(ZorMachine::Dsp(0), ZorMachine::DspProgram(0));
        WinceTest::UseVirtualTime(true);
        WinceTest::SetWaitGrace(kWaitGraceMs);
        ASSERT_EQ(0, Running([&] { return ZorDspRunSpm(m_hDsp, kSelector); }));
        ASSERT_EQ(0, Running(
                         [&]
                         {
                             return ZorDrvCreateLogicalDevice(m_hDsp, ZOR_DEVICE_USER_APPLICATION, m_hQueue,
                                                              kChannelSource, &m_hChannel);
                         }));
        Advance(50);
        (void)TakeEvents();
    }

    void TearDown() override
    {
        if (m_hChannel != ZOR_HANDLE_NONE)
        {
            EXPECT_EQ(0, Running([&] { return ZorDrvClose(m_hChannel); }));
        }
        WinceTest::SetWaitGrace(0);
        WinceTest::UseVirtualTime(false);
        EXPECT_EQ(0, ZorDrvClose(m_hDsp));
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvClose(m_hQueue));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    ZOR_RESULT Running(const std::function<ZOR_RESULT()>& fnCall) { return m_runner.Run(fnCall); }
    void Advance(uint32_t nMilliseconds)
    {
        for (uint32_t i = 0; i < nMilliseconds; i += kStepMs)
        {
            ASSERT_TRUE(StdCardStack::AdvanceAndSettle(kStepMs));
        }
    }
    std::vector<EventRecord> TakeEvents()
    {
        std::vector<EventRecord> records;
        EventRecord record = {};
        while (ZorDrvGetEventData(m_hQueue, &record) == 0)
        {
            if (record.m_nEventSourceId == kChannelSource)
            {
                records.push_back(record);
            }
        }
        return records;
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

    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hDsp = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hChannel = ZOR_HANDLE_NONE;
    DspCardRunner m_runner;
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
    const std::vector<EventRecord> events = TakeEvents();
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
    for (const EventRecord& record : TakeEvents())
    {
        EXPECT_NE(kEventLost, record.m_nEventCode);
    }
}
} // namespace

// Posting events: the record's fields and time stamp, the local ring of a device opened without
// a queue, and attaching queues.
#include <gtest/gtest.h>

#include <wince_test.h>

#include "Osa/OsaTime.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdEventRingBufferRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
constexpr DWORD OWNER = 66;

class DeviceEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Switched on before OsaInitClock, so the clock is initialized with virtual time in force;
        // TearDown switches it off again for the tests that follow.
        WinceTest::UseVirtualTime(true);
        OsaInitClock(OSA_CLOCK_MODE_LOCAL_TIME);
        // No registry is installed in this fixture, so the handle is set by hand; the records must
        // carry it.
        m_device.SetHandle(0x20010005u);
        ASSERT_EQ(ZOR_S_OK, m_queue.SetSize(32));
    }
    void TearDown() override { WinceTest::UseVirtualTime(false); }

    // Takes every record of the queue.
    std::vector<EventRecord> Drain()
    {
        // Stops at the first result other than ZOR_S_OK, so a failing Get ends the list just as an
        // empty queue does.
        std::vector<EventRecord> records;
        EventRecord record = {};
        while (m_queue.Get(&record) == ZOR_S_OK)
        {
            records.push_back(record);
        }
        return records;
    }

    VdEventQueue m_queue; // outlives the device that posts into it
    TestDevice m_device{"tone", ZOR_DEVICE_TONE_DTMF_DETECTOR, 0};
};

TEST_F(DeviceEvents, ARecordCarriesItsSourceCodeParametersAndStamp)
{
    ASSERT_EQ(ZOR_S_OK, m_device.Open(OWNER, 42, &m_queue));
    long long nBefore = 0;
    long long nAfter = 0;
    // The stamp is taken inside PostEvent, so it can only be bounded by a reading on either side.
    OsaQuerySystemTime(&nBefore);
    // The code is the middle argument: -7 and 99 become the first and second parameter of the
    // record.
    ASSERT_EQ(ZOR_S_OK, m_device.PostEvent(-7, 12, 99));
    OsaQuerySystemTime(&nAfter);
    ASSERT_EQ(ZOR_S_OK, m_device.PostEventAt(0x0123456789ABCDEFull, 1, 2, 3));

    std::vector<EventRecord> records = Drain();
    ASSERT_EQ(2u, records.size());
    const EventRecord& posted = records[0];
    EXPECT_GE(posted.m_nTimeStamp, static_cast<uint64_t>(nBefore));
    EXPECT_LE(posted.m_nTimeStamp, static_cast<uint64_t>(nAfter));
    EXPECT_EQ(ZOR_DEVICE_TONE_DTMF_DETECTOR, posted.m_nDeviceType);
    EXPECT_EQ(42, posted.m_nEventSourceId);
    EXPECT_EQ(0x20010005u, posted.m_hSource);
    EXPECT_EQ(12, posted.m_nEventCode);
    EXPECT_EQ(-7, posted.m_nParam1);
    EXPECT_EQ(99, posted.m_nParam2);

    // The layout the application reads: stamp in bytes 0-7, handle in bytes 16-19.
    const BYTE* pbBytes = reinterpret_cast<const BYTE*>(&records[1]);
    // Little-endian order puts the lowest byte first: 0x0123456789ABCDEF starts with 0xEF and ends
    // with 0x01, and handle 0x20010005 runs from 0x05 to 0x20.
    EXPECT_EQ(0xEF, pbBytes[0]);
    EXPECT_EQ(0x01, pbBytes[7]);
    EXPECT_EQ(0x05, pbBytes[16]);
    EXPECT_EQ(0x20, pbBytes[19]);
    EXPECT_EQ(2, records[1].m_nEventCode);
    ASSERT_EQ(ZOR_S_OK, m_device.Close());
}

TEST_F(DeviceEvents, ADeviceWithoutQueueKeepsItsFirstTenEvents)
{
    EXPECT_EQ(0xBA809D16u, m_device.PostEvent(0, 1, 0)); // not open: no ring
    ASSERT_EQ(ZOR_S_OK, m_device.Open(OWNER, 1));
    // Codes 0 to 9 fill the ring; the eleventh event is refused with a code other than that of a
    // device that is not open.
    for (int32_t nCode = 0; nCode < 10; ++nCode)
    {
        EXPECT_EQ(ZOR_S_OK, m_device.PostEvent(0, nCode, 0));
    }
    EXPECT_EQ(0xBA80A70Du, m_device.PostEvent(0, 10, 0));

    // A queue attached later discards them.
    ASSERT_EQ(ZOR_S_OK, m_device.AttachEventQueue(&m_queue));
    EXPECT_TRUE(Drain().empty());
    ASSERT_EQ(ZOR_S_OK, m_device.PostEvent(0, 11, 0));
    ASSERT_EQ(1u, Drain().size());

    // Detaching gives the device its own ring back.
    ASSERT_EQ(ZOR_S_OK, m_device.AttachEventQueue(nullptr));
    EXPECT_EQ(0u, m_queue.GetUserCount());
    // Success here with an empty queue below means that the event went into the ring.
    EXPECT_EQ(ZOR_S_OK, m_device.PostEvent(0, 12, 0));
    EXPECT_TRUE(Drain().empty());
    ASSERT_EQ(ZOR_S_OK, m_device.Close());
    EXPECT_EQ(0xBA809D16u, m_device.PostEvent(0, 13, 0));
}

TEST_F(DeviceEvents, TheEventsOfAnOpenReachTheQueueItNames)
{
    // Event 77 is posted from OnOpen, so Open has to put the queue and the source id in place
    // before it calls OnOpen.
    m_device.m_bPostOnOpen = true;
    ASSERT_EQ(ZOR_S_OK, m_device.Open(OWNER, 5, &m_queue));
    ASSERT_EQ(ZOR_S_OK, m_device.PostEvent(0, 78, 0));
    std::vector<EventRecord> records = Drain();
    ASSERT_EQ(2u, records.size());
    EXPECT_EQ(77, records[0].m_nEventCode);
    EXPECT_EQ(5, records[0].m_nEventSourceId);
    EXPECT_EQ(78, records[1].m_nEventCode);
    ASSERT_EQ(ZOR_S_OK, m_device.Close());
}

TEST_F(DeviceEvents, AttachingAnotherQueueMovesTheUserCount)
{
    VdEventQueue other;
    ASSERT_EQ(ZOR_S_OK, other.SetSize(4));
    ASSERT_EQ(ZOR_S_OK, m_device.Open(OWNER, 5, &m_queue));
    // Must neither count the device twice nor drop it.
    ASSERT_EQ(ZOR_S_OK, m_device.AttachEventQueue(&m_queue)); // the same queue again
    EXPECT_EQ(1u, m_queue.GetUserCount());
    ASSERT_EQ(ZOR_S_OK, m_device.AttachEventQueue(&other));
    EXPECT_EQ(0u, m_queue.GetUserCount());
    EXPECT_EQ(1u, other.GetUserCount());
    // The local queue is destroyed before the fixture's device, so the device has to let go of it
    // here.
    ASSERT_EQ(ZOR_S_OK, m_device.Close());
    EXPECT_EQ(0u, other.GetUserCount());
}
} // namespace

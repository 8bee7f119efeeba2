// The ring of event records: keeps its first records when full, counts the lost ones, and reads
// its counters the way the queue attributes need.
#include <gtest/gtest.h>

#include "Sys/Core/VdContainerAlloc.h"
#include "Sys/Core/VdEventRingBuffer.h"
#include "Sys/Core/VdEventRingBufferRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
// Checks the ring alone, without a device or a user event around it. Resize gives it storage, Put
// and Get move records through it oldest first, and ReadLostCount and ReadHighWaterCount change
// their counter when they read it. Storage has to exist before the first Put; a size of 0 or a
// failed Resize leaves the ring without any. Running event codes show which records survived and
// in what order.
TEST(EventRingBuffer, AFullRingKeepsTheOlderRecordsAndCountsTheLostOnes)
{
    VdEventRingBuffer ring;
    ASSERT_EQ(ZOR_S_OK, ring.Resize(3));
    // Three records of 32 bytes each.
    EXPECT_EQ(96u, ring.GetCapacityBytes());
    const ZorRc expected[] = {ZOR_S_OK, ZOR_S_OK, ZOR_S_OK, 0xBA80A70Du, 0xBA80A70Du};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(expected[i], ring.Put(EventWithCode(i + 1))) << i;
    }
    EXPECT_EQ(2u, ring.ReadLostCount());
    EXPECT_EQ(0u, ring.ReadLostCount());

    EventRecord record = {};
    for (int32_t nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, ring.Get(&record));
        EXPECT_EQ(nCode, record.m_nEventCode);
    }
    EXPECT_EQ(ZOR_S_FALSE, ring.Get(&record));
}

TEST(EventRingBuffer, RecordsWrapAroundInOrder)
{
    VdEventRingBuffer ring;
    ASSERT_EQ(ZOR_S_OK, ring.Resize(3));
    EventRecord record = {};
    // Eight records through three places pass the end of the storage twice, though no more than
    // one is waiting at a time.
    for (int32_t nCode = 1; nCode <= 8; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, ring.Put(EventWithCode(nCode)));
        ASSERT_EQ(ZOR_S_OK, ring.Get(&record));
        EXPECT_EQ(nCode, record.m_nEventCode);
    }
    EXPECT_EQ(0u, ring.GetCount());
}

TEST(EventRingBuffer, HighWaterReadingFallsBackToThePresentCount)
{
    VdEventRingBuffer ring;
    ASSERT_EQ(ZOR_S_OK, ring.Resize(4));
    EventRecord record = {};
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, ring.Put(EventWithCode(i)));
    }
    ASSERT_EQ(ZOR_S_OK, ring.Get(&record));
    ASSERT_EQ(ZOR_S_OK, ring.Get(&record));
    // Three was the peak; after two gets the read lowers the mark to the one record left.
    EXPECT_EQ(3u, ring.ReadHighWaterCount());
    EXPECT_EQ(1u, ring.ReadHighWaterCount());
}

TEST(EventRingBuffer, NoStorageAnswersNotInitialised)
{
    VdEventRingBuffer ring;
    EventRecord record = {};
    EXPECT_EQ(0xBA809D16u, ring.Put(record));
    ASSERT_EQ(ZOR_S_OK, ring.Resize(2));
    ASSERT_EQ(ZOR_S_OK, ring.Put(record));
    ASSERT_EQ(ZOR_S_OK, ring.Resize(0));
    // A ring without storage answers Get with a code of its own, different from that of Put.
    EXPECT_EQ(0xBA80C816u, ring.Get(&record));
    EXPECT_EQ(0u, ring.GetCapacity());
}

TEST(EventRingBuffer, AFailedResizeLeavesNoStorage)
{
    VdEventRingBuffer ring;
    ASSERT_EQ(ZOR_S_OK, ring.Resize(2));
    // The hook refuses allocations. It is put back before the checks, so the last refusal below
    // comes from the size itself.
    VdContainerAlloc::AllocHook pfnOld = VdContainerAlloc::SetHook([](size_t) { return false; });
    EXPECT_EQ(0xBA807B07u, ring.Resize(8));
    VdContainerAlloc::SetHook(pfnOld);
    // The two old places are gone as well: a failed Resize does not keep them.
    EXPECT_EQ(0u, ring.GetCapacity());
    EventRecord record = {};
    EXPECT_EQ(0xBA809D16u, ring.Put(record));
    EXPECT_EQ(0xBA80C816u, ring.Get(&record));
    // A capacity whose bytes do not fit the address space is refused the same way.
    EXPECT_EQ(0xBA807B07u, ring.Resize(0xFFFFFFFFu));
}
} // namespace

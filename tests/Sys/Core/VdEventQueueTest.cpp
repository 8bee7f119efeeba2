// The event queue device: its ring, its user event, its attributes, its users and its close.
#include <gtest/gtest.h>

#include <windows.h>

#include <string.h>

#include <ZorAttributes.h>
#include "Osa/OsaUserEvent.h"
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdEventQueue.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
// Posts numbered records to a VdEventQueue and checks what comes out, what is signalled and what
// the attributes report. Tests that post to a queue on the stack give it a size first; the last
// test creates its queue under a root device, because a closed queue deletes itself. Records are
// told apart by their event code, which shows order and loss. Values are read through the helper
// Attribute, and since reading the lost count or the highest usage changes it, the order of those
// reads is part of the test.
constexpr DWORD OWNER = 66;

// The library's side of user event 7: created by name; the queue opens it by number.
class UserEvent7
{
public:
    // Auto-reset and not signalled at the start: a successful wait takes the signal away again, so
    // posts can be counted one by one.
    UserEvent7() : m_hLibraryEvent(CreateEventW(nullptr, FALSE, FALSE, u"7UserEvent")) {}
    ~UserEvent7() { CloseHandle(m_hLibraryEvent); }
    // A timeout of 0 asks without waiting. The event holds one signal at most, so two posts
    // between two calls would count as one.
    bool TakeSignal() { return WaitForSingleObject(m_hLibraryEvent, 0) == WAIT_OBJECT_0; }
    HANDLE m_hLibraryEvent;
};

DWORD Attribute(VdEventQueue& queue, DWORD nId)
{
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, queue.GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned));
    EXPECT_EQ(4u, cbReturned);
    return nValue;
}

TEST(EventQueue, SignalsItsUserEventOnEveryPostAndCountsWhatAFullRingLoses)
{
    UserEvent7 libraryEvent;
    HANDLE hDriverEvent = nullptr;
    ASSERT_EQ(0, OsaCreateUserEvent(7, &hDriverEvent));
    VdEventQueue queue;
    ASSERT_EQ(ZOR_S_OK, queue.SetSize(4));
    queue.SetUserEvent(hDriverEvent, 7);

    int nSignals = 0;
    for (int32_t nCode = 1; nCode <= 6; ++nCode)
    {
        // With a size of 4, codes 1 to 4 are stored; 5 and 6 find the ring full and are lost.
        EXPECT_EQ(nCode <= 4 ? ZOR_S_OK : 0xBA80A70Du, queue.Put(EventWithCode(nCode)));
        // Taken inside the loop, before the next post can merge with this one. Lost records signal
        // as well, hence 6 signals for 4 stored records.
        nSignals += libraryEvent.TakeSignal() ? 1 : 0;
    }
    EXPECT_EQ(6, nSignals);
    EXPECT_EQ(7u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_USER_EVENT));
    EXPECT_EQ(4u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_SIZE));
    EXPECT_EQ(4u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_CURRENT_USAGE));
    // Reading the lost count clears it, so the second read gives 0.
    EXPECT_EQ(2u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS));
    EXPECT_EQ(0u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS));
    // This read sets the mark back to the present usage, which is still 4.
    EXPECT_EQ(4u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_MAX_USAGE));

    EventRecord record = {};
    for (int32_t nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, queue.Get(&record));
        EXPECT_EQ(nCode, record.m_nEventCode);
    }
    // Three gets have left one record. The first read still gives the old mark of 4 and lowers it
    // to 1, which the second read returns.
    EXPECT_EQ(4u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_MAX_USAGE));
    EXPECT_EQ(1u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_MAX_USAGE));
    ASSERT_EQ(ZOR_S_OK, queue.Get(&record));
    EXPECT_EQ(ZOR_S_FALSE, queue.Get(&record));
}

// A batch is a row of gets: it stops at its limit or where the ring runs empty, and writes the
// records one after the other in the order they came.
TEST(EventQueue, ABatchTakesTheOldestRecordsLikeARowOfGets)
{
    VdEventQueue queue;
    ASSERT_EQ(ZOR_S_OK, queue.SetSize(8));
    for (int32_t nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, queue.Put(EventWithCode(nCode)));
    }

    BYTE aArray[1 + 4 * ZOR_EVENT_RECORD_CB] = {};
    // Records are written from one byte past the start of the array, so the queue may not count on
    // an aligned target.
    BYTE* pUnaligned = aArray + 1;
    DWORD nTaken = 99;
    EXPECT_EQ(ZOR_S_OK, queue.GetRecords(pUnaligned, 2, &nTaken));
    EXPECT_EQ(2u, nTaken);

    ASSERT_EQ(ZOR_S_OK, queue.Put(EventWithCode(4)));
    // Codes 3 and 4 are waiting, fewer than the 4 asked for. The answer is ZOR_S_FALSE although
    // two records were written, so a caller has to go by nTaken.
    EXPECT_EQ(ZOR_S_FALSE, queue.GetRecords(pUnaligned + 2 * ZOR_EVENT_RECORD_CB, 4, &nTaken));
    EXPECT_EQ(2u, nTaken);
    for (int32_t nCode = 1; nCode <= 4; ++nCode)
    {
        EventRecord record;
        // Copied out because an EventRecord must not be read through a pointer that may be
        // unaligned.
        memcpy(&record, pUnaligned + (nCode - 1) * ZOR_EVENT_RECORD_CB, sizeof(record));
        EXPECT_EQ(nCode, record.m_nEventCode);
    }
    EXPECT_EQ(ZOR_S_FALSE, queue.GetRecords(pUnaligned, 4, &nTaken));
    EXPECT_EQ(0u, nTaken);
    EXPECT_EQ(0u, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_CURRENT_USAGE));
}

TEST(EventQueue, ResetEmptiesTheQueue)
{
    VdEventQueue queue;
    ASSERT_EQ(ZOR_S_OK, queue.SetSize(2));
    ASSERT_EQ(ZOR_S_OK, queue.Put(EventWithCode(1)));
    EXPECT_EQ(ZOR_S_OK, queue.Reset());
    EventRecord record = {};
    EXPECT_EQ(ZOR_S_FALSE, queue.Get(&record));
    EXPECT_EQ(ZOR_S_OK, queue.DbgDump(0));
}

TEST(EventQueue, AttributesOfAQueueWithoutUserEvent)
{
    VdEventQueue queue;
    // Without a user event the number reads as -1 in a DWORD.
    EXPECT_EQ(0xFFFFFFFFu, Attribute(queue, ZOR_ATTR_EVENT_QUEUE_USER_EVENT));
    EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_EVENT_QUEUE), Attribute(queue, 2));

    DWORD nType = 0, nSize = 0, bReadOnly = 0;
    EXPECT_EQ(ZOR_S_OK,
              queue.GetAttributeType(ZOR_ATTR_EVENT_QUEUE_LOST_ELEMENTS, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_UINT32, nType);
    EXPECT_EQ(4u, nSize);
    EXPECT_EQ(1u, bReadOnly);
    // For an unknown attribute the outputs are set too, to binary and size 0, so the values of the
    // call before do not linger.
    EXPECT_EQ(0x84809D10u, queue.GetAttributeType(13, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(ZOR_ATTR_TYPE_BINARY, nType);
    EXPECT_EQ(0u, nSize);

    DWORD nValue = 0;
    DWORD cbReturned = 9;
    BYTE abSmall[3];
    // Three bytes cannot hold the four-byte value, and cbReturned drops from 9 to 0.
    EXPECT_EQ(0x8480B509u, queue.GetAttributeValue(ZOR_ATTR_EVENT_QUEUE_SIZE, abSmall, 3, &cbReturned));
    EXPECT_EQ(0u, cbReturned);
    EXPECT_EQ(0x8480CE10u, queue.GetAttributeValue(13, &nValue, 4, &cbReturned));
    // Attribute 1 of a queue: it has no board.
    EXPECT_EQ(0x84066310u, queue.GetAttributeValue(1, &nValue, 4, &cbReturned));
}

TEST(EventQueue, CannotCloseWhileADeviceUsesItAndDeletesItselfWhenClosed)
{
    FakeDeviceRegistry registry;
    TestDevice root("root", ZOR_DEVICE_DRIVER, 0);
    // Made on the heap by Create, since a successful close deletes the queue.
    VdEventQueue* pQueue = static_cast<VdEventQueue*>(VdEventQueue::Create(&root, 0));
    ASSERT_NE(nullptr, pQueue);
    pQueue->SetInstance(0);
    ASSERT_TRUE(root.RegisterChild(pQueue));
    ASSERT_EQ(ZOR_S_OK, pQueue->Initialize());
    ASSERT_EQ(ZOR_S_OK, pQueue->Open(OWNER, -1));
    ASSERT_EQ(ZOR_S_OK, pQueue->SetSize(8));
    // Noted now, because pQueue must not be used once the queue has closed; the last checks go
    // through this handle and the root.
    DWORD hQueue = pQueue->GetHandle();

    TestDevice device("dev", 5, 0);
    // Opening a device with the queue makes it a user of the queue. While the count is 1 a close
    // is refused and the queue stays registered.
    ASSERT_EQ(ZOR_S_OK, device.Open(OWNER, 3, pQueue));
    EXPECT_EQ(1u, pQueue->GetUserCount());
    EXPECT_EQ(0x8401B618u, pQueue->Close());
    EXPECT_EQ(pQueue, registry.LookupDeviceHandle(hQueue));

    ASSERT_EQ(ZOR_S_OK, device.Close());
    EXPECT_EQ(0u, pQueue->GetUserCount());
    EXPECT_EQ(ZOR_S_OK, pQueue->Close());
    EXPECT_EQ(nullptr, registry.LookupDeviceHandle(hQueue));
    EXPECT_FALSE(root.FindChildType(ZOR_DEVICE_EVENT_QUEUE));
}
} // namespace

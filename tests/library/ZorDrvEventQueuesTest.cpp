// Event-queue requests: creation, and records in and out.
#include <ZorDriverIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Checks the event-queue calls against a scripted device: each table row makes one call, names the
// request code and the two buffer sizes, lists request words by byte offset and scripts the reply.
// Arguments start at byte 16 of a request; outputs start at byte 8 of a reply, and the reply's
// last word is the call's result. The rows share the output variables, so a row's check reads what
// its own call has just stored. A second test covers a take whose request fails.
constexpr uint32_t RECORD_OFFSET = 8;
} // namespace

using ZorDrvEventQueuesTest = ZorLibFixture;

TEST_F(ZorDrvEventQueuesTest, QueueRequests)
{
    const uint32_t nDriver = DriverHandleWord();
    ZOR_HANDLE hQueue = 0;
    EventRecord record{};
    // The 32 bytes fill the reply from offset 8 up to the result word at 40, and memcmp compares
    // them whole.
    const EventRecord posted = {0x01D0000012345678ull, 17, 4, 0x10010002, 33, 0, -7};
    EventRecord aRecords[5] = {};
    uint32_t nRecords = 0xCC;
    // The request sizes follow from the words: three arguments make 16 + 3 * 4 = 28 bytes, and a
    // posted record makes 16 + 9 * 4 = 52, its time stamp taking two words. The signed -1 and -7
    // travel as 0xFFFFFFFF and 0xFFFFFFF9.
    std::vector<ExchangeCase> aCases = {
        {"create queue",
         [&] { return ZorDrvCreateEventQueue(64, 3, &hQueue); },
         ZORDRV_IO_CREATE_EVENT_QUEUE,
         28,
         16,
         {{16, 64}, {20, 3}, {24, nDriver}},
         FakeReply().Word(8, TEST_QUEUE).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(TEST_QUEUE, hQueue); }},
        {"queue without user event; handle written on a failure",
         [&] { return ZorDrvCreateEventQueue(8, -1, &hQueue); },
         ZORDRV_IO_CREATE_EVENT_QUEUE,
         28,
         16,
         {{16, 8}, {20, 0xFFFFFFFF}},
         FakeReply().Word(8, TEST_QUEUE + 1).Word(12, 0x9683CE0D),
         0x9683CE0D,
         [&] { EXPECT_EQ(TEST_QUEUE + 1, hQueue); }},
        {"take a record",
         [&] { return ZorDrvGetEventData(TEST_QUEUE, &record); },
         ZORDRV_IO_GET_EVENT_DATA,
         20,
         44,
         {{16, TEST_QUEUE}},
         FakeReply().Bytes(RECORD_OFFSET, &posted, sizeof(posted)).Word(40, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(0, memcmp(&posted, &record, sizeof(record))); }},
        {"empty queue answers 1",
         [&] { return ZorDrvGetEventData(TEST_QUEUE, &record); },
         ZORDRV_IO_GET_EVENT_DATA,
         20,
         44,
         {{16, TEST_QUEUE}},
         FakeReply().Word(40, ZOR_S_FALSE),
         ZOR_S_FALSE,
         nullptr},
        {"take records into the caller's array",
         [&] { return ZorDrvGetEventDataEx(TEST_QUEUE, aRecords, 5, &nRecords); },
         ZORDRV_IO_GET_EVENT_DATA_EX,
         28,
         16,
         {{16, TEST_QUEUE}, {20, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aRecords))}, {24, 5}},
         FakeReply().Word(8, 3).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(3u, nRecords); }},
        {"post a record with an unfilled time stamp",
         [] { return ZorDrvSetEventData(TEST_QUEUE, 17, 4, 0x10010002, 33, 5, -7); },
         ZORDRV_IO_SET_EVENT_DATA,
         52,
         12,
         {{16, TEST_QUEUE},
          {20, 0},
          {24, 0},
          {28, 17},
          {32, 4},
          {36, 0x10010002},
          {40, 33},
          {44, 5},
          {48, 0xFFFFFFF9}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
    };
    RunExchangeCases(m_device, aCases);
}

// A transport failure lands in the record call's result, and the record handed back is zeros
// rather than stale bytes.
TEST_F(ZorDrvEventQueuesTest, FailedTakeHandsBackAZeroRecord)
{
    EventRecord record;
    // Filled with 0xAB first, since a record that was zero already would pass without being
    // written.
    memset(&record, 0xAB, sizeof(record));
    m_device.Script(FakeReply().Returned(0));
    EXPECT_EQ(0xC3006C0Du, static_cast<ZorRc>(ZorDrvGetEventData(TEST_QUEUE, &record)));
    const EventRecord zero{};
    EXPECT_EQ(0, memcmp(&zero, &record, sizeof(record)));
}

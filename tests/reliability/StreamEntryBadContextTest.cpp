// The driver's stream entries called with contexts that the device manager never hands out: a
// close with another open context leaves the driver open, a request with another context is
// served with that context as its owner (its objects are that owner's to close), the unsupported
// entries and the power entries do what they always do, and a start-up and shut-down with a
// strange context word give everything back.
#include <cstring>
#include <string>

#include <wince_test.h>

#include <ZorDriverIoctl.h>
#include <ZorResult.h>
#include "Osa/windowsce/stream/ZorStreamEntries.h"
#include "tests/integration/LinkedDriverSession.h"

namespace
{
constexpr DWORD kBogusContexts[] = {0,           1,          ZOR_DEVICE_CONTEXT - 1, ZOR_DEVICE_CONTEXT + 1,
                                    0x7FFFFFFFu, 0xFFFFFFFFu};
constexpr DWORD kQueueRecords = 8;
constexpr DWORD kSeekFailed = 0xFFFFFFFFu;
constexpr DWORD kNoOwner = 0xFFFFFFFFu; // what closed objects carry as their owner

class StreamEntryBadContextTest : public LinkedDriverSession
{
protected:
    void SetUp() override
    {
        LinkedDriverSession::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        // The linked driver's code stays, and with it what its statics hold from the first run
        // on (the port lock): the count that a stop must come back to is taken after one.
        StopDriver();
        m_nHandlesBefore = WinceTest::OpenHandleCount();
        m_nKeysBefore = WinceTest::OpenKeyCount();
        StartDriver();
    }

    // One request through the stream entry with the given open context: TRUE and the reply.
    BOOL Request(DWORD hOpenContext, DWORD nCode, void* pRequest, DWORD cbRequest, void* pReply,
                 DWORD cbReply, DWORD* pcbReturned)
    {
        return ZOR_IOControl(hOpenContext, nCode, static_cast<PBYTE>(pRequest), cbRequest,
                             static_cast<PBYTE>(pReply), cbReply, pcbReturned);
    }

    // The stream answers a request of the real open context.
    bool DriverAnswers()
    {
        ZorHandleRequest request = {};
        ZorCurrentTimeReply reply = {};
        DWORD cbReturned = 0;
        return Request(ZOR_DEVICE_CONTEXT, ZORDRV_IO_GET_CURRENT_TIME, &request, sizeof(request), &reply,
                       sizeof(reply), &cbReturned) &&
               cbReturned == sizeof(reply) && reply.m_rc == ZOR_S_OK;
    }

    ZorHandleReply CreateQueue(DWORD hOpenContext)
    {
        ZorCreateEventQueueRequest request = {};
        request.m_nCapacity = kQueueRecords;
        request.m_nUserEvent = -1;
        ZorHandleReply reply = {};
        DWORD cbReturned = 0;
        EXPECT_TRUE(Request(hOpenContext, ZORDRV_IO_CREATE_EVENT_QUEUE, &request, sizeof(request), &reply,
                            sizeof(reply), &cbReturned));
        EXPECT_EQ(sizeof(reply), cbReturned);
        return reply;
    }

    ZorRc CloseAll(DWORD hOpenContext)
    {
        ZorHandleRequest request = {};
        ZorResultReply reply = {};
        DWORD cbReturned = 0;
        EXPECT_TRUE(Request(hOpenContext, ZORDRV_IO_CLOSE_ALL, &request, sizeof(request), &reply,
                            sizeof(reply), &cbReturned));
        return reply.m_rc;
    }

    // The queue's state request: its result (an invalid handle once the queue is gone).
    ZorRc StateOf(DWORD hQueue)
    {
        ZorHandleRequest request = {};
        request.m_hDevice = hQueue;
        ZorValueReply reply = {};
        DWORD cbReturned = 0;
        EXPECT_TRUE(Request(ZOR_DEVICE_CONTEXT, ZORDRV_IO_GET_STATE, &request, sizeof(request), &reply,
                            sizeof(reply), &cbReturned));
        return reply.m_rc;
    }

    void ExpectEverythingGivenBack()
    {
        EXPECT_EQ(m_nHandlesBefore, WinceTest::OpenHandleCount()) << WinceTest::OpenHandleKinds();
        EXPECT_EQ(m_nKeysBefore, WinceTest::OpenKeyCount());
    }
};

TEST_F(StreamEntryBadContextTest, OtherOpenContextsNeitherCloseTheDriverNorReachAnotherOwnersObjects)
{
    for (DWORD hContext : kBogusContexts)
    {
        SCOPED_TRACE("open context " + std::to_string(hContext));
        EXPECT_FALSE(ZOR_Close(hContext));
        EXPECT_TRUE(DriverAnswers());

        // The context is the owner: the real open context's close-all leaves its queue, its own
        // close-all closes it. -1 is what closed objects carry as their owner: a queue made with
        // it looks closed already and stays until the driver goes (the next case).
        const ZorHandleReply queue = CreateQueue(hContext);
        ASSERT_EQ(ZOR_S_OK, queue.m_rc);
        EXPECT_EQ(ZOR_S_OK, CloseAll(ZOR_DEVICE_CONTEXT));
        EXPECT_EQ(ZOR_S_OK, StateOf(queue.m_hDevice));
        EXPECT_EQ(ZOR_S_OK, CloseAll(hContext));
        EXPECT_EQ(hContext == kNoOwner, ZOR_SUCCESS(StateOf(queue.m_hDevice)));

        // A request without a place for the count is served all the same.
        ZorHandleRequest request = {};
        ZorCurrentTimeReply reply = {};
        EXPECT_TRUE(Request(hContext, ZORDRV_IO_GET_CURRENT_TIME, &request, sizeof(request), &reply,
                            sizeof(reply), nullptr));
        EXPECT_EQ(ZOR_S_OK, reply.m_rc);
    }
}

TEST_F(StreamEntryBadContextTest, ObjectsOfAnOwnerThatNeverClosesGoWithTheDriver)
{
    for (DWORD hContext : kBogusContexts)
    {
        ASSERT_EQ(ZOR_S_OK, CreateQueue(hContext).m_rc);
    }
    StopDriver();
    ExpectEverythingGivenBack();
}

TEST_F(StreamEntryBadContextTest, UnsupportedAndPowerEntriesIgnoreTheContext)
{
    for (DWORD hContext : kBogusContexts)
    {
        SCOPED_TRACE("context " + std::to_string(hContext));
        WinceTest::ClearMessageRecords();
        BYTE buffer[16] = {};
        EXPECT_EQ(0u, ZOR_Read(hContext, buffer, sizeof(buffer)));
        EXPECT_EQ(0u, ZOR_Write(hContext, nullptr, 0xFFFFFFFFu));
        EXPECT_EQ(kSeekFailed, ZOR_Seek(hContext, -1, 0xFFFFFFFFu));
        EXPECT_EQ(3u, WinceTest::MessageBoxes().size());

        ZOR_PowerDown(hContext);
        EXPECT_FALSE(DriverAnswers());
        ZOR_PowerUp(hContext);
        EXPECT_TRUE(DriverAnswers());
    }
}

TEST_F(StreamEntryBadContextTest, ASecondOpenWithAnotherDeviceContextIsRefused)
{
    for (DWORD hContext : kBogusContexts)
    {
        EXPECT_EQ(0u, ZOR_Open(hContext, 0xFFFFFFFFu, 0xFFFFFFFFu)) << hContext;
    }
    EXPECT_TRUE(DriverAnswers());
}

TEST_F(StreamEntryBadContextTest, ShutDownWithAnotherDeviceContextWhileOpenGivesEverythingBack)
{
    ASSERT_EQ(ZOR_S_OK, CreateQueue(ZOR_DEVICE_CONTEXT).m_rc);
    EXPECT_TRUE(ZOR_Deinit(0xDEADBEEFu));
    EXPECT_FALSE(DriverAnswers());
    EXPECT_FALSE(ZOR_Close(ZOR_DEVICE_CONTEXT));
    // The device manager's own shut-down afterwards finds nothing left to give back.
    StopDriver();
    ExpectEverythingGivenBack();
}
} // namespace

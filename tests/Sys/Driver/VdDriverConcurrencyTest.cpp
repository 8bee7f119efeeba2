// Requests of several application threads at once on the same objects: opens, closes, attribute
// reads and queue creation and closing race without a crash, a double delete or a leak, and
// exactly one opener wins each time.
#include <atomic>
#include <thread>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDriverIoctl.h>
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Driver/VdRootRequestRc.h"
#include "tests/Sys/Driver/DriverTestFixture.h"

namespace
{
// Six threads of 200 rounds make 1200 open attempts on the one board.
constexpr int THREADS = 6;
constexpr int ROUNDS = 200;
} // namespace

// The helpers send one request for a given owner and return just the result word of its reply. The
// threads count wrong answers in atomics, and the test thread checks the totals once it has joined
// them.
class VdDriverConcurrencyTest : public DriverTest
{
protected:
    // The board is opened without an event queue, and the owner's number doubles as the event
    // source id.
    ZorRc OpenBoardAs(DWORD hOwner)
    {
        ZorOpenPhysicalExRequest request = {};
        request.m_hDevice = BoardHandle();
        request.m_nEventSourceId = static_cast<int32_t>(hOwner);
        request.m_hEventQueue = VD_NO_HANDLE;
        return m_session.Send(ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, request, 12, hOwner).Word(8);
    }

    // The get-state reply has one word more than the close reply, so its result stands at offset
    // 12 instead of 8.
    ZorRc Handle(DWORD nCode, DWORD hDevice, DWORD hOwner)
    {
        return m_session
            .Send(nCode, ZorHandleRequest{{}, hDevice}, nCode == ZORDRV_IO_GET_STATE ? 16 : 12, hOwner)
            .Word(nCode == ZORDRV_IO_GET_STATE ? 12 : 8);
    }

    // The request is laid out by hand: a 16-byte head, then the handle, the attribute id and the
    // size of the value. The reply needs 4 bytes after its head for the DWORD.
    ZorRc ReadDeviceType(DWORD hDevice, DWORD hOwner)
    {
        BYTE aRequest[ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB] = {};
        DWORD aWords[] = {hDevice, ZOR_ATTR_DEVICE_TYPE, sizeof(DWORD)};
        memcpy(aRequest + 16, aWords, sizeof(aWords));
        return m_session
            .SendRaw(ZORDRV_IO_GET_ATTRIBUTE_VALUE, aRequest, sizeof(aRequest),
                     ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB + 4, hOwner)
            .Word(8);
    }
};

TEST_F(VdDriverConcurrencyTest, OpenCloseAndAttributeStormsOnOneBoard)
{
    std::atomic<int> nOpensWon{0};
    std::atomic<int> nClosesWon{0};
    std::atomic<int> nBadAnswers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t)
    {
        // The thread number is captured by value because the loop goes on changing t; the counters
        // are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back(
            [&, t]
            {
                DWORD hOwner = 0x1000 + static_cast<DWORD>(t);
                for (int i = 0; i < ROUNDS; ++i)
                {
                    // With a single board, an open either wins or finds the board in use; another
                    // answer counts as wrong.
                    ZorRc rcOpen = OpenBoardAs(hOwner);
                    if (rcOpen == ZOR_S_OK)
                    {
                        ++nOpensWon;
                    }
                    else if (rcOpen != VD_RC_DEVICE_OPEN_IN_USE)
                    {
                        ++nBadAnswers;
                    }
                    // The read must succeed whether this thread, another one or nobody has the
                    // board open at that moment.
                    if (ReadDeviceType(BoardHandle(), hOwner) != ZOR_S_OK)
                    {
                        ++nBadAnswers;
                    }
                    // Any caller may close; of racing closes one closes and the others find it closed.
                    ZorRc rcClose = Handle(ZORDRV_IO_CLOSE, BoardHandle(), hOwner);
                    // A thread whose open failed may close the board for the one that won, so wins
                    // can be compared only as totals and not per thread.
                    if (rcClose == ZOR_S_OK)
                    {
                        ++nClosesWon;
                    }
                    else if (rcClose != ZOR_S_FALSE)
                    {
                        ++nBadAnswers;
                    }
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, nBadAnswers.load());
    EXPECT_GT(nOpensWon.load(), 0);
    EXPECT_EQ(nOpensWon.load(), nClosesWon.load()) << "every won open was closed exactly once";
    // Each thread follows its last open with a close, so the board cannot stay open once the
    // threads have ended.
    EXPECT_FALSE(Board()->IsOpen());
}

TEST_F(VdDriverConcurrencyTest, RacingClosesOfQueuesDeleteEachOnce)
{
    std::atomic<int> nBadAnswers{0};
    std::atomic<int> nClosed{0};
    constexpr int QUEUES = 100;
    for (int q = 0; q < QUEUES; ++q)
    {
        ZorCreateEventQueueRequest create = {};
        // -1 asks for a queue without a user event.
        create.m_nCapacity = 4;
        create.m_nUserEvent = -1;
        DWORD hQueue = m_session.Send(ZORDRV_IO_CREATE_EVENT_QUEUE, create, 16).Word(8);
        std::vector<std::thread> threads;
        for (int t = 0; t < THREADS; ++t)
        {
            threads.emplace_back(
                [&, t]
                {
                    DWORD hOwner = 0x2000 + static_cast<DWORD>(t);
                    ZorRc rcState = Handle(ZORDRV_IO_GET_STATE, hQueue, hOwner);
                    // Another thread may have closed the queue already, so a missing device is as
                    // right an answer as success.
                    if (rcState != ZOR_S_OK && rcState != VD_RC_ROOT_GET_STATE_NO_DEVICE)
                    {
                        ++nBadAnswers;
                    }
                    ZorRc rc = Handle(ZORDRV_IO_CLOSE, hQueue, hOwner);
                    // A losing close finds either no device behind the handle or one that is
                    // closed already; both are accepted below.
                    if (rc == ZOR_S_OK)
                    {
                        ++nClosed;
                    }
                    else if (rc != VD_RC_ROOT_CLOSE_NO_DEVICE && rc != ZOR_S_FALSE)
                    {
                        ++nBadAnswers;
                    }
                });
        }
        // Joining inside the loop lets the six threads race for one queue at a time and keeps
        // hQueue alive while they refer to it.
        for (std::thread& thread : threads)
        {
            thread.join();
        }
    }
    EXPECT_EQ(0, nBadAnswers.load());
    EXPECT_EQ(QUEUES, nClosed.load()) << "each queue closed exactly once";
}

// The driver end to end through the callback table, as the library's calls reach it: interface
// query, opening a CT bus, an event queue with a user event, event data in and out, a pipe on the
// board, the clock, closing everything of one caller and an unload that leaves nothing behind.
#include <string.h>

#include <vector>

#include <ZorDriverIoctl.h>
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Driver/VdDriver.h"
#include "Sys/Driver/VdEventRequestHandlers.h"
#include "Sys/Driver/VdRootRequestRc.h"
#include "tests/Sys/Driver/DriverTestFixture.h"

namespace
{
constexpr DWORD OTHER_OWNER = 0x0BADF00D;
constexpr DWORD HANDLE_KIND_SHIFT = 28;
// The user event is found by name, with this number in front of "UserEvent", so the tests that use
// it create u"7UserEvent" first.
constexpr LONG USER_EVENT_NUMBER = 7;

// The kind is the top four bits of a handle: 0x20000001 gives 2.
DWORD Kind(DWORD hDevice)
{
    return hDevice >> HANDLE_KIND_SHIFT;
}

// The parameters follow from the code, so records can be told apart: code 1 carries 101 and 201.
// The time stamp is a dummy that the driver must replace.
EventRecord MakeRecord(LONG nCode)
{
    EventRecord record = {};
    record.m_nTimeStamp = 0x1111;
    record.m_nDeviceType = ZOR_DEVICE_USER_APPLICATION;
    record.m_nEventSourceId = 42;
    record.m_hSource = 0x20000001;
    record.m_nEventCode = nCode;
    record.m_nParam1 = 100 + nCode;
    record.m_nParam2 = 200 + nCode;
    return record;
}
} // namespace

// Each helper fills in one request, sends it through m_session and returns the reply or its result
// word. In the replies read here the result is the last word, as at offset 12 of 16 bytes or 40 of
// 44.
class VdDriverEndToEndTest : public DriverTest
{
protected:
    // The whole reply is returned because a test may need both the handle at offset 8 and the
    // result at 12; a failed result can still come with a valid handle.
    DriverReply CreateQueue(DWORD nCapacity, LONG nUserEvent, DWORD hOwner = DRIVER_SESSION_OWNER)
    {
        ZorCreateEventQueueRequest request = {};
        request.m_nCapacity = nCapacity;
        request.m_nUserEvent = nUserEvent;
        return m_session.Send(ZORDRV_IO_CREATE_EVENT_QUEUE, request, 16, hOwner);
    }

    ZorRc Post(DWORD hQueue, LONG nCode)
    {
        ZorSetEventDataRequest request = {};
        request.m_hEventQueue = hQueue;
        request.m_record = MakeRecord(nCode);
        return m_session.Send(ZORDRV_IO_SET_EVENT_DATA, request, 12).Word(8);
    }

    // The request carries the array's address in 32 bits, so the array must lie where such an
    // address can reach it. The records go straight into the array, and the reply holds just their
    // number and the result.
    DriverReply GetEvents(DWORD hQueue, void* pArray, DWORD nMax)
    {
        ZorGetEventDataExRequest request = {};
        request.m_hEventQueue = hQueue;
        request.m_nArrayAddress = static_cast<DWORD>(reinterpret_cast<uintptr_t>(pArray));
        request.m_nMaxRecords = nMax;
        return m_session.Send(ZORDRV_IO_GET_EVENT_DATA_EX, request, 16);
    }

    DriverReply OpenPhysical(DWORD hHost, LONG nType, LONG nInstance, DWORD hOwner = DRIVER_SESSION_OWNER)
    {
        ZorOpenPhysicalRequest request = {};
        request.m_hHost = hHost;
        request.m_nDeviceType = nType;
        request.m_nInstance = nInstance;
        request.m_hEventQueue = VD_NO_HANDLE;
        request.m_nEventSourceId = 1;
        return m_session.Send(ZORDRV_IO_OPEN_PHYSICAL_DEVICE, request, 16, hOwner);
    }

    // The offset of the result is passed in because it depends on the request: 12 for the state, 8
    // for a close.
    ZorRc HandleRequest(DWORD nCode, DWORD hDevice, DWORD cbReply, size_t nResultOffset)
    {
        ZorHandleRequest request = {};
        request.m_hDevice = hDevice;
        return m_session.Send(nCode, request, cbReply).Word(nResultOffset);
    }
};

TEST_F(VdDriverEndToEndTest, OpensTheFourthCtBusOnce)
{
    DriverReply first = OpenPhysical(0, ZOR_DEVICE_CT_BUS, 3);
    ASSERT_EQ(ZOR_S_OK, first.Word(12));
    DWORD hBus = 0;
    // The handle is asked from the root device directly, so the reply is compared with a second
    // source.
    ASSERT_EQ(ZOR_S_OK, m_session.Root()->GetChildHandle(ZOR_DEVICE_CT_BUS, 3, &hBus));
    EXPECT_EQ(hBus, first.Word(8));
    EXPECT_EQ(1u, Kind(hBus));

    // A second open, by anybody, is refused and still names the device.
    DriverReply second = OpenPhysical(VD_NO_HANDLE, ZOR_DEVICE_CT_BUS, 3, OTHER_OWNER);
    EXPECT_EQ(VD_RC_DEVICE_OPEN_IN_USE, second.Word(12));
    EXPECT_EQ(hBus, second.Word(8));

    // The buses are numbered 0-15, so 16 is the first that does not exist, and its reply names no
    // device.
    DriverReply missing = OpenPhysical(0, ZOR_DEVICE_CT_BUS, 16);
    EXPECT_TRUE(ZOR_FAILED(missing.Word(12)));
    EXPECT_EQ(VD_NO_HANDLE, missing.Word(8));
}

TEST_F(VdDriverEndToEndTest, QueueWithUserEventCarriesTheDriversTimeStamps)
{
    // The event must exist before the queue is created, which looks it up by name. It resets
    // itself and starts unset, so the wait below can succeed only through the post.
    HANDLE hUserEvent = CreateEventW(nullptr, FALSE, FALSE, u"7UserEvent");
    ASSERT_NE(nullptr, hUserEvent);
    DriverReply queue = CreateQueue(8, USER_EVENT_NUMBER);
    ASSERT_EQ(ZOR_S_OK, queue.Word(12));
    DWORD hQueue = queue.Word(8);
    EXPECT_EQ(3u, Kind(hQueue));

    DriverReply time = m_session.Send(ZORDRV_IO_GET_CURRENT_TIME, ZorHandleRequest{}, 20);
    ASSERT_EQ(ZOR_S_OK, time.Word(16));
    uint64_t nBefore = 0;
    // The 64-bit time stands between the 8-byte head of the reply and the result at offset 16.
    memcpy(&nBefore, time.m_reply.data() + 8, sizeof(nBefore));

    ASSERT_EQ(ZOR_S_OK, Post(hQueue, 1));
    // A timeout of 0 does not wait, so the event must be set by the time the post has returned.
    EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(hUserEvent, 0))
        << "the post sets the user event";

    ZorHandleRequest get = {};
    get.m_hDevice = hQueue;
    DriverReply taken = m_session.Send(ZORDRV_IO_GET_EVENT_DATA, get, 44);
    ASSERT_EQ(ZOR_S_OK, taken.Word(40));
    EventRecord record;
    // The 32-byte record lies at offsets 8 to 39, just before the result.
    memcpy(&record, taken.m_reply.data() + 8, sizeof(record));
    EventRecord posted = MakeRecord(1);
    EXPECT_GE(record.m_nTimeStamp, nBefore) << "the driver's clock, not the poster's";
    EXPECT_NE(posted.m_nTimeStamp, record.m_nTimeStamp);
    // The comparison skips the 8-byte time stamp, which the driver replaced, and covers the other
    // 24 bytes of the record.
    EXPECT_EQ(0, memcmp(reinterpret_cast<const BYTE*>(&posted) + 8,
                        reinterpret_cast<const BYTE*>(&record) + 8, 24));

    DriverReply empty = m_session.Send(ZORDRV_IO_GET_EVENT_DATA, get, 44);
    EXPECT_EQ(ZOR_S_FALSE, empty.Word(40));
    // With the queue empty, the reply's record area must be left unwritten, so its 32 bytes still
    // hold the fill value.
    EXPECT_EQ(std::vector<BYTE>(32, 0xCC),
              std::vector<BYTE>(empty.m_reply.begin() + 8, empty.m_reply.begin() + 40));
    CloseHandle(hUserEvent);
}

TEST_F(VdDriverEndToEndTest, QueueWithoutTheLibrarysEventStaysUsable)
{
    // No event with the number 99 was created. The result reports that, but the queue exists and
    // its handle is valid, so a caller must not take this result for a queue that was not made.
    DriverReply queue = CreateQueue(4, 99);
    EXPECT_EQ(VD_RC_ROOT_QUEUE_NO_USER_EVENT, queue.Word(12));
    DWORD hQueue = queue.Word(8);
    ASSERT_EQ(3u, Kind(hQueue));
    EXPECT_EQ(ZOR_S_OK, Post(hQueue, 2));

    // A capacity beyond the queue's limit is memory that cannot be had, and leaves nothing.
    DriverReply huge = CreateQueue(VD_EVENT_QUEUE_MAX_RECORDS + 1, -1);
    EXPECT_EQ(VD_RC_ROOT_QUEUE_NO_MEMORY, huge.Word(12));
    // Unlike the missing user event, this failure gives no handle, as there is no queue to use or
    // close.
    EXPECT_EQ(VD_NO_HANDLE, huge.Word(8));
}

TEST_F(VdDriverEndToEndTest, GetEventsExTakesWhatThereIsIntoTheCallersArray)
{
    DWORD hQueue = CreateQueue(8, -1).Word(8);
    for (LONG nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, Post(hQueue, nCode));
    }
    // The array has room for five records while three are queued, so the call must return with
    // what there is and not wait for more.
    EventRecord aRecords[5];
    memset(aRecords, 0, sizeof(aRecords));
    DriverReply three = GetEvents(hQueue, aRecords, 5);
    EXPECT_EQ(ZOR_S_OK, three.Word(12));
    EXPECT_EQ(3u, three.Word(8));
    // Records come out in the order they were posted, so the third has code 3.
    EXPECT_EQ(3, aRecords[2].m_nEventCode);

    DriverReply none = GetEvents(hQueue, aRecords, 5);
    EXPECT_EQ(ZOR_S_FALSE, none.Word(12));
    EXPECT_EQ(0u, none.Word(8));
}

TEST_F(VdDriverEndToEndTest, GetEventsExRefusesBadArraysAndLosesNothing)
{
    DWORD hQueue = CreateQueue(8, -1).Word(8);
    // This one record is the witness: it must still be in the queue after all the refusals.
    ASSERT_EQ(ZOR_S_OK, Post(hQueue, 9));
    EventRecord aRecords[2];
    // At 32 bytes a record, 0xFFFFFFFF records would wrap to 0xFFFFFFE0 bytes in 32 bits, so a
    // range check on the product alone could not tell that the count is too large.
    struct Case
    {
        void* m_pArray;
        DWORD m_nMax;
        ZorRc m_rc;
    } aCases[] = {
        {nullptr, 2, VD_RC_ROOT_GET_EVENTS_BAD_ARRAY},
        {aRecords, 0, VD_RC_ROOT_GET_EVENTS_BAD_ARRAY},
        // 0x08000000 records are 4 GiB: the byte count does not fit 32 bits.
        {aRecords, 0x08000000u, VD_RC_ROOT_GET_EVENTS_BAD_ARRAY},
        {aRecords, 0xFFFFFFFFu, VD_RC_ROOT_GET_EVENTS_BAD_ARRAY},
    };
    for (const Case& c : aCases)
    {
        DriverReply reply = GetEvents(hQueue, c.m_pArray, c.m_nMax);
        EXPECT_EQ(c.m_rc, reply.Word(12)) << c.m_nMax;
        EXPECT_EQ(0u, reply.Word(8));
    }
    // The array itself is good this time; the forced failure hits the step that maps the caller's
    // pointer, which must come before records leave the queue.
    WinceTest::FailCall(WinceTest::Call::MapPtrToProcess, ERROR_INVALID_PARAMETER);
    EXPECT_EQ(VD_RC_ROOT_GET_EVENTS_NO_MAPPING, GetEvents(hQueue, aRecords, 2).Word(12));
    WinceTest::ClearFailures();
    DriverReply kept = GetEvents(hQueue, aRecords, 2);
    EXPECT_EQ(1u, kept.Word(8)) << "a refused array takes nothing from the queue";
    EXPECT_EQ(9, aRecords[0].m_nEventCode);
}

TEST_F(VdDriverEndToEndTest, PipeConnectsToTheBoardAfterTheCapacityChecks)
{
    ASSERT_EQ(ZOR_S_OK, OpenPhysical(0, ZOR_DEVICE_BRAK_PCMCIA, 0).Word(12));
    ZorCreatePipeRequest create = {};
    // One mask bit stands for 8 kbit/s, so a pipe of 56 needs exactly 7 bits set.
    create.m_nCapacityKbps = 56;
    DriverReply pipe = m_session.Send(ZORDRV_IO_CREATE_PIPE, create, 16);
    ASSERT_EQ(ZOR_S_OK, pipe.Word(12));
    DWORD hPipe = pipe.Word(8);
    EXPECT_EQ(4u, Kind(hPipe));

    // The same request is sent again and again with a field or two changed, so each refusal comes
    // from the field just set. The mask length starts at 0, which is the first case.
    ZorConnectPipeRequest connect = {};
    connect.m_hPipe = hPipe;
    connect.m_nPipeEnd = 1;
    connect.m_hDevice = BoardHandle();
    connect.m_nHighway = TEST_BOARD_HIGHWAY;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_NEEDS_MASK,
              m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    connect.m_aMask[0] = 0xFF; // 64 kbit/s for a 56 kbit/s pipe
    connect.m_nMaskLength = 1;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_MASK_MISMATCH,
              m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    // The mask still has the wrong capacity, so this answer also shows that the length is checked
    // before the mask's bits.
    connect.m_nMaskLength = 513;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_BAD_LENGTH,
              m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    // Mask and length are right from here on, which leaves the pipe's end and then the device as
    // the fault.
    connect.m_aMask[0] = 0x7F; // 7 bits: 56 kbit/s
    connect.m_nMaskLength = 1;
    connect.m_nPipeEnd = 2;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_BAD_END, m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    connect.m_nPipeEnd = 1;
    // The handle is valid but names the pipe itself, which is no hardware device.
    connect.m_hDevice = hPipe;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_NO_HW_DEVICE,
              m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    connect.m_hDevice = BoardHandle();
    ASSERT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));
    // The unchanged request now fails, because the connection just made occupies that end of the
    // pipe.
    EXPECT_EQ(VD_RC_ROOT_CONNECT_PIPE_END_IN_USE,
              m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8));

    // The pipe and its end identify the connection, so neither device nor mask is given.
    ZorDisconnectPipeRequest disconnect = {};
    disconnect.m_hPipe = hPipe;
    disconnect.m_nPipeEnd = 1;
    EXPECT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_DISCONNECT_PIPE, disconnect, 12).Word(8));
    EXPECT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_CONNECT_PIPE, connect, 12).Word(8))
        << "the end is free again";
}

TEST_F(VdDriverEndToEndTest, LogicalConnectionsCheckKindsAndClasses)
{
    DWORD hPipe = m_session.Send(ZORDRV_IO_CREATE_PIPE, ZorCreatePipeRequest{{}, 64, 0}, 16).Word(8);
    ZorConnectLogicalRequest request = {};
    // The pipe as second object is of an accepted kind, so it is the board's kind that is refused.
    // Connecting and disconnecting make the same checks with result codes of their own.
    request.m_hObjectA = BoardHandle(); // kind 1
    request.m_hObjectB = hPipe;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_LD_KIND,
              m_session.Send(ZORDRV_IO_CONNECT_LOGICAL_DEVICE, request, 12).Word(8));
    EXPECT_EQ(VD_RC_ROOT_DISCONNECT_LD_KIND,
              m_session.Send(ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, request, 12).Word(8));
    // Both handles now pass the check of kinds, but they name the same pipe and no logical device,
    // which is the next check.
    request.m_hObjectA = hPipe;
    EXPECT_EQ(VD_RC_ROOT_CONNECT_LD_NO_LOGICAL,
              m_session.Send(ZORDRV_IO_CONNECT_LOGICAL_DEVICE, request, 12).Word(8));
    EXPECT_EQ(VD_RC_ROOT_DISCONNECT_LD_NO_LOGICAL,
              m_session.Send(ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, request, 12).Word(8));
}

TEST_F(VdDriverEndToEndTest, CloseAllClosesOnlyTheCallersObjects)
{
    DWORD hMine = CreateQueue(4, -1).Word(8);
    DWORD hPipe = m_session.Send(ZORDRV_IO_CREATE_PIPE, ZorCreatePipeRequest{{}, 64, 0}, 16).Word(8);
    // The second caller opens the driver too, so that its CloseCaller further down can close what
    // it still has.
    m_session.OpenCaller(OTHER_OWNER);
    DWORD hTheirs = CreateQueue(4, -1, OTHER_OWNER).Word(8);
    ASSERT_EQ(ZOR_S_OK, OpenPhysical(0, ZOR_DEVICE_BRAK_PCMCIA, 0, OTHER_OWNER).Word(12));

    // The request names the other caller's queue, yet the sender's objects are closed: the owner
    // decides, not the handle.
    EXPECT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_CLOSE_ALL, ZorHandleRequest{{}, hTheirs}, 12).Word(8));
    EXPECT_EQ(VD_RC_ROOT_GET_STATE_NO_DEVICE, HandleRequest(ZORDRV_IO_GET_STATE, hMine, 16, 12));
    EXPECT_EQ(VD_RC_ROOT_GET_STATE_NO_DEVICE, HandleRequest(ZORDRV_IO_GET_STATE, hPipe, 16, 12));
    EXPECT_EQ(ZOR_S_OK, HandleRequest(ZORDRV_IO_GET_STATE, hTheirs, 16, 12))
        << "another caller's queue stays";
    // The board was opened by the other caller, so the close of everything must have left it open.
    EXPECT_EQ(VD_RC_DEVICE_OPEN_IN_USE, OpenPhysical(0, ZOR_DEVICE_BRAK_PCMCIA, 0).Word(12));

    // The other caller's close of the driver closes the rest.
    m_session.CloseCaller(OTHER_OWNER);
    EXPECT_EQ(VD_RC_ROOT_GET_STATE_NO_DEVICE, HandleRequest(ZORDRV_IO_GET_STATE, hTheirs, 16, 12));
    // The board can be opened again, so closing the other caller released it along with the queue.
    EXPECT_EQ(ZOR_S_OK, OpenPhysical(0, ZOR_DEVICE_BRAK_PCMCIA, 0).Word(12));
    EXPECT_EQ(ZOR_S_OK, HandleRequest(ZORDRV_IO_CLOSE, BoardHandle(), 12, 8));
    // The board stays in place when closed, so a second close finds it and answers ZOR_S_FALSE; a
    // closed queue would no longer be found at all.
    EXPECT_EQ(ZOR_S_FALSE, HandleRequest(ZORDRV_IO_CLOSE, BoardHandle(), 12, 8))
        << "closing what is not open";
}

TEST_F(VdDriverEndToEndTest, UnloadLeavesNothingBehind)
{
    // The test holds one handle to the event, and the queue created next opens another.
    HANDLE hUserEvent = CreateEventW(nullptr, FALSE, FALSE, u"7UserEvent");
    ASSERT_EQ(ZOR_S_OK, CreateQueue(4, USER_EVENT_NUMBER).Word(12));
    ASSERT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_CREATE_PIPE, ZorCreatePipeRequest{{}, 64, 0}, 16).Word(12));
    // A queue, a pipe and a CT bus are left open on purpose, so the unload has to close them
    // itself.
    ASSERT_EQ(ZOR_S_OK, OpenPhysical(0, ZOR_DEVICE_CT_BUS, 0).Word(12));

    // TearDown calls Unload once more, so the session has to accept being unloaded twice.
    m_session.Unload();
    EXPECT_EQ(nullptr, VdDriver::GetDriver());
    EXPECT_EQ(nullptr, VdDriver::GetDriverDevice());
    // The test's own handle must go first, since a named event lives as long as some handle to it
    // is open.
    CloseHandle(hUserEvent);
    // OpenEventW finds an existing event and does not create one, so nullptr means that the
    // driver's handle is closed too.
    HANDLE hStillThere = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"7UserEvent");
    EXPECT_EQ(nullptr, hStillThere) << "the queue kept its user event open";
    if (hStillThere != nullptr)
    {
        CloseHandle(hStillThere);
    }
}

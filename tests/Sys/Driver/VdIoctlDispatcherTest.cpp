// The dispatcher against every driver-level code: exact request and reply sizes, the place of
// the result word, the answer for a handle that names nothing, and the routing of the codes that
// the addressed object answers.
#include <string.h>

#include <utility>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDriverIoctl.h>
#include "Sys/Driver/VdIoctlDispatcher.h"
#include "Sys/Driver/VdRootRequestRc.h"
#include "tests/Sys/Driver/DriverTestFixture.h"

namespace
{
// A handle of pipe kind whose slot no object holds.
constexpr DWORD STALE_HANDLE = 0x4ABC0FFF;

// One row for each root code, shared by the size test, the look-up test and the stale-handle test,
// so a new code is covered by all three once it has a row.
struct RootCodeCase
{
    const char* m_pszName;
    DWORD m_nCode;
    DWORD m_cbRequest;
    DWORD m_cbReply;
    // The last DWORD of the reply in all rows but GetDeviceHandle, which has its result at byte 4
    // of 12 and the handle behind it.
    size_t m_nResultOffset;
    // Not always a failure: the interface query, CLOSE_ALL and GET_CURRENT_TIME succeed whatever
    // the handle field holds.
    ZorRc m_rcStale;                                // the result with STALE_HANDLE in the fields
    std::vector<std::pair<size_t, DWORD>> m_fields; // request words; default: the handle at 16
};

// The handle follows a head of sixteen bytes. GetDeviceHandle has its host at 12, and the two
// logical device codes carry a second handle at 24. This list must stand before the table, whose
// rows copy it when they are initialised.
const std::vector<std::pair<size_t, DWORD>> HANDLE_AT_16 = {{16, STALE_HANDLE}};

// QUERY_INTERFACE carries a version in place of a handle. Its two words are four 16-bit fields in
// little-endian order: 0x00000001 gives 1 and 0, 0x008D0000 gives 0 and 141, the one version that
// the driver accepts.
const RootCodeCase s_aRootCodes[] = {
    {"ENABLE", ZORDRV_IO_ENABLE, 28, 12, 8, VD_RC_ROOT_ENABLE_NO_DEVICE, HANDLE_AT_16},
    {"DISABLE", ZORDRV_IO_DISABLE, 28, 12, 8, VD_RC_ROOT_DISABLE_NO_DEVICE, HANDLE_AT_16},
    {"RESET", ZORDRV_IO_RESET, 20, 12, 8, VD_RC_ROOT_RESET_NO_DEVICE, HANDLE_AT_16},
    {"CONNECT_PIPE", ZORDRV_IO_CONNECT_PIPE, 548, 12, 8, VD_RC_ROOT_CONNECT_PIPE_NO_PIPE, HANDLE_AT_16},
    {"DISCONNECT_PIPE", ZORDRV_IO_DISCONNECT_PIPE, 24, 12, 8, VD_RC_ROOT_DISCONNECT_PIPE_NO_PIPE,
     HANDLE_AT_16},
    {"CLOSE", ZORDRV_IO_CLOSE, 20, 12, 8, VD_RC_ROOT_CLOSE_NO_DEVICE, HANDLE_AT_16},
    {"EVENT_CODE_2_STRING", ZORDRV_IO_EVENT_CODE_2_STRING, 28, 268, 264, VD_RC_ROOT_EVENT_TEXT_NO_DEVICE,
     HANDLE_AT_16},
    {"CONNECT_LOGICAL_DEVICE",
     ZORDRV_IO_CONNECT_LOGICAL_DEVICE,
     32,
     12,
     8,
     VD_RC_ROOT_CONNECT_LD_NO_OBJECT,
     {{16, STALE_HANDLE}, {24, STALE_HANDLE}}},
    {"DISCONNECT_LOGICAL_DEVICE",
     ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE,
     32,
     12,
     8,
     VD_RC_ROOT_DISCONNECT_LD_NO_OBJECT,
     {{16, STALE_HANDLE}, {24, STALE_HANDLE}}},
    {"GET_STATE", ZORDRV_IO_GET_STATE, 20, 16, 12, VD_RC_ROOT_GET_STATE_NO_DEVICE, HANDLE_AT_16},
    {"DBG_DUMP", ZORDRV_IO_DBG_DUMP, 24, 12, 8, VD_RC_ROOT_DBG_DUMP_NO_DEVICE, HANDLE_AT_16},
    {"READ_REG8", ZORDRV_IO_READ_REG8, 24, 16, 12, VD_RC_ROOT_READ_REG8_NO_HW_DEVICE, HANDLE_AT_16},
    {"READ_REG16", ZORDRV_IO_READ_REG16, 24, 16, 12, VD_RC_ROOT_READ_REG16_NO_HW_DEVICE, HANDLE_AT_16},
    {"WRITE_REG8", ZORDRV_IO_WRITE_REG8, 28, 12, 8, VD_RC_ROOT_WRITE_REG8_NO_HW_DEVICE, HANDLE_AT_16},
    {"WRITE_REG16", ZORDRV_IO_WRITE_REG16, 28, 12, 8, VD_RC_ROOT_WRITE_REG16_NO_HW_DEVICE, HANDLE_AT_16},
    {"WRITE_REG32", ZORDRV_IO_WRITE_REG32, 28, 12, 8, VD_RC_ROOT_WRITE_REG32_NO_HW_DEVICE, HANDLE_AT_16},
    {"READ_REG32", ZORDRV_IO_READ_REG32, 24, 16, 12, VD_RC_ROOT_READ_REG32_NO_HW_DEVICE, HANDLE_AT_16},
    {"QUERY_INTERFACE", ZORDRV_IO_QUERY_INTERFACE, 24, 12, 8, ZOR_S_OK, {{16, 0x00000001}, {20, 0x008D0000}}},
    {"GetDeviceHandle",
     ZOR_IO_CMD_ZorDrvGetDeviceHandle,
     24,
     12,
     4,
     VD_RC_ROOT_GET_HANDLE_NO_HOST,
     {{12, STALE_HANDLE}}},
    {"OPEN_PHYSICAL_DEVICE", ZORDRV_IO_OPEN_PHYSICAL_DEVICE, 36, 16, 12, VD_RC_ROOT_OPEN_NO_HOST,
     HANDLE_AT_16},
    {"CREATE_LOGICAL_DEVICE", ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16, 12, VD_RC_ROOT_CREATE_LOGICAL_NO_HOST,
     HANDLE_AT_16},
    // The capacity field holds the handle's value: far more records than a queue may have.
    {"CREATE_EVENT_QUEUE", ZORDRV_IO_CREATE_EVENT_QUEUE, 28, 16, 12, VD_RC_ROOT_QUEUE_NO_MEMORY,
     HANDLE_AT_16},
    {"POLL_EVENTS", ZORDRV_IO_POLL_EVENTS, 20, 12, 8, VD_RC_ROOT_POLL_NO_HW_DEVICE, HANDLE_AT_16},
    {"CLOSE_ALL", ZORDRV_IO_CLOSE_ALL, 20, 12, 8, ZOR_S_OK, HANDLE_AT_16},
    {"GET_CURRENT_TIME", ZORDRV_IO_GET_CURRENT_TIME, 20, 20, 16, ZOR_S_OK, HANDLE_AT_16},
    {"OPEN_PHYSICAL_DEVICE_EX", ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, 28, 12, 8, VD_RC_ROOT_OPEN_EX_NO_DEVICE,
     HANDLE_AT_16},
    {"SET_EVENT_DATA", ZORDRV_IO_SET_EVENT_DATA, 52, 12, 8, VD_RC_ROOT_SET_EVENT_NO_QUEUE, HANDLE_AT_16},
    {"GET_EVENT_DATA", ZORDRV_IO_GET_EVENT_DATA, 20, 44, 40, VD_RC_ROOT_GET_EVENT_NO_QUEUE, HANDLE_AT_16},
    {"GET_EVENT_DATA_EX", ZORDRV_IO_GET_EVENT_DATA_EX, 28, 16, 12, VD_RC_ROOT_GET_EVENTS_NO_QUEUE,
     HANDLE_AT_16},
};

// Bytes that no field covers stay zero. The size is passed apart from the row so that a request
// can be built too short or too long on purpose.
std::vector<BYTE> BuildRequest(const RootCodeCase& row, DWORD cbRequest)
{
    std::vector<BYTE> request(cbRequest, 0);
    for (const auto& field : row.m_fields)
    {
        // A word that would run over the end is left out whole. With RESET cut to 19 bytes the
        // handle at 16 would need byte 19, which is not there, so the request is all zeros.
        if (field.first + sizeof(DWORD) <= request.size())
        {
            memcpy(request.data() + field.first, &field.second, sizeof(DWORD));
        }
    }
    return request;
}

// Checks the half-open range from nFrom up to but without nTo, cut off at the end of the buffer.
// An empty range passes, and so does the part beyond a short buffer, so the length of a reply
// needs a check of its own.
bool AllBytes(const std::vector<BYTE>& bytes, size_t nFrom, size_t nTo, BYTE nValue)
{
    for (size_t i = nFrom; i < nTo && i < bytes.size(); ++i)
    {
        if (bytes[i] != nValue)
        {
            return false;
        }
    }
    return true;
}
} // namespace

// Sends raw requests through the session and reads the replies by byte offset. A reply buffer
// starts out filled with 0xCC, so a byte with that value counts as one the driver did not write.
class VdIoctlDispatcherTest : public DriverTest
{
protected:
    // Both sizes are parameters and are not taken from the row, which lets the size test be off by
    // one on either side.
    DriverReply SendRow(const RootCodeCase& row, DWORD cbRequest, DWORD cbReply)
    {
        std::vector<BYTE> request = BuildRequest(row, cbRequest);
        return m_session.SendRaw(row.m_nCode, request.data(), cbRequest, cbReply);
    }

    // For codes whose request is no more than the head and a handle. The head is zeroed, and the
    // caller gives the reply size because it differs by code.
    DriverReply SendHandleRequest(DWORD nCode, DWORD hDevice, DWORD cbReply)
    {
        ZorHandleRequest request = {};
        request.m_hDevice = hDevice;
        return m_session.Send(nCode, request, cbReply);
    }

    // A queue of four records without a user event: handle at reply byte 8, result at 12.
    DriverReply CreateEventQueue()
    {
        ZorCreateEventQueueRequest request = {};
        request.m_nCapacity = 4;
        request.m_nUserEvent = -1;
        return m_session.Send(ZORDRV_IO_CREATE_EVENT_QUEUE, request, 16);
    }
};

TEST_F(VdIoctlDispatcherTest, EveryRootCodeNeedsItsExactSizes)
{
    for (const RootCodeCase& row : s_aRootCodes)
    {
        SCOPED_TRACE(row.m_pszName);
        // One byte off in each direction with the other size right, so a check of only one side,
        // or one that accepts larger buffers, is caught. For ENABLE these are 27 and 29 against
        // 12, then 28 against 11 and 13.
        const std::pair<DWORD, DWORD> aWrongSizes[] = {{row.m_cbRequest - 1, row.m_cbReply},
                                                       {row.m_cbRequest + 1, row.m_cbReply},
                                                       {row.m_cbRequest, row.m_cbReply - 1},
                                                       {row.m_cbRequest, row.m_cbReply + 1}};
        for (const auto& sizes : aWrongSizes)
        {
            DriverReply reply = SendRow(row, sizes.first, sizes.second);
            // The status alone would not show that a handler had already run, so the returned
            // count must be 0 and the whole buffer must still be 0xCC.
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, reply.m_nStatus);
            EXPECT_EQ(0u, reply.m_cbReturned);
            EXPECT_TRUE(AllBytes(reply.m_reply, 0, reply.m_reply.size(), 0xCC)) << "the reply was written";
        }
    }
}

// The look-up finds each root code with its own sizes and nothing for any other code: codes
// between the root codes, off the code step, of another device type or outside the range.
TEST(VdIoctlDispatcherLookUp, FindsExactlyTheRootCodes)
{
    // The look-up needs no loaded driver, so this test does without the fixture. Comparing the
    // sizes ties the driver's own table to the rows above.
    for (const RootCodeCase& row : s_aRootCodes)
    {
        SCOPED_TRACE(row.m_pszName);
        const VdRootRequestEntry* pEntry = VdIoctlDispatcher::FindRootEntry(row.m_nCode);
        ASSERT_NE(nullptr, pEntry);
        EXPECT_EQ(row.m_nCode, pEntry->m_nCode);
        EXPECT_EQ(row.m_cbRequest, pEntry->m_cbRequest);
        EXPECT_EQ(row.m_cbReply, pEntry->m_cbReply);
    }
    // A control code keeps its transfer method in the low two bits, so functions lie 4 apart and
    // ENABLE + 1 and + 2 fall between them. Flipping bit 16 changes the device type and leaves the
    // function as it is. A look-up that masks or divides the code before comparing would wrongly
    // accept some of these.
    const DWORD aOtherCodes[] = {
        ZORDRV_IO_START_WATCHDOG_TIMER,
        ZORDRV_IO_CONNECT_BOARD,
        ZORDRV_IO_GET_ATTRIBUTE_VALUE,
        ZORDRV_IO_RESULT_CODE_2_STRING,
        ZORDRV_IO_ENUM_DEVICE_TYPE,
        ZorIoControlCode(0x86F),
        ZorIoControlCode(0x8D5),
        ZOR_IO_FIRST_DEVICE_CLASS_CODE,
        ZORDRV_IO_ENABLE + 1,
        ZORDRV_IO_ENABLE + 2,
        ZORDRV_IO_GET_EVENT_DATA_EX + 3,
        ZORDRV_IO_ENABLE ^ 0x00010000u,
        ZORDRV_IO_ENABLE - 4,
        0,
        0xFFFFFFFFu,
    };
    for (DWORD nCode : aOtherCodes)
    {
        EXPECT_EQ(nullptr, VdIoctlDispatcher::FindRootEntry(nCode)) << std::hex << nCode;
    }
}

TEST_F(VdIoctlDispatcherTest, EveryRootCodeAnswersAHandleThatNamesNothing)
{
    for (const RootCodeCase& row : s_aRootCodes)
    {
        SCOPED_TRACE(row.m_pszName);
        DriverReply reply = SendRow(row, row.m_cbRequest, row.m_cbReply);
        // The request counts as answered even when no object was found. The status says only that
        // the driver dealt with it, and the failure itself is in the result word.
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.m_nStatus);
        EXPECT_EQ(row.m_cbReply, reply.m_cbReturned);
        EXPECT_EQ(row.m_rcStale, reply.Word(row.m_nResultOffset));
        // The reserved head is the caller's; the handle look-up's head ends at its result.
        size_t cbHead = row.m_nCode == ZOR_IO_CMD_ZorDrvGetDeviceHandle ? 4 : 8;
        EXPECT_TRUE(AllBytes(reply.m_reply, 0, cbHead, 0xCC)) << "the reserved head was written";
    }
}

TEST_F(VdIoctlDispatcherTest, FailedLookUpsReplyNoHandle)
{
    // Open, creation and register reads put -1 or 0 beside a failure.
    struct Case
    {
        DWORD m_nCode;
        DWORD m_cbRequest;
        DWORD m_cbReply;
        // The value stands at byte 8, ahead of the result at byte 12, so a caller that reads it
        // without checking the result gets a handle that names nothing, or zero, and no leftover
        // bytes.
        DWORD m_nExpectedWord8;
    } aCases[] = {
        {ZORDRV_IO_OPEN_PHYSICAL_DEVICE, 36, 16, VD_NO_HANDLE},
        {ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16, VD_NO_HANDLE},
        {ZORDRV_IO_CREATE_EVENT_QUEUE, 28, 16, VD_NO_HANDLE},
        {ZORDRV_IO_READ_REG8, 24, 16, 0},
        {ZORDRV_IO_READ_REG16, 24, 16, 0},
        {ZORDRV_IO_READ_REG32, 24, 16, 0},
    };
    for (const Case& c : aCases)
    {
        // The row serves only to build and send the request. Name, result offset and expected
        // result are not read here, hence the blanks and zeros.
        RootCodeCase row = {"", c.m_nCode, c.m_cbRequest, c.m_cbReply, 0, 0, HANDLE_AT_16};
        DriverReply reply = SendRow(row, c.m_cbRequest, c.m_cbReply);
        EXPECT_EQ(c.m_nExpectedWord8, reply.Word(8)) << std::hex << c.m_nCode;
    }
}

TEST_F(VdIoctlDispatcherTest, GetDeviceHandleLeavesItsHeadAndAnswersAtByte4)
{
    ZorGetDeviceHandleRequest request = {};
    // No handle as host means a search under the root, as 0 does. A stale handle is different: it
    // fails with VD_RC_ROOT_GET_HANDLE_NO_HOST.
    request.m_hHost = VD_NO_HANDLE;
    request.m_nDeviceType = ZOR_DEVICE_BRAK_PCMCIA;
    request.m_nInstance = 0;
    DriverReply reply = m_session.Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, request, 12);
    EXPECT_EQ(ZOR_S_OK, reply.Word(4));
    EXPECT_EQ(BoardHandle(), reply.Word(8));
    // The untouched head is only four bytes long here, and the result comes before the handle, the
    // reverse of the open and create replies.
    EXPECT_EQ(0xCCCCCCCCu, reply.Word(0));
}

TEST_F(VdIoctlDispatcherTest, ObjectCodesGoToTheNamedObjectOrElseToTheRoot)
{
    struct Case
    {
        DWORD m_hDevice;
        DWORD m_nExpectedType;
    } aCases[] = {
        {0, ZOR_DEVICE_DRIVER},
        {VD_NO_HANDLE, ZOR_DEVICE_DRIVER},
        {STALE_HANDLE, ZOR_DEVICE_DRIVER},
        {BoardHandle(), ZOR_DEVICE_BRAK_PCMCIA},
    };
    for (const Case& c : aCases)
    {
        BYTE aRequest[ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB] = {};
        // The three words go in right after the head: the object, the attribute and the number of
        // value bytes wanted.
        DWORD aWords[] = {c.m_hDevice, ZOR_ATTR_DEVICE_TYPE, sizeof(DWORD)};
        memcpy(aRequest + 16, aWords, sizeof(aWords));
        // The reply size is not fixed as it is for the root codes: it is the head plus the room
        // for the value. The result is at byte 8, the value's length at 12 and the value itself
        // from 16.
        DriverReply reply = m_session.SendRaw(ZORDRV_IO_GET_ATTRIBUTE_VALUE, aRequest, sizeof(aRequest),
                                              ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB + sizeof(DWORD));
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.m_nStatus);
        EXPECT_EQ(ZOR_S_OK, reply.Word(8)) << std::hex << c.m_hDevice;
        // The type tells which object answered. A stale handle is no error for these codes, unlike
        // for the root codes: the request falls through to the root, which answers for itself.
        EXPECT_EQ(c.m_nExpectedType, reply.Word(16)) << std::hex << c.m_hDevice;
    }
}

TEST_F(VdIoctlDispatcherTest, RootAnswersItsVersionTextForAnyHandleThatNamesNothing)
{
    for (DWORD hDevice : {DWORD(0), VD_NO_HANDLE, STALE_HANDLE})
    {
        BYTE aRequest[ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB] = {};
        DWORD aWords[] = {hDevice, 8, 9};
        memcpy(aRequest + 16, aWords, sizeof(aWords));
        // The buffer has one byte more than the nine asked for. The string comparison below needs
        // a NUL inside the reply, and a byte that was never written would read 0xCC.
        DriverReply reply = m_session.SendRaw(ZORDRV_IO_GET_ATTRIBUTE_VALUE, aRequest, sizeof(aRequest),
                                              ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB + 10);
        EXPECT_EQ(ZOR_S_OK, reply.Word(8));
        EXPECT_EQ(9u, reply.Word(12));
        EXPECT_STREQ(ZOR_INTERFACE_VERSION_TEXT, reinterpret_cast<const char*>(reply.m_reply.data() + 16));
    }
}

TEST_F(VdIoctlDispatcherTest, TopLevelDevicesNameTheRootHandle0AsTheirHost)
{
    DriverReply queue = CreateEventQueue();
    ASSERT_EQ(ZOR_S_OK, queue.Word(12));
    DriverReply pipe = m_session.Send(ZORDRV_IO_CREATE_PIPE, ZorCreatePipeRequest{{}, 64, 0}, 16);
    ASSERT_EQ(ZOR_S_OK, pipe.Word(12));
    // Looks up a bus under host 0, the root. It uses EXPECT because ASSERT cannot be used in a
    // function that returns a value, so a failed look-up is reported and the test goes on.
    auto ctBusHandle = [this](LONG nBus)
    {
        ZorGetDeviceHandleRequest request = {};
        request.m_hHost = 0;
        request.m_nDeviceType = ZOR_DEVICE_CT_BUS;
        request.m_nInstance = nBus;
        DriverReply reply = m_session.Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, request, 12);
        EXPECT_EQ(ZOR_S_OK, reply.Word(4)) << nBus;
        return reply.Word(8);
    };
    // Buses 0 and 15 stand for the two ends of the range, and the queue and the pipe for devices
    // made on request, not at the root's start.
    struct Case
    {
        const char* m_pszName;
        DWORD m_hDevice;
    } aCases[] = {
        {"CT bus 0", ctBusHandle(0)},   {"CT bus 15", ctBusHandle(15)}, {"board", BoardHandle()},
        {"event queue", queue.Word(8)}, {"pipe", pipe.Word(8)},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        BYTE aRequest[ZOR_GET_ATTRIBUTE_VALUE_REQUEST_CB] = {};
        DWORD aWords[] = {c.m_hDevice, ZOR_ATTR_DEVICE_HOST, sizeof(DWORD)};
        memcpy(aRequest + 16, aWords, sizeof(aWords));
        DriverReply reply = m_session.SendRaw(ZORDRV_IO_GET_ATTRIBUTE_VALUE, aRequest, sizeof(aRequest),
                                              ZOR_GET_ATTRIBUTE_VALUE_REPLY_HEAD_CB + sizeof(DWORD));
        EXPECT_EQ(ZOR_S_OK, reply.Word(8));
        EXPECT_EQ(sizeof(DWORD), reply.Word(12));
        // The root's handle is 0, which could be mistaken for a value never filled in. The buffer
        // started as 0xCC, so the zero was written.
        EXPECT_EQ(0u, reply.Word(16)) << std::hex << reply.Word(16);
    }
}

TEST_F(VdIoctlDispatcherTest, CodesThatNoClassKnowsCompleteAsUnsupported)
{
    // Unknown to everybody, the watchdog that no class answers, a board code on an event queue.
    DriverReply queue = CreateEventQueue();
    // The queue is an object that exists but does not know the board's codes. With a handle that
    // names nothing the last case would test the root instead.
    ASSERT_EQ(ZOR_S_OK, queue.Word(12));
    struct Case
    {
        DWORD m_nCode;
        DWORD m_hDevice;
    } aCases[] = {
        {ZorIoControlCode(0xFFF), BoardHandle()},
        {ZORDRV_IO_START_WATCHDOG_TIMER, 0},
        {ZORDRV_IO_START_WATCHDOG_TIMER, BoardHandle()},
        {ZOR_IO_FIRST_DEVICE_CLASS_CODE, queue.Word(8)},
    };
    for (const Case& c : aCases)
    {
        DriverReply reply = SendHandleRequest(c.m_nCode, c.m_hDevice, 12);
        EXPECT_EQ(OSA_IRP_STATUS_NOT_SUPPORTED, reply.m_nStatus) << std::hex << c.m_nCode;
        // Completion reports a single DWORD here, whereas an answered root code reports its full
        // reply size. The failure at byte 8 is for a caller that looks at the result word and not
        // at the status.
        EXPECT_EQ(sizeof(DWORD), reply.m_cbReturned);
        EXPECT_TRUE(ZOR_FAILED(reply.Word(8))) << "an unsupported request must not read as success";
    }
}

TEST_F(VdIoctlDispatcherTest, InterfaceQueryComparesTheWholeRecord)
{
    // Each refused version differs from the accepted one in a single field. Both a lower and a
    // higher number are refused, so there is no range of compatible versions.
    struct Case
    {
        ZorInterfaceVersion m_version;
        ZorRc m_rc;
    } aCases[] = {
        {{1, 0, 0, 141}, ZOR_S_OK},
        {{1, 0, 0, 140}, VD_RC_ROOT_INTERFACE_MISMATCH},
        {{1, 0, 1, 141}, VD_RC_ROOT_INTERFACE_MISMATCH},
        {{2, 0, 0, 141}, VD_RC_ROOT_INTERFACE_MISMATCH},
    };
    for (const Case& c : aCases)
    {
        ZorQueryInterfaceRequest request = {};
        request.m_version = c.m_version;
        DriverReply reply = m_session.Send(ZORDRV_IO_QUERY_INTERFACE, request, 12);
        // A mismatch is still an answered request, so a caller has to read the result word to
        // learn of it.
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.m_nStatus);
        EXPECT_EQ(c.m_rc, reply.Word(8)) << c.m_version.m_nLevel;
    }
    // Pins the number itself. The cases above compare with the same constant and would still pass
    // if its value changed.
    EXPECT_EQ(0x9682D911u, VD_RC_ROOT_INTERFACE_MISMATCH);
}

TEST_F(VdIoctlDispatcherTest, RegisterRequestsReachTheBoardWithTheirWidth)
{
    // Gives register 7 a known content on the test bus before the first write.
    Board()->Bus().ScriptRegister(7, 0);
    ZorWriteRegRequest write = {};
    write.m_hDevice = BoardHandle();
    write.m_nRegister = 7;
    write.m_nValue = 0x12345678;
    // The value is the same each time and only the width changes. The register then holds 0x5678
    // after the 16-bit write, not 0x12345678, so the narrower value replaces the content and is
    // not merged into the old upper bits.
    const std::pair<DWORD, DWORD> aWrites[] = {
        {ZORDRV_IO_WRITE_REG32, 0x12345678}, {ZORDRV_IO_WRITE_REG16, 0x5678}, {ZORDRV_IO_WRITE_REG8, 0x78}};
    for (const auto& w : aWrites)
    {
        EXPECT_EQ(ZOR_S_OK, m_session.Send(w.first, write, 12).Word(8));
        EXPECT_EQ(w.second, Board()->Bus().RegisterValue(7)) << std::hex << w.first;
    }
    // The 8-bit write left only 0x78 in the register, so the full value is put back before the
    // reads.
    ASSERT_EQ(ZOR_S_OK, m_session.Send(ZORDRV_IO_WRITE_REG32, write, 12).Word(8));
    ZorReadRegRequest read = {};
    read.m_hDevice = BoardHandle();
    read.m_nRegister = 7;
    // The narrow reads return the low bits with zeros above them. The whole word at byte 8 is
    // written: 0x78 and not 0xCCCCCC78.
    const std::pair<DWORD, DWORD> aReads[] = {
        {ZORDRV_IO_READ_REG32, 0x12345678}, {ZORDRV_IO_READ_REG16, 0x5678}, {ZORDRV_IO_READ_REG8, 0x78}};
    for (const auto& r : aReads)
    {
        DriverReply reply = m_session.Send(r.first, read, 16);
        EXPECT_EQ(ZOR_S_OK, reply.Word(12));
        EXPECT_EQ(r.second, reply.Word(8)) << std::hex << r.first;
    }
}

TEST_F(VdIoctlDispatcherTest, EventTextIsCutAtTheLimitWithoutANul)
{
    ZorEventTextRequest request = {};
    request.m_hDevice = BoardHandle();
    request.m_nEventCode = TEST_BOARD_EVENT_CODE;
    request.m_nSizeLimit = 10;
    DriverReply cut = m_session.Send(ZORDRV_IO_EVENT_CODE_2_STRING, request, 268);
    EXPECT_EQ(ZOR_S_OK, cut.Word(264));
    // The text field starts at byte 8, so ten characters fill bytes 8 to 17. Byte 18, where a NUL
    // would go, is still 0xCC, and a caller has to stop at its own limit.
    EXPECT_EQ(0, memcmp(cut.m_reply.data() + 8, TEST_BOARD_EVENT_TEXT, 10));
    EXPECT_TRUE(AllBytes(cut.m_reply, 18, 264, 0xCC)) << "beyond the limit the field is the caller's";

    // This limit is larger than the field, which spans bytes 8 to 263 and holds 256. The copy must
    // stop at the field's end, or it would run into the result word at 264.
    request.m_nSizeLimit = 1000;
    DriverReply whole = m_session.Send(ZORDRV_IO_EVENT_CODE_2_STRING, request, 268);
    EXPECT_STREQ(TEST_BOARD_EVENT_TEXT, reinterpret_cast<const char*>(whole.m_reply.data() + 8));
    // When the text is shorter than the limit the rest of the field is zeroed, the same pattern as
    // strncpy: a NUL if there is room, none if the text was cut.
    EXPECT_TRUE(AllBytes(whole.m_reply, 8 + strlen(TEST_BOARD_EVENT_TEXT), 264, 0));

    // A code the board has no text for: its failure, and the field stays untouched.
    request.m_nEventCode = TEST_BOARD_EVENT_CODE + 1;
    DriverReply none = m_session.Send(ZORDRV_IO_EVENT_CODE_2_STRING, request, 268);
    EXPECT_TRUE(ZOR_FAILED(none.Word(264)));
    EXPECT_TRUE(AllBytes(none.m_reply, 8, 264, 0xCC));
}

TEST_F(VdIoctlDispatcherTest, StateAndPollReachTheBoard)
{
    DriverReply state = SendHandleRequest(ZORDRV_IO_GET_STATE, BoardHandle(), 16);
    EXPECT_EQ(ZOR_S_OK, state.Word(12));
    EXPECT_EQ(static_cast<DWORD>(Board()->GetState()), state.Word(8));

    // Read beforehand because the board may have been served already; only the one extra call made
    // by the poll matters.
    DWORD nServed = Board()->ServeCount();
    DriverReply poll = SendHandleRequest(ZORDRV_IO_POLL_EVENTS, BoardHandle(), 12);
    // The board answers with something other than ZOR_S_OK, so a dispatcher that dropped the
    // board's return value and reported plain success would be caught here.
    EXPECT_EQ(ZOR_S_PENDING, poll.Word(8)) << "the board's own answer";
    EXPECT_EQ(nServed + 1, Board()->ServeCount());
    // The board notes whether the driver mutex was held while it was served. A poll without the
    // lock would raise the count just the same, so this needs a check of its own.
    EXPECT_TRUE(Board()->ServedUnderDriverMutex());
}

// Lookup, opening, creation and control of objects: the bytes of each request and the reading of
// each reply, and the local handle checks that send nothing.
#include <ZorDriverIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Scripted for the failing creation of a logical device, where the caller must not see it: the
// library returns its own 0xB5020310 instead.
constexpr ZorRc DRIVER_FAILURE = 0x9683830B;
// Marks an output that the call under test must not write; it differs from the handles scripted in
// the replies and from ZOR_HANDLE_NONE.
constexpr ZOR_HANDLE UNTOUCHED = 0xCCCCCCCC;
} // namespace

using ZorDrvDevicesTest = ZorLibFixture;

TEST_F(ZorDrvDevicesTest, LookupOpenAndCreateRequests)
{
    // Shared by the cases, so each check is made against what the case before it left. The failed
    // look-up, for instance, follows one that stored TEST_FRAMER and therefore has to overwrite
    // it.
    ZOR_HANDLE hOut = UNTOUCHED;
    // Both creation requests carry the driver handle as a word of their own: at offset 28 for a
    // logical device and at 20 for a pipe. The caller does not pass it; the library adds it.
    const uint32_t nDriver = DriverHandleWord();
    // The look-up has a shorter head than the other calls: its arguments start at offset 12 and
    // its result is at 4, against 16 and 8 or later elsewhere. After a failure the handle differs
    // by call: look-up and open store ZOR_HANDLE_NONE even if the reply holds a handle, logical
    // creation leaves it alone, and pipe creation copies the reply's word. Opening a physical
    // device also sends the queue at 28 ahead of the value 77 at 32, the reverse of the parameter
    // order.
    std::vector<ExchangeCase> aCases = {
        {"device handle look-up",
         [&] { return ZorDrvGetDeviceHandle(TEST_BOARD, 17, 1, &hOut); },
         ZOR_IO_CMD_ZorDrvGetDeviceHandle,
         24,
         12,
         {{12, TEST_BOARD}, {16, 17}, {20, 1}},
         FakeReply().Word(4, ZOR_S_OK).Word(8, TEST_FRAMER),
         ZOR_S_OK,
         [&] { EXPECT_EQ(TEST_FRAMER, hOut); }},
        {"failed look-up gives -1",
         [&] { return ZorDrvGetDeviceHandle(0, 17, 9, &hOut); },
         ZOR_IO_CMD_ZorDrvGetDeviceHandle,
         24,
         12,
         {{12, 0}, {16, 17}, {20, 9}},
         FakeReply().Word(4, 0x9682F60B).Word(8, TEST_FRAMER),
         0x9682F60B,
         [&] { EXPECT_EQ(ZOR_HANDLE_NONE, hOut); }},
        {"look-up without output place",
         [&] { return ZorDrvGetDeviceHandle(0, 31, 0, nullptr); },
         ZOR_IO_CMD_ZorDrvGetDeviceHandle,
         24,
         12,
         {{12, 0}, {16, 31}},
         FakeReply().Word(4, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"open physical device",
         [&] { return ZorDrvOpenPhysicalDevice(TEST_BOARD, 17, 1, 77, TEST_QUEUE, &hOut); },
         ZORDRV_IO_OPEN_PHYSICAL_DEVICE,
         36,
         16,
         {{16, TEST_BOARD}, {20, 17}, {24, 1}, {28, TEST_QUEUE}, {32, 77}},
         FakeReply().Word(8, TEST_FRAMER).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(TEST_FRAMER, hOut); }},
        {"failed open gives -1",
         [&] { return ZorDrvOpenPhysicalDevice(0, 7, 0, 1, TEST_QUEUE, &hOut); },
         ZORDRV_IO_OPEN_PHYSICAL_DEVICE,
         36,
         16,
         {{16, 0}, {20, 7}, {24, 0}},
         FakeReply().Word(8, TEST_BOARD).Word(12, 0x84017318),
         0x84017318,
         [&] { EXPECT_EQ(ZOR_HANDLE_NONE, hOut); }},
        {"open by handle",
         [&] { return ZorDrvOpenPhysicalDeviceEx(TEST_FRAMER, 5, TEST_QUEUE); },
         ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX,
         28,
         12,
         {{16, TEST_FRAMER}, {20, 5}, {24, TEST_QUEUE}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"create logical device",
         [&]
         {
             // The failed open left ZOR_HANDLE_NONE here; the reset gives the case a known start
             // that doesn't depend on its place in the table.
             hOut = UNTOUCHED;
             return ZorDrvCreateLogicalDevice(TEST_FRAMER, -25, TEST_QUEUE, 9, &hOut);
         },
         ZORDRV_IO_CREATE_LOGICAL_DEVICE,
         36,
         16,
         {{16, TEST_FRAMER}, {20, static_cast<uint32_t>(-25)}, {24, TEST_QUEUE}, {28, nDriver}, {32, 9}},
         FakeReply().Word(8, TEST_LOGICAL).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(TEST_LOGICAL, hOut); }},
        {"failed creation is reason 16, handle kept",
         [&]
         {
             // Needed because the case before stored TEST_LOGICAL. Only with the marker back in
             // place can the check tell that the failing call wrote nothing. The expected code
             // 0xB5020310 has the low byte 0x10, the reason 16 of the case's name.
             hOut = UNTOUCHED;
             return ZorDrvCreateLogicalDevice(TEST_FRAMER, -3, TEST_QUEUE, 9, &hOut);
         },
         ZORDRV_IO_CREATE_LOGICAL_DEVICE,
         36,
         16,
         {{16, TEST_FRAMER}, {20, static_cast<uint32_t>(-3)}},
         FakeReply().Word(8, ZOR_HANDLE_NONE).Word(12, DRIVER_FAILURE),
         0xB5020310,
         [&] { EXPECT_EQ(UNTOUCHED, hOut); }},
        {"create pipe",
         [&] { return ZorDrvCreatePipe(56, &hOut); },
         ZORDRV_IO_CREATE_PIPE,
         24,
         16,
         {{16, 56}, {20, nDriver}},
         FakeReply().Word(8, TEST_PIPE).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(TEST_PIPE, hOut); }},
        {"failed pipe still writes the handle",
         [&] { return ZorDrvCreatePipe(64, &hOut); },
         ZORDRV_IO_CREATE_PIPE,
         24,
         16,
         {{16, 64}},
         FakeReply().Word(8, ZOR_HANDLE_NONE).Word(12, 0x96841607),
         0x96841607,
         [&] { EXPECT_EQ(ZOR_HANDLE_NONE, hOut); }},
    };
    RunExchangeCases(m_device, aCases);
}

TEST_F(ZorDrvDevicesTest, ControlRequests)
{
    uint32_t nState = 0xCCCCCCCC;
    // Where a reply carries data, the result word comes after it: the state is at offset 8 and the
    // result at 12, while calls without data have the result at 8. The state word is stored even
    // after a failure. A ZOR_S_FALSE from the driver is passed on as it is and not turned into an
    // error. The debug dump accepts handle 0, which enable, reset and get state refuse.
    std::vector<ExchangeCase> aCases = {
        {"enable",
         [] { return ZorDrvEnable(TEST_FRAMER, 3, 500); },
         ZORDRV_IO_ENABLE,
         28,
         12,
         {{16, TEST_FRAMER}, {20, 3}, {24, 500}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"disable passes the driver's failure",
         [] { return ZorDrvDisable(TEST_LOGICAL, 0, 100); },
         ZORDRV_IO_DISABLE,
         28,
         12,
         {{16, TEST_LOGICAL}, {20, 0}, {24, 100}},
         FakeReply().Word(8, 0x9686430B),
         0x9686430B,
         nullptr},
        {"get state",
         [&] { return ZorDrvGetState(TEST_BOARD, &nState); },
         ZORDRV_IO_GET_STATE,
         20,
         16,
         {{16, TEST_BOARD}},
         FakeReply().Word(8, 1).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(1u, nState); }},
        {"get state writes the state word after a failure",
         [&] { return ZorDrvGetState(TEST_PIPE, &nState); },
         ZORDRV_IO_GET_STATE,
         20,
         16,
         {{16, TEST_PIPE}},
         FakeReply().Word(8, 3).Word(12, 0x9686800B),
         0x9686800B,
         [&] { EXPECT_EQ(3u, nState); }},
        {"reset",
         [] { return ZorDrvReset(TEST_FRAMER); },
         ZORDRV_IO_RESET,
         20,
         12,
         {{16, TEST_FRAMER}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"close answers 1 for a device not open",
         [] { return ZorDrvClose(TEST_QUEUE); },
         ZORDRV_IO_CLOSE,
         20,
         12,
         {{16, TEST_QUEUE}},
         FakeReply().Word(8, ZOR_S_FALSE),
         ZOR_S_FALSE,
         nullptr},
        {"poll events",
         [] { return ZorDrvPollEvents(TEST_BOARD); },
         ZORDRV_IO_POLL_EVENTS,
         20,
         12,
         {{16, TEST_BOARD}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"debug dump",
         [] { return ZorDrvDbgDump(0, 4); },
         ZORDRV_IO_DBG_DUMP,
         24,
         12,
         {{16, 0}, {20, 4}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"kinds 5 and 6 pass the any-object test",
         [] { return ZorDrvEnable(0x60000001, 0, 0); },
         ZORDRV_IO_ENABLE,
         28,
         12,
         {{16, 0x60000001}},
         FakeReply().Word(8, 0x9686260B),
         0x9686260B,
         nullptr},
    };
    RunExchangeCases(m_device, aCases);
}

TEST_F(ZorDrvDevicesTest, LocalChecksSendNothing)
{
    // Both outputs start with a marker and are checked once after the run, which shows that none
    // of the refused calls wrote to them.
    ZOR_HANDLE hOut = UNTOUCHED;
    uint32_t nState = 0xCCCCCCCC;
    // The kind of a handle is its top four bits: 0x70000001 is kind 7, and 0x00000005 is kind 0 in
    // spite of its low bits. Kind 6 is still sent in the test above, so kind 7 marks the upper
    // edge of the any-object test. Creating a logical device is stricter: logical devices, pipes,
    // queues and the driver are refused as hosts, all with one code. Cancelling a task takes no
    // arguments and is answered by the library itself.
    std::vector<LocalCheckCase> aCases = {
        {"create on a logical host",
         [&] { return ZorDrvCreateLogicalDevice(TEST_LOGICAL, -13, TEST_QUEUE, 0, &hOut); }, 0xB501FA0B},
        {"create on a pipe", [&] { return ZorDrvCreateLogicalDevice(TEST_PIPE, -13, TEST_QUEUE, 0, &hOut); },
         0xB501FA0B},
        {"create on a queue",
         [&] { return ZorDrvCreateLogicalDevice(TEST_QUEUE, -13, TEST_QUEUE, 0, &hOut); }, 0xB501FA0B},
        {"create on the driver", [&] { return ZorDrvCreateLogicalDevice(0, -13, TEST_QUEUE, 0, &hOut); },
         0xB501FA0B},
        {"enable kind 7", [] { return ZorDrvEnable(0x70000001, 0, 0); }, 0xB5021A0B},
        {"enable the driver", [] { return ZorDrvEnable(0, 0, 0); }, 0xB5021A0B},
        {"disable no handle", [] { return ZorDrvDisable(ZOR_HANDLE_NONE, 0, 0); }, 0xB502310B},
        {"state of the driver", [&] { return ZorDrvGetState(0, &nState); }, 0xB502480B},
        {"reset the driver", [] { return ZorDrvReset(0); }, 0xB5025F0B},
        {"close kind 0", [] { return ZorDrvClose(0x00000005); }, 0xB5033C0B},
        {"poll kind 15", [] { return ZorDrvPollEvents(0xF0000001); }, 0xB503510B},
        {"cancel task", [] { return ZorDrvCancelTask(); }, 0xB5052406},
    };
    RunLocalCheckCases(m_device, aCases);
    EXPECT_EQ(UNTOUCHED, hOut);
    EXPECT_EQ(0xCCCCCCCCu, nState);
}

// Pipe, logical-device and board connections: request bytes, the time-slot mask area, and the
// local checks.
#include <ZorDriverIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// The mask area takes 512 bytes, from offset 32 to 543. The length word follows at 544 and ends
// the request at 548 bytes.
constexpr uint32_t MASK_OFFSET = 32;
constexpr uint32_t MASK_LENGTH_OFFSET = 544;
} // namespace

using ZorDrvConnectionsTest = ZorLibFixture;

TEST_F(ZorDrvConnectionsTest, ConnectionRequests)
{
    // Read as a little-endian word these bytes are 0x01007FFF, the value expected at the start of
    // the mask area.
    const uint8_t aMask[] = {0xFF, 0x7F, 0x00, 0x01};
    // A pipe connection is 548 bytes long whatever the mask length. With a null mask the caller's
    // length 8 is dropped and 0 is sent, so the driver is not told of bytes that were not
    // supplied. Connecting a logical device does not check its handles: a hardware handle goes out
    // and the driver's failure comes back. The matching disconnect does check, as the local cases
    // below show.
    std::vector<ExchangeCase> aCases = {
        {"connect pipe",
         [&] { return ZorDrvConnectPipe(TEST_PIPE, 1, TEST_FRAMER, -1, aMask, sizeof(aMask)); },
         ZORDRV_IO_CONNECT_PIPE,
         548,
         12,
         {{16, TEST_PIPE},
          {20, 1},
          {24, TEST_FRAMER},
          {28, 0xFFFFFFFF},
          {MASK_OFFSET, 0x01007FFF},
          {MASK_LENGTH_OFFSET, sizeof(aMask)}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"connect pipe without mask sends length 0",
         [] { return ZorDrvConnectPipe(TEST_PIPE, 0, TEST_FRAMER, 2, nullptr, 8); },
         ZORDRV_IO_CONNECT_PIPE,
         548,
         12,
         {{20, 0}, {28, 2}, {MASK_OFFSET, 0}, {MASK_LENGTH_OFFSET, 0}},
         FakeReply().Word(8, 0x9684FC11),
         0x9684FC11,
         nullptr},
        {"disconnect pipe",
         [] { return ZorDrvDisconnectPipe(TEST_PIPE, 1); },
         ZORDRV_IO_DISCONNECT_PIPE,
         24,
         12,
         {{16, TEST_PIPE}, {20, 1}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"connect logical device, unchecked",
         [] { return ZorDrvConnectLogicalDevice(TEST_FRAMER, -1, TEST_PIPE, 3); },
         ZORDRV_IO_CONNECT_LOGICAL_DEVICE,
         32,
         12,
         {{16, TEST_FRAMER}, {20, 0xFFFFFFFF}, {24, TEST_PIPE}, {28, 3}},
         FakeReply().Word(8, 0x9685640B),
         0x9685640B,
         nullptr},
        {"disconnect logical device",
         [] { return ZorDrvDisconnectLogicalDevice(TEST_LOGICAL, 2, TEST_PIPE, -1); },
         ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE,
         32,
         12,
         {{16, TEST_LOGICAL}, {20, 2}, {24, TEST_PIPE}, {28, 0xFFFFFFFF}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"connect board",
         [] { return ZorDrvConnectBoard(TEST_CT_BUS, 0x10000001); },
         ZORDRV_IO_CONNECT_BOARD,
         24,
         12,
         {{16, TEST_CT_BUS}, {20, 0x10000001}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
    };
    RunExchangeCases(m_device, aCases);
}

TEST_F(ZorDrvConnectionsTest, MaskFillsOnlyItsLengthOfTheArea)
{
    uint8_t aMask[512];
    // With all bits set in the source, a byte copied beyond the given length would show up as 0xFF
    // where zero is expected.
    memset(aMask, 0xFF, sizeof(aMask));
    // Covers an empty mask with a valid pointer, a single byte, an odd length and the completely
    // filled area.
    for (uint32_t cbMask : {0u, 1u, 31u, 512u})
    {
        SCOPED_TRACE(cbMask);
        // Makes this pass's call request 0, which the lookups below read.
        m_device.ClearRequests();
        m_device.Script(FakeReply().Word(8, ZOR_S_OK));
        ASSERT_EQ(ZOR_S_OK, ZorDrvConnectPipe(TEST_PIPE, 0, TEST_FRAMER, 0, aMask, cbMask));
        const std::vector<uint8_t> aSent = m_device.Requests().at(0).m_aInput;
        // For a length of 31, bytes 0 to 30 must be 0xFF and bytes 31 to 511 zero, so the rest of
        // the fixed area carries no stray memory.
        for (uint32_t i = 0; i < 512; ++i)
            ASSERT_EQ(i < cbMask ? 0xFF : 0x00, aSent[MASK_OFFSET + i]) << "mask byte " << i;
        EXPECT_EQ(cbMask, m_device.Requests().at(0).Word(MASK_LENGTH_OFFSET));
    }
}

TEST_F(ZorDrvConnectionsTest, LocalChecksSendNothing)
{
    // Longer than the 513 bytes claimed in one case, so the memory is there even for the length
    // that must be refused.
    uint8_t aMask[600] = {};
    // Each case has one bad argument, and the codes differ by argument, so a result also tells
    // which check fired. The length 0xFFFFFFFF would be -1 as a signed number and pass a signed
    // test against 512, so the comparison has to be unsigned. The board call refuses both 0 and
    // ZOR_HANDLE_NONE as naming no object.
    std::vector<LocalCheckCase> aCases = {
        {"connect a queue as pipe",
         [&] { return ZorDrvConnectPipe(TEST_QUEUE, 0, TEST_FRAMER, 0, aMask, 1); }, 0xB502910B},
        {"connect a pipe to a logical device",
         [&] { return ZorDrvConnectPipe(TEST_PIPE, 0, TEST_LOGICAL, 0, aMask, 1); }, 0xB502950B},
        {"mask longer than the request's area",
         [&] { return ZorDrvConnectPipe(TEST_PIPE, 0, TEST_FRAMER, 0, aMask, 513); }, 0xB5029909},
        {"mask length that wraps negative",
         [&] { return ZorDrvConnectPipe(TEST_PIPE, 0, TEST_FRAMER, 0, aMask, 0xFFFFFFFF); }, 0xB5029909},
        {"disconnect a hardware device as pipe", [] { return ZorDrvDisconnectPipe(TEST_FRAMER, 0); },
         0xB502B60B},
        {"disconnect hardware a", [] { return ZorDrvDisconnectLogicalDevice(TEST_FRAMER, 0, TEST_PIPE, 0); },
         0xB502E20B},
        {"disconnect queue b", [] { return ZorDrvDisconnectLogicalDevice(TEST_LOGICAL, 0, TEST_QUEUE, 0); },
         0xB502E60B},
        {"board a names nothing", [] { return ZorDrvConnectBoard(0, TEST_FRAMER); }, 0xB502FC0B},
        {"board b names nothing", [] { return ZorDrvConnectBoard(TEST_CT_BUS, ZOR_HANDLE_NONE); },
         0xB503000B},
    };
    RunLocalCheckCases(m_device, aCases);
}

// The HDLC family: the bytes of every request, the reading of every reply, and the frame-length
// limits at their boundaries.
#include <ZorHdlcIoctl.h>
#include <ZorHwDll.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Compares the requests of the HDLC calls with expected byte images and checks how replies are
// read back into the caller's variables. Each test builds a table of cases and gives it to a
// fixture helper together with the fake device. Senders and receivers are tested with scripted
// replies, while lengths over the library's limits have to be refused without a request. Cases of
// one table share their output variables, so the values they script are chosen with the earlier
// cases in mind.
constexpr ZorRc DRIVER_FAILURE = 0x9B80A10B;
// Expected whenever the scripted reply is marked as failed; it then takes precedence over a result
// word in the reply.
constexpr ZorRc CALL_FAILED = 0xC300690D;
// Start value for outputs, different from every value the replies script, so an output that was
// never written fails its check.
constexpr uint32_t UNTOUCHED = 0xCCCCCCCC;
} // namespace

using ZorHdlcTest = ZorLibFixture;

TEST_F(ZorHdlcTest, SenderRequests)
{
    // Sixteen bytes are enough even for the length 8191, because the request carries the frame's
    // address and length and not its contents.
    uint8_t aFrame[16] = {};
    // The fourth byte must not travel: the request takes three header bytes.
    const uint8_t aHeader[] = {0xA1, 0xB2, 0xC3, 0xD4};
    // A row gives the label, the call, the control code, the expected request, the reply's size,
    // the reply, the result and an optional check. Own fields begin at 20 behind the handle, so
    // the six words of the sender set-up end at 44. Places that a row does not set, such as byte
    // 27 of the SS7 request or the length of the empty frame, are expected to be zero.
    std::vector<RequestImageCase> aCases = {
        {"sender set-up", [] { return ZorHdlcSenderInit(TEST_LOGICAL, 1, 2, 3, 4, 5, 0xFFFFFFFF); },
         ZORHDLC_IO_INIT_SENDER,
         RequestImage(44, TEST_LOGICAL)
             .Word(20, 1)
             .Word(24, 2)
             .Word(28, 3)
             .Word(32, 4)
             .Word(36, 5)
             .Word(40, 0xFFFFFFFF),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"frame of the longest length",
         [&] { return ZorHdlcSendData(TEST_LOGICAL, aFrame, 8191, 0x7A6, 0x55); }, ZORHDLC_IO_SEND_DATA,
         RequestImage(36, TEST_LOGICAL).Word(20, 8191).Word(24, 0x7A6).Word(28, 0x55).Address(32, aFrame), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"no handle check: a framer's handle is sent",
         [&] { return ZorHdlcSendData(TEST_FRAMER, aFrame, 0, 1, 2); }, ZORHDLC_IO_SEND_DATA,
         RequestImage(36, TEST_FRAMER).Word(24, 1).Word(28, 2).Address(32, aFrame), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"SS7 frame of the longest length takes three header bytes",
         [&] { return ZorHdlcSS7SendData(TEST_LOGICAL, aFrame, 8191, aHeader, 9, 10); },
         ZORHDLC_IO_SS7_SEND_DATA,
         RequestImage(40, TEST_LOGICAL)
             .Word(20, 8191)
             .Byte(24, 0xA1)
             .Byte(25, 0xB2)
             .Byte(26, 0xC3)
             .Word(28, 9)
             .Word(32, 10)
             .Address(36, aFrame),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"repeated frame of the longest length",
         [&] { return ZorHdlcStartRepeatData(TEST_LOGICAL, aFrame, 9, 3, 4); }, ZORHDLC_IO_START_REPEAT_DATA,
         RequestImage(36, TEST_LOGICAL).Word(20, 9).Word(24, 3).Word(28, 4).Address(32, aFrame), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"stop repeating", [] { return ZorHdlcStopRepeatData(TEST_LOGICAL); }, ZORHDLC_IO_STOP_REPEAT_DATA,
         RequestImage(20, TEST_LOGICAL), 12, FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"flush", [] { return ZorHdlcSenderFlush(TEST_LOGICAL); }, ZORHDLC_IO_SENDER_FLUSH,
         RequestImage(20, TEST_LOGICAL), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorHdlcTest, ReceiverRequests)
{
    uint8_t aBuffer[64] = {};
    // The read rows run over the same outputs in turn: the frame length is scripted as 120, then
    // 0, then 120 again, so each row has to write it anew to pass.
    uint32_t cbFrame = UNTOUCHED, nSequence = UNTOUCHED, nStatus = UNTOUCHED, nValue = UNTOUCHED;
    uint32_t anWords[3] = {UNTOUCHED, UNTOUCHED, UNTOUCHED};
    // Both byte outputs start at an odd address: they are copied byte by byte.
    uint8_t aPlace[10] = {};
    const uint8_t aStamp[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint8_t aFour[4] = {0x11, 0x22, 0x33, 0x44};
    // Shared by the three rows that differ only in the reply. The stamp's place is the odd offset
    // 1 of its array.
    const auto readData = [&]
    {
        return ZorHdlcReadData(TEST_LOGICAL, aBuffer, sizeof(aBuffer), &cbFrame, &nSequence, &nStatus,
                               aPlace + 1);
    };
    // Also run after failures, because the read is expected to fill its outputs whatever the
    // result is.
    const auto expectRead = [&](uint32_t cbExpected, uint32_t nSeqExpected, uint32_t nStatusExpected)
    {
        EXPECT_EQ(cbExpected, cbFrame);
        EXPECT_EQ(nSeqExpected, nSequence);
        EXPECT_EQ(nStatusExpected, nStatus);
        EXPECT_EQ(0, memcmp(aPlace + 1, aStamp, sizeof(aStamp)));
    };
    // The capacity, 64, is at 20 and the buffer's address at 24, which ends the request at 28
    // bytes.
    const RequestImage readImage =
        RequestImage(28, TEST_LOGICAL).Word(20, sizeof(aBuffer)).Address(24, aBuffer);
    // The result word is left out, since each row adds its own at 28, behind the eight stamp bytes
    // at 20 to 27. That makes the reply 32 bytes long.
    const FakeReply readReply =
        FakeReply().Word(8, 120).Word(12, 7).Word(16, 0x40).Bytes(20, aStamp, sizeof(aStamp));
    // Rows start from a copy of the common reply and change only that copy. Setting the word at 8
    // again replaces the first value, as the row with the driver's failure does to get a length of
    // 0.
    std::vector<RequestImageCase> aCases = {
        {"receiver set-up", [] { return ZorHdlcReceiverInit(TEST_LOGICAL, 1, 2, 3, 4, 5, 6, 7); },
         ZORHDLC_IO_INIT_RECEIVER,
         RequestImage(48, TEST_LOGICAL)
             .Word(20, 1)
             .Word(24, 2)
             .Word(28, 3)
             .Word(32, 4)
             .Word(36, 5)
             .Word(40, 6)
             .Word(44, 7),
         12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"read a frame", readData, ZORHDLC_IO_READ_DATA, readImage, 32,
         FakeReply(readReply).Word(28, ZOR_S_OK), ZOR_S_OK, [&] { expectRead(120, 7, 0x40); }},
        {"read writes the outputs after the driver's failure", readData, ZORHDLC_IO_READ_DATA, readImage, 32,
         FakeReply(readReply).Word(8, 0).Word(28, DRIVER_FAILURE), DRIVER_FAILURE,
         [&] { expectRead(0, 7, 0x40); }},
        {"read writes the outputs after a failed call", readData, ZORHDLC_IO_READ_DATA, readImage, 32,
         FakeReply(readReply).Failed(), CALL_FAILED, [&] { expectRead(120, 7, 0x40); }},
        {"read without output places",
         [&] { return ZorHdlcReadData(TEST_LOGICAL, aBuffer, 0, nullptr, nullptr, nullptr, nullptr); },
         ZORHDLC_IO_READ_DATA, RequestImage(28, TEST_LOGICAL).Address(24, aBuffer), 32,
         FakeReply(readReply).Word(28, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"read several frames", [&] { return ZorHdlcReadDataEx(TEST_LOGICAL, aBuffer, 48, 5, 1, &nValue); },
         ZORHDLC_IO_READ_DATA_EX,
         RequestImage(36, TEST_LOGICAL).Address(20, aBuffer).Word(24, 48).Word(28, 5).Word(32, 1), 16,
         FakeReply().Word(8, 3).Word(12, ZOR_S_OK), ZOR_S_OK, [&] { EXPECT_EQ(3u, nValue); }},
        {"SS7 receive status",
         [&] {
             // The four bytes go to the place where the read rows left their stamp. Their values
             // differ from the stamp's first four, so old contents cannot pass.
             return ZorHdlcSS7GetReceiveStatus(TEST_LOGICAL, &anWords[0], &anWords[1], &anWords[2],
                                               aPlace + 1);
         },
         ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, RequestImage(20, TEST_LOGICAL), 28,
         FakeReply()
             .Word(8, 10)
             .Word(12, 20)
             .Word(16, 30)
             .Bytes(20, aFour, sizeof(aFour))
             .Word(24, DRIVER_FAILURE),
         DRIVER_FAILURE,
         [&]
         {
             // The reply's result is a failure here, so these checks also show that the outputs
             // are filled regardless of it.
             EXPECT_EQ(10u, anWords[0]);
             EXPECT_EQ(20u, anWords[1]);
             EXPECT_EQ(30u, anWords[2]);
             EXPECT_EQ(0, memcmp(aPlace + 1, aFour, sizeof(aFour)));
         }},
        {"SS7 set filter", [] { return ZorHdlcSS7SetFilter(TEST_LOGICAL, 0x83); }, ZORHDLC_IO_SS7_SET_FILTER,
         RequestImage(24, TEST_LOGICAL).Word(20, 0x83), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"SS7 get filter", [&] { return ZorHdlcSS7GetFilter(TEST_LOGICAL, &nValue); },
         ZORHDLC_IO_SS7_GET_FILTER, RequestImage(20, TEST_LOGICAL), 16,
         FakeReply().Word(8, 0x81).Word(12, ZOR_S_OK), ZOR_S_OK, [&] { EXPECT_EQ(0x81u, nValue); }},
    };
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorHdlcTest, FramesOverTheLibraryLimitsSendNothing)
{
    uint8_t aFrame[16] = {};
    const uint8_t aHeader[3] = {};
    // The limits are 8191 bytes for a single frame and 9 for a repeated one, and each is tested
    // one past its end. 0xFFFFFFFF and 0x80000000 would be negative as signed numbers and slip
    // under the limit, so they prove an unsigned comparison. The last row uses 8191, good for a
    // single frame, to show that the repeated frame has its own limit. Each function refuses with
    // its own code.
    std::vector<LocalCheckCase> aCases = {
        {"frame one past the limit", [&] { return ZorHdlcSendData(TEST_LOGICAL, aFrame, 8192, 0, 0); },
         0xB6005C09},
        {"frame length compared unsigned",
         [&] { return ZorHdlcSendData(TEST_LOGICAL, aFrame, 0xFFFFFFFF, 0, 0); }, 0xB6005C09},
        {"SS7 frame one past the limit",
         [&] { return ZorHdlcSS7SendData(TEST_LOGICAL, aFrame, 8192, aHeader, 0, 0); }, 0xB6011109},
        {"SS7 frame length compared unsigned",
         [&] { return ZorHdlcSS7SendData(TEST_LOGICAL, aFrame, 0x80000000, aHeader, 0, 0); }, 0xB6011109},
        {"repeated frame one past the limit",
         [&] { return ZorHdlcStartRepeatData(TEST_LOGICAL, aFrame, 10, 0, 0); }, 0xB6012E09},
        {"repeated frame of a sendable length",
         [&] { return ZorHdlcStartRepeatData(TEST_LOGICAL, aFrame, 8191, 0, 0); }, 0xB6012E09},
    };
    RunLocalCheckCases(m_device, aCases);
}

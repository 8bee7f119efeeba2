// The raw-data family: the bytes of every request (the set-up records packed on 2-byte
// boundaries), the reading of the read reply, the block-length limit and the two functions that
// are not implemented.
#include <ZorHwDll.h>
#include <ZorRawDataIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Scripted as the driver's result, this must come back from the call unchanged. It differs from
// the codes that the library answers with by itself in the second test, so a local refusal can't
// pass for the driver's answer.
constexpr ZorRc DRIVER_FAILURE = 0x9C00B10B;
constexpr uint32_t UNTOUCHED = 0xCCCCCCCC;
} // namespace

using ZorRawDataTest = ZorLibFixture;

TEST_F(ZorRawDataTest, Requests)
{
    uint8_t aData[32] = {};
    // Both read cases write here, in table order. The second starts from the 24 and 0x5A that the
    // first left and must find 0 and 2, so the outputs have to be written again although the
    // result is a failure.
    uint32_t nFirst = UNTOUCHED, nSecond = UNTOUCHED;
    // In the set-up records one spare byte follows the byte at +24, and the next word starts at
    // +26, not +28: 26 + 4 = 30 bytes for the sender, 30 + 4 = 34 for the receiver. The image
    // leaves byte 25 at 0, so the library must send it as 0.
    std::vector<RequestImageCase> aCases = {
        {"sender set-up sends the low byte of its byte argument",
         [] { return ZorRawDataSenderInit(TEST_LOGICAL, 0x11223344, 0xABCD, 0x55667788); },
         ZORRAWDATA_IO_SENDER_INIT,
         RequestImage(30, TEST_LOGICAL).Word(20, 0x11223344).Byte(24, 0xCD).Word(26, 0x55667788), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"receiver set-up", [] { return ZorRawDataReceiverInit(TEST_LOGICAL, 1, 0x1FF, 3, 0xFFFFFFFF); },
         ZORRAWDATA_IO_RECEIVER_INIT,
         RequestImage(34, TEST_LOGICAL).Word(20, 1).Byte(24, 0xFF).Word(26, 3).Word(30, 0xFFFFFFFF), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"block of the longest length",
         [&] { return ZorRawDataSendData(TEST_LOGICAL, aData, 8191, 0x1234, 0x99); }, ZORRAWDATA_IO_SEND_DATA,
         RequestImage(36, TEST_LOGICAL).Word(20, 8191).Word(24, 0x1234).Word(28, 0x99).Address(32, aData), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"no handle check: a framer's handle is sent",
         [&] { return ZorRawDataSendData(TEST_FRAMER, aData, 1, 0, 0); }, ZORRAWDATA_IO_SEND_DATA,
         RequestImage(36, TEST_FRAMER).Word(20, 1).Address(32, aData), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"read", [&] { return ZorRawDataReadData(TEST_LOGICAL, aData, sizeof(aData), &nFirst, &nSecond); },
         ZORRAWDATA_IO_READ_DATA, RequestImage(28, TEST_LOGICAL).Word(20, sizeof(aData)).Address(24, aData),
         20, FakeReply().Word(8, 24).Word(12, 0x5A).Word(16, ZOR_S_OK), ZOR_S_OK,
         [&]
         {
             // The first output comes from +8 and the second from +12; unequal values make a swap
             // show.
             EXPECT_EQ(24u, nFirst);
             EXPECT_EQ(0x5Au, nSecond);
         }},
        {"read writes the outputs after a failure",
         [&] { return ZorRawDataReadData(TEST_LOGICAL, aData, 4, &nFirst, &nSecond); },
         ZORRAWDATA_IO_READ_DATA, RequestImage(28, TEST_LOGICAL).Word(20, 4).Address(24, aData), 20,
         FakeReply().Word(8, 0).Word(12, 2).Word(16, DRIVER_FAILURE), DRIVER_FAILURE,
         [&]
         {
             EXPECT_EQ(0u, nFirst);
             EXPECT_EQ(2u, nSecond);
         }},
        {"flush", [] { return ZorRawDataSenderFlush(TEST_LOGICAL); }, ZORRAWDATA_IO_SENDER_FLUSH,
         RequestImage(20, TEST_LOGICAL), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
    };
    // The runner returns at a case that doesn't send exactly one request, and the cases after it
    // are then not run. Other mismatches are reported and the table goes on.
    RunRequestImageCases(m_device, aCases);
}

TEST_F(ZorRawDataTest, LocalAnswersSendNothing)
{
    uint8_t aData[16] = {};
    // 8191, sent in the test above, is the last length let through and 8192 the first refused. In
    // a signed comparison 0xFFFFFFFF would be -1 and slip under the limit. Start and stop of the
    // idle pattern have different codes, so an exchange of the two shows.
    std::vector<LocalCheckCase> aCases = {
        {"block one past the limit", [&] { return ZorRawDataSendData(TEST_LOGICAL, aData, 8192, 0, 0); },
         0xB7805209},
        {"block length compared unsigned",
         [&] { return ZorRawDataSendData(TEST_LOGICAL, aData, 0xFFFFFFFF, 0, 0); }, 0xB7805209},
        {"idle pattern start", [&] { return ZorRawDataStartIdlePattern(TEST_LOGICAL, aData, sizeof(aData)); },
         0xB780A506},
        {"idle pattern start, any arguments",
         [] { return ZorRawDataStartIdlePattern(ZOR_HANDLE_NONE, nullptr, 0); }, 0xB780A506},
        {"idle pattern stop", [] { return ZorRawDataStopIdlePattern(TEST_LOGICAL); }, 0xB780B106},
        {"idle pattern stop, any handle", [] { return ZorRawDataStopIdlePattern(TEST_BOARD); }, 0xB780B106},
    };
    RunLocalCheckCases(m_device, aCases);
}

// The line-interface family: the bytes of every request to a framer and to its bit-access
// devices, and the reading of every reply, including the outputs a failure still writes.
#include <string.h>

#include <ZorHwDll.h>
#include <ZorT1E1BitIoctl.h>
#include <ZorT1E1Ioctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibRequestImage.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Scripted as the framer's or device's own result. It differs from the two transport codes below,
// so a case tells which of the two sources the returned code came from.
constexpr ZorRc DRIVER_FAILURE = 0x9D80310B;
// The code for an OS call that fails although bytes were returned. With no bytes returned, the
// code below is given instead, whether the OS call failed or not.
constexpr ZorRc CALL_FAILED = 0xC300690D;
constexpr ZorRc NO_BYTES = 0xC3006C0D;
constexpr uint32_t UNTOUCHED = 0xCCCCCCCC;
// As a start for Pattern this gives 0xCC, 0xCD and so on, not a block filled with 0xCC.
constexpr uint8_t UNTOUCHED_BYTE = 0xCC;

// Bytes first, first + 1, ... so a shifted or shortened copy shows.
template <class T> T Pattern(uint8_t nFirst)
{
    // Left without a value because the loop fills all sizeof(T) bytes. T has to be a plain record
    // that may be written bytewise.
    T value;
    uint8_t* pBytes = reinterpret_cast<uint8_t*>(&value);
    // The sum is cut to a byte, so long records wrap: 60 bytes from 0xCC run up to 0xFF, go on at
    // 0x00 and end at 0x07. Patterns with different starts still differ at every offset.
    for (size_t i = 0; i < sizeof(T); ++i)
        pBytes[i] = static_cast<uint8_t>(nFirst + i);
    return value;
}

template <class T> bool SameBytes(const T& a, const T& b)
{
    // Compares padding as well as members, so it suits records built bytewise or copied whole. A
    // mismatch is reported as a bare false, without the offset.
    return memcmp(&a, &b, sizeof(T)) == 0;
}

// Stands for the 16 bytes that the robbed-bit and ABCD calls move. They accept its address without
// a cast, so the compiler checks no size: this length must match the 16 in the request images and
// replies.
struct Block
{
    uint8_t m_ab[16];
};
} // namespace

using ZorT1E1Test = ZorLibFixture;

TEST_F(ZorT1E1Test, LineRequests)
{
    // Shared by both status cases. The first leaves 1, so the 0x77 expected after the failure can
    // only come from the second reply.
    uint32_t nStatus = UNTOUCHED;
    // A request is 20 bytes with the handle alone, 24 with one argument word and 28 with two. The
    // images use plain numbers where the calls use named constants, so FA_LI_MODE_E1 is held to 2
    // and ZOR_T1E1_TERM_HIGHZ to 3. Values such as mode 7 or alarm 0xFFFFFFFF must still reach the
    // driver, whose answer becomes the result. The status reply is 16 bytes: the status at +8 and
    // the result behind it at +12, not at +8 as in the 12-byte replies.
    std::vector<RequestImageCase> aCases = {
        {"line mode E1", [] { return ZorT1E1SetLiMode(TEST_FRAMER, FA_LI_MODE_E1); }, ZORT1E1_IO_SET_LI_MODE,
         RequestImage(24, TEST_FRAMER).Word(20, 2), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"line mode: the framer's failure is the result", [] { return ZorT1E1SetLiMode(TEST_FRAMER, 7); },
         ZORT1E1_IO_SET_LI_MODE, RequestImage(24, TEST_FRAMER).Word(20, 7), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"alarm on", [] { return ZorT1E1AlarmOn(TEST_FRAMER, 3); }, ZORT1E1_IO_ALARM_ON,
         RequestImage(24, TEST_FRAMER).Word(20, 3), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"alarm off, no local range check", [] { return ZorT1E1AlarmOff(TEST_FRAMER, 0xFFFFFFFF); },
         ZORT1E1_IO_ALARM_OFF, RequestImage(24, TEST_FRAMER).Word(20, 0xFFFFFFFF), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"line loop", [] { return ZorT1E1SetLineLoop(TEST_FRAMER, 4); }, ZORT1E1_IO_SET_LINE_LOOP,
         RequestImage(24, TEST_FRAMER).Word(20, 4), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"forced resynchronisation carries the handle alone", [] { return ZorT1E1ForceResynch(TEST_FRAMER); },
         ZORT1E1_IO_FORCE_RESYNCH, RequestImage(20, TEST_FRAMER), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
        {"layer-1 status up", [&] { return ZorT1E1GetLayer1Status(TEST_FRAMER, &nStatus); },
         ZORT1E1_IO_GET_LAYER1_STATUS, RequestImage(20, TEST_FRAMER), 16,
         FakeReply().Word(8, 1).Word(12, ZOR_S_OK), ZOR_S_OK, [&] { EXPECT_EQ(1u, nStatus); }},
        {"layer-1 status written after a failure",
         [&] { return ZorT1E1GetLayer1Status(TEST_FRAMER, &nStatus); }, ZORT1E1_IO_GET_LAYER1_STATUS,
         RequestImage(20, TEST_FRAMER), 16, FakeReply().Word(8, 0x77).Word(12, DRIVER_FAILURE),
         DRIVER_FAILURE, [&] { EXPECT_EQ(0x77u, nStatus); }},
        {"transmit pin", [] { return ZorT1E1XmitPinControl(TEST_FRAMER, 1); }, ZORT1E1_IO_XMIT_PIN_CONTROL,
         RequestImage(24, TEST_FRAMER).Word(20, 1), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"termination high impedance",
         [] { return ZorT1E1SetLineTermination(TEST_FRAMER, ZOR_T1E1_TERM_HIGHZ); },
         ZORT1E1_IO_SET_LINE_TERMINATION, RequestImage(24, TEST_FRAMER).Word(20, 3), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"monitor mode", [] { return ZorT1E1SetMonitorMode(TEST_FRAMER, 0x12345678); },
         ZORT1E1_IO_SET_MONITOR_MODE, RequestImage(24, TEST_FRAMER).Word(20, 0x12345678), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"sequence set-up, both values in order",
         [] { return ZorT1E1SetE1PrbsConfig(TEST_FRAMER, 1, 0xA5A5A5A5); }, ZORT1E1_IO_SET_E1_PRBS_CONFIG,
         RequestImage(28, TEST_FRAMER).Word(20, 1).Word(24, 0xA5A5A5A5), 12, FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, nullptr},
        {"single bit defect", [] { return ZorT1E1InsertSingleBitDefect(TEST_FRAMER, 2); },
         ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, RequestImage(24, TEST_FRAMER).Word(20, 2), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
    };
    // Images are compared as whole vectors, so a request of the wrong length fails even if its
    // leading bytes agree.
    RunRequestImageCases(m_device, aCases);
}

// The sizes follow from the records: T1 has 60 bytes, so 20 + 60 = 80 are sent and 8 + 60 + 4 = 72
// are read, with the result at +68. E1 has 56, which gives 76 and 68, with the result at +64. A
// change to either record moves all of these.
TEST_F(ZorT1E1Test, ConfigurationRecords)
{
    // The starts are far enough apart that a T1 or E1 record copied from the wrong source differs
    // from the expected one in its first byte already.
    const T1ConfigRecord t1Sent = Pattern<T1ConfigRecord>(0x10);
    const E1ConfigRecord e1Sent = Pattern<E1ConfigRecord>(0x60);
    const T1ConfigRecord t1Answer = Pattern<T1ConfigRecord>(0x80);
    const E1ConfigRecord e1Answer = Pattern<E1ConfigRecord>(0xA0);
    const T1ConfigRecord t1Untouched = Pattern<T1ConfigRecord>(UNTOUCHED_BYTE);
    const E1ConfigRecord e1Untouched = Pattern<E1ConfigRecord>(UNTOUCHED_BYTE);
    // Expected where the reply scripts a result but no record: the fake's unset bytes read as 0,
    // and the library must copy them over what the caller had.
    const T1ConfigRecord t1Zero{};
    // Reads write here in table order and nothing resets it between cases, so each expected record
    // has to differ from the one that the case before left.
    T1ConfigRecord t1Read = t1Untouched;
    E1ConfigRecord e1Read = e1Untouched;
    // The order of the reads matters. The T1 failure case starts from t1Answer and must end with
    // zeros; the E1 case with the failed OS call starts from e1Answer and must end with e1Sent.
    // Without a copy on failure, the old record would still be there. In the last case the output
    // pointer is null and the reply has no bytes: the request must still go out and the result is
    // NO_BYTES.
    std::vector<RequestImageCase> aCases = {
        {"T1 record sent whole", [&] { return ZorT1SetConfiguration(TEST_FRAMER, &t1Sent); },
         ZORT1E1_IO_SET_T1_CONFIGURATION, RequestImage(80, TEST_FRAMER).Bytes(20, &t1Sent, 60), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"E1 record sent whole", [&] { return ZorE1SetConfiguration(TEST_FRAMER, &e1Sent); },
         ZORT1E1_IO_SET_E1_CONFIGURATION, RequestImage(76, TEST_FRAMER).Bytes(20, &e1Sent, 56), 12,
         FakeReply().Word(8, DRIVER_FAILURE), DRIVER_FAILURE, nullptr},
        {"T1 record read", [&] { return ZorT1GetConfiguration(TEST_FRAMER, &t1Read); },
         ZORT1E1_IO_GET_T1_CONFIGURATION, RequestImage(20, TEST_FRAMER), 72,
         FakeReply().Bytes(8, &t1Answer, 60).Word(68, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_TRUE(SameBytes(t1Answer, t1Read)); }},
        {"T1 record copied after the framer's failure",
         [&] { return ZorT1GetConfiguration(TEST_FRAMER, &t1Read); }, ZORT1E1_IO_GET_T1_CONFIGURATION,
         RequestImage(20, TEST_FRAMER), 72, FakeReply().Word(68, DRIVER_FAILURE), DRIVER_FAILURE,
         [&] { EXPECT_TRUE(SameBytes(t1Zero, t1Read)); }},
        {"E1 record read", [&] { return ZorE1GetConfiguration(TEST_FRAMER, &e1Read); },
         ZORT1E1_IO_GET_E1_CONFIGURATION, RequestImage(20, TEST_FRAMER), 68,
         FakeReply().Bytes(8, &e1Answer, 56).Word(64, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_TRUE(SameBytes(e1Answer, e1Read)); }},
        {"E1 record copied after a failed call", [&] { return ZorE1GetConfiguration(TEST_FRAMER, &e1Read); },
         ZORT1E1_IO_GET_E1_CONFIGURATION, RequestImage(20, TEST_FRAMER), 68,
         FakeReply().Bytes(8, &e1Sent, 56).Failed(), CALL_FAILED,
         [&] { EXPECT_TRUE(SameBytes(e1Sent, e1Read)); }},
        {"T1 record read, no place for it", [] { return ZorT1GetConfiguration(TEST_FRAMER, nullptr); },
         ZORT1E1_IO_GET_T1_CONFIGURATION, RequestImage(20, TEST_FRAMER), 72, FakeReply().Returned(0),
         NO_BYTES, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

// Records here are packed on 2-byte boundaries. A byte at +24 makes a request of 26 bytes, with
// byte 25 sent as 0, and a byte at +8 in a reply is followed by the result at +10, which gives 14
// bytes. The Sa read differs: its value is a whole word at +8, so the result is at +12 and the
// reply has 16 bytes.
TEST_F(ZorT1E1Test, SignallingBitRequests)
{
    const Block sent = Pattern<Block>(0x31);
    const Block answer = Pattern<Block>(0xC1);
    // Goes from the start pattern to answer and then to sent. The ABCD read reports a failure, yet
    // must replace the block that the robbed-bit read left.
    Block read = Pattern<Block>(UNTOUCHED_BYTE);
    // nByte is reused by five reads that expect 0x5A, 0x0C, 0x81, 0x3E and 1 in turn. No value
    // repeats the one before it, so a read that writes nothing is caught.
    uint8_t nByte = UNTOUCHED_BYTE, nSecond = UNTOUCHED_BYTE;
    // Byte arguments are passed wider than they are sent, to show the cut to the low byte: 0x1F0F
    // becomes 0x0F, 0x105 becomes 0x05, and the Si pair 0x101 and 0x2FF becomes 0x01 at +20 and
    // 0xFF at +21. The same holds for the Sa reply, where 0xFFFFFF81 is stored as 0x81. Channel
    // numbers and Sa indexes go out as given, with no offset added: index 4 for Sa8 is sent as 4.
    std::vector<RequestImageCase> aCases = {
        {"DL bits", [] { return ZorT1SetDlBitData(TEST_LOGICAL, 0x00ABCDEF); }, ZORT1E1_IO_T1_SET_DL_BIT_DATA,
         RequestImage(24, TEST_LOGICAL).Word(20, 0x00ABCDEF), 12, FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK,
         nullptr},
        {"robbed-bit block", [&] { return ZorT1SetRobBitData(TEST_LOGICAL, &sent); },
         ZORT1E1_IO_T1_SET_ROB_BIT_DATA, RequestImage(36, TEST_LOGICAL).Bytes(20, &sent, 16), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
        {"robbed-bit block read", [&] { return ZorT1GetRobBitData(TEST_LOGICAL, &read); },
         ZORT1E1_IO_T1_GET_ROB_BIT_DATA, RequestImage(20, TEST_LOGICAL), 28,
         FakeReply().Bytes(8, &answer, 16).Word(24, ZOR_S_OK), ZOR_S_OK,
         [&] { EXPECT_TRUE(SameBytes(answer, read)); }},
        {"channelized robbed bits: the low byte, byte 25 not filled",
         [] { return ZorT1SetChannelizedRobBitData(TEST_LOGICAL, 24, 0x1F0F); },
         ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA,
         RequestImage(26, TEST_LOGICAL).Word(20, 24).Byte(24, 0x0F), 12, FakeReply().Word(8, DRIVER_FAILURE),
         DRIVER_FAILURE, nullptr},
        {"channelized robbed bits read",
         [&] { return ZorT1GetChannelizedRobBitData(TEST_LOGICAL, 1, &nByte); },
         ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, RequestImage(24, TEST_LOGICAL).Word(20, 1), 14,
         FakeReply().Byte(8, 0x5A).Word(10, ZOR_S_OK), ZOR_S_OK, [&] { EXPECT_EQ(0x5A, nByte); }},
        {"ABCD block", [&] { return ZorE1SetABCDBit(TEST_LOGICAL, &sent); }, ZORT1E1_IO_E1_SET_ABCD_BIT_DATA,
         RequestImage(36, TEST_LOGICAL).Bytes(20, &sent, 16), 12, FakeReply().Word(8, DRIVER_FAILURE),
         DRIVER_FAILURE, nullptr},
        {"ABCD block copied after the device's failure", [&] { return ZorE1GetABCDBit(TEST_LOGICAL, &read); },
         ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, RequestImage(20, TEST_LOGICAL), 28,
         FakeReply().Bytes(8, &sent, 16).Word(24, DRIVER_FAILURE), DRIVER_FAILURE,
         [&] { EXPECT_TRUE(SameBytes(sent, read)); }},
        {"channelized ABCD bits", [] { return ZorE1SetChannelizedABCDBit(TEST_LOGICAL, 30, 0x105); },
         ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA,
         RequestImage(26, TEST_LOGICAL).Word(20, 30).Byte(24, 0x05), 12, FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, nullptr},
        {"channelized ABCD read after a failure",
         [&] { return ZorE1GetChannelizedABCDBit(TEST_LOGICAL, 31, &nByte); },
         ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA, RequestImage(24, TEST_LOGICAL).Word(20, 31), 14,
         FakeReply().Byte(8, 0x0C).Word(10, DRIVER_FAILURE), DRIVER_FAILURE, [&] { EXPECT_EQ(0x0C, nByte); }},
        {"Sa4 is index 0", [&] { return ZorE1GetSaBit(TEST_LOGICAL, 0, &nByte); }, ZORT1E1_IO_E1_GET_SA_BIT,
         RequestImage(24, TEST_LOGICAL).Word(20, 0), 16, FakeReply().Word(8, 0xFFFFFF81).Word(12, ZOR_S_OK),
         ZOR_S_OK, [&] { EXPECT_EQ(0x81, nByte); }},
        {"Sa8 is index 4", [&] { return ZorE1GetSaBit(TEST_LOGICAL, 4, &nByte); }, ZORT1E1_IO_E1_GET_SA_BIT,
         RequestImage(24, TEST_LOGICAL).Word(20, 4), 16, FakeReply().Word(8, 0x3E).Word(12, DRIVER_FAILURE),
         DRIVER_FAILURE, [&] { EXPECT_EQ(0x3E, nByte); }},
        {"Sa bit set", [] { return ZorE1SetSaBit(TEST_LOGICAL, 2, 0xAB01); }, ZORT1E1_IO_E1_SET_SA_BIT,
         RequestImage(26, TEST_LOGICAL).Word(20, 2).Byte(24, 0x01), 12, FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK, nullptr},
        {"Si bits read, the result right behind them",
         [&] { return ZorE1GetSiBit(TEST_LOGICAL, &nByte, &nSecond); }, ZORT1E1_IO_E1_GET_SI_BIT,
         RequestImage(20, TEST_LOGICAL), 14, FakeReply().Byte(8, 1).Byte(9, 0).Word(10, DRIVER_FAILURE),
         DRIVER_FAILURE,
         [&]
         {
             // The two bytes lie side by side at +8 and +9. Unequal values show a swap, and both
             // must be stored although the result is a failure.
             EXPECT_EQ(1, nByte);
             EXPECT_EQ(0, nSecond);
         }},
        {"Si bits set, one byte each", [] { return ZorE1SetSiBit(TEST_LOGICAL, 0x101, 0x2FF); },
         ZORT1E1_IO_E1_SET_SI_BIT, RequestImage(22, TEST_LOGICAL).Byte(20, 0x01).Byte(21, 0xFF), 12,
         FakeReply().Word(8, ZOR_S_OK), ZOR_S_OK, nullptr},
    };
    RunRequestImageCases(m_device, aCases);
}

// Enumeration, texts, registers and the driver's clock: request bytes and reply reading.
#include <string>

#include <ZorDeviceIoctl.h>
#include <ZorDriverIoctl.h>
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// Exercises the enumeration, register, clock and text calls on a scripted device. Three tests run
// tables of exchanges: a row makes its call, the request words are compared at their byte offsets,
// and a check looks at the outputs read from the scripted reply. Rows share variables and run in
// order, so an iterator that one reply stores is what the next request must send. The last test
// scripts its replies one by one and looks at the caller's text buffer: where the text ends, what
// lies behind it and what a failure leaves.
constexpr uint32_t EVENT_TEXT_OFFSET = 8;
} // namespace

using ZorDrvQueriesTest = ZorLibFixture;

TEST_F(ZorDrvQueriesTest, EnumerationRequests)
{
    int32_t nIterator = 0;
    int32_t nType = 0;
    ZOR_HANDLE hChild = 0;
    // The order of the rows counts: the first reply leaves 1 in nIterator, which the second row
    // expects at offset 20, and the third reply leaves 3, which the fourth row expects at offset
    // 24.
    std::vector<ExchangeCase> aCases = {
        {"first child type",
         [&]
         {
             ZorDrvIteratorBegin(&nIterator);
             return ZorDrvEnumDeviceType(0, &nIterator, &nType);
         },
         ZORDRV_IO_ENUM_DEVICE_TYPE,
         24,
         20,
         {{16, 0}, {20, 0}},
         FakeReply().Word(8, 7).Word(12, 1).Word(16, ZOR_S_OK),
         ZOR_S_OK,
         [&]
         {
             EXPECT_EQ(7, nType);
             EXPECT_EQ(1, nIterator);
         }},
        {"next child type sends the iterator",
         [&] { return ZorDrvEnumDeviceType(0, &nIterator, &nType); },
         ZORDRV_IO_ENUM_DEVICE_TYPE,
         24,
         20,
         {{20, 1}},
         FakeReply().Word(8, 31).Word(12, -1).Word(16, ZOR_S_OK),
         ZOR_S_OK,
         [&]
         {
             EXPECT_EQ(31, nType);
             // ZorDrvIsIteratorEnd gives 0 for the iterator -1 here, and 1 for 3 in the next row.
             EXPECT_EQ(0, ZorDrvIsIteratorEnd(&nIterator));
         }},
        {"device of a type",
         [&]
         {
             // Replaces the -1 left by the row before, so that the request carries a known 2.
             nIterator = 2;
             return ZorDrvEnumDevice(TEST_BOARD, 17, &nIterator, &hChild);
         },
         ZORDRV_IO_ENUM_DEVICE,
         28,
         20,
         {{16, TEST_BOARD}, {20, 17}, {24, 2}},
         FakeReply().Word(8, TEST_FRAMER).Word(12, 3).Word(16, ZOR_S_OK),
         ZOR_S_OK,
         [&]
         {
             EXPECT_EQ(TEST_FRAMER, hChild);
             EXPECT_EQ(3, nIterator);
             EXPECT_EQ(1, ZorDrvIsIteratorEnd(&nIterator));
         }},
        {"outputs written after a failure",
         [&] { return ZorDrvEnumDevice(TEST_BOARD, 22, &nIterator, &hChild); },
         ZORDRV_IO_ENUM_DEVICE,
         28,
         20,
         {{20, 22}, {24, 3}},
         FakeReply().Word(8, ZOR_HANDLE_NONE).Word(12, -1).Word(16, 0x84025110),
         0x84025110,
         [&]
         {
             EXPECT_EQ(ZOR_HANDLE_NONE, hChild);
             // The reply's -1 replaces the 3 although the result is a failure, so a caller cannot
             // count on an unchanged iterator.
             EXPECT_EQ(-1, nIterator);
         }},
    };
    RunExchangeCases(m_device, aCases);
}

TEST_F(ZorDrvQueriesTest, RegisterAndTimeRequests)
{
    // The three reads share this variable: 0xBEEF must replace the whole 0x12345678, not just its
    // low half, and the failing 8-bit read must replace 0xBEEF by 0.
    uint32_t nValue = 0xCCCCCCCC;
    uint8_t aTime[9] = {};
    std::vector<ExchangeCase> aCases = {
        {"read 32",
         [&] { return ZorDrvReadReg32(TEST_BOARD, 0x10, &nValue); },
         ZORDRV_IO_READ_REG32,
         24,
         16,
         {{16, TEST_BOARD}, {20, 0x10}},
         FakeReply().Word(8, 0x12345678).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(0x12345678u, nValue); }},
        {"read 16",
         [&] { return ZorDrvReadReg16(TEST_FRAMER, 3, &nValue); },
         ZORDRV_IO_READ_REG16,
         24,
         16,
         {{16, TEST_FRAMER}, {20, 3}},
         FakeReply().Word(8, 0xBEEF).Word(12, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_EQ(0xBEEFu, nValue); }},
        {"read 8 writes the value after a failure",
         [&] { return ZorDrvReadReg8(0x30000001, 1, &nValue); },
         ZORDRV_IO_READ_REG8,
         24,
         16,
         {{16, 0x30000001}, {20, 1}},
         FakeReply().Word(8, 0).Word(12, 0x9687750B),
         0x9687750B,
         [&] { EXPECT_EQ(0u, nValue); }},
        {"write 32",
         [] { return ZorDrvWriteReg32(TEST_BOARD, 0x20, 0xA1B2C3D4); },
         ZORDRV_IO_WRITE_REG32,
         28,
         12,
         {{16, TEST_BOARD}, {20, 0x20}, {24, 0xA1B2C3D4}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"write 16",
         [] { return ZorDrvWriteReg16(TEST_FRAMER, 4, 0x1234); },
         ZORDRV_IO_WRITE_REG16,
         28,
         12,
         {{20, 4}, {24, 0x1234}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"write 8",
         [] { return ZorDrvWriteReg8(TEST_FRAMER, 5, 0x5A); },
         ZORDRV_IO_WRITE_REG8,
         28,
         12,
         {{20, 5}, {24, 0x5A}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"current time to an unaligned place",
         [&] { return ZorDrvGetCurrentTime(aTime + 1); },
         ZORDRV_IO_GET_CURRENT_TIME,
         20,
         20,
         {{16, 0}},
         FakeReply().Word(8, 0x89ABCDEF).Word(12, 0x01234567).Word(16, ZOR_S_OK),
         ZOR_S_OK,
         [&]
         {
             // Copied bytewise, as aTime + 1 need not be aligned for a 64-bit read. The reply's
             // first word is the low half: 0x89ABCDEF, then 0x01234567.
             uint64_t nTime = 0;
             memcpy(&nTime, aTime + 1, sizeof(nTime));
             EXPECT_EQ(0x0123456789ABCDEFull, nTime);
         }},
    };
    RunExchangeCases(m_device, aCases);
}

TEST_F(ZorDrvQueriesTest, TextRequests)
{
    char szText[64];
    memset(szText, 'x', sizeof(szText));
    // The event text comes back inside the reply: 8 + 256 bytes of text + 4 for the result make
    // 268. Its request sends the size before the code, the reverse of the call's arguments. For
    // the result text the request carries the buffer's address, and the 12-byte reply holds no
    // text.
    std::vector<ExchangeCase> aCases = {
        {"event text",
         [&] { return ZorDrvEventCode2String(TEST_BOARD, 1, sizeof(szText), szText); },
         ZORDRV_IO_EVENT_CODE_2_STRING,
         28,
         268,
         {{16, TEST_BOARD}, {20, sizeof(szText)}, {24, 1}},
         FakeReply().Bytes(EVENT_TEXT_OFFSET, "Interrupt", 10).Word(264, ZOR_S_OK),
         ZOR_S_OK,
         [&] { EXPECT_STREQ("Interrupt", szText); }},
        {"result text carries the buffer's address",
         [&] { return ZorDrvResultCode2String(TEST_FRAMER, 0x84025110, 40, szText); },
         ZORDRV_IO_RESULT_CODE_2_STRING,
         32,
         12,
         {{16, TEST_FRAMER},
          {20, 0x84025110},
          {24, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(szText))},
          {28, 40}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
    };
    RunExchangeCases(m_device, aCases);
}

// The caller's text always ends in a NUL within its size, also when the driver's text fills the
// size limit without one.
TEST_F(ZorDrvQueriesTest, EventTextIsTerminatedWithinTheCallersSize)
{
    char aFull[256];
    memset(aFull, 'A', sizeof(aFull));
    struct Case
    {
        uint32_t m_cbBuffer;
        size_t m_nExpectedLength;
    };
    // The driver sends 256 letters without a NUL. Sizes up to 256 cut the text to size - 1, as 10
    // gives 9; size 300 has room for all 256 and the NUL at index 256.
    for (const Case& c : {Case{1, 0}, Case{10, 9}, Case{256, 255}, Case{300, 256}})
    {
        SCOPED_TRACE(c.m_cbBuffer);
        char aBuffer[300];
        memset(aBuffer, 'z', sizeof(aBuffer));
        m_device.Script(FakeReply().Bytes(EVENT_TEXT_OFFSET, aFull, sizeof(aFull)).Word(264, ZOR_S_OK));
        EXPECT_EQ(ZOR_S_OK, ZorDrvEventCode2String(TEST_FRAMER, 3, c.m_cbBuffer, aBuffer));
        EXPECT_EQ(c.m_nExpectedLength, strlen(aBuffer));
        // The first byte past the given size must still be 'z'. For size 300 the array has none,
        // so index 299 is checked instead: nothing is filled up behind the NUL.
        EXPECT_EQ('z', aBuffer[c.m_cbBuffer < sizeof(aBuffer) ? c.m_cbBuffer : sizeof(aBuffer) - 1]);
    }

    // Size 0 leaves the buffer alone.
    char cUntouched = 'q';
    m_device.Script(FakeReply().Bytes(EVENT_TEXT_OFFSET, aFull, 4).Word(264, ZOR_S_OK));
    EXPECT_EQ(ZOR_S_OK, ZorDrvEventCode2String(TEST_FRAMER, 3, 0, &cUntouched));
    EXPECT_EQ('q', cUntouched);

    // A failed request leaves an empty text, not stale bytes.
    char szText[16];
    memset(szText, 'y', sizeof(szText));
    m_device.Script(FakeReply().Word(264, 0x9686DD0B));
    EXPECT_EQ(0x9686DD0Bu, static_cast<ZorRc>(ZorDrvEventCode2String(0x20000009, 3, sizeof(szText), szText)));
    EXPECT_STREQ("", szText);

    // The result text's buffer belongs to the driver alone: the library writes nothing into it.
    memset(szText, 'y', sizeof(szText));
    m_device.Script(FakeReply().Word(8, 0x8402E80D));
    EXPECT_EQ(0x8402E80Du, static_cast<ZorRc>(ZorDrvResultCode2String(0, 29, sizeof(szText), szText)));
    // Compared by length, since the 16 bytes hold no NUL.
    EXPECT_EQ(std::string(sizeof(szText), 'y'), std::string(szText, sizeof(szText)));
}

// Attribute requests, the value records sized by the caller, and the library's own attributes
// for the handle -2.
#include <string>

#include <ZorDeviceIoctl.h>
#include "library/ZorLibRecordBuffer.h"
#include "tests/library/ZorLibFixture.h"
#include "tests/library/ZorLibTestHandles.h"

namespace
{
// In the reply of a value read the result is at offset 8, the length at 12 and the value from here
// on. A read of 12 bytes therefore asks for 12 + 17 = 29 bytes of output: 16 of head, the value
// and one spare byte.
constexpr uint32_t VALUE_OFFSET = 16;
} // namespace

using ZorDrvAttributesTest = ZorLibFixture;

TEST_F(ZorDrvAttributesTest, AttributeRequests)
{
    // These outputs are shared by the cases and keep their values from one to the next. The
    // successful type case leaves 1, 4 and 0; the failing one replies 3, 0 and 1, so each output
    // has to change for its check to pass.
    uint32_t nType = 0, nSize = 0, nReadOnly = 0, nValue = 0, cbReturned = 0xCCCC;
    int32_t bValue = 0;
    char szText[12] = {};
    // A value write sends a 28-byte head, the value and one unfilled byte, so 5 bytes travel as
    // 34. The offset and word pairs are little-endian: the bytes 11 22 33 44 read as 0x44332211.
    // The text "ab" goes out with length 3 in 32 bytes, so its word 0x00006261 covers the NUL and
    // the unfilled byte too. Setting a value for the handle -2 does go to the driver, unlike the
    // reads for that handle, which the library answers itself.
    std::vector<ExchangeCase> aCases = {
        {"attribute type",
         [&] { return ZorDrvGetAttributeType(TEST_FRAMER, 7, &nType, &nSize, &nReadOnly); },
         ZORDRV_IO_GET_ATTRIBUTE_TYPE,
         24,
         24,
         {{16, TEST_FRAMER}, {20, 7}},
         FakeReply().Word(8, 1).Word(12, 4).Word(16, 0).Word(20, ZOR_S_OK),
         ZOR_S_OK,
         [&]
         {
             EXPECT_EQ(1u, nType);
             EXPECT_EQ(4u, nSize);
             EXPECT_EQ(0u, nReadOnly);
         }},
        {"attribute type outputs after a failure",
         [&] { return ZorDrvGetAttributeType(0, 40, &nType, &nSize, &nReadOnly); },
         ZORDRV_IO_GET_ATTRIBUTE_TYPE,
         24,
         24,
         {{16, 0}, {20, 40}},
         FakeReply().Word(8, 3).Word(12, 0).Word(16, 1).Word(20, 0x84064B10),
         0x84064B10,
         [&]
         {
             // The type call stores what the reply holds even when the result word is a failure,
             // so callers can't take changed outputs as a sign of success.
             EXPECT_EQ(3u, nType);
             EXPECT_EQ(0u, nSize);
             EXPECT_EQ(1u, nReadOnly);
         }},
        {"attribute value: result, length, value",
         [&] { return ZorDrvGetAttributeValue(0, 8, szText, 12, &cbReturned); },
         ZORDRV_IO_GET_ATTRIBUTE_VALUE,
         28,
         12 + 17,
         {{16, 0}, {20, 8}, {24, 12}},
         FakeReply().Word(8, ZOR_S_OK).Word(12, 9).Bytes(VALUE_OFFSET, "1.0-P141", 9),
         ZOR_S_OK,
         [&]
         {
             // The length 9 is the 8 characters and the NUL, so the returned count for text
             // includes the terminator.
             EXPECT_STREQ("1.0-P141", szText);
             EXPECT_EQ(9u, cbReturned);
         }},
        {"32-bit value",
         [&] { return ZorDrvGetAttributeValueUint32(TEST_FRAMER, 3, &nValue); },
         ZORDRV_IO_GET_ATTRIBUTE_VALUE,
         28,
         4 + 17,
         {{16, TEST_FRAMER}, {20, 3}, {24, 4}},
         FakeReply().Word(8, ZOR_S_OK).Word(12, 4).Word(VALUE_OFFSET, 1),
         ZOR_S_OK,
         [&] { EXPECT_EQ(1u, nValue); }},
        {"boolean value",
         [&] { return ZorDrvGetAttributeValueBool(TEST_FRAMER, 11, &bValue); },
         ZORDRV_IO_GET_ATTRIBUTE_VALUE,
         28,
         4 + 17,
         {{24, 4}},
         FakeReply().Word(8, ZOR_S_OK).Word(12, 4).Word(VALUE_OFFSET, 1),
         ZOR_S_OK,
         [&] { EXPECT_EQ(1, bValue); }},
        {"text value",
         [&] { return ZorDrvGetAttributeValueSz(TEST_FRAMER, 8, szText, 6); },
         ZORDRV_IO_GET_ATTRIBUTE_VALUE,
         28,
         6 + 17,
         {{24, 6}},
         FakeReply().Word(8, ZOR_S_OK).Word(12, 5).Bytes(VALUE_OFFSET, "FALC", 5),
         ZOR_S_OK,
         [&] { EXPECT_STREQ("FALC", szText); }},
        {"set value",
         [] { return ZorDrvSetAttributeValue(TEST_FRAMER, 6, "\x11\x22\x33\x44\x55", 5); },
         ZORDRV_IO_SET_ATTRIBUTE_VALUE,
         5 + 29,
         12,
         {{16, TEST_FRAMER}, {20, 6}, {24, 5}, {28, 0x44332211}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"set 32-bit value",
         [] { return ZorDrvSetAttributeValueUint32(TEST_FRAMER, 7, 0xA5A5); },
         ZORDRV_IO_SET_ATTRIBUTE_VALUE,
         4 + 29,
         12,
         {{24, 4}, {28, 0xA5A5}},
         FakeReply().Word(8, 0x84069509),
         0x84069509,
         nullptr},
        {"set boolean",
         [] { return ZorDrvSetAttributeValueBool(-2, 11, 1); },
         ZORDRV_IO_SET_ATTRIBUTE_VALUE,
         4 + 29,
         12,
         {{16, 0xFFFFFFFE}, {20, 11}, {24, 4}, {28, 1}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"set text carries its NUL",
         [] { return ZorDrvSetAttributeValueSz(TEST_FRAMER, 9, "ab"); },
         ZORDRV_IO_SET_ATTRIBUTE_VALUE,
         3 + 29,
         12,
         {{24, 3}, {28, 0x00006261}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
        {"set empty text sends length 1",
         [] { return ZorDrvSetAttributeValueSz(TEST_FRAMER, 9, ""); },
         ZORDRV_IO_SET_ATTRIBUTE_VALUE,
         1 + 29,
         12,
         {{24, 1}},
         FakeReply().Word(8, ZOR_S_OK),
         ZOR_S_OK,
         nullptr},
    };
    RunExchangeCases(m_device, aCases);
}

// The caller never gets bytes that the driver did not write: a short value leaves the rest of
// the caller's buffer zero, and a failed read hands back zeros.
TEST_F(ZorDrvAttributesTest, ValueBytesBeyondTheReplyAreZero)
{
    uint8_t aBuffer[32];
    // The fill differs from zero and from the reply's bytes, so a byte that the library failed to
    // write or clear would still read 0xEE.
    memset(aBuffer, 0xEE, sizeof(aBuffer));
    uint32_t cbReturned = 0;
    m_device.Script(FakeReply().Word(8, ZOR_S_OK).Word(12, 2).Bytes(VALUE_OFFSET, "\x12\x34", 2));
    // The caller offers 32 bytes and the driver delivers 2. The count must say 2, while bytes 2 to
    // 31 must have been overwritten with zeros.
    ASSERT_EQ(ZOR_S_OK, ZorDrvGetAttributeValue(TEST_FRAMER, 20, aBuffer, sizeof(aBuffer), &cbReturned));
    EXPECT_EQ(2u, cbReturned);
    EXPECT_EQ(0x12, aBuffer[0]);
    EXPECT_EQ(0x34, aBuffer[1]);
    for (size_t i = 2; i < sizeof(aBuffer); ++i)
        ASSERT_EQ(0, aBuffer[i]) << i;

    memset(aBuffer, 0xEE, sizeof(aBuffer));
    // The failing reply is 16 bytes long, just the head, so there is no value to copy.
    m_device.Script(FakeReply().Word(8, 0x84065E09).Returned(16));
    EXPECT_EQ(0x84065E09u, static_cast<ZorRc>(ZorDrvGetAttributeValue(TEST_FRAMER, 20, aBuffer, 4, nullptr)));
    // The OR is zero only if all four bytes are zero, so one check covers the whole size the
    // caller gave.
    EXPECT_EQ(0u, aBuffer[0] | aBuffer[1] | aBuffer[2] | aBuffer[3]);
    // The caller passed a size of 4, so the clearing after a failure must stop there and leave the
    // fifth byte alone.
    EXPECT_EQ(0xEE, aBuffer[4]);
}

// Records up to the library's inline size and beyond it (on the heap) are zero-filled alike: a
// short value after a long one of other bytes leaves zeros where the driver wrote nothing, and
// the unfilled byte after a value that is written travels as 0.
TEST_F(ZorDrvAttributesTest, RecordsOfEverySizeStartZeroFilled)
{
    constexpr uint32_t GET_REPLY_EXTRA_CB = 17;   // reply head and spare byte
    constexpr uint32_t SET_REQUEST_EXTRA_CB = 29; // request head and unfilled byte
    // The sizes sit on both sides of the switch from inline to heap storage. A value of INLINE_CB
    // - 17 gives a read record of exactly INLINE_CB bytes, and one byte more goes past it; the
    // pair with 29 does the same for the write record. Each size runs through both the read and
    // the write steps.
    const uint32_t aValueSizes[] = {4,
                                    64,
                                    ZorLibRecordBuffer::INLINE_CB - GET_REPLY_EXTRA_CB,
                                    ZorLibRecordBuffer::INLINE_CB - GET_REPLY_EXTRA_CB + 1,
                                    ZorLibRecordBuffer::INLINE_CB - SET_REQUEST_EXTRA_CB,
                                    ZorLibRecordBuffer::INLINE_CB - SET_REQUEST_EXTRA_CB + 1,
                                    4096};
    for (uint32_t cbValue : aValueSizes)
    {
        SCOPED_TRACE(cbValue);
        std::vector<uint8_t> fill(cbValue, 0xAB);
        std::vector<uint8_t> buffer(cbValue, 0xEE);
        // This full-length read puts 0xAB through the whole value area first. If the next record
        // reused that memory without clearing it, the old bytes would show up after the two that
        // the driver writes.
        m_device.Script(
            FakeReply().Word(8, ZOR_S_OK).Word(12, cbValue).Bytes(VALUE_OFFSET, fill.data(), cbValue));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetAttributeValue(TEST_FRAMER, 20, buffer.data(), cbValue, nullptr));
        // Only two bytes are written this time, yet the reply claims success. For a size of 64,
        // bytes 2 to 63 must come back as 0 and neither as 0xAB from the last record nor as 0xEE
        // from the caller's buffer.
        m_device.Script(FakeReply().Word(8, ZOR_S_OK).Word(12, 2).Bytes(VALUE_OFFSET, "\x12\x34", 2));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetAttributeValue(TEST_FRAMER, 20, buffer.data(), cbValue, nullptr));
        EXPECT_EQ(0x12, buffer[0]);
        EXPECT_EQ(0x34, buffer[1]);
        for (uint32_t i = 2; i < cbValue; ++i)
            ASSERT_EQ(0, buffer[i]) << i;

        // Dropping the two reads from the log makes the coming writes requests 0 and 1, which the
        // index below relies on.
        m_device.ClearRequests();
        m_device.Script(FakeReply().Word(8, ZOR_S_OK));
        m_device.Script(FakeReply().Word(8, ZOR_S_OK));
        ASSERT_EQ(ZOR_S_OK, ZorDrvSetAttributeValue(TEST_FRAMER, 21, fill.data(), cbValue));
        // One byte less puts the unfilled byte where the last value byte of the previous request
        // was. With a size of 64 the first value fills offsets 28 to 91; the second ends at 90, so
        // offset 91 would still hold 0xAB if the record were not cleared.
        const std::vector<uint8_t> shortValue(cbValue - 1, 0xCD);
        ASSERT_EQ(ZOR_S_OK, ZorDrvSetAttributeValue(TEST_FRAMER, 21, shortValue.data(), cbValue - 1));
        const std::vector<FakeRequest> requests = m_device.Requests();
        // This has to stop the test on a mismatch, since the second element is used right after
        // it.
        ASSERT_EQ(2u, requests.size());
        const std::vector<uint8_t>& input = requests[1].m_aInput;
        ASSERT_EQ(cbValue - 1 + SET_REQUEST_EXTRA_CB, input.size());
        EXPECT_EQ(cbValue - 1, requests[1].Word(24));
        // Offset 28 is the first value byte and the last but one is the final value byte, so
        // together with the zero at the end these checks pin both edges of the value.
        EXPECT_EQ(0xCD, input[SET_REQUEST_EXTRA_CB - 1]);
        EXPECT_EQ(0xCD, input[input.size() - 2]);
        EXPECT_EQ(0, input.back());
    }
}

TEST_F(ZorDrvAttributesTest, ValueSizesAboveTheLimitAreRefused)
{
    // One byte above the limit, and static because 64 KiB is a lot to put on the stack.
    static uint8_t s_aBig[64 * 1024 + 1];
    uint32_t cbReturned = 0xCCCC;
    // The wrapping sizes show that the limit must be tested before the record size is added up. In
    // 32 bits 0xFFFFFFF0 + 17 is 1 and 0xFFFFFFE4 + 29 is 1 as well, so a check of the sum would
    // let both pass with a tiny record.
    std::vector<LocalCheckCase> aCases = {
        {"read above 64 KiB",
         [&] { return ZorDrvGetAttributeValue(TEST_FRAMER, 8, s_aBig, sizeof(s_aBig), &cbReturned); },
         0xB5014009},
        {"read size that would wrap",
         [&] { return ZorDrvGetAttributeValue(TEST_FRAMER, 8, s_aBig, 0xFFFFFFF0, nullptr); }, 0xB5014009},
        {"write above 64 KiB",
         [&] { return ZorDrvSetAttributeValue(TEST_FRAMER, 8, s_aBig, sizeof(s_aBig)); }, 0xB5015E09},
        {"write size that would wrap",
         [&] { return ZorDrvSetAttributeValue(TEST_FRAMER, 8, s_aBig, 0xFFFFFFE4); }, 0xB5015E09},
    };
    RunLocalCheckCases(m_device, aCases);
    // A read refused for its size leaves the returned count as it was. The library's own
    // attributes behave differently and set it to 0 on failure.
    EXPECT_EQ(0xCCCCu, cbReturned);

    // The limit itself still travels.
    m_device.Script(FakeReply().Word(8, ZOR_S_OK).Word(12, 0));
    EXPECT_EQ(ZOR_S_OK, ZorDrvGetAttributeValue(TEST_FRAMER, 8, s_aBig, 64 * 1024, nullptr));
    // Request 0 is this read only because the refused calls above sent nothing. Its output size is
    // 65536 + 17 = 65553.
    EXPECT_EQ(64u * 1024u + 17u, m_device.Requests().at(0).m_cbOutput);
}

// One read of a library attribute. The length of m_value doubles as the expected returned count,
// so a failing case uses an empty string and thereby expects a count of 0.
struct SelfValueCase
{
    uint32_t m_nId;
    uint32_t m_cbBuffer;
    ZorRc m_rcExpected;
    std::string m_value; // the bytes copied, NUL included
};

TEST_F(ZorDrvAttributesTest, LibraryAnswersItsOwnAttributes)
{
    // The explicit length is needed because the bytes contain NULs; built from the pointer alone,
    // the string would end after the first byte.
    const std::string version("\x01\x00\x00\x00\x00\x00\x8D\x00", 8);
    // The text and version ids are read once with the exact size and once with one byte less,
    // which must fail and not cut the value short. Size 3 gives the same code for the known id 8
    // and the unknown id 99, so the size is checked before the id is looked up.
    const SelfValueCase aCases[] = {
        {8, 9, ZOR_S_OK, std::string("1.0-P141", 9)},
        {8, 8, 0xB5011909, ""},
        {9, 8, ZOR_S_OK, version},
        {9, 7, 0xB5011E09, ""},
        {10, 13, ZOR_S_OK, std::string("ZorHwDll.dll", 13)},
        {10, 12, 0xB5012C09, ""},
        {11, 4, ZOR_S_OK, std::string("\0\0\0\0", 4)},
        {12, 64, 0xB5013110, ""},
        {0, 64, 0xB5013110, ""},
        {8, 3, 0xB5011509, ""},
        {99, 3, 0xB5011509, ""},
    };
    for (const SelfValueCase& c : aCases)
    {
        SCOPED_TRACE(::testing::Message() << "id " << c.m_nId << " size " << c.m_cbBuffer);
        char aBuffer[64];
        // The fill is not zero, so the four zero bytes expected for id 11 must really have been
        // copied.
        memset(aBuffer, 0x5A, sizeof(aBuffer));
        uint32_t cbReturned = 0xCCCC;
        EXPECT_EQ(c.m_rcExpected, static_cast<ZorRc>(ZorDrvGetAttributeValue(
                                      ZOR_HANDLE_LIBRARY, c.m_nId, aBuffer, c.m_cbBuffer, &cbReturned)));
        EXPECT_EQ(c.m_value.size(), cbReturned);
        // The string is built with a length so that NULs inside the value are compared as well.
        // For a failing case it is empty and this check compares nothing.
        EXPECT_EQ(c.m_value, std::string(aBuffer, c.m_value.size()));
    }

    struct TypeCase
    {
        uint32_t m_nId;
        ZorRc m_rc;
        uint32_t m_nType;
        uint32_t m_nSize;
    };
    // The sizes equal the exact buffer sizes in the value table: 9, 8, 13 and 4. Ids 7 and 12 lie
    // just outside the known range and still write their outputs: type 3, size 0 and read-only 1.
    const TypeCase aTypes[] = {{8, ZOR_S_OK, 0, 9},  {9, ZOR_S_OK, 3, 8},   {10, ZOR_S_OK, 0, 13},
                               {11, ZOR_S_OK, 2, 4}, {7, 0xB500C710, 3, 0}, {12, 0xB500C710, 3, 0}};
    for (const TypeCase& c : aTypes)
    {
        SCOPED_TRACE(c.m_nId);
        uint32_t nType = 0xCC, nSize = 0xCC, nReadOnly = 0xCC;
        EXPECT_EQ(c.m_rc, static_cast<ZorRc>(ZorDrvGetAttributeType(ZOR_HANDLE_LIBRARY, c.m_nId, &nType,
                                                                    &nSize, &nReadOnly)));
        EXPECT_EQ(c.m_nType, nType);
        EXPECT_EQ(c.m_nSize, nSize);
        EXPECT_EQ(1u, nReadOnly);
    }
    // Covers both loops: neither the values nor the types of the library's own attributes may
    // cause a request.
    EXPECT_TRUE(m_device.Requests().empty());

    // Starts at neither 0 nor 1, so the 0 expected below has to come from the call.
    int32_t bHiRes = 7;
    EXPECT_EQ(ZOR_S_OK, ZorDrvGetAttributeValueBool(ZOR_HANDLE_LIBRARY, 11, &bHiRes));
    EXPECT_EQ(0, bHiRes);
}

// The requests that the base answers: exact sizes, reply layouts, result texts, and the
// completion of a code that no class handles.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDeviceIoctl.h>
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdDeviceRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
constexpr BYTE UNTOUCHED = 0xCC;

// One request: its record, its reply (prefilled) and the OsaIrp the shell would build.
class Request
{
public:
    Request(DWORD nCode, DWORD cbIn, DWORD cbOut) : m_abIn(cbIn, 0), m_abOut(cbOut, UNTOUCHED)
    {
        // The record points into the two vectors, so they must not be resized afterwards, and a
        // copied Request would still point into the original's buffers.
        m_irp = OsaIrp{nCode, m_abIn.data(), m_abOut.data(), cbIn, cbOut, 0, 99, 66};
    }
    // Writes a request word; a word beyond a short record is left out.
    Request& Word(DWORD nOffset, DWORD nValue)
    {
        // The size test sends records that are too short on purpose: with 24 or 27 bytes, a word
        // at 24 would need 28 and is dropped.
        if (nOffset + sizeof(nValue) <= m_abIn.size())
        {
            memcpy(&m_abIn[nOffset], &nValue, sizeof(nValue));
        }
        return *this;
    }
    LONG SendTo(VdDevice& device) { return device.OnIoControl(&m_irp); }
    DWORD Reply(DWORD nOffset) const
    {
        DWORD nValue = 0;
        memcpy(&nValue, &m_abOut[nOffset], sizeof(nValue));
        return nValue;
    }
    // Covers nFrom up to but not including nTo. A byte that was overwritten with 0xCC itself goes
    // unnoticed.
    bool ReplyUntouched(DWORD nFrom, DWORD nTo) const
    {
        for (DWORD i = nFrom; i < nTo; ++i)
        {
            if (m_abOut[i] != UNTOUCHED)
            {
                return false;
            }
        }
        return true;
    }
    DWORD BytesReturned() const { return m_irp.m_nBytesReturned; }
    LONG Status() const { return m_irp.m_nStatus; }
    std::vector<BYTE> m_abIn;
    std::vector<BYTE> m_abOut;
    OsaIrp m_irp;
};

class DeviceRequests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (LONG nInstance = 0; nInstance < 2; ++nInstance)
        {
            TestDevice* pChild = new TestDevice("chip", ZOR_DEVICE_LI_T1E1, nInstance);
            pChild->SetParent(&m_device);
            ASSERT_TRUE(m_device.RegisterChild(pChild));
            m_ahChildren.push_back(pChild->GetHandle());
        }
    }

    // Declared before the device, so it is installed before the board is built and removed after
    // the board is gone.
    FakeDeviceRegistry m_registry;
    TestDevice m_device{"board", ZOR_DEVICE_BRAK_PCMCIA, 0};
    std::vector<DWORD> m_ahChildren;
};

struct SizeCase
{
    DWORD nCode;
    DWORD cbIn;
    DWORD cbOut;
    LONG nStatus;
};

TEST_F(DeviceRequests, SizesAreCheckedBeforeAnythingIsDone)
{
    // For each request the first row has accepted sizes; the rows after it miss them and must end
    // in -7. The value read takes a reply of 21 because its 16-byte head is followed by a 5-byte
    // area, so 15 is too short even for the head.
    const SizeCase cases[] = {
        {ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 20, 0},      {ZORDRV_IO_ENUM_DEVICE_TYPE, 28, 20, -7},
        {ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 24, -7},     {ZORDRV_IO_ENUM_DEVICE, 28, 20, 0},
        {ZORDRV_IO_ENUM_DEVICE, 24, 20, -7},          {ZORDRV_IO_ENUM_DEVICE, 28, 16, -7},
        {ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 24, 0},    {ZORDRV_IO_GET_ATTRIBUTE_TYPE, 20, 24, -7},
        {ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 28, -7},   {ZORDRV_IO_GET_ATTRIBUTE_VALUE, 28, 21, 0},
        {ZORDRV_IO_GET_ATTRIBUTE_VALUE, 27, 21, -7},  {ZORDRV_IO_GET_ATTRIBUTE_VALUE, 28, 15, -7},
        {ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12, 0},   {ZORDRV_IO_SET_ATTRIBUTE_VALUE, 27, 12, -7},
        {ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 11, -7},  {ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12, 0},
        {ZORDRV_IO_RESULT_CODE_2_STRING, 36, 12, -7}, {ZORDRV_IO_RESULT_CODE_2_STRING, 32, 16, -7},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message()
                     << std::hex << c.nCode << std::dec << " " << c.cbIn << "/" << c.cbOut);
        Request request(c.nCode, c.cbIn, c.cbOut);
        // In the text request this word is the buffer's address. The size at offset 28 stays 0, so
        // nothing is written there; a size would make the device write to address 5.
        request.Word(24, 5); // a value or area size the request can carry
        // A status of 0 says only that the sizes were accepted; the outcome of the request is in
        // the reply.
        EXPECT_EQ(c.nStatus, request.SendTo(m_device));
        EXPECT_EQ(c.nStatus, request.Status());
        if (c.nStatus != 0)
        {
            EXPECT_EQ(0u, request.BytesReturned());
            EXPECT_TRUE(request.ReplyUntouched(0, c.cbOut));
        }
        else
        {
            EXPECT_TRUE(request.ReplyUntouched(0, 8)); // the reserved head is never written
        }
    }
}

TEST_F(DeviceRequests, EnumerationWalksTypesAndChildren)
{
    Request types(ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 20);
    types.Word(20, 0);
    ASSERT_EQ(0, types.SendTo(m_device));
    EXPECT_EQ(20u, types.BytesReturned());
    EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_LI_T1E1), types.Reply(8));
    // The word at 12 is the next index to ask for; all ones marks the last entry. Both children
    // have one type, so the list ends at once.
    EXPECT_EQ(0xFFFFFFFFu, types.Reply(12));
    EXPECT_EQ(ZOR_S_OK, types.Reply(16));

    Request beyond(ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 20);
    beyond.Word(20, 1);
    ASSERT_EQ(0, beyond.SendTo(m_device));
    EXPECT_EQ(0x84025110u, beyond.Reply(16));
    // On failure the type and the next index are not written, so the result at 16 has to be read
    // first.
    EXPECT_TRUE(beyond.ReplyUntouched(8, 16));

    for (DWORD nIndex = 0; nIndex < 2; ++nIndex)
    {
        Request children(ZORDRV_IO_ENUM_DEVICE, 28, 20);
        children.Word(20, ZOR_DEVICE_LI_T1E1).Word(24, nIndex);
        ASSERT_EQ(0, children.SendTo(m_device));
        EXPECT_EQ(m_ahChildren[nIndex], children.Reply(8));
        // With two children, index 0 names 1 as the next and index 1 ends the walk.
        EXPECT_EQ(nIndex == 0 ? 1u : 0xFFFFFFFFu, children.Reply(12));
        EXPECT_EQ(ZOR_S_OK, children.Reply(16));
    }
    Request noType(ZORDRV_IO_ENUM_DEVICE, 28, 20);
    noType.Word(20, static_cast<DWORD>(ZOR_DEVICE_DSP)).Word(24, 0);
    ASSERT_EQ(0, noType.SendTo(m_device));
    EXPECT_EQ(0x84028010u, noType.Reply(16));
    Request noIndex(ZORDRV_IO_ENUM_DEVICE, 28, 20);
    noIndex.Word(20, ZOR_DEVICE_LI_T1E1).Word(24, 2);
    ASSERT_EQ(0, noIndex.SendTo(m_device));
    EXPECT_EQ(0x84027B10u, noIndex.Reply(16));
}

TEST_F(DeviceRequests, AttributeTypeRepliesTypeSizeAndReadOnly)
{
    Request known(ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 24);
    known.Word(20, ZOR_ATTR_USER_DATA1);
    ASSERT_EQ(0, known.SendTo(m_device));
    EXPECT_EQ(24u, known.BytesReturned());
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_UINT32), known.Reply(8));
    EXPECT_EQ(4u, known.Reply(12));
    EXPECT_EQ(0u, known.Reply(16));
    EXPECT_EQ(ZOR_S_OK, known.Reply(20));

    Request unknown(ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 24);
    unknown.Word(20, ZOR_ATTR_END);
    ASSERT_EQ(0, unknown.SendTo(m_device));
    // Unlike the enumeration, the failed request still fills in type, size and flag.
    EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_BINARY), unknown.Reply(8));
    EXPECT_EQ(0u, unknown.Reply(12));
    EXPECT_EQ(1u, unknown.Reply(16));
    EXPECT_EQ(0x84064B10u, unknown.Reply(20));
}

struct ValueCase
{
    DWORD nId;
    DWORD cbArea; // requested at +24
    DWORD cbOut;
    ZorRc rc;
    DWORD cbReturned;
};

TEST_F(DeviceRequests, AttributeValueReplyCarriesResultSizeAndValue)
{
    // The reply must hold a 16-byte head plus the area: 16 + 5 is 21, while an area of 6 would
    // need 22. 0xFFFFFFF4 + 16 wraps to 4 in 32 bits, so comparing the plain sum with 21 would let
    // it through. An area of 2 fits its reply but not the 4-byte value, so it fails in the
    // attribute read itself.
    const ValueCase cases[] = {
        {ZOR_ATTR_DEVICE_TYPE, 5, 21, ZOR_S_OK, 4},
        {ZOR_ATTR_DEVICE_TYPE, 2, 18, 0x84065E09u, 0},
        {ZOR_ATTR_DEVICE_TYPE, 6, 21, VD_RC_DEVICE_ATTR_REQUEST_GET_TOO_LARGE, 0},
        {ZOR_ATTR_DEVICE_TYPE, 0xFFFFFFF4u, 21, VD_RC_DEVICE_ATTR_REQUEST_GET_TOO_LARGE, 0},
        {ZOR_ATTR_END, 5, 21, 0x84068110u, 0},
    };
    for (const ValueCase& c : cases)
    {
        SCOPED_TRACE(c.cbArea);
        Request request(ZORDRV_IO_GET_ATTRIBUTE_VALUE, 28, c.cbOut);
        request.Word(20, c.nId).Word(24, c.cbArea);
        ASSERT_EQ(0, request.SendTo(m_device));
        EXPECT_EQ(c.rc, request.Reply(8));
        EXPECT_EQ(c.cbReturned, request.Reply(12));
        // The head counts on failure too: 16 bytes then, and 20 with a 4-byte value, even though
        // the area has 5.
        EXPECT_EQ(16u + c.cbReturned, request.BytesReturned());
        if (c.cbReturned == 4)
        {
            EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_BRAK_PCMCIA), request.Reply(16));
        }
        else
        {
            EXPECT_TRUE(request.ReplyUntouched(16, c.cbOut));
        }
    }
}

TEST_F(DeviceRequests, AttributeWriteTakesItsValueFromTheRequest)
{
    Request write(ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12);
    write.Word(20, ZOR_ATTR_USER_DATA0).Word(24, 4).Word(28, 0xCAFEF00Du);
    ASSERT_EQ(0, write.SendTo(m_device));
    EXPECT_EQ(12u, write.BytesReturned());
    EXPECT_EQ(ZOR_S_OK, write.Reply(8));
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    // Asked of the device directly, so a mistake in the read request cannot hide one in the write.
    ASSERT_EQ(ZOR_S_OK, m_device.GetAttributeValue(ZOR_ATTR_USER_DATA0, &nValue, 4, &cbReturned));
    EXPECT_EQ(0xCAFEF00Du, nValue);

    // Both sizes exceed the 4 bytes carried. 0xFFFFFFFF + 28 wraps to 27 in 32 bits, so a check on
    // the plain sum would miss it.
    for (DWORD cbValue : {8u, 0xFFFFFFFFu})
    {
        Request tooLong(ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12);
        tooLong.Word(20, ZOR_ATTR_USER_DATA0).Word(24, cbValue).Word(28, 1);
        ASSERT_EQ(0, tooLong.SendTo(m_device));
        EXPECT_EQ(VD_RC_DEVICE_ATTR_REQUEST_SET_TOO_LARGE, tooLong.Reply(8));
    }
    ASSERT_EQ(ZOR_S_OK, m_device.GetAttributeValue(ZOR_ATTR_USER_DATA0, &nValue, 4, &cbReturned));
    EXPECT_EQ(0xCAFEF00Du, nValue);

    Request readOnly(ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12);
    readOnly.Word(20, ZOR_ATTR_DEVICE_INDEX).Word(24, 4).Word(28, 9);
    ASSERT_EQ(0, readOnly.SendTo(m_device));
    EXPECT_EQ(0x8406A610u, readOnly.Reply(8));
}

struct TextCase
{
    ZorRc rcAsked;
    DWORD cbBuffer;
    ZorRc rcReply;
    const char* pszText; // what the buffer holds afterwards; null: untouched
};

TEST_F(DeviceRequests, ResultTextsGoIntoTheCallersBuffer)
{
    const TextCase cases[] = {
        {0x84025110u, 256, ZOR_S_OK, "Reference to non-existent object or type, etc."},
        {ZOR_S_FALSE, 256, ZOR_S_OK, "Everything ok, but result is logically false"},
        {ZOR_S_OK, 256, ZOR_S_OK, "Everything ok"},
        {0x84025110u, 10, 0x8402E21Cu, "Reference"},
        {0x84025110u, 0, 0x8402E50Du, nullptr},
        {ZOR_RC_FIRST_CLASS_REASON, 256, 0x8402E80Du, nullptr},
    };
    for (const TextCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << c.rcAsked << " " << std::dec << c.cbBuffer);
        std::vector<char> buffer(256, 'x');
        Request request(ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12);
        // The address travels in a 32-bit word, so the buffer has to lie where 32 bits can reach
        // it.
        request.Word(20, c.rcAsked)
            .Word(24, static_cast<DWORD>(reinterpret_cast<uintptr_t>(buffer.data())))
            .Word(28, c.cbBuffer);
        ASSERT_EQ(0, request.SendTo(m_device));
        EXPECT_EQ(12u, request.BytesReturned());
        EXPECT_EQ(c.rcReply, request.Reply(8));
        if (c.pszText != nullptr)
        {
            EXPECT_STREQ(c.pszText, buffer.data());
        }
        else
        {
            // The whole buffer is compared, so not even a terminator may have been written.
            EXPECT_EQ(std::string(256, 'x'), std::string(buffer.begin(), buffer.end()));
        }
    }

    Request noAddress(ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12);
    // A null address counts as no buffer even with a size of 64, and gets the same code as a size
    // of 0.
    noAddress.Word(20, 0x84025110u).Word(24, 0).Word(28, 64);
    ASSERT_EQ(0, noAddress.SendTo(m_device));
    EXPECT_EQ(0x8402E50Du, noAddress.Reply(8));
}

TEST_F(DeviceRequests, ACodeNoClassHandlesCompletesAsUnsupportedWithAFailureResult)
{
    Request request(0x222668u, 20, 12);
    EXPECT_EQ(-6, request.SendTo(m_device));
    // Counts the 4-byte result word alone, though it lies behind the 8 reserved bytes.
    EXPECT_EQ(4u, request.BytesReturned());
    EXPECT_EQ(VD_RC_DEVICE_UNSUPPORTED_REQUEST, request.Reply(8));
    EXPECT_TRUE(request.ReplyUntouched(0, 8));

    // A reply with no word beyond its reserved head is left alone.
    Request shortReply(0x222054u, 20, 8);
    // The result word would need bytes 8 to 11; an 8-byte reply has no place for it, so the status
    // alone tells of the failure.
    EXPECT_EQ(-6, shortReply.SendTo(m_device));
    EXPECT_TRUE(shortReply.ReplyUntouched(0, 8));
}
} // namespace

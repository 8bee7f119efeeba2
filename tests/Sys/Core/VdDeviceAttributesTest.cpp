// The common attributes 0-7 of every device.
#include <gtest/gtest.h>

#include <ZorAttributes.h>
#include "Sys/Core/VdDeviceBaseRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
struct AttributeTypeCase
{
    DWORD nId;
    DWORD nType;
    DWORD nSize;
    DWORD bReadOnly;
    ZorRc rc;
};

TEST(DeviceAttributes, TypesOfTheCommonIds)
{
    // The last two ids are not known to the device: the call fails, yet it still fills all three
    // outputs, as binary, size 0 and read-only.
    const AttributeTypeCase cases[] = {
        {ZOR_ATTR_DEVICE_HOST, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_DEVICE_BOARD, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_DEVICE_TYPE, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_DEVICE_INDEX, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_IRP_QUEUE_LIMIT, ZOR_ATTR_TYPE_UINT32, 4, 0, ZOR_S_OK},
        {ZOR_ATTR_IRP_QUEUE_LENGTH, ZOR_ATTR_TYPE_UINT32, 4, 1, ZOR_S_OK},
        {ZOR_ATTR_USER_DATA0, ZOR_ATTR_TYPE_UINT32, 4, 0, ZOR_S_OK},
        {ZOR_ATTR_USER_DATA1, ZOR_ATTR_TYPE_UINT32, 4, 0, ZOR_S_OK},
        {ZOR_ATTR_END, ZOR_ATTR_TYPE_BINARY, 0, 1, 0x84064B10u},
        {0xFFFFFFFFu, ZOR_ATTR_TYPE_BINARY, 0, 1, 0x84064B10u},
    };
    TestDevice device;
    for (const AttributeTypeCase& c : cases)
    {
        SCOPED_TRACE(c.nId);
        // The sizes and flags expected are 0, 1 or 4, so a 99 left in them shows an output that
        // was not written.
        DWORD nType = 99, nSize = 99, bReadOnly = 99;
        EXPECT_EQ(c.rc, device.GetAttributeType(c.nId, &nType, &nSize, &bReadOnly));
        EXPECT_EQ(c.nType, nType);
        EXPECT_EQ(c.nSize, nSize);
        EXPECT_EQ(c.bReadOnly, bReadOnly);
    }
}

// Reads a 4-byte attribute and checks at each call that the returned size is 4 on success and 0 on
// failure. The value means something only if *pRc is a success.
DWORD ReadValue(VdDevice& device, DWORD nId, ZorRc* pRc)
{
    DWORD nValue = 0xDEADBEEFu;
    DWORD cbReturned = 99;
    *pRc = device.GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned);
    EXPECT_EQ(ZOR_SUCCESS(*pRc) ? 4u : 0u, cbReturned);
    return nValue;
}

TEST(DeviceAttributes, ValuesOfTheCommonIds)
{
    // Declared first and so destroyed last: it stays installed until the two devices on the stack
    // are gone.
    FakeDeviceRegistry registry;
    TestDevice board("board", ZOR_DEVICE_BRAK_PCMCIA, 0);
    TestDevice host("host", ZOR_DEVICE_DSP, 1);
    // The test does not delete this one: it is left to its parent after RegisterChild, while host
    // and board live on the stack.
    TestDevice* pDevice = new TestDevice("tone", ZOR_DEVICE_TONE_DTMF_DETECTOR, 3);
    pDevice->SetParent(&host);
    pDevice->SetBoard(&board);
    ASSERT_TRUE(host.RegisterChild(pDevice));
    DWORD hHost = 0;
    // The host and board attributes are answered as handles, so both devices need one before they
    // are read.
    ASSERT_EQ(ZOR_S_OK, registry.RegisterDeviceHandle(&host, &hHost));
    DWORD hBoard = 0;
    ASSERT_EQ(ZOR_S_OK, registry.RegisterDeviceHandle(&board, &hBoard));

    ZorRc rc = 0;
    EXPECT_EQ(hHost, ReadValue(*pDevice, ZOR_ATTR_DEVICE_HOST, &rc));
    EXPECT_EQ(ZOR_S_OK, rc);
    EXPECT_EQ(hBoard, ReadValue(*pDevice, ZOR_ATTR_DEVICE_BOARD, &rc));
    EXPECT_EQ(static_cast<DWORD>(ZOR_DEVICE_TONE_DTMF_DETECTOR),
              ReadValue(*pDevice, ZOR_ATTR_DEVICE_TYPE, &rc));
    EXPECT_EQ(3u, ReadValue(*pDevice, ZOR_ATTR_DEVICE_INDEX, &rc));
    EXPECT_EQ(10u, ReadValue(*pDevice, ZOR_ATTR_IRP_QUEUE_LIMIT, &rc));
    EXPECT_EQ(0u, ReadValue(*pDevice, ZOR_ATTR_IRP_QUEUE_LENGTH, &rc));
    EXPECT_EQ(0xFFFFFFFFu, ReadValue(*pDevice, ZOR_ATTR_USER_DATA0, &rc));
    EXPECT_EQ(0xFFFFFFFFu, ReadValue(*pDevice, ZOR_ATTR_USER_DATA1, &rc));
    EXPECT_EQ(ZOR_S_OK, rc);
    (void)ReadValue(*pDevice, ZOR_ATTR_END, &rc);
    EXPECT_EQ(0x84068110u, rc);

    // Without parent or board.
    (void)ReadValue(host, ZOR_ATTR_DEVICE_HOST, &rc);
    // The host has neither parent nor board, and each lack has its own code.
    EXPECT_EQ(0x84066910u, rc);
    (void)ReadValue(host, ZOR_ATTR_DEVICE_BOARD, &rc);
    EXPECT_EQ(0x84066310u, rc);

    // An area below 4 bytes.
    BYTE abSmall[2] = {};
    DWORD cbReturned = 99;
    // Two bytes cannot hold the value, so the read fails and reports a size of 0 instead of
    // cutting the value short.
    EXPECT_EQ(0x84065E09u,
              pDevice->GetAttributeValue(ZOR_ATTR_DEVICE_TYPE, abSmall, sizeof(abSmall), &cbReturned));
    EXPECT_EQ(0u, cbReturned);
}

TEST(DeviceAttributes, OnlyTheQueueLimitAndTheUserWordsAreWritable)
{
    TestDevice device("dev", 5, 2);
    const DWORD nFive = 5;
    EXPECT_EQ(ZOR_S_OK, device.SetAttributeValue(ZOR_ATTR_IRP_QUEUE_LIMIT, &nFive, sizeof(nFive)));
    EXPECT_EQ(5u, device.GetVdIrpQueueLimit(0));
    const DWORD nWord = 0x12345678u;
    EXPECT_EQ(ZOR_S_OK, device.SetAttributeValue(ZOR_ATTR_USER_DATA0, &nWord, sizeof(nWord)));
    EXPECT_EQ(ZOR_S_OK, device.SetAttributeValue(ZOR_ATTR_USER_DATA1, &nFive, sizeof(nFive)));
    ZorRc rc = 0;
    // The two words were given different values, so words that shared their storage would show.
    EXPECT_EQ(nWord, ReadValue(device, ZOR_ATTR_USER_DATA0, &rc));
    EXPECT_EQ(5u, ReadValue(device, ZOR_ATTR_USER_DATA1, &rc));

    const DWORD anReadOnly[] = {ZOR_ATTR_DEVICE_HOST,  ZOR_ATTR_DEVICE_BOARD,     ZOR_ATTR_DEVICE_TYPE,
                                ZOR_ATTR_DEVICE_INDEX, ZOR_ATTR_IRP_QUEUE_LENGTH, ZOR_ATTR_END};
    for (DWORD nId : anReadOnly)
    {
        // ZOR_ATTR_END is refused with the same code as the read-only ids, so a writer cannot tell
        // an unknown id from a read-only one.
        EXPECT_EQ(0x8406A610u, device.SetAttributeValue(nId, &nWord, sizeof(nWord))) << nId;
    }
    // Still the 2 from the constructor: the refused write of ZOR_ATTR_DEVICE_INDEX changed
    // nothing.
    EXPECT_EQ(2, device.GetInstance());
    // This attribute is writable, so only the size of 3 bytes can be the cause.
    EXPECT_EQ(0x84069509u, device.SetAttributeValue(ZOR_ATTR_USER_DATA0, &nWord, 3));
}
} // namespace

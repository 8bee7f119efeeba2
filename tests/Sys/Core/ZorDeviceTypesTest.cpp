// Device-type numbers and their display texts.
#include <gtest/gtest.h>

#include <ZorDeviceTypes.h>

namespace
{
struct TypeCase
{
    int32_t nType;
    const char* pszName;
};

TEST(DeviceTypes, NumbersAndNames)
{
    // The texts are spelled out because they don't always follow the constant's name:
    // ZOR_DEVICE_BRAK_1_PCI_BASIC reads BRAK_1_PCI-BASIC, with a hyphen.
    const TypeCase cases[] = {
        {ZOR_DEVICE_UNKNOWN, "UNKNOWN"},
        {ZOR_DEVICE_DRIVER, "DRIVER"},
        {ZOR_DEVICE_BRAK_PCMCIA, "BRAK_PCMCIA"},
        {ZOR_DEVICE_LI_T1E1, "LI_T1E1"},
        {ZOR_DEVICE_DSP, "DSP"},
        {ZOR_DEVICE_CT_BUS, "CT_BUS"},
        {ZOR_DEVICE_BRAK_1_PCI_BASIC, "BRAK_1_PCI-BASIC"},
        {ZOR_DEVICE_KESTU_55X12_PCI, "KESTU-55X12_PCI"},
        {ZOR_DEVICE_BRAK_PCMCIA_PRO, "BRAK_PCMCIA_PRO"},
        {ZOR_DEVICE_KESTU_5X4_ASM_PRO, "KESTU_5X4_ASM_PRO"},
        {ZOR_DEVICE_EVENT_QUEUE, "EVENT_QUEUE"},
        {ZOR_DEVICE_PIPE, "PIPE"},
        {ZOR_DEVICE_HDLC_RECEIVER, "HDLC_RECEIVER"},
        {ZOR_DEVICE_VOICE_SILENCE_SUPRESSOR, "VOICE_SILENCE_SUPRESSOR"},
        {ZOR_DEVICE_USER_APPLICATION, "USER_APPLICATION"},
        {ZOR_DEVICE_TONE_SINGLE_DETECTOR, "TONE_SINGLE_DETECTOR"},
    };
    for (const TypeCase& c : cases)
    {
        ASSERT_NE(nullptr, ZorDeviceTypeName(c.nType)) << c.nType;
        EXPECT_STREQ(c.pszName, ZorDeviceTypeName(c.nType)) << c.nType;
    }
    // The table above goes through the constants and would still pass if a number and its text
    // moved together. These literals fix the numbers themselves, on the positive and the negative
    // side.
    EXPECT_EQ(17, ZOR_DEVICE_LI_T1E1);
    EXPECT_EQ(35, ZOR_DEVICE_BRAK_1_PCI_BASIC);
    EXPECT_EQ(44, ZOR_DEVICE_BRAK_PCMCIA_PRO);
    EXPECT_EQ(-31, ZOR_DEVICE_VOICE_SILENCE_SUPRESSOR);
    EXPECT_EQ(-36, ZOR_DEVICE_USER_APPLICATION);
    EXPECT_EQ(-40, ZOR_DEVICE_TONE_SINGLE_DETECTOR);
}

TEST(DeviceTypes, NumbersOutsideBothRangesAreNoTypes)
{
    // -41 is one below ZOR_DEVICE_TONE_SINGLE_DETECTOR, which is -40. The answer for a number
    // without a type is null, so a caller must check it before using the text.
    for (int32_t nType : {46, 1000, -41, -1000})
    {
        EXPECT_EQ(nullptr, ZorDeviceTypeName(nType)) << nType;
    }
}
} // namespace

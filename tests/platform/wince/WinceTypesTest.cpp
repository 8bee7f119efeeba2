/*
 * Pins the type sizes, one field offset and the control codes that code for the device relies on.
 * The pointer check holds only in a 32-bit build.
 */
#include <windows.h>
#include <pkfuncs.h>
#include <winioctl.h>

#include <gtest/gtest.h>

#include <stddef.h>

TEST(WinceTypes, SizesMatchTheDevice)
{
    EXPECT_EQ(4u, sizeof(void*));
    EXPECT_EQ(2u, sizeof(WCHAR));
    EXPECT_EQ(4u, sizeof(DWORD));
    EXPECT_EQ(4u, sizeof(LONG));
    EXPECT_EQ(4u, sizeof(UINT));
    EXPECT_EQ(8u, sizeof(LARGE_INTEGER));
    EXPECT_EQ(8u, sizeof(FILETIME));
    EXPECT_EQ(16u, sizeof(SYSTEMTIME));
    EXPECT_EQ(276u, sizeof(OSVERSIONINFO));
    EXPECT_EQ(576u, sizeof(PROCESSOR_INFO));
    EXPECT_EQ(84u, offsetof(PROCESSOR_INFO, szProcessorName));
}

TEST(WinceTypes, ControlCodeLayout)
{
    // Device 0x22 shifted left by 16, plus function 0x873 shifted left by 2 (0x21CC); buffered
    // method and any access add zero.
    EXPECT_EQ(0x2221CCu, CTL_CODE(FILE_DEVICE_UNKNOWN, 0x873, METHOD_BUFFERED, FILE_ANY_ACCESS));
    EXPECT_EQ(0x01010064u, IOCTL_PROCESSOR_INFORMATION);
}

// The frame check sequence of the HDLC devices against the standard CRC-16/X.25 values.
#include <gtest/gtest.h>

#include <vector>

#include "Sys/DeviceCore/VdHdlcDevice.h"

namespace
{
TEST(VdHdlcDevice, Fcs16GivesTheStandardCheckValue)
{
    const BYTE aCheck[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(0x906E, VdHdlcDevice::CalcFcs16(0xFFFF, aCheck, sizeof(aCheck)));
    EXPECT_EQ(0x0000, VdHdlcDevice::CalcFcs16(0xFFFF, nullptr, 0)); // no octets: the complement of 0xFFFF
}

// A frame followed by its FCS, low octet first, leaves the fixed remainder (0xF0B8 before the
// complement), whatever the frame.
TEST(VdHdlcDevice, AFrameWithItsFcsLeavesTheGoodRemainder)
{
    const std::vector<std::vector<BYTE>> frames = {
        {0x00}, {0xFF, 0xFF}, {0x81, 0x82, 0x00}, {1, 2, 3, 4, 5, 6, 7}};
    for (std::vector<BYTE> frame : frames)
    {
        const WORD nFcs = VdHdlcDevice::CalcFcs16(0xFFFF, frame.data(), static_cast<DWORD>(frame.size()));
        frame.push_back(static_cast<BYTE>(nFcs));
        frame.push_back(static_cast<BYTE>(nFcs >> 8));
        EXPECT_EQ(static_cast<WORD>(~0xF0B8u),
                  VdHdlcDevice::CalcFcs16(0xFFFF, frame.data(), static_cast<DWORD>(frame.size())));
        frame[0] ^= 0x01;
        EXPECT_NE(static_cast<WORD>(~0xF0B8u),
                  VdHdlcDevice::CalcFcs16(0xFFFF, frame.data(), static_cast<DWORD>(frame.size())));
    }
}
} // namespace

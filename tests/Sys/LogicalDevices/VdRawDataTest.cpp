// The raw-data base before any connection: its map reads zeros, a bare base has no direction,
// and a copy never writes past the map's 512 octets.
#include <gtest/gtest.h>

#include <vector>

#include "Sys/LogicalDevices/VdRawData.h"

TEST(VdLogicalDeviceRawData, UnconnectedMapIsZerosAndACopyStopsAt512Octets)
{
    VdLogicalDeviceRawData device;
    EXPECT_EQ(-1, device.GetInterface());
    std::vector<BYTE> buffer(600, 0xA5);
    ASSERT_EQ(ZOR_S_OK, device.GetTimeslotMap(static_cast<DWORD>(buffer.size()), buffer.data()));
    EXPECT_EQ(std::vector<BYTE>(512, 0), std::vector<BYTE>(buffer.begin(), buffer.begin() + 512));
    EXPECT_EQ(std::vector<BYTE>(88, 0xA5), std::vector<BYTE>(buffer.begin() + 512, buffer.end()));
    std::vector<BYTE> small(4, 0xA5);
    ASSERT_EQ(ZOR_S_OK, device.GetTimeslotMap(2, small.data()));
    EXPECT_EQ((std::vector<BYTE>{0, 0, 0xA5, 0xA5}), small);
}

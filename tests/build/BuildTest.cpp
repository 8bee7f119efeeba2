// The tree is built for the device's data model: request records carry caller
// addresses in 32-bit fields and their sizes are checked exactly.
#include <gtest/gtest.h>

#include <cstdint>

TEST(Build, IsIlp32LikeTheDevice)
{
    EXPECT_EQ(4u, sizeof(void*));
    EXPECT_EQ(4u, sizeof(long));
    EXPECT_EQ(4u, sizeof(std::uintptr_t));
    EXPECT_EQ(8u, sizeof(long long));
}

// The time-slot arithmetic of the hardware device base: pipe mask checks, the free-window search,
// conflicts, and the JTAG bit-string conversion.
#include <gtest/gtest.h>

#include <string.h>

#include <ostream>
#include <vector>

#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdHwDeviceRc.h"

namespace
{
// Feeds time-slot masks and maps to functions of VdHwDevice that are called without a device
// object. One byte is one time slot of 64 kbit/s, so one bit carries 8 kbit/s; in a map a set bit
// is taken, in a mask it is asked for. Two tables drive the mask check and the free-window search
// through parameterised tests, and their rows are printed by the PrintTo overloads. The remaining
// tests cover single limits, the bitwise map changes and the bit strings.
struct MaskCase
{
    LONG nCapacity;
    std::vector<BYTE> mask;
    ZorRc rcExpected;
};

// Cases print as their capacity and mask bytes, e.g. "56kbps_7F".
void PrintCase(LONG nCapacity, const std::vector<BYTE>& bytes, std::ostream* pOut)
{
    static const char HEX[] = "0123456789ABCDEF";
    *pOut << nCapacity << "kbps";
    for (BYTE nByte : bytes)
    {
        *pOut << '_' << HEX[nByte >> 4] << HEX[nByte & 0xF];
    }
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of MaskCase;
// without it a failing case is shown as raw bytes.
void PrintTo(const MaskCase& c, std::ostream* pOut)
{
    PrintCase(c.nCapacity, c.mask, pOut);
}

class ValidatePipeMaskTest : public ::testing::TestWithParam<MaskCase>
{
};

TEST_P(ValidatePipeMaskTest, AnswersAsTheCapacityAndPatternsRequire)
{
    const MaskCase& c = GetParam();
    EXPECT_EQ(c.rcExpected,
              VdHwDevice::ValidatePipeMask(c.nCapacity, c.mask.data(), static_cast<DWORD>(c.mask.size())));
}

// The capacity divided by 8 is the number of bits needed: 128 takes sixteen, which may lie in
// slots apart, as in FF 00 FF. The right number is not enough: 48 with six bits and 64 with two
// half slots are refused. A pair for 16 kbit/s starts at an even bit, so 0x0C passes and 0x06 does
// not.
INSTANTIATE_TEST_SUITE_P(
    Masks, ValidatePipeMaskTest,
    ::testing::Values(MaskCase{56, {0x7F}, ZOR_S_OK}, MaskCase{56, {0xFE}, ZOR_S_OK},
                      MaskCase{56, {0xFF}, VD_RC_HWDEV_MASK_BAD_SUBCHANNEL}, // not a sub-channel pattern
                      MaskCase{64, {0xFF}, ZOR_S_OK}, MaskCase{128, {0xFF, 0x00, 0xFF}, ZOR_S_OK},
                      MaskCase{48, {0x3F}, VD_RC_HWDEV_MASK_BAD_SUBCHANNEL},
                      MaskCase{
                          64, {0x0F, 0x0F}, VD_RC_HWDEV_MASK_BAD_TIMESLOT},  // 64 kbit/s takes whole slots
                      MaskCase{16, {0x06}, VD_RC_HWDEV_MASK_BAD_SUBCHANNEL}, // pair not aligned
                      MaskCase{16, {0x0C}, ZOR_S_OK}, MaskCase{8, {0x00, 0x80}, ZOR_S_OK},
                      MaskCase{32, {0x03, 0x0C}, ZOR_S_OK}, // two aligned pairs
                      MaskCase{32, {0x0F}, ZOR_S_OK},
                      MaskCase{16, {0x01}, VD_RC_HWDEV_MASK_BAD_BIT_COUNT}, // 8 kbit/s given for 16
                      MaskCase{96, {0xFF}, VD_RC_HWDEV_MASK_BAD_CAPACITY},
                      MaskCase{128, {0xFF}, VD_RC_HWDEV_MASK_BAD_BIT_COUNT}));

TEST(ValidatePipeMask, RefusesMoreThan512Bytes)
{
    std::vector<BYTE> mask(513, 0);
    mask[0] = 0xFF;
    EXPECT_EQ(VD_RC_HWDEV_MASK_TOO_LONG, VdHwDevice::ValidatePipeMask(64, mask.data(), 513));
    // The same mask passes at 512 bytes, so the length alone decided, and the limit itself is
    // allowed.
    EXPECT_EQ(ZOR_S_OK, VdHwDevice::ValidatePipeMask(64, mask.data(), 512));
}

struct FindCase
{
    LONG nCapacity;
    std::vector<BYTE> map;
    ZorRc rcExpected;
    // Checked after failures too: a search that finds nothing leaves zeros, a refused capacity
    // leaves the mask as it was.
    std::vector<BYTE> maskExpected;
};

void PrintTo(const FindCase& c, std::ostream* pOut)
{
    PrintCase(c.nCapacity, c.map, pOut);
}

class FindFreeTimeslotMaskTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindFreeTimeslotMaskTest, FindsTheFirstFreeWindow)
{
    const FindCase& c = GetParam();
    // The filling shows which bytes the search has written.
    std::vector<BYTE> mask(c.map.size(), 0xAA);
    EXPECT_EQ(c.rcExpected, VdHwDevice::FindFreeTimeslotMask(c.nCapacity, c.map.data(), mask.data(),
                                                             static_cast<DWORD>(mask.size())));
    EXPECT_EQ(c.maskExpected, mask);
}

// A window of 128 kbit/s is two neighbouring slots: FF 00 00 yields the second and third, while 00
// FF 00 has two free slots apart and yields none. For 56 kbit/s a map of 0x01 collides with 0x7F
// and moves the search to the next slot, but 0x80 does not. For 32 kbit/s 0xF1 blocks both halves
// of the slot, the lower one by a single bit.
INSTANTIATE_TEST_SUITE_P(
    Windows, FindFreeTimeslotMaskTest,
    ::testing::Values(FindCase{64, {0xFF}, VD_RC_HWDEV_FIND_NONE_FREE, {0x00}},
                      FindCase{64, {0x00}, ZOR_S_OK, {0xFF}},
                      FindCase{64, {0xFF, 0xFF, 0x00}, ZOR_S_OK, {0x00, 0x00, 0xFF}},
                      FindCase{128, {0xFF, 0x00, 0x00}, ZOR_S_OK, {0x00, 0xFF, 0xFF}},
                      FindCase{128, {0x00, 0xFF, 0x00}, VD_RC_HWDEV_FIND_NONE_FREE, {0x00, 0x00, 0x00}},
                      // 56 kbit/s moves by whole time slots: 0x7F of the next free slot, never across two.
                      FindCase{56, {0x01, 0x00}, ZOR_S_OK, {0x00, 0x7F}},
                      FindCase{56, {0x80, 0x00}, ZOR_S_OK, {0x7F, 0x00}},
                      FindCase{56, {0x00}, ZOR_S_OK, {0x7F}},
                      // Sub-channels move by their own width inside a slot.
                      FindCase{8, {0x07}, ZOR_S_OK, {0x08}}, FindCase{16, {0x03}, ZOR_S_OK, {0x0C}},
                      FindCase{32, {0x0F, 0x00}, ZOR_S_OK, {0xF0, 0x00}},
                      FindCase{32, {0xF1, 0x00}, ZOR_S_OK, {0x00, 0x0F}},
                      FindCase{24, {0x00}, VD_RC_HWDEV_FIND_BAD_SMALL_CAPACITY, {0xAA}},
                      FindCase{96, {0x00, 0x00}, VD_RC_HWDEV_FIND_BAD_CAPACITY, {0xAA, 0xAA}}));

TEST(FindFreeTimeslotMask, FindsTheOnlyFreeTimeslotOfA32ByteMap)
{
    std::vector<BYTE> map(32, 0xFF);
    // The free slot is the last one, so the search has to reach the final byte of the map.
    map[31] = 0x00;
    std::vector<BYTE> mask(32, 0);
    ASSERT_EQ(ZOR_S_OK, VdHwDevice::FindFreeTimeslotMask(64, map.data(), mask.data(), 32));
    std::vector<BYTE> expected(32, 0);
    expected[31] = 0xFF;
    EXPECT_EQ(expected, mask);
}

TEST(TimeslotMaps, ConflictSetAndClearWorkBitwise)
{
    BYTE map[3] = {0x0F, 0x00, 0x80};
    const BYTE clash[3] = {0x00, 0x00, 0x80};
    const BYTE free[3] = {0xF0, 0xFF, 0x7F};
    // The two share bit 0x80 of the third slot; one common bit is a conflict.
    EXPECT_EQ(VD_RC_HWDEV_MASK_CONFLICT, VdHwDevice::TestTimeslotMaskConflict(map, clash, 3));
    EXPECT_EQ(ZOR_S_OK, VdHwDevice::TestTimeslotMaskConflict(map, free, 3));
    // "free" holds exactly the bits the map lacks, so setting them fills it: 0F with F0, 00 with
    // FF, 80 with 7F.
    VdHwDevice::SetTimeslotMask(map, free, 3);
    EXPECT_EQ(0, memcmp(map, "\xFF\xFF\xFF", 3));
    VdHwDevice::ClearTimeslotMask(map, clash, 3);
    EXPECT_EQ(0, memcmp(map, "\xFF\xFF\x7F", 3));
}

TEST(BitStringToBytes, MostSignificantFirstWithATerminatingZero)
{
    // 0x41 0x42 0x00 0x43: read as a text the result is "AB".
    const char* pszBits = "01000001"
                          "01000010"
                          "00000000"
                          "01000011";
    // Thirty-two digits give four bytes, and the fifth takes the terminating zero. The filling
    // proves that it is written.
    BYTE out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    ASSERT_EQ(ZOR_S_OK, VdHwDevice::BitStringToBytes(pszBits, out));
    const BYTE expected[5] = {0x41, 0x42, 0x00, 0x43, 0x00};
    // Compared as bytes, because a text compare stops at the zero in the middle and would miss
    // 0x43.
    EXPECT_EQ(0, memcmp(expected, out, 5));
    EXPECT_STREQ("AB", reinterpret_cast<const char*>(out));
}

TEST(BitStringToBytes, RefusesAMissingOutputAndAWrongLength)
{
    // One digit is a wrong length too, so this answer shows that the output pointer is checked
    // first.
    EXPECT_EQ(VD_RC_HWDEV_BITS_NO_OUTPUT, VdHwDevice::BitStringToBytes("0", nullptr));
    BYTE out[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(VD_RC_HWDEV_BITS_BAD_LENGTH, VdHwDevice::BitStringToBytes("0101", out));
    EXPECT_EQ(0, out[0]); // an empty text
}
} // namespace

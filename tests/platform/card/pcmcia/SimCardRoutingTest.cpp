// The paged window: which chip or identity byte each register address reaches.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;
using ZorCardTest::ChipAccess;

namespace
{

// Checks address decoding from a flat register address to a page and window offset, and from there
// to a chip register, an identity byte or the open bus. The rows agree with a page made of address
// bits 14-10 combined with bits 7-5, and an offset from bits 4-0: 0x40A5 gives 16 and 5, so page
// 21, offset 5. Chip routes are proved by the access logs of the recording chips, identity routes
// by the values read back. The identity tests also cover default texts, truncation, erasure and
// write protection.
struct ChipRoute
{
    CardModel model;
    std::uint32_t address;
    std::uint32_t page;
    std::uint32_t windowOffset;
    ChipSlot slot;
    std::uint32_t chipOffset;
};

// The place of framer 1 depends on the model: 0x3000 on the standard card, 0x4000 on the Pro1060
// and Cst1057 rows. Both processors share page 4, split at offset 16, so 0x101C has window offset
// 28 and is register 0x0C of processor 1.
const ChipRoute kChipRoutes[] = {
    {CardModel::Pro1060, 0x2000, 8, 0, ChipSlot::Framer0, 0x00},
    {CardModel::Pro1060, 0x2040, 10, 0, ChipSlot::Framer0, 0x40},
    {CardModel::Pro1060, 0x20FF, 15, 31, ChipSlot::Framer0, 0xFF},
    {CardModel::Pro1060, 0x4000, 16, 0, ChipSlot::Framer1, 0x00},
    {CardModel::Cst1057, 0x40A5, 21, 5, ChipSlot::Framer1, 0xA5},
    {CardModel::Standard1012, 0x2000, 8, 0, ChipSlot::Framer0, 0x00},
    {CardModel::Standard1012, 0x207F, 11, 31, ChipSlot::Framer0, 0x7F},
    {CardModel::Standard1012, 0x3000, 12, 0, ChipSlot::Framer1, 0x00},
    {CardModel::Standard1012, 0x3061, 15, 1, ChipSlot::Framer1, 0x61},
    {CardModel::Ex1058, 0x1000, 4, 0, ChipSlot::Dsp0, 0x00},
    {CardModel::Ex1058, 0x100C, 4, 12, ChipSlot::Dsp0, 0x0C},
    {CardModel::Ex1058, 0x1010, 4, 16, ChipSlot::Dsp1, 0x00},
    {CardModel::Standard1012, 0x101C, 4, 28, ChipSlot::Dsp1, 0x0C},
    // Bits 9-8 take no part: 0x2300 is framer 0's register 0 again.
    {CardModel::Pro1060, 0x2300, 8, 0, ChipSlot::Framer0, 0x00},
};

} // namespace

TEST(CardPcmciaRouting, EachChipAddressReachesOneChipAtItsOffset)
{
    for (const ChipRoute& route : kChipRoutes)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "address 0x" << route.address);
        EXPECT_EQ(PagedAddress::Page(route.address), route.page);
        EXPECT_EQ(PagedAddress::Offset(route.address), route.windowOffset);

        // A new rig per row starts with empty logs, which the exact comparison below relies on.
        CardWithChips rig(route.model);
        // The value is planted directly in the chip's registers, which leaves no entry in its
        // access log.
        rig.Chip(route.slot).m_aRegs[route.chipOffset] = 0x5C;
        EXPECT_EQ(rig.ReadAddress(route.address), 0x5C);
        rig.WriteAddress(route.address, 0xA7);
        for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
        {
            // An entry holds a write flag, the chip's own offset and the value. The routed chip
            // must show one read and then one write, and the other chips nothing, so a stray or
            // doubled access fails the row.
            const std::vector<ChipAccess> expected =
                static_cast<ChipSlot>(i) == route.slot
                    ? std::vector<ChipAccess>{{false, route.chipOffset, 0x5C}, {true, route.chipOffset, 0xA7}}
                    : std::vector<ChipAccess>{};
            EXPECT_EQ(rig.chips[i].m_aAccesses, expected) << "slot " << i;
        }
    }
}

TEST(CardPcmciaRouting, IdentityAddressesReachTheirRegionBytes)
{
    struct IdentityRoute
    {
        std::uint32_t address;
        std::uint32_t page;
        std::uint32_t windowOffset;
        IdentityRegion region;
        std::uint32_t byteIndex;
    };
    // Page 1 holds two regions: the firmware build in offsets 0-15 and the CIS revision in offsets
    // 16-31.
    const IdentityRoute routes[] = {
        {0x0000, 0, 0, IdentityRegion::SerialNumber, 0},
        {0x0300, 0, 0, IdentityRegion::SerialNumber, 0}, // bits 9-8 ignored
        {0x001F, 0, 31, IdentityRegion::SerialNumber, 31},
        {0x0400, 1, 0, IdentityRegion::FirmwareBuild, 0},
        {0x0020, 1, 0, IdentityRegion::FirmwareBuild, 0}, // the same port as 0x0400
        {0x0410, 1, 16, IdentityRegion::CisRevision, 0},
        {0x041F, 1, 31, IdentityRegion::CisRevision, 15},
        {0x0800, 2, 0, IdentityRegion::UserString, 0},
        {0x081E, 2, 30, IdentityRegion::UserString, 30},
    };
    CardWithChips rig(CardModel::Standard1012);
    // Each region filled with bytes that name region and index.
    const IdentityRegion regions[] = {IdentityRegion::SerialNumber, IdentityRegion::FirmwareBuild,
                                      IdentityRegion::CisRevision, IdentityRegion::UserString};
    for (std::uint32_t r = 0; r < 4; ++r)
    {
        std::uint8_t bytes[32];
        for (std::uint32_t i = 0; i < 32; ++i)
        {
            // The region goes in bits 7-6 and the index, at most 31, in bits 4-0, so the two never
            // overlap. Byte 15 of the third region is (2 << 6) | 15 = 0x8F.
            bytes[i] = static_cast<std::uint8_t>((r << 6) | i);
        }
        // The size passed is the region's own, so a region shorter than 32 bytes takes just the
        // start of the buffer.
        rig.card.SetIdentityBytes(regions[r], bytes, IdentityMemory::SizeOf(regions[r]));
    }
    for (const IdentityRoute& route : routes)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "address 0x" << route.address);
        EXPECT_EQ(PagedAddress::Page(route.address), route.page);
        EXPECT_EQ(PagedAddress::Offset(route.address), route.windowOffset);
        // The expected value is built from the enumerator, while the fill used the position in
        // regions[]. The order of that array must therefore match the enumerator values.
        EXPECT_EQ(rig.ReadAddress(route.address),
                  (static_cast<std::uint32_t>(route.region) << 6) | route.byteIndex);
    }
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        // Identity reads are answered by the card itself and must not show up at a chip.
        EXPECT_TRUE(rig.chips[i].m_aAccesses.empty());
    }
}

TEST(CardPcmciaRouting, UnroutedBytesReadTheOpenBusAndDropWrites)
{
    CardWithChips rig(CardModel::Standard1012);
    // Page 3, page 5, the standard card's page 16 (no second FALC56 there), page 31.
    const std::uint32_t unrouted[] = {0x0060, 0x1400, 0x4000, 0x7C00};
    for (std::uint32_t address : unrouted)
    {
        SCOPED_TRACE(testing::Message() << std::hex << "address 0x" << address);
        EXPECT_EQ(rig.ReadAddress(address), 0xFF);
        rig.WriteAddress(address, 0x12);
    }
    // Changing the open-bus value shows that the 0xFF above came from this setting and not from a
    // fixed answer.
    rig.card.SetOpenBusValue(0x00);
    EXPECT_EQ(rig.ReadAddress(0x0060), 0x00);
    // The first offset past the end of the window is treated as unrouted too.
    EXPECT_EQ(rig.card.Read8(CardWindow::Paged, kPagedWindowSize), 0x00);
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        EXPECT_TRUE(rig.chips[i].m_aAccesses.empty());
    }
}

TEST(CardPcmciaRouting, DetachedChipReadsTheOpenBus)
{
    CardWithChips rig(CardModel::Pro1060);
    // A null pointer empties the slot. The rig still owns the chip object, so its log can show
    // that neither access arrived.
    rig.card.AttachChip(ChipSlot::Dsp1, nullptr);
    EXPECT_EQ(rig.ReadAddress(0x1010), 0xFF);
    rig.WriteAddress(0x1010, 0x01);
    EXPECT_TRUE(rig.Chip(ChipSlot::Dsp1).m_aAccesses.empty());
}

TEST(CardPcmciaIdentity, ModelDefaultsAreProgrammedTextsAndUserStringIsErased)
{
    struct Expected
    {
        CardModel model;
        const char* serial;
        const char* firmware;
    };
    const Expected cases[] = {
        {CardModel::Standard1012, "B2MX10120000001", "1.0"},
        {CardModel::Pro1060, "B2MX10600000001", "2.0"},
    };
    for (const Expected& expected : cases)
    {
        CardWithChips rig(expected.model);
        // The buffers match the spans read: 32 bytes of serial number, and 16 of firmware build,
        // after which the next region begins.
        char serial[32];
        char firmware[16];
        for (std::uint32_t i = 0; i < 32; ++i)
        {
            serial[i] = static_cast<char>(
                rig.ReadAddress(IdentityMemory::AddressOf(IdentityRegion::SerialNumber) + i));
        }
        for (std::uint32_t i = 0; i < 16; ++i)
        {
            firmware[i] = static_cast<char>(
                rig.ReadAddress(IdentityMemory::AddressOf(IdentityRegion::FirmwareBuild) + i));
        }
        // The string comparison ends at the first NUL, so it needs the terminator programmed with
        // the text and ignores the bytes behind it.
        EXPECT_STREQ(serial, expected.serial);
        EXPECT_STREQ(firmware, expected.firmware);
        EXPECT_EQ(rig.ReadAddress(IdentityMemory::AddressOf(IdentityRegion::UserString)), kErasedByte);
    }
}

TEST(CardPcmciaIdentity, TextsKeepTheirNulInsideTheRegionAndTheWindowCannotWriteThem)
{
    CardWithChips rig(CardModel::Standard1012);
    // The text has 20 characters for a region of 16 bytes, so 15 are kept and the last byte
    // becomes the NUL.
    rig.card.SetIdentityText(IdentityRegion::CisRevision, "0123456789ABCDEFGHIJ");
    std::uint8_t bytes[16];
    for (std::uint32_t i = 0; i < 16; ++i)
    {
        bytes[i] = rig.ReadAddress(0x410 + i);
    }
    // Comparing 16 bytes takes in the literal's own NUL, which checks the terminator as well as
    // the cut.
    EXPECT_EQ(std::memcmp(bytes, "0123456789ABCDE", 16), 0);

    rig.card.SetIdentityText(IdentityRegion::FirmwareBuild, "1.0");
    // "1.0" and its NUL fill 0x400 to 0x403, so 0x404 is the first byte behind them.
    EXPECT_EQ(rig.ReadAddress(0x404), kErasedByte); // after the NUL the flash stays erased
    rig.WriteAddress(0x400, 'X');
    EXPECT_EQ(rig.ReadAddress(0x400), '1');

    rig.card.EraseIdentity(IdentityRegion::SerialNumber);
    EXPECT_EQ(rig.ReadAddress(0x000), kErasedByte);
    EXPECT_EQ(rig.ReadAddress(0x400), '1'); // other regions untouched
}

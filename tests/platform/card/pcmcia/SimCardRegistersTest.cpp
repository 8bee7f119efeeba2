// The control window: power-on values, storage, the COR mirror, reset lines.
#include <gtest/gtest.h>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;

// Drives a simulated card through its control window and checks what is kept, what is mirrored and
// what reaches the chips. Storage is tested on a bare card. The page and reset tests use a rig
// with recording chips, so a control write can be followed to its effect on a chip. A reset line
// is active high: a set bit in the reset register holds its chip, and the chips log true for held
// and false for released.
TEST(CardPcmciaRegisters, PowerOnValuesThenStorageByRegister)
{
    struct Case
    {
        CardModel model;
        std::uint32_t index;
        std::uint8_t powerOn;
        bool stores;
    };
    const Case cases[] = {
        {CardModel::Pro1060, VD_NICPC_IER, 0x00, true},
        {CardModel::Pro1060, VD_NICPC_RST, 0xFF, true},
        {CardModel::Pro1060, VD_NICPC_GP, 0x00, true},
        {CardModel::Pro1060, VD_NICPC_PAGE, 0x00, true},
        {CardModel::Pro1060, VD_B2MP_CLKCTL, 0x00, true},
        {CardModel::Standard1012, VD_B2MP_CLKCTL, 0x00, false}, // the standard card has none
        {CardModel::Pro1060, 2, 0x00, false},
        {CardModel::Pro1060, 15, 0x00, false},
        {CardModel::Pro1060, VD_NICPC_CPI, 0x00, false}, // read only
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "register " << c.index);
        SimCard card(c.model);
        // The read has to come before the write, on a card made new for the row, or it would not
        // show the power-on value.
        EXPECT_EQ(card.Read8(CardWindow::Control, c.index), c.powerOn);
        // 0xC3 differs from both power-on values in the table, 0x00 and 0xFF, so a stored write
        // cannot be mistaken for a dropped one.
        card.Write8(CardWindow::Control, c.index, 0xC3);
        EXPECT_EQ(card.Read8(CardWindow::Control, c.index), c.stores ? 0xC3 : c.powerOn);
    }
}

TEST(CardPcmciaRegisters, ControlRegisterZeroMirrorsTheConfigurationOptionRegister)
{
    SimCard card(CardModel::Standard1012);
    EXPECT_EQ(card.ConfigOption(), kPowerOnCor);
    card.WriteConfigOption(kCorLevelInterrupt | 0x01);
    EXPECT_EQ(card.Read8(CardWindow::Control, VD_NICPC_COR), 0x41);
    // The driver's level-mode change goes through the mirror into the COR.
    card.Write8(CardWindow::Control, VD_NICPC_COR, 0x01);
    // The mirrored write replaces the whole register: 0x41 becomes 0x01, so the level bit is
    // cleared.
    EXPECT_EQ(card.ConfigOption(), 0x01);
}

TEST(CardPcmciaRegisters, PageRegisterKeepsItsHighBitsAndSelectsOnlyBitsFourToZero)
{
    CardWithChips rig(CardModel::Pro1060);
    // Page 4 at offset 3 is register 3 of processor 0. The planted 0x77 comes back only if the
    // upper bits of 0xE4 are left out of the page: 0xE4 & 0x1F is 4.
    rig.Chip(ChipSlot::Dsp0).m_aRegs[3] = 0x77;
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 0xE4); // page 4, interrupt enable, bits 7-6
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, VD_NICPC_PAGE), 0xE4);
    EXPECT_EQ(rig.card.Read8(CardWindow::Paged, 3), 0x77);
}

TEST(CardPcmciaResetLines, EdgesOfRegisterEightReachTheirChipsOnly)
{
    CardWithChips rig(CardModel::Pro1060);
    // Attaching tells each chip its line: all held at power-on.
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        EXPECT_EQ(rig.chips[i].m_aResetEdges, std::vector<bool>{true}) << "slot " << i;
        // The logs are emptied so that the comparisons below see just the edges caused by register
        // writes.
        rig.chips[i].m_aResetEdges.clear();
    }
    // Release framer 1 and processor 0 (bits 1 and 2); bits 4-7 have no chip.
    rig.card.Write8(CardWindow::Control, VD_NICPC_RST, 0xF9);
    EXPECT_EQ(rig.Chip(ChipSlot::Framer1).m_aResetEdges, std::vector<bool>{false});
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp0).m_aResetEdges, std::vector<bool>{false});
    EXPECT_TRUE(rig.Chip(ChipSlot::Framer0).m_aResetEdges.empty());
    EXPECT_TRUE(rig.Chip(ChipSlot::Dsp1).m_aResetEdges.empty());

    // Writing the same value again is no edge; a changed bit is.
    rig.card.Write8(CardWindow::Control, VD_NICPC_RST, 0xF9);
    rig.card.Write8(CardWindow::Control, VD_NICPC_RST, 0xFB);
    // From 0xF9 to 0xFB only bit 1 rises, so framer 1 is held again while processor 0, on bit 2,
    // stays released and logs nothing new.
    EXPECT_EQ(rig.Chip(ChipSlot::Framer1).m_aResetEdges, (std::vector<bool>{false, true}));
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp0).m_aResetEdges, std::vector<bool>{false});
}

TEST(CardPcmciaResetLines, RemovalAndInsertionHoldEveryChipInReset)
{
    CardWithChips rig(CardModel::Pro1060);
    // All lines are released first, so that a hold seen later must come from the removal or the
    // insertion.
    rig.card.Write8(CardWindow::Control, VD_NICPC_RST, 0x00);
    for (ZorCardTest::RecordingChip& chip : rig.chips)
    {
        chip.m_aResetEdges.clear();
    }
    rig.card.Remove();
    rig.card.Insert(CardModel::Ex1058);
    for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
    {
        // This must stop the test when the log is empty, because back() on an empty vector is
        // undefined. Only the last edge is compared, so the number of edges in between is left
        // open.
        ASSERT_FALSE(rig.chips[i].m_aResetEdges.empty()) << "slot " << i;
        EXPECT_TRUE(rig.chips[i].m_aResetEdges.back()) << "slot " << i;
    }
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, VD_NICPC_RST), kPowerOnRst);
}

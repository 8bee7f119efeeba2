// Port faces: access widths, byte order, and the access log.
#include <gtest/gtest.h>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;
using ZorCardTest::ChipAccess;

TEST(CardPcmciaPorts, SixteenBitAccessIsOneLoggedAccessOverTwoChipBytes)
{
    CardWithChips rig(CardModel::Pro1060);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 10); // framer 0, registers 0x40-0x5F
    rig.Chip(ChipSlot::Framer0).m_aRegs[0x40] = 0x34;
    rig.Chip(ChipSlot::Framer0).m_aRegs[0x41] = 0x12;
    rig.card.EnableAccessLog(true);

    EXPECT_EQ(rig.card.Read16(CardWindow::Paged, 0), 0x1234);
    rig.card.Write16(CardWindow::Paged, 2, 0xBEEF);

    const std::vector<PortAccess> expectedLog = {
        {CardWindow::Paged, 0, 2, AccessDirection::Read, 0x1234, 10},
        {CardWindow::Paged, 2, 2, AccessDirection::Write, 0xBEEF, 10},
    };
    EXPECT_EQ(rig.card.AccessLogEntries(), expectedLog);
    const std::vector<ChipAccess> expectedChip = {
        {false, 0x40, 0x34}, {false, 0x41, 0x12}, {true, 0x42, 0xEF}, {true, 0x43, 0xBE}};
    EXPECT_EQ(rig.Chip(ChipSlot::Framer0).m_aAccesses, expectedChip);
}

TEST(CardPcmciaPorts, ThirtyTwoBitAccessSpansFourBytesLowFirst)
{
    CardWithChips rig(CardModel::Pro1060);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 4);
    // Offsets 14-17 straddle processor 0 and processor 1.
    rig.card.Write32(CardWindow::Paged, 14, 0x44332211);
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp0).m_aAccesses,
              (std::vector<ChipAccess>{{true, 14, 0x11}, {true, 15, 0x22}}));
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp1).m_aAccesses,
              (std::vector<ChipAccess>{{true, 0, 0x33}, {true, 1, 0x44}}));
    EXPECT_EQ(rig.card.Read32(CardWindow::Paged, 14), 0x44332211u);

    // A control-window word at 4 writes the enable register and the unused register 5.
    rig.card.Write16(CardWindow::Control, VD_NICPC_IER, 0xA50F);
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, VD_NICPC_IER), 0x0F);
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, 5), 0x00);
}

TEST(CardPcmciaPorts, LogRecordsWindowOffsetWidthDirectionValueAndPageInOrder)
{
    CardWithChips rig(CardModel::Standard1012);
    rig.card.Write8(CardWindow::Control, VD_NICPC_GP, 0x01); // before the log is on
    EXPECT_TRUE(rig.card.AccessLogEntries().empty());

    rig.card.EnableAccessLog(true);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 1);
    const std::uint8_t firmware0 = rig.card.Read8(CardWindow::Paged, 0);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 12);
    rig.card.Write8(CardWindow::Paged, 5, 0x99);
    (void)rig.card.Read8(CardWindow::Control, VD_NICPC_GP);

    const std::vector<PortAccess> expected = {
        {CardWindow::Control, VD_NICPC_PAGE, 1, AccessDirection::Write, 1, kNoPage},
        {CardWindow::Paged, 0, 1, AccessDirection::Read, '1', 1},
        {CardWindow::Control, VD_NICPC_PAGE, 1, AccessDirection::Write, 12, kNoPage},
        {CardWindow::Paged, 5, 1, AccessDirection::Write, 0x99, 12},
        {CardWindow::Control, VD_NICPC_GP, 1, AccessDirection::Read, 0x01, kNoPage},
    };
    EXPECT_EQ(firmware0, '1');
    EXPECT_EQ(rig.card.AccessLogEntries(), expected);

    rig.card.ClearAccessLog();
    EXPECT_TRUE(rig.card.AccessLogEntries().empty());
    rig.card.EnableAccessLog(false);
    (void)rig.card.Read8(CardWindow::Control, VD_NICPC_GP);
    EXPECT_TRUE(rig.card.AccessLogEntries().empty());
}

TEST(CardPcmciaInstance, TheCardIsOneProcessWideCard)
{
    SimCard& card = TheCard();
    EXPECT_EQ(&card, &TheCard());
    EXPECT_TRUE(card.IsInserted());
    EXPECT_EQ(card.Model(), CardModel::Pro1060);
}

// Port faces: access widths, byte order, and the access log.
#include <gtest/gtest.h>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;
using ZorCardTest::ChipAccess;

// Checks how accesses of 8, 16 and 32 bits are split into bytes, and what the access log keeps of
// them. A wide access reaches the chips as single bytes in rising offset order, low byte first,
// while the log holds it as one entry with its full width and value. Chip records and log are
// therefore compared separately. The page register decides which chip a paged offset reaches, so
// it is written before paged accesses.
TEST(CardPcmciaPorts, SixteenBitAccessIsOneLoggedAccessOverTwoChipBytes)
{
    CardWithChips rig(CardModel::Pro1060);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 10); // framer 0, registers 0x40-0x5F
    // Set directly in the fake chip, so these bytes do not appear in its access record.
    rig.Chip(ChipSlot::Framer0).m_aRegs[0x40] = 0x34;
    rig.Chip(ChipSlot::Framer0).m_aRegs[0x41] = 0x12;
    // Turned on after the page write, which keeps the expected log to the two wide accesses.
    rig.card.EnableAccessLog(true);

    EXPECT_EQ(rig.card.Read16(CardWindow::Paged, 0), 0x1234);
    rig.card.Write16(CardWindow::Paged, 2, 0xBEEF);

    const std::vector<PortAccess> expectedLog = {
        {CardWindow::Paged, 0, 2, AccessDirection::Read, 0x1234, 10},
        {CardWindow::Paged, 2, 2, AccessDirection::Write, 0xBEEF, 10},
    };
    EXPECT_EQ(rig.card.AccessLogEntries(), expectedLog);
    // Page 10 begins at register 0x40, so offset 2 is 0x42. It gets 0xEF, the low byte of 0xBEEF,
    // and 0x43 gets 0xBE.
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
    // Each byte is routed by its own offset: 14 and 15 are registers 14 and 15 of the first chip,
    // 16 and 17 are registers 0 and 1 of the second. The records are compared before the read
    // back, which would add entries to them.
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp0).m_aAccesses,
              (std::vector<ChipAccess>{{true, 14, 0x11}, {true, 15, 0x22}}));
    EXPECT_EQ(rig.Chip(ChipSlot::Dsp1).m_aAccesses,
              (std::vector<ChipAccess>{{true, 0, 0x33}, {true, 1, 0x44}}));
    EXPECT_EQ(rig.card.Read32(CardWindow::Paged, 14), 0x44332211u);

    // A control-window word at 4 writes the enable register and the unused register 5.
    rig.card.Write16(CardWindow::Control, VD_NICPC_IER, 0xA50F);
    // The low byte 0x0F goes to register 4; the high byte 0xA5 goes to register 5 and is dropped,
    // so that reads 0.
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, VD_NICPC_IER), 0x0F);
    EXPECT_EQ(rig.card.Read8(CardWindow::Control, 5), 0x00);
}

TEST(CardPcmciaPorts, LogRecordsWindowOffsetWidthDirectionValueAndPageInOrder)
{
    CardWithChips rig(CardModel::Standard1012);
    rig.card.Write8(CardWindow::Control, VD_NICPC_GP, 0x01); // before the log is on
    // The log is off on a new card, and turning it on later does not bring back earlier accesses.
    EXPECT_TRUE(rig.card.AccessLogEntries().empty());

    rig.card.EnableAccessLog(true);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 1);
    const std::uint8_t firmware0 = rig.card.Read8(CardWindow::Paged, 0);
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 12);
    rig.card.Write8(CardWindow::Paged, 5, 0x99);
    (void)rig.card.Read8(CardWindow::Control, VD_NICPC_GP);

    // A paged access carries the page selected at that moment, 1 and then 12. Control accesses do
    // not depend on the page and carry kNoPage, even the write that selects it. The last read
    // returns the 0x01 written before logging began.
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
    // Cleared first, then turned off, so an empty log after one more read shows that nothing is
    // recorded any more.
    rig.card.EnableAccessLog(false);
    (void)rig.card.Read8(CardWindow::Control, VD_NICPC_GP);
    EXPECT_TRUE(rig.card.AccessLogEntries().empty());
}

// A failing sequence prints each access with every compared field, a control register by name.
TEST(CardPcmciaPorts, LoggedAccessPrintsControlRegistersByName)
{
    // Short names keep each case on one line next to its text.
    constexpr CardWindow kCtl = CardWindow::Control;
    constexpr AccessDirection kR = AccessDirection::Read;
    constexpr AccessDirection kW = AccessDirection::Write;
    struct Case
    {
        PortAccess access;
        const char* text;
    };
    // The value is padded to two hex digits for each byte of width, so 0x1234 at width 4 prints as
    // 0x00001234. Names are used in the control window only: the offset of VD_NICPC_PAGE prints as
    // 12 in the paged window, and control offset 5 has no name.
    const Case cases[] = {
        {{kCtl, VD_NICPC_COR, 1, kR, 0x40, kNoPage}, "ctl VD_NICPC_COR w1 R 0x40"},
        {{kCtl, VD_NICPC_IER, 1, kW, 0x0F, kNoPage}, "ctl VD_NICPC_IER w1 W 0x0F"},
        {{kCtl, VD_NICPC_CPI, 1, kR, 0x81, kNoPage}, "ctl VD_NICPC_CPI w1 R 0x81"},
        {{kCtl, VD_NICPC_RST, 1, kW, 0xFD, kNoPage}, "ctl VD_NICPC_RST w1 W 0xFD"},
        {{kCtl, VD_NICPC_GP, 1, kW, 0x01, kNoPage}, "ctl VD_NICPC_GP w1 W 0x01"},
        {{kCtl, VD_NICPC_PAGE, 1, kW, 0x08, kNoPage}, "ctl VD_NICPC_PAGE w1 W 0x08"},
        {{kCtl, VD_B2MP_CLKCTL, 1, kR, 0, kNoPage}, "ctl VD_B2MP_CLKCTL w1 R 0x00"},
        {{kCtl, 5, 1, kR, 0, kNoPage}, "ctl off 5 w1 R 0x00"},
        // A control access given a page by mistake shows it, so that it cannot print like the right one.
        {{kCtl, VD_NICPC_PAGE, 1, kW, 0x08, 8}, "ctl page 8 VD_NICPC_PAGE w1 W 0x08"},
        {{CardWindow::Paged, VD_NICPC_PAGE, 2, kW, 0xBEEF, 10}, "paged page 10 off 12 w2 W 0xBEEF"},
        {{CardWindow::Paged, 6, 4, kR, 0x1234, 4}, "paged page 4 off 6 w4 R 0x00001234"},
    };
    for (const Case& c : cases)
    {
        // PrintToString gives the text that a failed comparison of access logs would show.
        EXPECT_EQ(c.text, testing::PrintToString(c.access));
    }
}

// The instance is shared by all tests in the process, so this one only reads it. A test that
// removed the card or changed its model without restoring it could make these checks depend on the
// order of the tests.
TEST(CardPcmciaInstance, TheCardIsOneProcessWideCard)
{
    SimCard& card = TheCard();
    // Comparing addresses shows that both calls return the same object and not two equal cards.
    EXPECT_EQ(&card, &TheCard());
    EXPECT_TRUE(card.IsInserted());
    EXPECT_EQ(card.Model(), CardModel::Pro1060);
}

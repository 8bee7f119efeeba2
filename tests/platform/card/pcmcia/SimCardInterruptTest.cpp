// The pending register, its gating by the enable register, the scripted
// values and the card's interrupt line.
#include <gtest/gtest.h>

#include "tests/platform/card/pcmcia/CardTestSupport.h"

using namespace ZorCard;
using ZorCardTest::CardWithChips;

namespace
{

// Drives the card's interrupt sources through the fake chips, the timer and absence setters and
// the script, then observes them through the pending register and the interrupt line. A pending
// value is the sources masked by the enable register plus the ungated absence bit, unless scripted
// values are left, which take its place. The line needs a nonzero pending value and the card
// interrupt enable as well. Reading the pending register uses up one scripted value, so the number
// and order of reads matter in these tests.
std::uint8_t ReadPending(SimCard& card)
{
    return card.Read8(CardWindow::Control, VD_NICPC_CPI);
}

// The enable sits in the page register, so this write also replaces the selected page, and a later
// page write without the enable turns the card interrupt off again.
void EnableCardInterrupt(SimCard& card)
{
    card.Write8(CardWindow::Control, VD_NICPC_PAGE, kPageCardInterruptEnable);
}

} // namespace

TEST(CardPcmciaPending, ChipOutputsShowOnlyWhereEnabledAndCardAbsentAlways)
{
    // Bit i of activeChips is the chip in slot i, the same position its source has in the enable
    // and pending registers.
    struct Case
    {
        std::uint8_t activeChips; // slot bits whose chip raises its output
        std::uint8_t timers;      // timer bits 4/5 raised
        bool absent;
        std::uint8_t ier;
        std::uint8_t expected;
    };
    // Worked example: chips 0x05 with enable 0x0C leave 0x05 & 0x0C = 0x04. With the card absent,
    // chips 0x03 and enable 0x01 give bit 0 plus the absence bit, which shows even with enable
    // 0x00.
    const Case cases[] = {
        {0x0F, 0x00, false, 0x00, 0x00},
        {0x0F, 0x00, false, 0xFF, 0x0F},
        {0x05, 0x00, false, 0x0C, 0x04},
        {0x08, 0x00, false, 0x08, kCpiDsp1},
        {0x00, 0x30, false, 0x10, kCpiDsp0Timer},
        {0x00, 0x00, true, 0x00, kCpiCardAbsent},
        {0x03, 0x00, true, 0x01, kCpiCardAbsent | kCpiFramer0},
    };
    for (const Case& c : cases)
    {
        // The unary plus promotes the bytes to int; without it the stream would print them as
        // characters.
        SCOPED_TRACE(testing::Message() << std::hex << "chips 0x" << +c.activeChips << " ier 0x" << +c.ier);
        CardWithChips rig(CardModel::Pro1060);
        for (std::uint32_t i = 0; i < kChipSlotCount; ++i)
        {
            rig.chips[i].m_bInterrupt = (c.activeChips & (1u << i)) != 0;
        }
        rig.card.SetDspTimerPending(ChipSlot::Dsp0, (c.timers & kCpiDsp0Timer) != 0);
        rig.card.SetDspTimerPending(ChipSlot::Dsp1, (c.timers & kCpiDsp1Timer) != 0);
        rig.card.SetCardAbsent(c.absent);
        rig.card.Write8(CardWindow::Control, VD_NICPC_IER, c.ier);
        EXPECT_EQ(ReadPending(rig.card), c.expected);
    }
}

// Nothing is latched: the bit goes away when the chip drops its output, with no acknowledge and no
// write to the card.
TEST(CardPcmciaPending, PendingFollowsTheChipsLive)
{
    CardWithChips rig(CardModel::Standard1012);
    rig.card.Write8(CardWindow::Control, VD_NICPC_IER, 0x0F);
    rig.Chip(ChipSlot::Dsp1).m_bInterrupt = true;
    EXPECT_EQ(ReadPending(rig.card), kCpiDsp1);
    rig.Chip(ChipSlot::Dsp1).m_bInterrupt = false;
    EXPECT_EQ(ReadPending(rig.card), 0x00);
}

TEST(CardPcmciaInterruptLine, ActiveOnlyWithPendingAndTheCardInterruptEnabled)
{
    CardWithChips rig(CardModel::Pro1060);
    rig.Chip(ChipSlot::Framer1).m_bInterrupt = true;
    EXPECT_FALSE(rig.card.InterruptLineActive()); // source not enabled, card interrupt off
    rig.card.Write8(CardWindow::Control, VD_NICPC_IER, kCpiFramer1);
    EXPECT_FALSE(rig.card.InterruptLineActive()); // card interrupt still off
    EnableCardInterrupt(rig.card);
    EXPECT_TRUE(rig.card.InterruptLineActive());
    // Dropping the source is enough to release the line, with both enables still set.
    rig.Chip(ChipSlot::Framer1).m_bInterrupt = false;
    EXPECT_FALSE(rig.card.InterruptLineActive());

    rig.card.SetCardAbsent(true); // ungated bit 7 alone raises the line
    EXPECT_TRUE(rig.card.InterruptLineActive());
    // The card is still absent here, so the line falls only because this write clears the card
    // interrupt enable.
    rig.card.Write8(CardWindow::Control, VD_NICPC_PAGE, 0x00);
    EXPECT_FALSE(rig.card.InterruptLineActive());
}

TEST(CardPcmciaPending, ScriptedValuesComeFirstThenLiveValues)
{
    CardWithChips rig(CardModel::Pro1060);
    rig.card.Write8(CardWindow::Control, VD_NICPC_IER, 0xFF);
    rig.Chip(ChipSlot::Dsp0).m_bInterrupt = true;
    EnableCardInterrupt(rig.card);
    // The first value is 0x00 although an enabled chip is active, which shows that a script
    // replaces the live value and is not merged with it.
    rig.card.ScriptPending({0x00, 0x80, 0xFF});

    // The line and a peek show the next scripted value without using it up.
    EXPECT_FALSE(rig.card.InterruptLineActive());
    EXPECT_EQ(rig.card.PeekControlRegister(VD_NICPC_CPI), 0x00);
    EXPECT_EQ(rig.card.ScriptedPendingLeft(), 3u);

    EXPECT_EQ(ReadPending(rig.card), 0x00);
    // The read above used up 0x00, so the line now follows the next value, 0x80.
    EXPECT_TRUE(rig.card.InterruptLineActive());
    EXPECT_EQ(ReadPending(rig.card), 0x80);
    EXPECT_EQ(ReadPending(rig.card), 0xFF);
    EXPECT_EQ(rig.card.ScriptedPendingLeft(), 0u);
    // Read twice to show that a live value, unlike a scripted one, is not used up.
    EXPECT_EQ(ReadPending(rig.card), kCpiDsp0);
    EXPECT_EQ(ReadPending(rig.card), kCpiDsp0);
}

TEST(CardPcmciaPending, ScriptedValuesAreGivenByTheWideReadsThatCoverRegisterSix)
{
    // No chips are attached, so only the script can supply pending bits.
    SimCard card(CardModel::Pro1060);
    card.ScriptPending({0x21, 0x22});
    // A 16-bit read at 6 is one read of register 6 (low byte) and 7 (always 0).
    EXPECT_EQ(card.Read16(CardWindow::Control, VD_NICPC_CPI), 0x0021);
    // Gets 0x22, which proves that the 16-bit read took one scripted value and not one for each of
    // its bytes.
    EXPECT_EQ(card.Read8(CardWindow::Control, VD_NICPC_CPI), 0x22);
}

TEST(CardPcmciaGone, GoneOrRemovedCardReadsAllOnesAndLosesWrites)
{
    // Both ways of losing the card must look alike on the bus; IsInserted tells them apart, as a
    // gone card still counts as inserted.
    for (bool bRemove : {false, true})
    {
        SCOPED_TRACE(bRemove ? "removed" : "gone");
        CardWithChips rig(CardModel::Pro1060);
        rig.card.Write8(CardWindow::Control, VD_NICPC_IER, 0xFF);
        EnableCardInterrupt(rig.card);
        rig.Chip(ChipSlot::Framer0).m_bInterrupt = true;
        // With an active chip, both enables and a script in place, the all-ones read and the quiet
        // line below can only come from the card being away.
        rig.card.ScriptPending({0x01});
        if (bRemove)
        {
            rig.card.Remove();
        }
        else
        {
            rig.card.SetCardGone(true);
        }
        EXPECT_EQ(rig.card.IsInserted(), !bRemove);
        EXPECT_EQ(ReadPending(rig.card), kCpiCardGone);
        EXPECT_EQ(rig.card.Read16(CardWindow::Control, VD_NICPC_GP), 0xFFFF);
        EXPECT_EQ(rig.card.Read32(CardWindow::Paged, 0), 0xFFFFFFFFu);
        EXPECT_FALSE(rig.card.InterruptLineActive());
        rig.card.Write8(CardWindow::Control, VD_NICPC_GP, 0x44);
        rig.card.Write8(CardWindow::Paged, 0, 0x44);
        // Neither the paged read nor the paged write above may reach a chip.
        EXPECT_TRUE(rig.Chip(ChipSlot::Framer0).m_aAccesses.empty());

        if (bRemove)
        {
            rig.card.Insert(CardModel::Pro1060);
        }
        else
        {
            rig.card.SetCardGone(false);
        }
        // The 0x44 written while the card was away must not turn up once it is back.
        EXPECT_EQ(rig.card.Read8(CardWindow::Control, VD_NICPC_GP), 0x00);
    }
}

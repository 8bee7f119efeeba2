// Helpers shared by the card's tests: a card with four fake chips.
#pragma once

#include "platform/card/pcmcia/PagedAddress.h"
#include "platform/card/pcmcia/SimCard.h"
#include "tests/platform/card/pcmcia/RecordingChip.h"

namespace ZorCardTest
{

struct CardWithChips
{
    explicit CardWithChips(ZorCard::CardModel model) : card(model)
    {
        for (std::uint32_t i = 0; i < ZorCard::kChipSlotCount; ++i)
        {
            card.AttachChip(static_cast<ZorCard::ChipSlot>(i), &chips[i]);
        }
    }

    RecordingChip& Chip(ZorCard::ChipSlot slot) { return chips[static_cast<std::uint32_t>(slot)]; }

    // What the driver does for one byte of the paged space: select the page, access the offset.
    std::uint8_t ReadAddress(std::uint32_t address)
    {
        card.Write8(ZorCard::CardWindow::Control, ZorCard::VD_NICPC_PAGE,
                    static_cast<std::uint8_t>(ZorCard::PagedAddress::Page(address)));
        return card.Read8(ZorCard::CardWindow::Paged, ZorCard::PagedAddress::Offset(address));
    }

    void WriteAddress(std::uint32_t address, std::uint8_t value)
    {
        card.Write8(ZorCard::CardWindow::Control, ZorCard::VD_NICPC_PAGE,
                    static_cast<std::uint8_t>(ZorCard::PagedAddress::Page(address)));
        card.Write8(ZorCard::CardWindow::Paged, ZorCard::PagedAddress::Offset(address), value);
    }

    ZorCard::SimCard card;
    RecordingChip chips[ZorCard::kChipSlotCount];
};

} // namespace ZorCardTest

/*
 * Forwards the socket's requests to the one simulated card behind TheCard(), translating window
 * names, access widths and part numbers on the way. It keeps no state, so whatever Insert or
 * Remove did is what the next access meets.
 */
#include "platform/wince/pcmcia/src/CsCardBus.h"

#include "platform/card/pcmcia/SimCard.h"

namespace CardServices
{

namespace
{

constexpr ZorCard::CardModel kDefaultModel = ZorCard::CardModel::Pro1060;

// Any value but Control becomes Paged, None included, so callers must turn away unrouted windows
// first, as ResolvePort does.
ZorCard::CardWindow CardWindowOf(CsCardWindow window)
{
    return window == CsCardWindow::Control ? ZorCard::CardWindow::Control : ZorCard::CardWindow::Paged;
}

} // namespace

bool CsCardBus::Present()
{
    return ZorCard::TheCard().IsInserted();
}

std::vector<std::uint8_t> CsCardBus::Cis()
{
    return ZorCard::TheCard().CisImage();
}

std::u16string CsCardBus::IdentificationText()
{
    const std::string text = ZorCard::TheCard().IdentificationText();
    // Each char becomes one UTF-16 unit with no decoding, which suits plain ASCII text.
    return std::u16string(text.begin(), text.end());
}

std::uint8_t CsCardBus::ReadCor()
{
    return ZorCard::TheCard().ConfigOption();
}

void CsCardBus::WriteCor(std::uint8_t nValue)
{
    ZorCard::TheCard().WriteConfigOption(nValue);
}

bool CsCardBus::InterruptActive()
{
    return ZorCard::TheCard().InterruptLineActive();
}

std::uint32_t CsCardBus::Read(CsCardWindow window, std::uint32_t nOffset, unsigned nWidth)
{
    ZorCard::SimCard& card = ZorCard::TheCard();
    switch (nWidth)
    {
    case 1:
        return card.Read8(CardWindowOf(window), nOffset);
    case 2:
        return card.Read16(CardWindowOf(window), nOffset);
    // Widths other than 1 and 2 are taken as 4.
    default:
        return card.Read32(CardWindowOf(window), nOffset);
    }
}

void CsCardBus::Write(CsCardWindow window, std::uint32_t nOffset, unsigned nWidth, std::uint32_t nValue)
{
    ZorCard::SimCard& card = ZorCard::TheCard();
    switch (nWidth)
    {
    case 1:
        // Keeps the low byte: 0x1234 written with width 1 stores 0x34.
        card.Write8(CardWindowOf(window), nOffset, static_cast<std::uint8_t>(nValue));
        break;
    case 2:
        card.Write16(CardWindowOf(window), nOffset, static_cast<std::uint16_t>(nValue));
        break;
    default:
        card.Write32(CardWindowOf(window), nOffset, nValue);
        break;
    }
}

bool CsCardBus::Insert(const char* pszPartNumber)
{
    ZorCard::CardModel model = kDefaultModel;
    // An unknown part number returns before the socket is touched, so the card already there
    // stays.
    if (pszPartNumber != nullptr && !ZorCard::CardModels::FromPartNumber(pszPartNumber, &model))
    {
        return false;
    }
    ZorCard::TheCard().Insert(model);
    return true;
}

void CsCardBus::Remove()
{
    ZorCard::TheCard().Remove();
}

} // namespace CardServices

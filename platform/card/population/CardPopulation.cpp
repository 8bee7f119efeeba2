/*
 * Builds a set of framers, processors and processor programs, hooks them into a simulated card and
 * tears them down again. Populate clears the old set, has Build create the new one, hands on the
 * clock and only then attaches the chips. The member pointers own what Build creates, and a null
 * pointer means nothing to free, so Clear can undo a half-finished Build as well as a full one.
 * ExchangeHighways pairs processor and framer by index.
 */
#include "platform/card/population/CardPopulation.h"

#include <new>

#include "platform/card/falc/Falc56Chip.h"
#include "platform/card/population/CardHighwayFrame.h"
#include "platform/card/falc/FalcLhChip.h"

namespace ZorCard
{

namespace
{

// Models without a case of their own share the standard card's class through the default label.
DspClassId DspClassOf(CardModel model)
{
    switch (model)
    {
    case CardModel::Cst1057:
        return DspClassId::C54Cst;
    case CardModel::Ex1058:
        return DspClassId::C5410a;
    case CardModel::Pro1060:
        return DspClassId::C5416;
    case CardModel::Standard1012:
    default:
        return DspClassId::C548C549;
    }
}

// The caller owns the chip; nothrow turns exhausted memory into a null that Build can check.
FalcChip* NewFramer(CardModel model)
{
    if (model == CardModel::Standard1012)
    {
        return new (std::nothrow) FalcLhChip();
    }
    return new (std::nothrow) Falc56Chip();
}

constexpr ChipSlot kFramerSlots[CardPopulation::kFramers] = {ChipSlot::Framer0, ChipSlot::Framer1};
constexpr ChipSlot kDspSlots[CardPopulation::kDsps] = {ChipSlot::Dsp0, ChipSlot::Dsp1};

} // namespace

// Clear detaches through m_pCard, so a card that is still populated must outlive this object.
CardPopulation::~CardPopulation()
{
    Clear();
}

bool CardPopulation::Populate(SimCard& card, CardModel model)
{
    return Populate(card, model, DspClassOf(model));
}

bool CardPopulation::Populate(SimCard& card, CardModel model, DspClassId eDspClass)
{
    Clear();
    if (!Build(model, eDspClass))
    {
        // Frees what Build managed to create. m_pCard is still null here, so the card is not
        // touched.
        Clear();
        return false;
    }
    // New chips have not seen a clock given earlier, so the remembered one is handed to them
    // before the card can reach them.
    SetClock(m_pClock);
    m_pCard = &card;
    for (std::uint32_t i = 0; i < kFramers; ++i)
    {
        card.AttachChip(kFramerSlots[i], m_apFramers[i]);
    }
    for (std::uint32_t i = 0; i < kDsps; ++i)
    {
        card.AttachChip(kDspSlots[i], m_apDsps[i]);
    }
    return true;
}

void CardPopulation::SetClock(const ChipClock* pClock)
{
    // Kept even across Clear, so a clock set before Populate reaches the chips built later.
    m_pClock = pClock;
    for (FalcChip* pFramer : m_apFramers)
    {
        if (pFramer != nullptr)
        {
            pFramer->SetClock(pClock);
        }
    }
    for (DspChip* pDsp : m_apDsps)
    {
        if (pDsp != nullptr)
        {
            pDsp->SetClock(pClock);
        }
    }
}

void CardPopulation::ExchangeHighways()
{
    static_assert(kDsps == kFramers, "each processor's first highway is one framer's");
    for (std::uint32_t i = 0; i < kDsps; ++i)
    {
        if (m_apPrograms[i] != nullptr && m_apFramers[i] != nullptr)
        {
            CardHighwayFrame frame(*m_apFramers[i]);
            m_apPrograms[i]->OnHighwayFrame(frame);
        }
    }
}

bool CardPopulation::Build(CardModel model, DspClassId eDspClass)
{
    for (FalcChip*& pFramer : m_apFramers)
    {
        pFramer = NewFramer(model);
        if (pFramer == nullptr)
        {
            return false;
        }
    }
    for (std::uint32_t i = 0; i < kDsps; ++i)
    {
        if (!DspChip::Create(eDspClass, &m_apDsps[i]))
        {
            // Clear deletes whatever this pointer holds, so it must be null after a failed Create.
            m_apDsps[i] = nullptr;
            return false;
        }
        m_apPrograms[i] = new (std::nothrow) DspLoadedProgram(m_apDsps[i]->Class());
        if (m_apPrograms[i] == nullptr)
        {
            return false;
        }
        m_apDsps[i]->AttachProgram(m_apPrograms[i]);
    }
    return true;
}

void CardPopulation::Clear()
{
    // Detaching comes before the deletes so that the card never holds a pointer to a freed chip.
    if (m_pCard != nullptr)
    {
        for (ChipSlot slot : kFramerSlots)
        {
            m_pCard->AttachChip(slot, nullptr);
        }
        for (ChipSlot slot : kDspSlots)
        {
            m_pCard->AttachChip(slot, nullptr);
        }
        m_pCard = nullptr;
    }
    for (FalcChip*& pFramer : m_apFramers)
    {
        delete pFramer;
        pFramer = nullptr;
    }
    // The processors go first: none reaches its program once the program is freed.
    for (DspChip*& pDsp : m_apDsps)
    {
        delete pDsp;
        pDsp = nullptr;
    }
    for (DspLoadedProgram*& pProgram : m_apPrograms)
    {
        delete pProgram;
        pProgram = nullptr;
    }
}

} // namespace ZorCard

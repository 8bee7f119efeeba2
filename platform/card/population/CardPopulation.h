// The chips of a two-line card: two framer models and two processor models of the card's kind,
// attached to a simulated card at its four chip places. A process that runs the driver on the
// process-wide card populates it once the card of the wanted model is inserted, and keeps the
// population alive for as long as the driver may reach the chips.
//
// The chips read the card's time from the clock the population is given (their own step
// clocks without one); a framer's line side moves on only when a line clocks it, and the
// population connects no line, so the framers' receivers see no signal. Each processor runs
// what the host loads into it: its program model (DspLoadedProgram) recognises our firmware at
// the entry in its memory. Processor k's first highway is framer k's system highway: each frame
// the owner exchanges the highways (ExchangeHighways) before it clocks the framers' lines.
#pragma once

#include <cstdint>

#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/falc/FalcChip.h"
#include "platform/card/pcmcia/CardModels.h"
#include "platform/card/pcmcia/ChipSlot.h"
#include "platform/card/pcmcia/SimCard.h"

namespace ZorCard
{

class CardPopulation
{
public:
    static constexpr std::uint32_t kFramers = 2;
    static constexpr std::uint32_t kDsps = 2;

    CardPopulation() = default;
    ~CardPopulation();
    CardPopulation(const CardPopulation&) = delete;
    CardPopulation& operator=(const CardPopulation&) = delete;

    // Builds the chips of the model (FALC-LH and C548/C549 on the standard card, FALC56 and
    // the card's processor class on the others) and attaches them to the card, replacing what
    // this population attached before. False, with nothing attached, when memory runs out.
    bool Populate(SimCard& card, CardModel model);
    // The same with processors of the given class in place of the model's: a Plus card of
    // another processor kind (the C548/C549 Plus card, which no part number of this build names,
    // is a Plus card's framers with C548/C549 processors).
    bool Populate(SimCard& card, CardModel model, DspClassId eDspClass);
    // The card's time for the chips built from now on and those in place (not owned).
    void SetClock(const ChipClock* pClock);
    // Detaches the chips from the card and frees them.
    void Clear();
    // One frame of every processor's first highway (CardHighwayFrame): its program takes what
    // its framer received in the last frame and gives what the framer sends in the next.
    void ExchangeHighways();

    // The chips, null while not populated.
    FalcChip* Framer(std::uint32_t nIndex) const { return nIndex < kFramers ? m_apFramers[nIndex] : nullptr; }
    DspChip* Dsp(std::uint32_t nIndex) const { return nIndex < kDsps ? m_apDsps[nIndex] : nullptr; }
    // What processor nIndex runs once its boot code enters a program, null while not populated.
    DspLoadedProgram* LoadedProgram(std::uint32_t nIndex) const
    {
        return nIndex < kDsps ? m_apPrograms[nIndex] : nullptr;
    }

private:
    bool Build(CardModel model, DspClassId eDspClass);

    SimCard* m_pCard = nullptr;
    const ChipClock* m_pClock = nullptr;
    FalcChip* m_apFramers[kFramers] = {};
    DspChip* m_apDsps[kDsps] = {};
    DspLoadedProgram* m_apPrograms[kDsps] = {};
};

} // namespace ZorCard

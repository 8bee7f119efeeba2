// Each processor's first highway is its framer's system highway: a function of the firmware on
// processor 0 sends on a time slot, and the function on processor 1 receives it over the line
// between the framers one frame later, in order; the samples' law follows the framer's line.
#include <gtest/gtest.h>

#include "platform/card/falc/FalcLine.h"
#include "platform/card/falc/FalcRegisters.h"
#include "platform/card/population/CardPopulation.h"
#include "tests/platform/card/population/HighwayPatternFunction.h"

namespace ZorCardTest
{
namespace
{

using ZorCard::FalcReg;
using ZorCard::FalcBit::FMR1_PMOD;

// What a function sends in the highway exchange of frame n its peer receives in frame n + 1:
// the framer transmits it in the line frame after the exchange, and the far end's receiver
// hands it over at the next exchange.
constexpr std::uint32_t kLatencyFrames = 1;
constexpr std::uint32_t kSettledFrames = 40; // frame alignment on both sides
constexpr std::uint32_t kFrames = 200;

class CardHighwayTest : public ::testing::Test
{
protected:
    CardHighwayTest()
    {
        EXPECT_TRUE(m_population.Populate(m_card, ZorCard::CardModel::Standard1012));
        ReleaseFramerResets(m_card);
        for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kDsps; ++i)
        {
            m_apMemory[i] = std::make_unique<FirmwareMemory>(m_population.Dsp(i)->Class());
        }
        m_pLine = std::make_unique<ZorCard::FalcLine>(m_population.Framer(0), m_population.Framer(1));
    }

    void SetUpLines(bool bT1)
    {
        for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kFramers; ++i)
        {
            ZorCard::FalcChip& framer = *m_population.Framer(i);
            framer.WriteRegister(framer.OffsetOf(FalcReg::Xpm2), 0x00);
            framer.WriteRegister(framer.OffsetOf(FalcReg::Fmr1), bT1 ? FMR1_PMOD : 0);
        }
    }

    // The firmware entered on both processors, each with a pattern function.
    bool StartBoth()
    {
        m_pFirst = m_apMemory[0]->Start(*m_population.LoadedProgram(0));
        m_pSecond = m_apMemory[1]->Start(*m_population.LoadedProgram(1));
        return m_pFirst != nullptr && m_pSecond != nullptr;
    }

    void Run(std::uint32_t nFrames)
    {
        for (std::uint32_t i = 0; i < nFrames; ++i)
        {
            m_population.ExchangeHighways();
            m_pLine->Advance(1);
        }
    }

    ZorCard::SimCard m_card{ZorCard::CardModel::Standard1012};
    ZorCard::CardPopulation m_population;
    std::unique_ptr<FirmwareMemory> m_apMemory[ZorCard::CardPopulation::kDsps];
    std::unique_ptr<ZorCard::FalcLine> m_pLine;
    HighwayPatternFunction* m_pFirst = nullptr;
    HighwayPatternFunction* m_pSecond = nullptr;
};

// Both directions on slot 5 over E1 and T1; a slot no function writes arrives as all ones.
TEST_F(CardHighwayTest, PatternsCrossTheLineOneFrameLater)
{
    for (bool bT1 : {false, true})
    {
        SCOPED_TRACE(bT1 ? "T1" : "E1");
        SetUpLines(bT1);
        ASSERT_TRUE(StartBoth());
        m_pFirst->SendOn(5, 1);
        m_pSecond->SendOn(5, 9);
        Run(kFrames);
        ASSERT_EQ(kFrames, m_pSecond->Received().size());
        EXPECT_EQ(std::vector<std::uint32_t>{},
                  FramesWithoutThePattern(*m_pSecond, 5, 1, kLatencyFrames, kSettledFrames));
        EXPECT_EQ(std::vector<std::uint32_t>{},
                  FramesWithoutThePattern(*m_pFirst, 5, 9, kLatencyFrames, kSettledFrames));
        EXPECT_EQ(HighwayPatternFunction::kAllOnes, m_pSecond->Received().back()[6]);
        EXPECT_EQ(std::vector<bool>(kFrames, !bT1), m_pFirst->ALaw());
    }
}

// Once a processor's firmware stops (a reset), its framer transmits all ones where the firmware
// sent.
TEST_F(CardHighwayTest, AStoppedProcessorSendsNothing)
{
    SetUpLines(false);
    ASSERT_TRUE(StartBoth());
    m_pSecond->SendOn(5, 3);
    Run(kFrames);
    EXPECT_EQ(std::vector<std::uint32_t>{},
              FramesWithoutThePattern(*m_pFirst, 5, 3, kLatencyFrames, kSettledFrames));
    m_population.LoadedProgram(1)->OnStop();
    Run(kFrames);
    const std::vector<HighwayPatternFunction::Slots>& received = m_pFirst->Received();
    for (std::uint32_t n = kFrames + kLatencyFrames; n < received.size(); ++n)
    {
        ASSERT_EQ(HighwayPatternFunction::kAllOnes, received[n][5]) << "frame " << n;
    }
}

// A slot its framer marks idle carries the idle code, whatever the processor sends there.
TEST_F(CardHighwayTest, IdleSlotsCarryTheIdleCodeInsteadOfTheProcessors)
{
    SetUpLines(false);
    ZorCard::FalcChip& framer = *m_population.Framer(0);
    framer.WriteRegister(framer.OffsetOf(FalcReg::Idle), 0x7F);
    framer.WriteRegister(framer.OffsetOf(FalcReg::Icb1), 0x04); // time slot 5
    ASSERT_TRUE(StartBoth());
    m_pFirst->SendOn(5, 1);
    m_pFirst->SendOn(6, 2);
    Run(kFrames);
    EXPECT_EQ(0x7F, m_pSecond->Received().back()[5]);
    EXPECT_EQ(std::vector<std::uint32_t>{},
              FramesWithoutThePattern(*m_pSecond, 6, 2, kLatencyFrames, kSettledFrames));
}

} // namespace
} // namespace ZorCardTest

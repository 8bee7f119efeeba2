// The population puts the model's chips at the card's four places, and the card reaches them
// through its paged window until the population lets them go.
#include <gtest/gtest.h>

#include "platform/card/pcmcia/PagedAddress.h"
#include "platform/card/population/CardPopulation.h"

namespace
{

using ZorCard::CardModel;
using ZorCard::CardWindow;
using ZorCard::DspClassId;
using ZorCard::PagedAddress;

// Host-port address register of processor i: bits 8-15 at 0x04, bits 0-7 at 0x0C of its slot.
constexpr std::uint32_t kHpiaHigh = 0x04;
constexpr std::uint32_t kHpiaLow = 0x0C;
constexpr std::uint32_t kDspSlotSpan = 0x10;
constexpr std::uint8_t kOpenBus = 0xFF;

std::uint32_t DspAddress(std::uint32_t nDsp, std::uint32_t nOffset)
{
    return ZorCard::kDspPageBase + kDspSlotSpan * nDsp + nOffset;
}

void WriteAt(ZorCard::SimCard& card, std::uint32_t nAddress, std::uint8_t nValue)
{
    card.Write8(CardWindow::Control, ZorCard::VD_NICPC_PAGE,
                static_cast<std::uint8_t>(PagedAddress::Page(nAddress)));
    card.Write8(CardWindow::Paged, PagedAddress::Offset(nAddress), nValue);
}

std::uint8_t ReadAt(ZorCard::SimCard& card, std::uint32_t nAddress)
{
    card.Write8(CardWindow::Control, ZorCard::VD_NICPC_PAGE,
                static_cast<std::uint8_t>(PagedAddress::Page(nAddress)));
    return card.Read8(CardWindow::Paged, PagedAddress::Offset(nAddress));
}

struct ModelCase
{
    CardModel model;
    DspClassId dspClass;
};

class CardPopulationTest : public ::testing::TestWithParam<ModelCase>
{
};

TEST_P(CardPopulationTest, AttachesTheModelsChipsAndDetachesThemAgain)
{
    ZorCard::SimCard card(GetParam().model);
    ZorCard::CardPopulation population;
    ASSERT_TRUE(population.Populate(card, GetParam().model));

    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kDsps; ++i)
    {
        ASSERT_NE(nullptr, population.Dsp(i));
        EXPECT_EQ(GetParam().dspClass, population.Dsp(i)->Class().eId);
        // Each processor answers at its own place: a distinct address reads back per chip.
        const std::uint8_t nLow = static_cast<std::uint8_t>(0x30 + i);
        WriteAt(card, DspAddress(i, kHpiaHigh), 0x00);
        WriteAt(card, DspAddress(i, kHpiaLow), nLow);
    }
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kDsps; ++i)
    {
        EXPECT_EQ(0x00, ReadAt(card, DspAddress(i, kHpiaHigh)));
        EXPECT_EQ(0x30 + i, ReadAt(card, DspAddress(i, kHpiaLow)));
    }
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kFramers; ++i)
    {
        EXPECT_NE(nullptr, population.Framer(i));
    }
    EXPECT_EQ(nullptr, population.Framer(ZorCard::CardPopulation::kFramers));
    EXPECT_EQ(nullptr, population.Dsp(ZorCard::CardPopulation::kDsps));

    population.Clear();
    EXPECT_EQ(nullptr, population.Dsp(0));
    EXPECT_EQ(nullptr, population.Framer(0));
    EXPECT_EQ(kOpenBus, ReadAt(card, DspAddress(0, kHpiaLow)));
}

INSTANTIATE_TEST_SUITE_P(Models, CardPopulationTest,
                         ::testing::Values(ModelCase{CardModel::Standard1012, DspClassId::C548C549},
                                           ModelCase{CardModel::Cst1057, DspClassId::C54Cst},
                                           ModelCase{CardModel::Ex1058, DspClassId::C5410a},
                                           ModelCase{CardModel::Pro1060, DspClassId::C5416}));

// A Plus card with another processor kind than its model's: the model's framers (and card),
// the processors of the class asked for, each with its program model of that class.
TEST(CardPopulationProcessorKindTest, PlusCardTakesTheProcessorClassAskedFor)
{
    ZorCard::SimCard card(CardModel::Cst1057);
    ZorCard::CardPopulation population;
    ASSERT_TRUE(population.Populate(card, CardModel::Cst1057, DspClassId::C548C549));
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kDsps; ++i)
    {
        ASSERT_NE(nullptr, population.Dsp(i));
        EXPECT_EQ(DspClassId::C548C549, population.Dsp(i)->Class().eId);
        ASSERT_NE(nullptr, population.LoadedProgram(i));
    }
    for (std::uint32_t i = 0; i < ZorCard::CardPopulation::kFramers; ++i)
    {
        ASSERT_NE(nullptr, population.Framer(i));
        EXPECT_STREQ("FALC56", population.Framer(i)->Name());
    }
    // Populating again by the model alone gives the model's own processors.
    ASSERT_TRUE(population.Populate(card, CardModel::Cst1057));
    EXPECT_EQ(DspClassId::C54Cst, population.Dsp(0)->Class().eId);
}

} // namespace

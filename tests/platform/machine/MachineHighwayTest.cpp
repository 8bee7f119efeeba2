// The machine's card clock runs the processors' first highways with the framer lines, frame by
// frame: what a function of the firmware on processor 0 sends on time slot 5 arrives, in order
// and one frame later, at processor 1's function over crossed lines and back at processor 0's
// over a looped line; on the test's virtual clock and on the free-running real-time clock.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include <wince_test.h>
#include <zor_machine.h>

#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/falc/FalcChip.h"
#include "platform/card/falc/FalcRegisters.h"
#include "platform/card/pcmcia/SimCard.h"
#include "platform/machine/core/CardClock.h"
#include "tests/platform/card/population/HighwayPatternFunction.h"

namespace
{
using ZorCardTest::FirmwareMemory;
using ZorCardTest::HighwayPatternFunction;
using ZorMachine::ClockMode;
using ZorMachine::LineWiring;

// Sent in the highway exchange of frame n, received in the exchange of frame n + 1.
constexpr std::uint32_t kLatencyFrames = 1;
constexpr std::uint32_t kSettledFrames = 40; // frame alignment on both sides
constexpr std::uint32_t kFrames = 400;
constexpr std::uint32_t kSlot = 5;
constexpr std::uint8_t kFirstSeed = 1;
constexpr std::uint8_t kSecondSeed = 9;
// How long the real-time clock is waited for at most; it is not held to any speed.
constexpr std::chrono::seconds kRealTimeWaitLimit(60);

struct WiringCase
{
    const char* pszName;
    LineWiring eWiring;
    ClockMode eClock;
    bool bT1;
};

const WiringCase kCases[] = {
    {"CrossedE1", LineWiring::Crossed, ClockMode::Virtual, false},
    {"CrossedT1", LineWiring::Crossed, ClockMode::Virtual, true},
    {"LoopedE1", LineWiring::Looped, ClockMode::Virtual, false},
    {"LoopedT1", LineWiring::Looped, ClockMode::Virtual, true},
    {"CrossedE1RealTime", LineWiring::Crossed, ClockMode::RealTime, false},
};

class MachineHighwayTest : public ::testing::TestWithParam<WiringCase>
{
protected:
    void SetUp() override { WinceTest::ResetAll(); }
    void TearDown() override
    {
        ZorMachine::Shutdown();
        WinceTest::ResetAll();
    }

    // The standard card without its driver; its framers drive their lines, both processors run
    // the firmware with a pattern function sending on the slot.
    bool BootWithFunctions()
    {
        ZorMachine::MachineConfig config;
        config.clock = GetParam().eClock;
        config.wiring = GetParam().eWiring;
        config.bLoadDriverOnInsertion = false;
        std::string error;
        if (!ZorMachine::Boot(config, &error))
        {
            ADD_FAILURE() << error;
            return false;
        }
        ZorCardTest::ReleaseFramerResets(ZorCard::TheCard());
        // The machine's accessors take its model lock, which the clock's tick takes before the
        // card's: they are called before the card's lock is taken.
        ZorCard::FalcChip* apFramer[2] = {ZorMachine::Framer(0), ZorMachine::Framer(1)};
        ZorCard::DspLoadedProgram* apProgram[2] = {ZorMachine::DspProgram(0), ZorMachine::DspProgram(1)};
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            m_apMemory[i] = std::make_unique<FirmwareMemory>(ZorMachine::Dsp(i)->Class());
        }
        ZorCard::TheCard().RunLocked(
            [&]
            {
                for (std::uint32_t i = 0; i < 2; ++i)
                {
                    ZorCard::FalcChip& framer = *apFramer[i];
                    framer.WriteRegister(framer.OffsetOf(ZorCard::FalcReg::Xpm2), 0x00);
                    framer.WriteRegister(framer.OffsetOf(ZorCard::FalcReg::Fmr1),
                                         GetParam().bT1 ? ZorCard::FalcBit::FMR1_PMOD : 0);
                    m_apFunction[i] = m_apMemory[i]->Start(*apProgram[i]);
                }
                if (m_apFunction[0] != nullptr && m_apFunction[1] != nullptr)
                {
                    m_apFunction[0]->SendOn(kSlot, kFirstSeed);
                    m_apFunction[1]->SendOn(kSlot, kSecondSeed);
                }
            });
        return m_apFunction[0] != nullptr && m_apFunction[1] != nullptr;
    }

    std::size_t FramesSeen()
    {
        std::size_t nFrames = 0;
        ZorCard::TheCard().RunLocked([&] { nFrames = m_apFunction[0]->Received().size(); });
        return nFrames;
    }

    void RunFrames(std::uint32_t nFrames)
    {
        if (GetParam().eClock == ClockMode::Virtual)
        {
            ZorMachine::AdvanceMilliseconds(nFrames / ZorMachine::CardClock::kFramesPerMillisecond);
            return;
        }
        const auto limit = std::chrono::steady_clock::now() + kRealTimeWaitLimit;
        while (FramesSeen() < nFrames && std::chrono::steady_clock::now() < limit)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::unique_ptr<FirmwareMemory> m_apMemory[2];
    HighwayPatternFunction* m_apFunction[2] = {};
};

TEST_P(MachineHighwayTest, PatternsArriveInOrderOneFrameLater)
{
    ASSERT_TRUE(BootWithFunctions());
    RunFrames(kFrames);
    const bool bCrossed = GetParam().eWiring == LineWiring::Crossed;
    ZorCard::TheCard().RunLocked(
        [&]
        {
            const HighwayPatternFunction& first = *m_apFunction[0];
            const HighwayPatternFunction& second = *m_apFunction[1];
            ASSERT_GE(first.Received().size(), kFrames);
            const std::vector<std::uint32_t> none;
            // Crossed, each hears the other; looped, each hears itself.
            EXPECT_EQ(none,
                      ZorCardTest::FramesWithoutThePattern(second, kSlot, bCrossed ? kFirstSeed : kSecondSeed,
                                                           kLatencyFrames, kSettledFrames));
            EXPECT_EQ(none,
                      ZorCardTest::FramesWithoutThePattern(first, kSlot, bCrossed ? kSecondSeed : kFirstSeed,
                                                           kLatencyFrames, kSettledFrames));
            EXPECT_EQ(HighwayPatternFunction::kAllOnes, first.Received().back()[kSlot + 1]);
            EXPECT_EQ(std::vector<bool>(first.ALaw().size(), !GetParam().bT1), first.ALaw());
            EXPECT_EQ(std::vector<bool>(second.ALaw().size(), !GetParam().bT1), second.ALaw());
        });
}

INSTANTIATE_TEST_SUITE_P(Wirings, MachineHighwayTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WiringCase>& info) { return info.param.pszName; });

} // namespace

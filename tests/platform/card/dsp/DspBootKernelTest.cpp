// The C548/C549 kernel variant driven as the driver drives it: self-test, kernel
// embedding, block loads (by request and as a command-stream image), the run
// command, and the fault knobs.
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

using ZorCard::DspClassId;
using ZorCard::DspCoreState;
using ZorCard::DspKernelBlock;

class DspBootKernelTest : public ::testing::Test, protected DspChipFixture
{
protected:
    DspBootKernelTest() : DspChipFixture(DspClassId::C548C549) {}

    std::vector<std::uint16_t> Ramp(std::uint16_t nFirst, std::uint32_t nCount)
    {
        std::vector<std::uint16_t> words;
        for (std::uint32_t i = 0; i < nCount; ++i)
        {
            words.push_back(static_cast<std::uint16_t>(nFirst + i));
        }
        return words;
    }
};

TEST_F(DspBootKernelTest, SelfTestPatternLandsBehindTheAddressWritten)
{
    // The host sets HPIA 0x1000 and writes: the pre-increment puts it at 0x1001.
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    m_host.WriteReg16(DspTestHost::kHpia, 0x1000);
    m_host.WriteReg16(DspTestHost::kHpid, 0x5AA5);
    EXPECT_EQ(Chip().Memory().Read(0x1000), 0);
    EXPECT_EQ(Chip().Memory().Read(0x1001), 0x5AA5);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpid), 0x5AA5);
}

TEST_F(DspBootKernelTest, SelfTestPassesAndLeavesTheCommandBlockCleared)
{
    EXPECT_EQ(m_host.SelfTestC54x(), 0u);
    for (std::uint32_t a = 0x1000; a < 0x1800; ++a)
    {
        ASSERT_EQ(Chip().Memory().Read(a), 0) << std::hex << a;
    }
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x07FF);
}

TEST_F(DspBootKernelTest, StuckDataLineFailsTheSelfTest)
{
    Chip().SetStuckDataBits(0x0100);
    const std::uint32_t nErrors = m_host.SelfTestC54x();
    EXPECT_EQ(nErrors, 1u + 1024u); // the 0x5AA5 word and every index without bit 8
}

TEST_F(DspBootKernelTest, KernelAnnouncesItselfAfterResetRelease)
{
    ASSERT_EQ(m_host.SelfTestC54x(), 0u);
    const auto kernel = DspTestHost::KernelImage();
    EXPECT_FALSE(Chip().InterruptActive());
    ASSERT_TRUE(m_host.EmbedKernel(kernel));
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
    ASSERT_NE(Chip().Kernel(), nullptr);
    EXPECT_EQ(Chip().Kernel()->KernelAddress(), 0x80u);
    EXPECT_EQ(Chip().Kernel()->KernelLength(), 0xF2u);
    for (std::uint32_t i = 0; i < kernel.size(); ++i)
    {
        ASSERT_EQ(Chip().Memory().Read(0x80 + i), kernel[i]) << i;
    }
}

TEST_F(DspBootKernelTest, KernelAnswersOnlyAfterItsResponseDelay)
{
    Chip().SetResponseDelay(30);
    m_host.EmbedKernel(DspTestHost::KernelImage()); // 200 polls: enough
    EXPECT_TRUE(Chip().InterruptActive());

    // On the chip's time alone, without a host access: the card sees HINT once it is due.
    m_host.HoldReset();
    Chip().SetReset(false);
    Chip().StepClock().Advance(29);
    EXPECT_FALSE(Chip().InterruptActive());
    EXPECT_EQ(Chip().State(), DspCoreState::Booting);
    Chip().StepClock().Advance(1);
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
}

// The driver's shortcut of writing the next block without waiting for the kernel's HINT: the
// kernel was still reading its command block, so the block it worked on is spoiled and refused,
// the second hand-over is not heard, and neither block loads.
TEST_F(DspBootKernelTest, ABlockWrittenBeforeTheKernelsHintIsLoggedAndNotLoaded)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    const std::uint32_t nTaken = Chip().Kernel()->BlocksTaken();
    m_host.WriteBlock(0, 4, 0x2000, 0, Ramp(0x100, 4));
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    m_host.WriteBlock(0, 4, 0x3000, 0, Ramp(0x200, 4)); // no wait for HINT
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    EXPECT_FALSE(m_host.PollHint());
    EXPECT_EQ(Chip().Kernel()->BlocksTaken(), nTaken);
    EXPECT_EQ(Chip().Memory().Read(0x2000), 0);
    EXPECT_EQ(Chip().Memory().Read(0x3000), 0);
    EXPECT_LE(1u, Chip().Violations().Count(ZorCard::DspBootKernel::kMailboxWriteBeforeHint));
    Chip().Violations().Take();
}

// The host's acknowledge of the kernel's HINT, with no new block written, loads nothing and
// raises no HINT again: the kernel marked its command block empty.
TEST_F(DspBootKernelTest, AnAcknowledgeWithoutANewBlockLoadsNothing)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    const std::uint32_t nTaken = Chip().Kernel()->BlocksTaken();
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    EXPECT_FALSE(m_host.PollHint());
    EXPECT_EQ(Chip().Kernel()->BlocksTaken(), nTaken);
    EXPECT_EQ(Chip().Kernel()->BlocksRefused(), 0u);
}

// The driver's way, HINT awaited after each block, loads both without a violation.
TEST_F(DspBootKernelTest, BlocksHandedOverAfterEachHintAllLoad)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    ASSERT_TRUE(m_host.DownLoadProgram(0, 0x2000, 0, Ramp(0x100, 4)));
    ASSERT_TRUE(m_host.DownLoadProgram(0, 0x3000, 0, Ramp(0x200, 4)));
    EXPECT_EQ(Chip().Memory().Read(0x2003), 0x103);
    EXPECT_EQ(Chip().Memory().Read(0x3003), 0x203);
    EXPECT_TRUE(Chip().Violations().Empty());
}

// The reset pulse and the start-up: a pulse shorter than the chip needs does not restart the
// core (no kernel, no HINT); an access before the pulse width, or before the processor is ready
// after the release, is ignored; HPIC reads are answered meanwhile.
TEST_F(DspBootKernelTest, AShortResetPulseLeavesTheCoreHaltedAndIsLogged)
{
    ASSERT_TRUE(m_host.EmbedKernel(DspTestHost::KernelImage()));
    Chip().SetReset(true);
    Chip().SetReset(false);
    EXPECT_FALSE(m_host.PollHint());
    EXPECT_EQ(Chip().State(), DspCoreState::Halted);
    EXPECT_EQ(1u, Chip().Violations().Count(ZorCard::DspChip::kShortResetPulse));
    Chip().Violations().Take();
    // The full pulse restarts the kernel.
    m_host.HoldReset();
    Chip().SetReset(false);
    EXPECT_TRUE(m_host.PollHint());
    EXPECT_TRUE(Chip().Violations().Empty());
}

TEST_F(DspBootKernelTest, AccessesBeforeThePulseWidthOrTheStartUpAreIgnoredAndLogged)
{
    ASSERT_TRUE(m_host.EmbedKernel(DspTestHost::KernelImage()));
    Chip().SetReset(true);
    m_host.WriteReg16(DspTestHost::kHpia, 0x2000); // at once: the pulse has not lasted its width
    EXPECT_NE(Chip().HostPort().Hpia(), 0x2000);
    EXPECT_LE(1u, Chip().Violations().Count(ZorCard::DspChip::kAccessInResetPulse));
    Chip().StepClock().Advance(ZorCard::DspChip::kResetPulseUs);
    m_host.WriteReg16(DspTestHost::kHpia, 0x2000); // held long enough: taken
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x2000);
    Chip().SetReset(false);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpic) & 0x0808, 0); // HPIC reads are answered
    m_host.WriteReg16(DspTestHost::kHpia, 0x2100);               // before the processor is ready
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x2000);
    EXPECT_LE(1u, Chip().Violations().Count(ZorCard::DspChip::kAccessBeforeReady));
    Chip().Violations().Take();
    Chip().StepClock().Advance(ZorCard::DspChip::kStartUpUs);
    m_host.WriteReg16(DspTestHost::kHpia, 0x2100);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x2100);
    EXPECT_TRUE(Chip().Violations().Empty());
}

// The card's clock moves the model without host traffic: the kernel's HINT after a release
// comes on the clock alone.
TEST_F(DspBootKernelTest, TheKernelComesUpOnTheCardsClockWithoutHostAccesses)
{
    struct ManualClock : ZorCard::ChipClock
    {
        std::uint64_t nNowUs = 1000000; // ahead of the chip's own time so far
        std::uint64_t NowMicroseconds() const override { return nNowUs; }
    } clock;
    ASSERT_TRUE(m_host.EmbedKernel(DspTestHost::KernelImage()));
    Chip().SetClock(&clock);
    Chip().SetReset(true);
    clock.nNowUs += ZorCard::DspChip::kResetPulseUs;
    Chip().SetReset(false);
    EXPECT_FALSE(Chip().InterruptActive());
    clock.nNowUs += ZorCard::DspChip::kDefaultResponseDelay;
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
    EXPECT_TRUE(Chip().Violations().Empty());
    Chip().SetClock(nullptr);
}

TEST_F(DspBootKernelTest, BlocksForEveryHeaderPageLandAndAreAnsweredWithHint)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    struct BlockCase
    {
        std::uint32_t nPage;
        std::uint16_t nAddress;
        std::uint32_t nCount;
        std::uint16_t nExpectedCommand;
    };
    const BlockCase aCases[] = {{0, 0x2000, 128, 0}, {1, 0x3000, 1, 1}, {2, 0x4000, 17, 1}};
    for (const BlockCase& c : aCases)
    {
        const auto words = Ramp(static_cast<std::uint16_t>(c.nAddress ^ 0x5000), c.nCount);
        ASSERT_TRUE(m_host.DownLoadProgram(0x1004, c.nAddress, c.nPage, words)) << c.nPage;
        for (std::uint32_t i = 0; i < c.nCount; ++i)
        {
            ASSERT_EQ(Chip().Memory().Read(c.nAddress + i), words[i]);
        }
    }
    ASSERT_EQ(Chip().Kernel()->BlocksTaken(), 3u);
    DspKernelBlock block = {};
    ASSERT_TRUE(Chip().Kernel()->GetBlock(1, &block));
    EXPECT_EQ(block.nCommand, 1);
    EXPECT_EQ(block.nAddress, 0x3000);
    EXPECT_EQ(block.nCount, 1u);
    EXPECT_EQ(block.nCommandWord, 0x1004);
}

TEST_F(DspBootKernelTest, CommandStreamImagePlaysLikeTheBlockRequests)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    auto image = CommandStreamBlock(0, 0x7000, Ramp(0x100, 128));
    const auto second = CommandStreamBlock(1, 0x7080, Ramp(0x200, 40));
    image.insert(image.end(), second.begin(), second.end());
    ASSERT_TRUE(m_host.PlayImage(image));
    EXPECT_EQ(Chip().Memory().Read(0x7000), 0x100);
    EXPECT_EQ(Chip().Memory().Read(0x707F), 0x17F);
    EXPECT_EQ(Chip().Memory().Read(0x7080), 0x200);
    EXPECT_EQ(Chip().Memory().Read(0x70A7), 0x227);
    EXPECT_EQ(Chip().Kernel()->BlocksTaken(), 2u);
}

TEST_F(DspBootKernelTest, RunCommandEntersTheProgram)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    ASSERT_TRUE(m_host.DownLoadProgram(0x1004, 0x7D38, 0, Ramp(1, 8)));
    m_host.IssueRunCmdC54x(0x7D38);
    Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    EXPECT_EQ(Chip().State(), DspCoreState::Running);
    EXPECT_EQ(Chip().RunAddress(), 0x7D38u);
    EXPECT_EQ(Chip().ProgramEntries(), 1u);
    EXPECT_FALSE(Chip().InterruptActive()); // the run is not answered

    // Reset stops the program; the next kernel load starts over.
    ASSERT_TRUE(m_host.LoadKernelC54x());
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
}

// A block for a page other than 0, 1 or 2 carries no header: its first data word
// stands where the kernel expects the block command, and the kernel cannot use it.
TEST_F(DspBootKernelTest, HeaderlessBlockIsNotAnswered)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    EXPECT_FALSE(m_host.DownLoadProgram(0, 0x2000, 10, {0x1234, 0x5678}));
    EXPECT_EQ(Chip().Kernel()->BlocksTaken(), 0u);
    EXPECT_EQ(Chip().Kernel()->BlocksRefused(), 1u);
    EXPECT_EQ(Chip().Memory().Read(0x2000), 0);
    // The kernel keeps serving its command block.
    EXPECT_TRUE(m_host.DownLoadProgram(0x1004, 0x2000, 0, {0x1234}));
}

TEST_F(DspBootKernelTest, BlockLargerThanTheCommandBlockIsNotAnswered)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    m_host.WriteBlock(0x1004, 2045, 0x2000, 0, {}); // header claims 2045 words
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    EXPECT_FALSE(m_host.PollHint());
    EXPECT_EQ(Chip().Kernel()->BlocksRefused(), 1u);
}

TEST_F(DspBootKernelTest, DeadProcessorGivesNoHintAfterResetRelease)
{
    Chip().SetCoreDead(true);
    EXPECT_EQ(m_host.SelfTestC54x(), 0u); // the host port itself still works
    EXPECT_FALSE(m_host.EmbedKernel(DspTestHost::KernelImage()));
    EXPECT_EQ(Chip().State(), DspCoreState::Halted);
}

TEST_F(DspBootKernelTest, SilentKernelAnnouncesButNeverTakesABlock)
{
    Chip().SetKernelSilent(true);
    ASSERT_TRUE(m_host.LoadKernelC54x());
    EXPECT_FALSE(m_host.DownLoadProgram(0x1004, 0x2000, 0, Ramp(1, 4)));
    EXPECT_EQ(Chip().Kernel()->BlocksTaken(), 0u);
    m_host.IssueRunCmdC54x(0x2000);
    Chip().Advance(100);
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
}

TEST_F(DspBootKernelTest, StuckHostInterruptCannotBeCleared)
{
    Chip().SetHostInterruptStuck(true);
    EXPECT_TRUE(Chip().InterruptActive());
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpic) & 0x0808, 0x0808);
}

TEST_F(DspBootKernelTest, WrongStubHaltsTheCore)
{
    struct StubCase
    {
        std::uint32_t nWord;
        std::uint16_t nValue;
    };
    const StubCase aCases[] = {{0, 0x7711}, {3, 0}, {7, 0x81}, {3, 0xFFFF}};
    for (const StubCase& c : aCases)
    {
        ASSERT_TRUE(m_host.EmbedKernel(DspTestHost::KernelImage()));
        m_host.HoldReset();
        Chip().Memory().Write(0x8000 + c.nWord, c.nValue);
        m_host.ReleaseReset();
        EXPECT_FALSE(m_host.PollHint()) << c.nWord;
        EXPECT_EQ(Chip().State(), DspCoreState::Halted);
    }
}

} // namespace
} // namespace ZorCardTest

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

// gtest builds a new fixture object for each test, so faults, memory contents and block counters
// of one test do not reach the next.
class DspBootKernelTest : public ::testing::Test, protected DspChipFixture
{
protected:
    DspBootKernelTest() : DspChipFixture(DspClassId::C548C549) {}

    // Gives nCount words that rise by one from nFirst; the cast wraps them at 16 bits.
    // Neighbouring words differ, so a word that lands one place off shows up. Ramp(0x200, 40) ends
    // with 0x227.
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
    // The read gives back the word just written, so it is taken at 0x1001 as HPIA stands; a step
    // before reading, as on a write, would fetch 0x1002.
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
    // The line is stuck high. 0x5AA5 has bit 8 clear, so it reads back as 0x5BA5 and counts once;
    // of the indexes 0 to 2047, half have that bit clear, which gives the 1024.
    Chip().SetStuckDataBits(0x0100);
    const std::uint32_t nErrors = m_host.SelfTestC54x();
    EXPECT_EQ(nErrors, 1u + 1024u); // the 0x5AA5 word and every index without bit 8
}

TEST_F(DspBootKernelTest, KernelAnnouncesItselfAfterResetRelease)
{
    ASSERT_EQ(m_host.SelfTestC54x(), 0u);
    const auto kernel = DspTestHost::KernelImage();
    // No interrupt is pending before the kernel goes in, so the one seen afterwards is its
    // announcement.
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

    // A second reset cycle starts the kernel again from the memory already loaded and drops the
    // interrupt of the first start. After 28 steps the core is still booting; 2 more reach the
    // delay of 30.
    Chip().SetReset(true);
    Chip().SetReset(false);
    Chip().Advance(28);
    EXPECT_EQ(Chip().State(), DspCoreState::Booting);
    EXPECT_FALSE(Chip().InterruptActive());
    Chip().Advance(2);
    EXPECT_EQ(Chip().State(), DspCoreState::KernelIdle);
    EXPECT_TRUE(Chip().InterruptActive());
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
        // The XOR gives each case its own data: the ramps start at 0x7000, 0x6000 and 0x1000, so
        // words of another block cannot pass for the right ones.
        const auto words = Ramp(static_cast<std::uint16_t>(c.nAddress ^ 0x5000), c.nCount);
        ASSERT_TRUE(m_host.DownLoadProgram(0x1004, c.nAddress, c.nPage, words)) << c.nPage;
        for (std::uint32_t i = 0; i < c.nCount; ++i)
        {
            // The page in the header does not move the target: the blocks for pages 1 and 2 are
            // found at their plain 16-bit addresses.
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
    // The second block starts at 0x7000 + 128 = 0x7080, directly after the first. The checks below
    // look at both sides of the seam: 0x100 + 127 = 0x17F at 0x707F, then 0x200 at 0x7080. The
    // last word is 0x200 + 39 = 0x227 at 0x70A7.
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
    // No data words follow the header, so the refusal must rest on the count it claims.
    m_host.WriteBlock(0x1004, 2045, 0x2000, 0, {}); // header claims 2045 words
    // Writing bit 3 in both bytes clears a pending host interrupt, so that PollHint cannot take an
    // old one for an answer to this block.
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
    // The run command is ignored as the block was: after 100 steps the kernel is still idle.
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
    // Each pair overwrites one word of the stub at 0x8000; {7, 0x81} puts 0x81 at 0x8007. One
    // wrong word is enough to halt the core.
    const StubCase aCases[] = {{0, 0x7711}, {3, 0}, {7, 0x81}, {3, 0xFFFF}};
    for (const StubCase& c : aCases)
    {
        // Embedding again repairs the word the last case spoiled and proves that the good stub
        // still starts.
        ASSERT_TRUE(m_host.EmbedKernel(DspTestHost::KernelImage()));
        Chip().SetReset(true);
        // The word is changed while reset is held, so the release sends the core through the
        // spoiled stub. The interrupt of the good start must be gone by then, or PollHint would
        // succeed.
        Chip().Memory().Write(0x8000 + c.nWord, c.nValue);
        Chip().SetReset(false);
        EXPECT_FALSE(m_host.PollHint()) << c.nWord;
        EXPECT_EQ(Chip().State(), DspCoreState::Halted);
    }
}

} // namespace
} // namespace ZorCardTest

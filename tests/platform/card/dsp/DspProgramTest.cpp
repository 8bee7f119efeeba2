// The seam to the program model: entry, DSPINT, steps, HINT from the program, and
// the stop at reset.
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

using ZorCard::DspClassId;
using ZorCard::DspProgramBus;

class RecordingProgram : public ZorCard::DspProgram
{
public:
    void OnStart(DspProgramBus& bus, std::uint32_t nEntry) override
    {
        m_nEntry = nEntry;
        m_nFirstWord = bus.ReadWord(nEntry);
        ++m_nStarts;
    }
    void OnDspInterrupt(DspProgramBus& bus) override
    {
        ++m_nInterrupts;
        bus.WriteWord(0x15F8, 0x8000); // hand a mailbox back
        bus.RaiseHostInterrupt();
    }
    void OnStep(DspProgramBus&) override { ++m_nSteps; }
    void OnStop() override { ++m_nStops; }

    std::uint32_t m_nEntry = 0;
    std::uint16_t m_nFirstWord = 0;
    std::uint32_t m_nStarts = 0;
    std::uint32_t m_nInterrupts = 0;
    std::uint32_t m_nSteps = 0;
    std::uint32_t m_nStops = 0;
};

class DspProgramTest : public ::testing::Test, protected DspChipFixture
{
protected:
    DspProgramTest() : DspChipFixture(DspClassId::C548C549) { Chip().AttachProgram(&m_program); }

    RecordingProgram m_program;
};

TEST_F(DspProgramTest, ProgramGetsControlDspIntAndStepsUntilReset)
{
    ASSERT_TRUE(m_host.LoadKernelC54x());
    ASSERT_TRUE(m_host.DownLoadProgram(0x1004, 0x7D38, 0, {0x4242}));
    m_host.IssueRunCmdC54x(0x7D38);
    Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    ASSERT_EQ(m_program.m_nStarts, 1u);
    EXPECT_EQ(m_program.m_nEntry, 0x7D38u);
    EXPECT_EQ(m_program.m_nFirstWord, 0x4242);
    EXPECT_EQ(m_program.m_nInterrupts, 0u); // the run's own DSPINT went to the kernel

    const std::uint32_t nStepsAtEntry = m_program.m_nSteps;
    Chip().Advance(5);
    EXPECT_EQ(m_program.m_nSteps, nStepsAtEntry + 5);

    m_host.WriteReg16(DspTestHost::kHpic, 0x0808); // HINT acknowledge alone: no DSPINT
    EXPECT_EQ(m_program.m_nInterrupts, 0u);
    m_host.WriteReg16(DspTestHost::kHpic, 0x0404);
    m_host.WriteReg16(DspTestHost::kHpic, 0);
    EXPECT_EQ(m_program.m_nInterrupts, 1u);
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(m_host.ReadWords(0x15F8, 1), std::vector<std::uint16_t>{0x8000});

    Chip().SetReset(true);
    EXPECT_EQ(m_program.m_nStops, 1u);
    const std::uint32_t nSteps = m_program.m_nSteps;
    Chip().SetReset(false);
    Chip().Advance(10);
    EXPECT_EQ(m_program.m_nSteps, nSteps); // the kernel boots again, not the program
}

} // namespace
} // namespace ZorCardTest

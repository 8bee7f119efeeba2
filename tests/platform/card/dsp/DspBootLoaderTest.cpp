// The C5400x boot-loader variant driven as the driver drives it: the self-test
// with its clearing of memory, downloads with extended pages, and the start by
// the entry words.
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZorCardTest
{
namespace
{

using ZorCard::DspClassId;
using ZorCard::DspCoreState;

class DspBootLoaderTest : public ::testing::TestWithParam<DspClassId>, protected DspChipFixture
{
protected:
    DspBootLoaderTest() : DspChipFixture(GetParam()) {}

    void Boot()
    {
        m_host.LoadKernelC5400x();
        ASSERT_EQ(m_host.SelfTestC5400x(), 0u);
    }
    void WaitForEntry() { Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay); }
};

TEST_P(DspBootLoaderTest, SelfTestClearsMemoryAboveTheLoaderWords)
{
    for (std::uint32_t a : {0x0000u, 0x007Fu, 0x0080u, 0x5000u, 0xFFFFu})
    {
        Chip().Memory().Write(a, 0x6666);
    }
    Boot();
    EXPECT_EQ(Chip().Memory().Read(0x0000), 0x6666);
    EXPECT_EQ(Chip().Memory().Read(0x007F), 0x6666);
    EXPECT_EQ(Chip().Memory().Read(0x0080), 0);
    EXPECT_EQ(Chip().Memory().Read(0x5000), 0);
    EXPECT_EQ(Chip().Memory().Read(0xFFFF), 0);
    EXPECT_EQ(Chip().State(), DspCoreState::BootLoaderIdle); // clearing does not start anything
    EXPECT_FALSE(Chip().InterruptActive());
    EXPECT_EQ(Chip().HostPort().SplitByteWrites(), 0u);
}

TEST_P(DspBootLoaderTest, StuckDataLineFailsTheSelfTest)
{
    Chip().SetStuckDataBits(0x0001);
    m_host.LoadKernelC5400x();
    EXPECT_EQ(m_host.SelfTestC5400x(), 1024u); // 0x5AA5 has bit 0 set; even indexes fail
}

TEST_P(DspBootLoaderTest, ProgramWrittenThroughTheHostPortStartsAtTheEntryWords)
{
    Boot();
    m_host.DownLoadProgram5400x(0x3000, {0x1111, 0x2222, 0x3333});
    m_host.IssueRunCmdC5400x(0x3000);
    EXPECT_EQ(Chip().State(), DspCoreState::Starting);
    WaitForEntry();
    EXPECT_EQ(Chip().State(), DspCoreState::Running);
    EXPECT_EQ(Chip().RunAddress(), 0x3000u);
    EXPECT_EQ(Chip().Memory().Read(0x3001), 0x2222);
    EXPECT_FALSE(Chip().InterruptActive());
}

TEST_P(DspBootLoaderTest, ResetCycleRestartsTheLoaderWithMemoryKept)
{
    Boot();
    m_host.DownLoadProgram5400x(0x3000, {0xABCD});
    m_host.IssueRunCmdC5400x(0x3000);
    WaitForEntry();
    m_host.LoadKernelC5400x(); // reset on, reset off
    EXPECT_EQ(Chip().State(), DspCoreState::BootLoaderIdle);
    EXPECT_EQ(Chip().Memory().Read(0x3000), 0xABCD);
    m_host.IssueRunCmdC5400x(0x3000);
    WaitForEntry();
    EXPECT_EQ(Chip().ProgramEntries(), 2u);
}

TEST_P(DspBootLoaderTest, DeadProcessorNeverEntersTheProgram)
{
    Chip().SetCoreDead(true);
    Boot();
    m_host.IssueRunCmdC5400x(0x3000);
    Chip().Advance(100);
    EXPECT_EQ(Chip().State(), DspCoreState::Halted);
    EXPECT_EQ(Chip().ProgramEntries(), 0u);
}

std::string LoaderClassName(const ::testing::TestParamInfo<DspClassId>& info)
{
    return DspClassTestName(info.param);
}

INSTANTIATE_TEST_SUITE_P(C5400x, DspBootLoaderTest,
                         ::testing::Values(DspClassId::C54Cst, DspClassId::C5410a, DspClassId::C5416),
                         LoaderClassName);

class DspBootLoaderC5416Test : public ::testing::Test, protected DspChipFixture
{
protected:
    DspBootLoaderC5416Test() : DspChipFixture(DspClassId::C5416) {}
};

// The driver's sequence for a block at 0x18000: select page 1 (HPIC 0x1010, XHPIA
// 0x0101, HPIC 0), then write from HPIA 0x7FFF; a second block in page 1 needs no
// page change.
TEST_F(DspBootLoaderC5416Test, BlocksInUpperPagesLandThroughTheExtendedPage)
{
    m_host.LoadKernelC5400x();
    ASSERT_EQ(m_host.SelfTestC5400x(), 0u);
    m_host.DownLoadProgram5400x(0x18000, {0x0A0A, 0x0B0B});
    m_host.DownLoadProgram5400x(0x1FFFE, {0x0C0C, 0x0D0D});
    m_host.DownLoadProgram5400x(0x20000, {0x0E0E}); // the first word of a page
    EXPECT_EQ(Chip().Memory().Read(0x18000), 0x0A0A);
    EXPECT_EQ(Chip().Memory().Read(0x18001), 0x0B0B);
    EXPECT_EQ(Chip().Memory().Read(0x1FFFF), 0x0D0D);
    EXPECT_EQ(Chip().Memory().Read(0x20000), 0x0E0E);
    EXPECT_EQ(Chip().Memory().Read(0x8000), 0);
    EXPECT_EQ(Chip().Memory().Read(0x0000), 0);
}

// The entry words are data words 0x7E/0x7F of page 0: a host that leaves the
// extended page elsewhere writes them into that page and the loader keeps waiting.
TEST_F(DspBootLoaderC5416Test, EntryWordsCountOnlyInPageZero)
{
    m_host.LoadKernelC5400x();
    ASSERT_EQ(m_host.SelfTestC5400x(), 0u);
    m_host.DownLoadProgram5400x(0x2A76C, {0x1234});
    m_host.IssueRunCmdC5400x(0x2A76C);
    Chip().Advance(100);
    EXPECT_EQ(Chip().State(), DspCoreState::BootLoaderIdle);
    EXPECT_EQ(Chip().Memory().Read(0x2007F), 0xA76C);

    m_host.SetExtendedAddressBits(0); // back to page 0 after the download
    m_host.IssueRunCmdC5400x(0x2A76C);
    Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    EXPECT_EQ(Chip().State(), DspCoreState::Running);
    EXPECT_EQ(Chip().RunAddress(), 0x2A76Cu);
}

} // namespace
} // namespace ZorCardTest

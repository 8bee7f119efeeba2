// The host port at byte level: byte order, address increment rules, HPIC bits,
// XHPIA and the page boundary, and what the port does with stray accesses.
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

namespace ZorCardTest
{
namespace
{

using ZorCard::DspClassId;

class DspHostPortTest : public ::testing::Test, protected DspChipFixture
{
protected:
    DspHostPortTest() : DspChipFixture(DspClassId::C5416) {}
};

TEST_F(DspHostPortTest, WordsTravelHighByteFirstAndTakeEffectOnTheSecondByte)
{
    // HPIA = 0x1233; the data write pre-increments, so 0xBEEF lands at 0x1234.
    Chip().WriteRegister(0x04, 0x12);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0); // nothing happens on the first byte
    Chip().WriteRegister(0x0C, 0x33);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x1233);
    Chip().WriteRegister(0x02, 0xBE);
    Chip().WriteRegister(0x0A, 0xEF);
    EXPECT_EQ(Chip().Memory().Read(0x1234), 0xBEEF);

    // A read fetches on the first byte (and steps HPIA), the second byte is latched.
    m_host.WriteReg16(DspTestHost::kHpia, 0x1234);
    EXPECT_EQ(Chip().ReadRegister(0x02), 0xBE);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x1235);
    Chip().Memory().Write(0x1234, 0x0000);
    EXPECT_EQ(Chip().ReadRegister(0x0A), 0xEF);
    EXPECT_EQ(Chip().ByteOrderErrors(), 0u);
}

TEST_F(DspHostPortTest, WritesPreIncrementAndReadsPostIncrement)
{
    m_host.WriteWords(0x2000, {1, 2, 3}); // HPIA 0x1FFF
    EXPECT_EQ(Chip().Memory().Read(0x1FFF), 0);
    EXPECT_EQ(Chip().Memory().Read(0x2000), 1);
    EXPECT_EQ(Chip().Memory().Read(0x2002), 3);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x2002);
    EXPECT_EQ(m_host.ReadWords(0x2000, 3), (std::vector<std::uint16_t>{1, 2, 3}));
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x2003);
}

TEST_F(DspHostPortTest, FixedDataRegisterLeavesTheAddressAlone)
{
    m_host.WriteReg16(DspTestHost::kHpia, 0x3000);
    m_host.WriteReg16(DspTestHost::kHpidFixed, 0x1111);
    m_host.WriteReg16(DspTestHost::kHpidFixed, 0x2222);
    EXPECT_EQ(Chip().Memory().Read(0x3000), 0x2222);
    EXPECT_EQ(Chip().Memory().Read(0x3001), 0);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpidFixed), 0x2222);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0x3000);
}

TEST_F(DspHostPortTest, MemoryIsReachableWhileResetIsHeld)
{
    ASSERT_EQ(Chip().State(), ZorCard::DspCoreState::Reset);
    m_host.WriteWords(0x0100, {0xCAFE});
    EXPECT_EQ(m_host.ReadWords(0x0100, 1), std::vector<std::uint16_t>{0xCAFE});
}

TEST_F(DspHostPortTest, HostInterruptIsRaisedByTheProcessorAndClearedByTheHost)
{
    Chip().SetReset(false);
    EXPECT_FALSE(Chip().InterruptActive());
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpic) & 0x0808, 0);

    ZorCard::DspProgramBus* pBus = nullptr;
    struct RaiseOnStart : ZorCard::DspProgram
    {
        ZorCard::DspProgramBus** ppBus;
        explicit RaiseOnStart(ZorCard::DspProgramBus** pp) : ppBus(pp) {}
        void OnStart(ZorCard::DspProgramBus& bus, std::uint32_t) override { *ppBus = &bus; }
        void OnDspInterrupt(ZorCard::DspProgramBus&) override {}
        void OnStep(ZorCard::DspProgramBus&) override {}
        void OnStop() override {}
    } program(&pBus);
    Chip().AttachProgram(&program);
    m_host.IssueRunCmdC5400x(0x1000);
    Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    ASSERT_NE(pBus, nullptr);

    pBus->RaiseHostInterrupt();
    EXPECT_TRUE(Chip().InterruptActive());
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpic), 0x0808); // shown in both bytes
    m_host.WriteReg16(DspTestHost::kHpic, 0);                // 0 clears nothing
    EXPECT_TRUE(Chip().InterruptActive());
    m_host.WriteReg16(DspTestHost::kHpic, 0x0808);
    EXPECT_FALSE(Chip().InterruptActive());

    pBus->RaiseHostInterrupt();
    Chip().SetReset(true); // reset drops HINT
    EXPECT_FALSE(Chip().InterruptActive());
}

TEST_F(DspHostPortTest, ExtendedPageSelectsTheUpperPagesWithoutCarry)
{
    m_host.SetExtendedAddressBits(0x20000);
    EXPECT_EQ(Chip().HostPort().ExtendedPage(), 2);
    EXPECT_EQ(Chip().HostPort().Hpia(), 0); // the page write reached XHPIA, not HPIA
    EXPECT_EQ(Chip().HostPort().SplitByteWrites(), 0u);

    // From the first word of the page: HPIA 0xFFFF wraps to 0 inside page 2.
    m_host.WriteWords(0x0000, {0xAAAA, 0xBBBB});
    EXPECT_EQ(Chip().Memory().Read(0x20000), 0xAAAA);
    EXPECT_EQ(Chip().Memory().Read(0x20001), 0xBBBB);

    // Over the end of the page: the address wraps to the page start, XHPIA stays.
    m_host.WriteWords(0xFFFF, {0x1111, 0x2222});
    EXPECT_EQ(Chip().Memory().Read(0x2FFFF), 0x1111);
    EXPECT_EQ(Chip().Memory().Read(0x20000), 0x2222);
    EXPECT_EQ(Chip().Memory().Read(0x30000), 0);
    EXPECT_EQ(Chip().HostPort().ExtendedPage(), 2);
}

TEST_F(DspHostPortTest, HpicShowsTheXhpiaSelectionAndHpiaReadsTheSelectedRegister)
{
    m_host.WriteReg16(DspTestHost::kHpia, 0x4321);
    m_host.WriteReg16(DspTestHost::kHpic, 0x1010);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpic), 0x1010);
    m_host.WriteReg16(DspTestHost::kHpia, 0x0303);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpia), 0x0303);
    m_host.WriteReg16(DspTestHost::kHpic, 0);
    EXPECT_EQ(m_host.ReadReg16(DspTestHost::kHpia), 0x4321);
    EXPECT_EQ(Chip().HostPort().ExtendedPage(), 3);
}

TEST_F(DspHostPortTest, PagesPastTheMemoryReachNothing)
{
    m_host.SetExtendedAddressBits(0x40000); // the C5416 has pages 0-3
    m_host.WriteWords(0x1000, {0x7777});
    EXPECT_EQ(m_host.ReadWords(0x1000, 1), std::vector<std::uint16_t>{0});
    EXPECT_EQ(Chip().Memory().UnmappedAccesses(), 2u);
}

TEST_F(DspHostPortTest, SplitHpicBytesAndStrayOffsetsAreCounted)
{
    m_host.WriteReg16(DspTestHost::kHpic, 0x0800);
    EXPECT_EQ(Chip().HostPort().SplitByteWrites(), 1u);

    EXPECT_EQ(Chip().ReadRegister(0x01), 0xFF);
    Chip().WriteRegister(0x10, 0x00);
    EXPECT_EQ(Chip().StrayAccesses(), 2u);
}

TEST_F(DspHostPortTest, SecondBytesWithoutTheirFirstAreByteOrderErrors)
{
    Chip().WriteRegister(0x0C, 0x10); // low byte first
    Chip().ReadRegister(0x0A);        // second data byte without a fetch
    Chip().WriteRegister(0x04, 0x12);
    Chip().WriteRegister(0x04, 0x13); // first byte twice
    EXPECT_EQ(Chip().ByteOrderErrors(), 3u);
}

TEST(DspHostPortC549Test, HasNoExtendedAddressRegister)
{
    auto pChip = MakeDsp(DspClassId::C548C549);
    DspTestHost host(*pChip);
    host.WriteReg16(DspTestHost::kHpic, 0x1010);
    EXPECT_EQ(host.ReadReg16(DspTestHost::kHpic), 0);
    host.WriteReg16(DspTestHost::kHpia, 0x0101);
    EXPECT_EQ(pChip->HostPort().Hpia(), 0x0101);
    EXPECT_EQ(pChip->HostPort().ExtendedPage(), 0);
}

} // namespace
} // namespace ZorCardTest

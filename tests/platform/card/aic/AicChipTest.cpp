// The analog interface controller model and its line chips on their own, on a clock the test
// moves: what the real parts would mis-handle lands in the violation logs, and the command link,
// read-back, interrupts and the exchange's pulse count behave as the datasheet parts do.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/card/aic/AicChip.h"

namespace
{
using ZorCard::AicChip;

// Public: the cases of a table drive the bench through a pointer to it.
class AicChipTest : public ::testing::Test
{
public:
    // A write command and the time it takes.
    void Write(std::uint16_t nSelect, std::uint16_t nCommand)
    {
        m_chip.WriteWord(AicChip::REG_SELECT, nSelect);
        m_chip.WriteWord(AicChip::REG_COMMAND, nCommand);
        m_nNowUs += AicChip::ANSWER_US;
    }
    std::uint8_t Read(std::uint16_t nSelect, std::uint16_t nCommand)
    {
        m_chip.WriteWord(AicChip::REG_SELECT, nSelect);
        m_chip.WriteWord(AicChip::REG_COMMAND, nCommand);
        m_nNowUs += AicChip::ANSWER_US;
        return static_cast<std::uint8_t>(m_chip.ReadWord(AicChip::REG_COMMAND) & 0xFF);
    }

    std::uint64_t m_nNowUs = 1000;
    AicChip m_chip{[this] { return m_nNowUs; }};
};

TEST_F(AicChipTest, WhatTheRealPartsWouldMisHandle)
{
    const struct
    {
        const char* pszCase;
        std::function<void(AicChipTest*)> steps;
        std::string violation; // the start of the one entry
    } aCases[] = {
        {"a register written while a command is on the link",
         [](AicChipTest* p)
         {
             p->m_chip.WriteWord(AicChip::REG_SELECT, 0x0101);
             p->m_chip.WriteWord(AicChip::REG_COMMAND, 0x1000);
             p->m_chip.WriteWord(AicChip::REG_SELECT, 0x0101);
         },
         "select written while a command is on the link"},
        {"the answer read too early",
         [](AicChipTest* p)
         {
             p->m_chip.WriteWord(AicChip::REG_SELECT, 0x8101);
             p->m_chip.WriteWord(AicChip::REG_COMMAND, 0x3000);
             p->m_nNowUs += AicChip::ANSWER_US - 1;
             (void)p->m_chip.ReadWord(AicChip::REG_COMMAND);
         },
         "answer read before"},
        {"a select word of no kind", [](AicChipTest* p) { p->Write(0x0001, 0x1000); },
         "select 0x0001 names no"},
        {"a select word of two kinds", [](AicChipTest* p) { p->Write(0x0301, 0x1000); },
         "select 0x0301 names no"},
        {"no chip selected", [](AicChipTest* p) { p->Write(0x0100, 0x1000); }, "command 0x1000 with no chip"},
        {"a read command on a write select", [](AicChipTest* p) { p->Write(0x0101, 0x3000); },
         "command 0x3000 disagrees"},
        {"a coefficient command on a register select", [](AicChipTest* p) { p->Write(0x0101, 0x0300); },
         "command 0x0300 disagrees"},
        {"a read from two chips", [](AicChipTest* p) { (void)p->Read(0x8103, 0x3000); },
         "read command 0x0030 to several"},
        {"a coefficient without its byte registers",
         [](AicChipTest* p)
         {
             p->m_chip.WriteWord(AicChip::REG_SELECT, 0x0401);
             p->m_chip.WriteWord(AicChip::REG_COEF_1_2, 0x1234);
             p->m_chip.WriteWord(AicChip::REG_COEF_3_4, 0x5678);
             p->m_chip.WriteWord(AicChip::REG_COMMAND, 0x0000);
         },
         "coefficient command 0x0000 without"},
        {"a write of the interrupt status",
         [](AicChipTest* p) { p->m_chip.WriteWord(AicChip::REG_IRQ_STATUS, 0); }, "write of the read-only"},
        {"a read-back written", [](AicChipTest* p) { p->m_chip.WriteWord(0x202, 0); }, "write of 0x0202"},
        {"the loop closed while powered down", [](AicChipTest* p) { p->Write(0x0101, 0x1804); },
         "ALIS#0: line loop"},
        {"a command while in reset",
         [](AicChipTest* p)
         {
             p->Write(0x8104, 0xBF00);
             p->Write(0x0104, 0x1000);
         },
         "ALIS#2: command 0x10 while"},
        {"a long coefficient sent as a short one",
         [](AicChipTest* p)
         {
             p->m_chip.WriteWord(AicChip::REG_SELECT, 0x0201);
             p->m_chip.WriteWord(AicChip::REG_COEF_1_2, 0x1234);
             p->m_chip.WriteWord(AicChip::REG_COEF_3_4, 0x5600);
             p->m_chip.WriteWord(AicChip::REG_COMMAND, 0x0000);
         },
         "ALIS#0: coefficient 0 written with 4 bytes"},
        {"a missing control register", [](AicChipTest* p) { p->Write(0x0101, 0x1600); },
         "ALIS#0: write of CR6"},
        {"a missing controller register", [](AicChipTest* p) { (void)p->m_chip.ReadWord(0x10); },
         "read of 0x0010"},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszCase);
        m_nNowUs = 1000;
        AicChip chip([this] { return m_nNowUs; });
        std::swap(m_chip, chip);
        c.steps(this);
        const std::vector<std::string> violations = m_chip.AllViolations();
        ASSERT_EQ(1u, violations.size()) << (violations.empty() ? "" : violations.back());
        EXPECT_EQ(0u, violations.front().rfind(c.violation, 0)) << violations.front();
    }
}

// Register writes reach every selected chip; reads answer one chip's register; a control
// register write carries the power state, which XR6 reports.
TEST_F(AicChipTest, RegisterCommands)
{
    Write(0x0105, 0x9233); // CR2 = 0x33 in power state 2, chips 0 and 2
    EXPECT_EQ(0x33, Read(0x8101, 0x3200));
    EXPECT_EQ(0x33, Read(0x8104, 0x3200));
    EXPECT_EQ(0x00, Read(0x8102, 0x3200));
    EXPECT_EQ(0x02, Read(0x8101, 0x3E00));
    Write(0x0102, 0x1EA4); // XR6 = 0xA4
    EXPECT_EQ(0xA4, Read(0x8102, 0x3E00));
    EXPECT_TRUE(m_chip.AllViolations().empty());
}

// A coefficient travels as it lies in registers 2-10 and reads back in the same layout after
// its answer time.
TEST_F(AicChipTest, CoefficientsAndTheirReadBack)
{
    m_chip.WriteWord(AicChip::REG_SELECT, 0x0410);
    m_chip.WriteWord(AicChip::REG_COEF_7, 0x8800);
    m_chip.WriteWord(AicChip::REG_COEF_5_6, 0x6677);
    m_chip.WriteWord(AicChip::REG_COEF_3_4, 0x4455);
    m_chip.WriteWord(AicChip::REG_COEF_1_2, 0x2233);
    m_chip.WriteWord(AicChip::REG_COMMAND, 0x0711);
    m_nNowUs += AicChip::COMMAND_US;
    EXPECT_EQ((std::vector<std::uint8_t>{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}),
              std::vector<std::uint8_t>(m_chip.Line(4).Coefficient(7), m_chip.Line(4).Coefficient(7) + 8));
    m_chip.WriteWord(AicChip::REG_SELECT, 0x8410);
    m_chip.WriteWord(AicChip::REG_COMMAND, 0x2700);
    m_nNowUs += 8 * AicChip::COEFFICIENT_BYTE_US;
    const std::uint16_t anExpected[] = {0x2711, 0x2233, 0x4455, 0x6677, 0x8800};
    for (std::uint32_t w = 0; w < 5; ++w)
    {
        EXPECT_EQ(anExpected[w], m_chip.ReadWord(AicChip::READ_BACK + 2 + 2 * w)) << w;
    }
    EXPECT_TRUE(m_chip.AllViolations().empty());
}

// A line event requests service until XR0 is read; the output needs the controller's bit and the
// chip's.
TEST_F(AicChipTest, InterruptRequests)
{
    m_chip.Line(6).Ring();
    EXPECT_EQ(0x40, m_chip.ReadWord(AicChip::REG_IRQ_STATUS));
    EXPECT_FALSE(m_chip.InterruptActive());
    m_chip.WriteWord(AicChip::REG_IRQ_ENABLE, 0x01BF);
    EXPECT_FALSE(m_chip.InterruptActive());
    m_chip.WriteWord(AicChip::REG_IRQ_ENABLE, 0x01FF);
    EXPECT_TRUE(m_chip.InterruptActive());
    EXPECT_EQ(0x10, Read(0x8140, 0x3800));
    EXPECT_FALSE(m_chip.InterruptActive());
    m_chip.Line(6).SetVdd(true);
    EXPECT_TRUE(m_chip.InterruptActive());
    EXPECT_EQ(0x04, Read(0x8140, 0x3800));
    EXPECT_FALSE(m_chip.InterruptActive());
    EXPECT_TRUE(m_chip.AllViolations().empty());
}

// The exchange counts a break after an off-hook time as a pulse; a long make ends the digit.
TEST_F(AicChipTest, DialledDigits)
{
    Write(0x0101, 0x5500); // power state 1
    Write(0x0101, 0x1804); // off hook
    const int anDigits[] = {3, 1};
    for (int nPulses : anDigits)
    {
        m_nNowUs += 500000;
        for (int i = 0; i < nPulses; ++i)
        {
            Write(0x0101, 0x1800);
            m_nNowUs += 60000;
            Write(0x0101, 0x1804);
            m_nNowUs += 40000;
        }
    }
    EXPECT_EQ((std::vector<int>{3, 1}), m_chip.Line(0).DialledDigits(200000));
    EXPECT_TRUE(m_chip.AllViolations().empty());
}
} // namespace

// The four processor classes: identity, boot variant, reach of the host port, and
// the memory map their programs use, checked through the host port itself.
#include "platform/card/dsp/DspClassTable.h"
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace ZorCardTest
{
namespace
{

using ZorCard::DspBootVariant;
using ZorCard::DspClass;
using ZorCard::DspClassId;
using ZorCard::DspClassTable;

// One row per class: what the lookups must return and what the host port must show. A page is
// 0x10000 words; the ring start, read pointer and mailbox are word addresses in page 0.
struct ClassCase
{
    DspClassId eId;
    std::uint32_t nType;
    DspBootVariant eBoot;
    std::uint32_t nPages;
    bool bXhpia;
    std::uint16_t nRingStart, nRingLength, nReadPointer, nMailbox;
};

const ClassCase s_aCases[] = {
    {DspClassId::C548C549, 1, DspBootVariant::Kernel, 1, false, 0x1003, 0x05F0, 0x1002, 0x15F8},
    {DspClassId::C54Cst, 2, DspBootVariant::BootLoader, 2, true, 0x9803, 0x05F0, 0x9802, 0x9DF8},
    {DspClassId::C5410a, 3, DspBootVariant::BootLoader, 2, true, 0x7003, 0x0DF0, 0x7002, 0x7DF8},
    {DspClassId::C5416, 4, DspBootVariant::BootLoader, 4, true, 0x1003, 0x0DF0, 0x1002, 0x1DF8},
};

class DspClassTest : public ::testing::TestWithParam<ClassCase>
{
};

TEST_P(DspClassTest, TableGivesTheClassByIdAndByType)
{
    const ClassCase& c = GetParam();
    const DspClass* pById = nullptr;
    const DspClass* pByType = nullptr;
    ASSERT_TRUE(DspClassTable::FindById(c.eId, &pById));
    ASSERT_TRUE(DspClassTable::FindByType(c.nType, &pByType));
    // Comparing pointers shows that both lookups end at the same table entry, so the field checks
    // below, made through one pointer, hold for both.
    EXPECT_EQ(pById, pByType);
    EXPECT_EQ(pById->eBoot, c.eBoot);
    EXPECT_EQ(pById->nPages, c.nPages);
    EXPECT_EQ(pById->bExtendedAddressing, c.bXhpia);
    EXPECT_EQ(pById->firmwareMap.nEventRingStart, c.nRingStart);
    EXPECT_EQ(pById->firmwareMap.nEventRingLength, c.nRingLength);
    EXPECT_EQ(pById->firmwareMap.nEventReadPointer, c.nReadPointer);
    EXPECT_EQ(pById->firmwareMap.nMailboxAddress, c.nMailbox);
    EXPECT_EQ(pById->firmwareMap.nMailboxDataWords, 0x203);
}

TEST_P(DspClassTest, HostPortReachesEveryPageAndNothingBeyond)
{
    const ClassCase& c = GetParam();
    auto pChip = MakeDsp(c.eId);
    DspTestHost host(*pChip);
    EXPECT_EQ(pChip->Memory().SizeWords(), c.nPages * 0x10000);

    const std::uint32_t nLast = c.nPages * 0x10000 - 1;
    host.DownLoadProgram5400x(nLast, {0x5A5A});
    EXPECT_EQ(pChip->Memory().Read(nLast), 0x5A5A);
    // The read gives only a 16-bit address and relies on the extended page still set by the
    // download: for four pages nLast is 0x3FFFF, and the read goes to 0xFFFF with page 3 selected.
    EXPECT_EQ(host.ReadWords(nLast & 0xFFFF, 1), std::vector<std::uint16_t>{0x5A5A});
    EXPECT_EQ(pChip->Memory().UnmappedAccesses(), 0u);
    if (c.bXhpia)
    {
        // One step past the end, 0x40000 for four pages, can be named only with an extended
        // address, so the class without one is left out. The one word written must count as one
        // unmapped access.
        host.DownLoadProgram5400x(nLast + 1, {0x1234});
        EXPECT_EQ(pChip->Memory().UnmappedAccesses(), 1u);
    }
}

// The program's ring, its read pointer and the mailbox (four head words and the
// data area) lie in page 0, in the order the host expects, without overlap.
TEST_P(DspClassTest, FirmwareMapFitsPageZeroWithoutOverlap)
{
    const ClassCase& c = GetParam();
    const DspClass* pClass = nullptr;
    ASSERT_TRUE(DspClassTable::FindById(c.eId, &pClass));
    const auto& map = pClass->firmwareMap;
    EXPECT_EQ(map.nEventReadPointer + 1u, map.nEventRingStart);
    // For C54Cst the ring ends before 0x9803 + 0x5F0 = 0x9DF3 and the mailbox starts at 0x9DF8;
    // the mailbox ends before 0x9DF8 + 4 + 0x203 = 0x9FFF, still inside page 0.
    EXPECT_LE(std::uint32_t(map.nEventRingStart) + map.nEventRingLength, map.nMailboxAddress);
    EXPECT_LE(std::uint32_t(map.nMailboxAddress) + 4 + map.nMailboxDataWords, 0x10000u);

    auto pChip = MakeDsp(c.eId);
    DspTestHost host(*pChip);
    host.WriteWords(map.nEventReadPointer, {map.nEventRingStart});
    host.WriteWords(map.nMailboxAddress, {0x8000});
    // Both words are written before either is read, so a write that disturbed the other place
    // would show.
    EXPECT_EQ(host.ReadWords(map.nEventReadPointer, 1), std::vector<std::uint16_t>{map.nEventRingStart});
    EXPECT_EQ(host.ReadWords(map.nMailboxAddress, 1), std::vector<std::uint16_t>{0x8000});
}

// gtest takes only letters, digits and underscores in a parameter name, which is why the slash in
// a class name has to be replaced.
std::string ClassName(const ::testing::TestParamInfo<ClassCase>& info)
{
    return DspClassTestName(info.param.eId);
}

INSTANTIATE_TEST_SUITE_P(AllClasses, DspClassTest, ::testing::ValuesIn(s_aCases), ClassName);

TEST(DspClassLookupTest, UnknownTypesAreRefused)
{
    // Starts as a non-null value that is never dereferenced, so the null found afterwards must
    // have been stored by the failed lookup.
    const DspClass* pClass = reinterpret_cast<const DspClass*>(1);
    EXPECT_FALSE(DspClassTable::FindByType(0, &pClass));
    EXPECT_EQ(pClass, nullptr);
    EXPECT_FALSE(DspClassTable::FindByType(5, &pClass)); // the C55x is not a card processor
}

} // namespace
} // namespace ZorCardTest

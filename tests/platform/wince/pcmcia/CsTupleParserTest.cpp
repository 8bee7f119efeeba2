// The Card Services tuple walk and parser against the card's own CIS images: every CIS set of
// the simulated card, built into bytes, parses back to the set's description.
#include <CisBuilder.h>
#include <CisSets.h>

#include <gtest/gtest.h>

#include "CsTupleChain.h"
#include "CsTupleParser.h"

using CardServices::CsTupleChain;
using CardServices::CsTupleParser;

namespace {

// Checks the tuple parser by a round trip: a set's description is built into CIS bytes, a tuple
// chain splits them into bodies by tuple code, and the parsed structures must agree with the same
// description. Hand-written bytes cover the cases where the expected values should not depend on
// the builder. Entry bodies go to the parser together and in chain order, because an entry can
// take fields from a default entry ahead of it. Image reports a failed build without ending the
// test, since a fatal assertion cannot stand in a function that returns a value.
std::vector<std::uint8_t> Image(ZorCard::CisSet set, ZorCard::CardModel model)
{
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(ZorCard::CisBuilder::Build(ZorCard::CisSets::Describe(set, model), &image));
    return image;
}

// The parsed flags are numbers, so they are turned into truth values before the comparison. A
// fatal failure in here leaves only this function, and the caller's loop goes on with the next
// entry.
void ExpectEntry(const ZorCard::CisEntry& expected, const PARSED_CFTABLE& entry)
{
    EXPECT_EQ(expected.configIndex, entry.ConfigIndex);
    EXPECT_EQ(expected.isDefault, entry.ContainsDefaults != 0);
    EXPECT_EQ(expected.ifacePresent, entry.IFacePresent != 0);
    EXPECT_EQ(expected.ifaceType, entry.IFaceType);
    EXPECT_EQ(expected.waitRequired, entry.WaitRequired != 0);
    EXPECT_EQ(expected.vcc.validMask, entry.VccDescr.ValidMask);
    EXPECT_EQ(expected.vpp1.validMask, entry.Vpp1Descr.ValidMask);
    EXPECT_EQ(expected.vpp2.validMask, entry.Vpp2Descr.ValidMask);
    // A nominal voltage counts only when its mask bit is set; without the bit the two values need
    // not agree.
    if (expected.vcc.validMask & PWR_DESCR_NOMINALV)
    {
        EXPECT_EQ(expected.vcc.nominalV, entry.VccDescr.NominalV);
    }
    if (expected.vpp1.validMask & PWR_DESCR_NOMINALV)
    {
        EXPECT_EQ(expected.vpp1.nominalV, entry.Vpp1Descr.NominalV);
    }
    EXPECT_EQ(expected.ioAccess, entry.IOAccess);
    EXPECT_EQ(expected.numIoAddrLines, entry.NumIOAddrLines);
    // Fatal, because the loop indexes the parsed arrays by the expected count.
    ASSERT_EQ(expected.ioWindows.size(), entry.NumIOEntries);
    for (std::size_t i = 0; i < expected.ioWindows.size(); ++i)
    {
        EXPECT_EQ(expected.ioWindows[i].base, entry.IOBase[i]) << "window " << i;
        // The layout holds the length less one: a window of 16 ports reads as 15.
        EXPECT_EQ(expected.ioWindows[i].length - 1, entry.IOLength[i]) << "window " << i;
    }
}

class CsTupleParserSetTest : public ::testing::TestWithParam<ZorCard::CisSet>
{
};

TEST_P(CsTupleParserSetTest, EveryCisSetParsesBackToItsDescription)
{
    const ZorCard::CisDescription description =
        ZorCard::CisSets::Describe(GetParam(), ZorCard::CardModel::Ex1058);
    const CsTupleChain chain(Image(GetParam(), ZorCard::CardModel::Ex1058));

    const std::vector<PARSED_CFTABLE> entries =
        CsTupleParser::ParseCfTable(chain.Bodies(CISTPL_CFTABLE_ENTRY));
    // The counts must agree first, as one index runs through both lists.
    ASSERT_EQ(description.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        SCOPED_TRACE(i);
        ExpectEntry(description.entries[i], entries[i]);
    }

    const auto configs = chain.Bodies(CISTPL_CONFIG);
    ASSERT_EQ(1u, configs.size());
    const PARSED_CONFIG config = CsTupleParser::ParseConfig(configs[0]);
    EXPECT_EQ(description.config.registerBase, config.ConfigBase);
    EXPECT_EQ(description.config.registerMask, config.RegMask);
    EXPECT_EQ(description.config.lastIndex, config.LastConfigIndex);
}

// A CIS set takes part in the round trip only when it is listed here.
INSTANTIATE_TEST_SUITE_P(
    AllSets, CsTupleParserSetTest,
    ::testing::Values(ZorCard::CisSet::Default, ZorCard::CisSet::Window32First,
                      ZorCard::CisSet::ThreeWindows, ZorCard::CisSet::TwoWindows16,
                      ZorCard::CisSet::EightBitAccess,
                      ZorCard::CisSet::UnsupportedInterfaceThenGood,
                      ZorCard::CisSet::NoNominalVccThenGood, ZorCard::CisSet::ValidVpp1,
                      ZorCard::CisSet::MemoryInterface));

TEST(CsTupleParserTest, Version1GivesItsTexts)
{
    const CsTupleChain chain(Image(ZorCard::CisSet::Default, ZorCard::CardModel::Pro1060));
    const auto bodies = chain.Bodies(CISTPL_VERS_1);
    ASSERT_EQ(1u, bodies.size());
    const PARSED_VERS_1 vers = CsTupleParser::ParseVers1(bodies[0]);
    EXPECT_STREQ(ZorCard::kCisManufacturer, vers.szManufacturer);
    EXPECT_STREQ(ZorCard::kCisProduct, vers.szProduct);
    EXPECT_STREQ("QKB-1060", vers.szInfo1);
    EXPECT_STREQ("", vers.szInfo2);
}

TEST(CsTupleParserTest, AnEntryWithoutFieldsTakesThoseOfTheDefaultEntry)
{
    // Entry 1: default, I/O interface, Vcc 5 V nominal, one 16-byte window at 0x300.
    // Entry 2: index only, no interface byte and no features.
    const std::vector<std::uint8_t> defaults = {0xC1, 0x01, 0x09, 0x01, 0x55, 0x80 | 0x0A,
                                                0x60, 0x00, 0x03, 0x0F};
    // 0x02 is index 2 with the default bit 0x40 and the interface bit 0x80 both clear.
    const std::vector<std::uint8_t> bare = {0x02, 0x00};
    const std::vector<PARSED_CFTABLE> entries = CsTupleParser::ParseCfTable({defaults, bare});
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[1].ConfigIndex);
    // The default flag is the entry's own and is not inherited with the fields.
    EXPECT_EQ(0, entries[1].ContainsDefaults);
    EXPECT_EQ(1, entries[1].IFaceType);
    // Voltages are in tenths of a volt: in 0x55, mantissa code 10 means 5.0 and exponent code 5
    // means 1 V, which gives 50.
    EXPECT_EQ(50, entries[1].VccDescr.NominalV);
    ASSERT_EQ(1, entries[1].NumIOEntries);
    // In the default entry 0x60 announces one range with two address bytes and one length byte;
    // 0x00, 0x03 is 0x300, low byte first.
    EXPECT_EQ(0x300u, entries[1].IOBase[0]);
    EXPECT_EQ(0x0Fu, entries[1].IOLength[0]);
}

TEST(CsTupleParserTest, PowerValuesWithExtensionAndTruncatedBody)
{
    // 3.3 V (mantissa 3.0, exponent 1 V, extension +0.30), then a body cut short after the
    // feature byte: the fields read as zero and nothing runs past the body.
    const std::vector<std::uint8_t> vcc33 = {0x01, 0x01, PWR_DESCR_NOMINALV, 0xB5, 0x1E};
    // Bit 0x80 of 0xB5 says that an extension byte follows, and 0x1E adds 30 hundredths: 3.30 V
    // comes out as 33 tenths.
    EXPECT_EQ(33, CsTupleParser::ParseCfTableEntry(vcc33, PARSED_CFTABLE{}).VccDescr.NominalV);
    // The feature byte 0x0B announces three power descriptions and an I/O field, none of which
    // follows.
    const std::vector<std::uint8_t> cut = {0x81, 0x01, 0x0B};
    const PARSED_CFTABLE entry = CsTupleParser::ParseCfTableEntry(cut, PARSED_CFTABLE{});
    EXPECT_EQ(0, entry.NumIOEntries);
    EXPECT_EQ(0, entry.VccDescr.ValidMask);
}

TEST(CsTupleChainTest, WalksCodesSkipsNullTuplesAndStopsAtTheEnd)
{
    // The null tuple is at 0, tuple 0x15 at 1, the entries at 5 and 8, and the end tuple at 10.
    // The entry at 11 lies behind the end.
    const CsTupleChain chain({0x00, 0x15, 0x02, 0xAA, 0xBB, 0x1B, 0x01, 0xCC, 0x1B, 0x00, 0xFF,
                              0x1B, 0x01, 0xDD});
    std::uint32_t nOffset = 0;
    ASSERT_TRUE(chain.Find(CISTPL_ANY, 0, &nOffset));
    EXPECT_EQ(1u, nOffset);
    ASSERT_TRUE(chain.Find(CISTPL_CFTABLE_ENTRY, 0, &nOffset));
    EXPECT_EQ(5u, nOffset);
    EXPECT_EQ((std::vector<std::uint8_t>{0xCC}), chain.Body(nOffset));
    // Starting one past a match moves the search on: 6 is inside the entry at 5, so 8 is the next
    // start.
    ASSERT_TRUE(chain.Find(CISTPL_CFTABLE_ENTRY, nOffset + 1, &nOffset));
    EXPECT_EQ(8u, nOffset);
    EXPECT_FALSE(chain.Find(CISTPL_CFTABLE_ENTRY, nOffset + 1, &nOffset));
    // The entry at 8 counts although its body is empty.
    EXPECT_EQ(2u, chain.Bodies(CISTPL_CFTABLE_ENTRY).size());
    EXPECT_TRUE(chain.IsTupleStart(5));
    // Offset 6 holds the length byte of the entry at 5.
    EXPECT_FALSE(chain.IsTupleStart(6));
}

} // namespace

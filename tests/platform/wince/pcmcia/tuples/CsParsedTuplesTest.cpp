// Card Services' parsed tuples and tuple searches over the card's CIS walk: every CIS set of
// the simulated card, built into bytes, comes back in the cardserv.h layouts as the set's
// description says.
#include "platform/card/pcmcia/CisBuilder.h"
#include "platform/card/pcmcia/CisSets.h"
#include "platform/card/pcmcia/CisTupleChain.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/wince/pcmcia/tuples/CsParsedTuples.h"
#include "platform/wince/pcmcia/tuples/CsTupleLookup.h"

using CardServices::CsParsedTuples;
using CardServices::CsTupleLookup;

namespace
{

// Checks the conversion of a walked CIS into the Card Services layouts, and the searches over the
// same walk. Image bytes, from the builder or written by hand, are first walked into a list of
// tuples; the conversions and the lookups then work on that list and not on the bytes. The round
// trip compares the result with the description that the image was built from, while the
// hand-written tuples pin down single encodings, inherited fields and text lengths. The walk keeps
// null tuples in the list, so it is the search that has to pass over them.
std::vector<ZorCard::CisTuple> Walk(const std::vector<std::uint8_t>& image)
{
    std::vector<ZorCard::CisTuple> chain;
    ZorCard::CisTupleChain::Walk(image, &chain);
    return chain;
}

// Builds the set's image and walks it in one step. The build is checked with a non-fatal assertion
// because the function returns a value, so after a failure the test still runs on with what the
// image holds.
std::vector<ZorCard::CisTuple> Chain(ZorCard::CisSet set, ZorCard::CardModel model)
{
    std::vector<std::uint8_t> image;
    EXPECT_TRUE(ZorCard::CisBuilder::Build(ZorCard::CisSets::Describe(set, model), &image));
    return Walk(image);
}

// Compares field by field, so that a failure names the field that differs. The window count is the
// one fatal check, and it ends this function but not the calling test.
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
    // The mask itself has been compared above; the value behind it has a meaning only when the
    // nominal bit is set.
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
    // Without equal counts the loop could read window slots that the parsed entry does not fill.
    ASSERT_EQ(expected.ioWindows.size(), entry.NumIOEntries);
    for (std::size_t i = 0; i < expected.ioWindows.size(); ++i)
    {
        EXPECT_EQ(expected.ioWindows[i].base, entry.IOBase[i]) << "window " << i;
        // The description gives the real length and the layout the length less one, so 16 ports
        // are expected as 0x0F.
        EXPECT_EQ(expected.ioWindows[i].length - 1, entry.IOLength[i]) << "window " << i;
    }
}

class CsParsedTuplesSetTest : public ::testing::TestWithParam<ZorCard::CisSet>
{
};

TEST_P(CsParsedTuplesSetTest, EveryCisSetParsesBackToItsDescription)
{
    const ZorCard::CisDescription description =
        ZorCard::CisSets::Describe(GetParam(), ZorCard::CardModel::Ex1058);
    const std::vector<ZorCard::CisTuple> chain = Chain(GetParam(), ZorCard::CardModel::Ex1058);

    const std::vector<PARSED_CFTABLE> entries = CsParsedTuples::CfTable(chain);
    // Stops here on a different count, since the loop takes the description's entry at each parsed
    // index.
    ASSERT_EQ(description.entries.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // Adds the entry's index to the failures reported from inside ExpectEntry.
        SCOPED_TRACE(i);
        ExpectEntry(description.entries[i], entries[i]);
    }

    const std::vector<PARSED_CONFIG> configs = CsParsedTuples::Configs(chain);
    // One configuration tuple is expected, and the element access below needs it to be there.
    ASSERT_EQ(1u, configs.size());
    const PARSED_CONFIG& config = configs[0];
    EXPECT_EQ(description.config.registerBase, config.ConfigBase);
    EXPECT_EQ(description.config.registerMask, config.RegMask);
    EXPECT_EQ(description.config.lastIndex, config.LastConfigIndex);
}

// The sets are listed by hand, so a new one is covered only after it is added to this list.
INSTANTIATE_TEST_SUITE_P(AllSets, CsParsedTuplesSetTest,
                         ::testing::Values(ZorCard::CisSet::Default, ZorCard::CisSet::Window32First,
                                           ZorCard::CisSet::ThreeWindows, ZorCard::CisSet::TwoWindows16,
                                           ZorCard::CisSet::EightBitAccess,
                                           ZorCard::CisSet::UnsupportedInterfaceThenGood,
                                           ZorCard::CisSet::NoNominalVccThenGood, ZorCard::CisSet::ValidVpp1,
                                           ZorCard::CisSet::MemoryInterface));

TEST(CsParsedTuplesTest, Version1GivesItsTextsCutToTheLayout)
{
    const std::vector<PARSED_VERS_1> records =
        CsParsedTuples::Versions(Chain(ZorCard::CisSet::Default, ZorCard::CardModel::Pro1060));
    ASSERT_EQ(1u, records.size());
    EXPECT_STREQ(ZorCard::kCisManufacturer, records[0].szManufacturer);
    EXPECT_STREQ(ZorCard::kCisProduct, records[0].szProduct);
    EXPECT_STREQ("QKB-1060", records[0].szInfo1);
    EXPECT_STREQ("", records[0].szInfo2);

    // A text longer than the layout holds keeps its first 63 characters.
    ZorCard::CisVersion1 version;
    // 70 characters are well over the limit: 63 stay, and the last place of the field goes to the
    // terminator.
    version.manufacturer = std::string(70, 'M');
    // The additional texts fill the two info fields in order. The second has 64 characters, one
    // more than fits, which tests the edge of the limit.
    version.additional = {"one", std::string(64, 'B')};
    const PARSED_VERS_1 vers = CsParsedTuples::ToParsed(version);
    EXPECT_EQ(std::string(CIS_VERS_1_TEXT_MAX - 1, 'M'), vers.szManufacturer);
    // The product was left unset in the source record and arrives as an empty text.
    EXPECT_STREQ("", vers.szProduct);
    EXPECT_STREQ("one", vers.szInfo1);
    EXPECT_EQ(std::string(CIS_VERS_1_TEXT_MAX - 1, 'B'), vers.szInfo2);
}

TEST(CsParsedTuplesTest, AnEntryWithoutFieldsTakesThoseOfTheDefaultEntry)
{
    // Entry 1: default, I/O interface, Vcc 5 V nominal, one 16-byte window at 0x300.
    // Entry 2: index only, no interface byte and no features.
    std::vector<std::uint8_t> image;
    // The third byte, 0x09, announces a Vcc description and an I/O field. In the latter, 0x80 says
    // that a range follows and 0x0A gives ten address lines.
    ASSERT_TRUE(ZorCard::CisTupleChain::Append(
        CISTPL_CFTABLE_ENTRY, {0xC1, 0x01, 0x09, 0x01, 0x55, 0x80 | 0x0A, 0x60, 0x00, 0x03, 0x0F}, &image));
    // No end tuple is appended, so the walk has to finish where the bytes do and still deliver
    // both entries.
    ASSERT_TRUE(ZorCard::CisTupleChain::Append(CISTPL_CFTABLE_ENTRY, {0x02, 0x00}, &image));
    const std::vector<PARSED_CFTABLE> entries = CsParsedTuples::CfTable(Walk(image));
    ASSERT_EQ(2u, entries.size());
    EXPECT_EQ(2, entries[1].ConfigIndex);
    // Only the missing fields come from the default entry; the index and this flag are read from
    // the entry's own first byte.
    EXPECT_EQ(0, entries[1].ContainsDefaults);
    EXPECT_EQ(1, entries[1].IFaceType);
    EXPECT_EQ(50, entries[1].VccDescr.NominalV);
    ASSERT_EQ(1, entries[1].NumIOEntries);
    EXPECT_EQ(0x300u, entries[1].IOBase[0]);
    // The window's length is inherited in its stored form, 15 for 16 ports.
    EXPECT_EQ(0x0Fu, entries[1].IOLength[0]);
}

TEST(CsParsedTuplesTest, DecodedOnlyFieldsReachTheLayout)
{
    // Interface byte with BVD, WP and READY; Vcc nominal 5 V, 4.5-5.5 V, static 100 mA.
    std::vector<std::uint8_t> image;
    // In the interface byte 0x71 the low bits give type 1, and 0x10, 0x20 and 0x40 are BVD, WP and
    // READY. Bit 0x80, for wait, is clear.
    ASSERT_TRUE(ZorCard::CisTupleChain::Append(CISTPL_CFTABLE_ENTRY,
                                               {0x81, 0x71, 0x01, 0x0F, 0x55, 0x4D, 0x5D, 0x06}, &image));
    const std::vector<PARSED_CFTABLE> entries = CsParsedTuples::CfTable(Walk(image));
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ(1, entries[0].BVDActive);
    EXPECT_EQ(1, entries[0].WPActive);
    EXPECT_EQ(1, entries[0].ReadyActive);
    EXPECT_EQ(0, entries[0].WaitRequired);
    // The four low mask bits announce nominal, minimum, maximum and static current, and the values
    // follow in this order.
    EXPECT_EQ(0x0F, entries[0].VccDescr.ValidMask);
    EXPECT_EQ(50, entries[0].VccDescr.NominalV);
    // 0x4D has mantissa code 9 for 4.5 and exponent code 5 for 1 V, hence 45 tenths; 0x5D differs
    // only in mantissa code 11, for 5.5.
    EXPECT_EQ(45, entries[0].VccDescr.MinV);
    EXPECT_EQ(55, entries[0].VccDescr.MaxV);
    // Currents have their own exponent scale: 0x06 is mantissa 1.0 times 100 mA, and the layout
    // counts in milliamperes.
    EXPECT_EQ(100, entries[0].VccDescr.StaticI);
}

TEST(CsTupleLookupTest, FindsCodesSkipsNullTuplesAndKnowsTupleStarts)
{
    // Tuples start at 0, 1, 5, 8 and 10, where 0xFF ends the chain; the bytes from 11 on look like
    // an entry but do not belong to it.
    const std::vector<ZorCard::CisTuple> chain =
        Walk({0x00, 0x15, 0x02, 0xAA, 0xBB, 0x1B, 0x01, 0xCC, 0x1B, 0x00, 0xFF, 0x1B, 0x01, 0xDD});
    // Even a search for any code passes over the null tuple at 0 and gives the one at 1.
    const ZorCard::CisTuple* pTuple = CsTupleLookup::Find(chain, CISTPL_ANY, 0);
    ASSERT_NE(nullptr, pTuple);
    EXPECT_EQ(1u, pTuple->offset);
    pTuple = CsTupleLookup::Find(chain, CISTPL_CFTABLE_ENTRY, 0);
    ASSERT_NE(nullptr, pTuple);
    EXPECT_EQ(5u, pTuple->offset);
    // From inside a tuple: the next one that starts after that point.
    pTuple = CsTupleLookup::Find(chain, CISTPL_CFTABLE_ENTRY, pTuple->offset + 1);
    ASSERT_NE(nullptr, pTuple);
    EXPECT_EQ(8u, pTuple->offset);
    // From 9 on only the end tuple is left, and a search without a match gives a null pointer.
    EXPECT_EQ(nullptr, CsTupleLookup::Find(chain, CISTPL_CFTABLE_ENTRY, pTuple->offset + 1));
    ASSERT_NE(nullptr, CsTupleLookup::At(chain, 0)); // a null tuple starts a tuple too
    EXPECT_EQ(CISTPL_NULL, CsTupleLookup::At(chain, 0)->code);
    EXPECT_NE(nullptr, CsTupleLookup::At(chain, 5));
    // An offset inside a tuple is not rounded to its start: 6 is the length byte of the entry at
    // 5.
    EXPECT_EQ(nullptr, CsTupleLookup::At(chain, 6));
    EXPECT_EQ(nullptr, CsTupleLookup::At(chain, 11)); // past the end tuple
}

} // namespace

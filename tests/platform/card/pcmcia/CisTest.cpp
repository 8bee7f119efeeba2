// The card's CIS: its bytes, the sets for the configuration's refusals, the parser.
#include <gtest/gtest.h>

#include <string>

#include "platform/card/pcmcia/CisBuilder.h"
#include "platform/card/pcmcia/CisParser.h"
#include "platform/card/pcmcia/CisPowerValue.h"
#include "platform/card/pcmcia/CisSets.h"
#include "platform/card/pcmcia/CisTupleChain.h"
#include "platform/card/pcmcia/SimCard.h"

using namespace ZorCard;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// Checks the card's CIS in three ways: exact bytes built from a described set, fields parsed back
// from those bytes, and the tuple chain itself. Most tests build an image with Image, split it
// with Tuples or EntryData, and compare with byte arrays written out by hand, so that builder and
// parser are not judged only against each other. Hand-made tuples and images cover what the
// builder is not asked for here: inherited fields, cut-off data and broken links. Entries with
// index 1 and 2 share one layout, and byte positions into it are used to derive the variants.
std::vector<CisTuple> Tuples(const Bytes& image)
{
    std::vector<CisTuple> tuples;
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void. On failure the caller still gets whatever List left in the vector.
    EXPECT_TRUE(CisTupleChain::List(image, &tuples));
    return tuples;
}

// Keeps only the data bytes of the configuration entries, without code and link, in chain order,
// so they compare directly with arrays such as kGoodEntry1.
std::vector<Bytes> EntryData(const Bytes& image)
{
    std::vector<Bytes> entries;
    for (const CisTuple& tuple : Tuples(image))
    {
        if (tuple.code == CISTPL_CFTABLE_ENTRY)
        {
            entries.push_back(tuple.data);
        }
    }
    return entries;
}

// A failed build is reported here but the image is still returned, so the calling test goes on and
// usually fails a second time on the contents.
Bytes Image(CisSet set, CardModel model = CardModel::Standard1012)
{
    Bytes image;
    EXPECT_TRUE(CisBuilder::Build(CisSets::Describe(set, model), &image));
    return image;
}

// Index 1 (default, interface present), I/O interface, Vcc 5 V, I/O + IRQ,
// ten address lines, 8/16-bit, windows 0x300/16 and 0x320/32, level IRQ with mask.
const Bytes kGoodEntry1 = {0xC1, 0x01, 0x19, 0x01, 0x55, 0xEA, 0x61, 0x00,
                           0x03, 0x0F, 0x20, 0x03, 0x1F, 0x30, 0xF8, 0xDE};
// Differs from kGoodEntry1 in its first byte only: 0xC1 is interface bit 0x80, default bit 0x40
// and index 1, while 0x82 keeps the interface bit, drops the default bit and has index 2.
const Bytes kGoodEntry2 = {0x82, 0x01, 0x19, 0x01, 0x55, 0xEA, 0x61, 0x00,
                           0x03, 0x0F, 0x20, 0x03, 0x1F, 0x30, 0xF8, 0xDE};

} // namespace

TEST(CardPcmciaCis, DefaultImageBytes)
{
    // The VERS_1 link 0x2F is 47: two version bytes, the texts with their zero bytes (21 + 14 + 9)
    // and the closing 0xFF. Changing a text changes this link too.
    Bytes expected = {0x01, 0x03, 0x00, 0x00, 0xFF, 0x15, 0x2F, 0x04, 0x01};
    for (const char* text : {"Pellam Corvanet Inc.", "Brak-2-PCMCIA", "QKB-1012"})
    {
        // The + 1 copies the terminating zero as well, since it separates the texts inside the
        // tuple.
        expected.insert(expected.end(), text, text + std::char_traits<char>::length(text) + 1);
    }
    // Ends the list of texts and is counted in the tuple's link. The 0xFF pushed last is a
    // different thing: the tuple that ends the chain.
    expected.push_back(0xFF);
    // CONFIG: 2 address bytes, 1 mask byte, last index 1, COR at 0x200.
    expected.insert(expected.end(), {0x1A, 0x05, 0x01, 0x01, 0x00, 0x02, 0x01});
    // The link 0x10 is the 16 bytes of kGoodEntry1.
    expected.insert(expected.end(), {0x1B, 0x10});
    expected.insert(expected.end(), kGoodEntry1.begin(), kGoodEntry1.end());
    expected.push_back(0xFF);

    EXPECT_EQ(Image(CisSet::Default), expected);
    // A newly made card carries the Default set without any SelectCis call.
    EXPECT_EQ(SimCard(CardModel::Standard1012).CisImage(), expected);
}

TEST(CardPcmciaCis, ErrorPathSetsChangeTheFirstEntryAndSomeEndWithAGoodOne)
{
    // Patches a copy of kGoodEntry1 by byte position. The length stays the same, so this suits
    // changed values only; sets that add bytes are written out in full.
    auto withFirstBytes = [](std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes)
    {
        Bytes entry = kGoodEntry1;
        for (const auto& change : changes)
        {
            entry[change.first] = change.second;
        }
        return entry;
    };
    // The same two windows in the other order: 0x320/32 comes before 0x300/16.
    const Bytes window32First = {0xC1, 0x01, 0x19, 0x01, 0x55, 0xEA, 0x61, 0x20,
                                 0x03, 0x1F, 0x00, 0x03, 0x0F, 0x30, 0xF8, 0xDE};
    // The window count byte is 0x62 instead of 0x61, and a third window repeats 0x300/16, which
    // makes the entry three bytes longer.
    const Bytes threeWindows = {0xC1, 0x01, 0x19, 0x01, 0x55, 0xEA, 0x62, 0x00, 0x03, 0x0F,
                                0x20, 0x03, 0x1F, 0x00, 0x03, 0x0F, 0x30, 0xF8, 0xDE};
    // Vcc 5 V, Vpp1 12 V nominal, Vpp2 a static current only.
    const Bytes validVpp1 = {0xC1, 0x01, 0x1B, 0x01, 0x55, 0x01, 0x0E, 0x08, 0x05, 0xEA,
                             0x61, 0x00, 0x03, 0x0F, 0x20, 0x03, 0x1F, 0x30, 0xF8, 0xDE};
    // The entries are listed in chain order with their full data, so a case also fixes how many
    // entries a set has.
    struct Case
    {
        CisSet set;
        std::vector<Bytes> entries;
    };
    // Positions 7 to 9 hold the first window and 10 to 12 the second, as base low, base high and
    // length minus one. TwoWindows16 writes 0x00 at 10 and 0x0F at 12, which turns 0x320/32 into a
    // second 0x300/16. NoNominalVccThenGood changes the Vcc parameter mask at 3 from nominal to
    // another parameter and gives that one's value at 4.
    const Case cases[] = {
        {CisSet::Default, {kGoodEntry1}},
        {CisSet::Window32First, {window32First}},
        {CisSet::ThreeWindows, {threeWindows, kGoodEntry2}},
        {CisSet::TwoWindows16, {withFirstBytes({{10, 0x00}, {12, 0x0F}}), kGoodEntry2}},
        {CisSet::EightBitAccess, {withFirstBytes({{5, 0xAA}})}},
        {CisSet::UnsupportedInterfaceThenGood, {withFirstBytes({{1, 0x02}}), kGoodEntry2}},
        {CisSet::NoNominalVccThenGood, {withFirstBytes({{3, 0x08}, {4, 0x05}}), kGoodEntry2}},
        {CisSet::ValidVpp1, {validVpp1}},
        {CisSet::MemoryInterface, {withFirstBytes({{1, 0x80}})}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "set " << static_cast<std::uint32_t>(c.set));
        const Bytes image = Image(c.set);
        EXPECT_EQ(EntryData(image), c.entries);

        CisDescription parsed;
        ASSERT_TRUE(CisParser::Parse(image, &parsed));
        // Holds because the entries are numbered from 1 without gaps: one entry gives last index
        // 1, two give 2.
        EXPECT_EQ(parsed.config.lastIndex, c.entries.size());
        // The round trip: parsing the built image must give back the description it was built
        // from, including the fields not compared byte by byte above.
        EXPECT_EQ(parsed, CisSets::Describe(c.set, CardModel::Standard1012));
    }
}

TEST(CardPcmciaCis, ParsedEntriesCarryWhatTheCardConfigurationReads)
{
    CisDescription parsed;
    ASSERT_TRUE(CisParser::Parse(Image(CisSet::ValidVpp1), &parsed));
    ASSERT_EQ(parsed.entries.size(), 1u);
    const CisEntry& entry = parsed.entries[0];
    EXPECT_EQ(entry.configIndex, 1);
    EXPECT_TRUE(entry.ifacePresent);
    EXPECT_EQ(entry.ifaceType, kCisInterfaceIo);
    // The mask tells whether a value was given at all, so it is checked before the value. Voltages
    // are in tenths of a volt: 50 is 5 V and 120 is 12 V.
    EXPECT_EQ(entry.vcc.validMask & kCisPowerNominalV, kCisPowerNominalV);
    EXPECT_EQ(entry.vcc.nominalV, 50);
    EXPECT_EQ(entry.vpp1.nominalV, 120);
    // Vpp2 has a descriptor but no nominal voltage, so its presence alone must not be taken for a
    // voltage.
    EXPECT_EQ(entry.vpp2.validMask & kCisPowerNominalV, 0);
    EXPECT_EQ(entry.numIoAddrLines, 10);
    ASSERT_EQ(entry.ioWindows.size(), 2u);
    EXPECT_EQ(entry.ioWindows[0].base, 0x300u);
    // The tuple stores the length minus one: 0x0F is read as 16 and 0x1F as 32.
    EXPECT_EQ(entry.ioWindows[0].length, 16u);
    EXPECT_EQ(entry.ioWindows[1].base, 0x320u);
    EXPECT_EQ(entry.ioWindows[1].length, 32u);
}

TEST(CardPcmciaCis, EntryWithoutItsOwnFieldsTakesThemFromTheLastDefault)
{
    // Entry 3 gives only its index: interface, power, I/O and IRQ of entry 1.
    Bytes image;
    ASSERT_TRUE(CisTupleChain::Append(CISTPL_CFTABLE_ENTRY, kGoodEntry1, &image));
    // 0x03 has neither the interface nor the default bit, and the feature byte 0x00 announces
    // nothing, so every other field has to come from the entry before.
    ASSERT_TRUE(CisTupleChain::Append(CISTPL_CFTABLE_ENTRY, {0x03, 0x00}, &image));
    image.push_back(CISTPL_END);

    std::vector<CisEntry> entries;
    ASSERT_TRUE(CisParser::ParseEntries(Tuples(image), &entries));
    ASSERT_EQ(entries.size(), 2u);
    // Starting from a copy of the whole first entry makes the comparison cover each inherited
    // field, and leaves just the index and the default flag as the entry's own.
    CisEntry expected = entries[0];
    expected.configIndex = 3;
    expected.isDefault = false;
    EXPECT_EQ(entries[1], expected);
}

TEST(CardPcmciaCis, TupleChainSkipsNullTuplesAndRefusesLinksPastTheEnd)
{
    std::vector<CisTuple> tuples;
    // A null tuple is a single byte without a link, so the walk moves on by one at 0x00 and by
    // link + 2 elsewhere. List leaves out both nulls, and also the 0x1A tuple whose link is 0xFF.
    ASSERT_TRUE(
        CisTupleChain::List({0x00, 0x15, 0x02, 0x04, 0x01, 0x00, 0x1A, 0xFF, 0x1B, 0x01, 0x00}, &tuples));
    ASSERT_EQ(tuples.size(), 1u); // link 0xFF ends the chain
    EXPECT_EQ(tuples[0].code, CISTPL_VERS_1);
    EXPECT_EQ(tuples[0].data, (Bytes{0x04, 0x01}));
    // The link promises five data bytes and the image has one.
    EXPECT_FALSE(CisTupleChain::List({0x15, 0x05, 0x04}, &tuples));
}

TEST(CardPcmciaCis, VoltagesEncodeAndDecode)
{
    struct Case
    {
        std::uint16_t tenths;
        Bytes bytes;
    };
    // 0xB5 0x1E is 3.0 V plus 0x1E = 30 hundredths, so 3.30 V or 33 tenths. Values such as 5 V and
    // 12 V fit in one byte; 3.3 V and 7.9 V need the extension byte.
    const Case cases[] = {{50, {0x55}}, {33, {0xB5, 0x1E}}, {120, {0x0E}}, {5, {0x54}}, {79, {0xED, 0x5A}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tenths);
        Bytes encoded;
        CisPowerValue::EncodeVoltage(c.tenths, &encoded);
        EXPECT_EQ(encoded, c.bytes);
        std::size_t pos = 0;
        std::uint16_t decoded = 0;
        ASSERT_TRUE(CisPowerValue::DecodeVoltage(encoded, &pos, &decoded));
        EXPECT_EQ(decoded, c.tenths);
        // The position must end behind the extension byte as well, or the next parameter would be
        // read from the wrong byte.
        EXPECT_EQ(pos, encoded.size());
    }
}

TEST(CardPcmciaCis, IdentificationNamesTheDetectedMakerProductAndPartNumber)
{
    const CardModel models[] = {CardModel::Standard1012, CardModel::Cst1057, CardModel::Ex1058,
                                CardModel::Pro1060};
    for (CardModel model : models)
    {
        SimCard card(model);
        const std::string partNumber = CardModels::Traits(model).partNumber;
        // The text joins manufacturer, product and part number with hyphens and turns the spaces
        // inside them into underscores.
        EXPECT_EQ(card.IdentificationText(), "Pellam_Corvanet_Inc.-Brak-2-PCMCIA-" + partNumber);

        CisDescription parsed;
        ASSERT_TRUE(CisParser::Parse(card.CisImage(), &parsed));
        EXPECT_NE(parsed.version.manufacturer.find("Pellam Corvanet Inc"), std::string::npos);
        EXPECT_NE(parsed.version.product.find("Brak-2-PCMCIA"), std::string::npos);
    }

    SimCard card(CardModel::Pro1060);
    CisDescription other = CisSets::Describe(CisSet::Default, CardModel::Pro1060);
    // Only the CIS text changes while the model stays Pro1060, which shows that the identification
    // is read from the current image and not from the model.
    other.version.additional = {"QKB-9999"};
    Bytes image;
    ASSERT_TRUE(CisBuilder::Build(other, &image));
    card.SetCisImage(image);
    EXPECT_EQ(card.IdentificationText(), "Pellam_Corvanet_Inc.-Brak-2-PCMCIA-QKB-9999");
    card.SelectCis(CisSet::TwoWindows16);
    // The image set before came from the Default set with one entry, so two entries prove that
    // SelectCis replaced it.
    EXPECT_EQ(EntryData(card.CisImage()).size(), 2u);
}

// Walk reports what List hides: null tuples, a tuple with link 0xFF and cut-off tuples. It returns
// no verdict, so each case also states what List says of the same bytes.
TEST(CardPcmciaCis, WalkKeepsEveryTupleStartWithItsOffsetAndLink)
{
    struct Walked
    {
        std::uint32_t offset;
        std::uint8_t code;
        std::uint8_t link;
        Bytes data;
    };
    struct Case
    {
        const char* name;
        Bytes image;
        std::vector<Walked> tuples;
        bool listed; // what List answers for the same image
    };
    // Offsets count from the start of the image. In the first case the tuple at 1 has link 2, so
    // the next starts at 1 + 2 + 2 = 5, and that one's link 1 leads to 8. The end tuple is not
    // recorded and nothing behind it is read.
    const Case cases[] = {
        {"null tuples and the end tuple",
         {0x00, 0x15, 0x02, 0xAA, 0xBB, 0x1B, 0x01, 0xCC, 0x1B, 0x00, 0xFF, 0x1B, 0x01, 0xDD},
         {{0, CISTPL_NULL, 0, {}}, {1, 0x15, 2, {0xAA, 0xBB}}, {5, 0x1B, 1, {0xCC}}, {8, 0x1B, 0, {}}},
         true},
        {"a link of 0xFF ends the chain after its tuple",
         {0x15, 0x01, 0x04, 0x1A, 0xFF, 0x01, 0x1B, 0x00},
         {{0, 0x15, 1, {0x04}}, {3, 0x1A, 0xFF, {0x01, 0x1B, 0x00}}},
         true},
        {"a tuple cut off by the image end keeps the data there is",
         {0x15, 0x05, 0x04},
         {{0, 0x15, 5, {0x04}}},
         false},
        {"a last code byte has no link", {0x15, 0x00, 0x1A}, {{0, 0x15, 0, {}}, {2, 0x1A, 0, {}}}, false},
        {"an image that starts with the end tuple", {0xFF, 0x15, 0x00}, {}, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CisTuple> tuples;
        CisTupleChain::Walk(c.image, &tuples);
        // Must stop the test on a mismatch, since the loop indexes both vectors with the same i.
        ASSERT_EQ(tuples.size(), c.tuples.size());
        for (std::size_t i = 0; i < tuples.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_EQ(tuples[i].offset, c.tuples[i].offset);
            EXPECT_EQ(tuples[i].code, c.tuples[i].code);
            EXPECT_EQ(tuples[i].link, c.tuples[i].link);
            EXPECT_EQ(tuples[i].data, c.tuples[i].data);
        }
        std::vector<CisTuple> listed;
        EXPECT_EQ(CisTupleChain::List(c.image, &listed), c.listed);
    }
}

TEST(CardPcmciaCis, PowerDescriptorsDecodeEveryParameter)
{
    // Vcc 3.3 V nominal (with an extension byte), 3.0-3.6 V; static 100 mA, peak 450 mA.
    const CisTuple tuple = {CISTPL_CFTABLE_ENTRY,
                            {0x01, 0x01, 0x2F, 0xB5, 0x1E, 0x35, 0xB5, 0x3C, 0x06, 0x4E}};
    CisEntry entry;
    ASSERT_TRUE(CisParser::ParseEntry(tuple, nullptr, &entry));
    // 0x2F has one bit for each parameter that follows, in order: nominal, minimum, maximum,
    // static and peak. The average's bit is clear, so no byte is read for it and avgI stays 0.
    EXPECT_EQ(entry.vcc.validMask, 0x2F);
    EXPECT_EQ(entry.vcc.nominalV, 33);
    EXPECT_EQ(entry.vcc.minV, 30);
    EXPECT_EQ(entry.vcc.maxV, 36);
    EXPECT_EQ(entry.vcc.staticI, 100);
    EXPECT_EQ(entry.vcc.avgI, 0);
    EXPECT_EQ(entry.vcc.peakI, 450);
}

TEST(CardPcmciaCis, CutOffTuplesFailButFillWhatTheirBytesGive)
{
    // Interface byte, then Vcc, Vpp1, Vpp2 and I/O announced but missing: read as 0.
    CisEntry defaults;
    // Parsed without a default of its own, then used as the default for the cut-off entry below.
    ASSERT_TRUE(CisParser::ParseEntry({CISTPL_CFTABLE_ENTRY, kGoodEntry1}, nullptr, &defaults));
    CisEntry entry;
    EXPECT_FALSE(CisParser::ParseEntry({CISTPL_CFTABLE_ENTRY, {0x81, 0x71, 0x0B}}, &defaults, &entry));
    EXPECT_EQ(entry.configIndex, 1);
    EXPECT_TRUE(entry.ifacePresent);
    EXPECT_EQ(entry.ifaceType, kCisInterfaceIo);
    EXPECT_TRUE(entry.readyActive);
    // An announced field replaces the default's even when its bytes are missing: the default has 5
    // V and two windows, yet the result has no valid Vcc parameter and no window.
    EXPECT_EQ(entry.vcc.validMask, 0);
    EXPECT_TRUE(entry.ioPresent);
    EXPECT_TRUE(entry.ioWindows.empty());
    EXPECT_EQ(entry.irqMask, defaults.irqMask); // no IRQ announced: the default's stays

    // A VERS_1 whose last text runs off the tuple keeps it; 0xFF also ends a text.
    CisVersion1 version;
    EXPECT_FALSE(CisParser::ParseVersion1({CISTPL_VERS_1, {0x04, 0x01, 'A', 0x00, 'B', 'C'}}, &version));
    EXPECT_EQ(version.manufacturer, "A");
    EXPECT_EQ(version.product, "BC");
    EXPECT_TRUE(CisParser::ParseVersion1({CISTPL_VERS_1, {0x04, 0x01, 'A', 'B', 0xFF, 'C', 0x00}}, &version));
    EXPECT_EQ(version.manufacturer, "AB");
    // After 0xFF no more texts are read, so the 'C' behind it does not become the product.
    EXPECT_EQ(version.product, "");

    // CONFIG with two address bytes of which one is there.
    CisConfig config;
    EXPECT_FALSE(CisParser::ParseConfig({CISTPL_CONFIG, {0x01, 0x01, 0x00}}, &config));
    // The last index comes before the address bytes, so it is still read; the missing mask byte
    // reads as 0.
    EXPECT_EQ(config.lastIndex, 1);
    EXPECT_EQ(config.registerBase, 0u);
    EXPECT_EQ(config.registerMask, 0);
}

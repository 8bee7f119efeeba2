// The COFF loader on files written by the tests: versions 1 and 2, C54x and C55x, with .bss,
// .xref, empty and low sections, several pages, sections larger than one block and symbol tables
// with string-table names and auxiliary entries. Downloaded into the fake processor or built
// into each image format, the loadable sections arrive exactly, block by block; the entry comes
// from an empty text, a hexadecimal text or a symbol; damaged files fail without leaving the
// file open.
#include <gtest/gtest.h>
#include <wince_test.h>

#include <dirent.h>

#include <functional>
#include <string>
#include <vector>

#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "tests/library/CoffTestWriter.h"
#include "tests/library/DspImageOracle.h"
#include "tests/library/ZorDspLoadFixture.h"

namespace
{
using namespace DspRequest;

// Writes small COFF files, loads them through the library and compares what arrives with blocks
// worked out here. ProgramSections and ProgramSymbols describe one program; LoadableSections picks
// what must load, and ExpectedDownloadBlocks cuts that into blocks, which AsStreamBlocks and
// AsRecords reduce to what an image format keeps. Downloads are read back from the requests that
// the fake processor recorded, images from the caller's buffer. Other tests vary the entry text,
// the file's bytes, a failing request, the room or the path. The fixture compares the number of
// open files around each test.
constexpr ZorRc TRUNCATED = 0xB582BC0Du;
constexpr ZorRc TEXT_TOO_LONG = 0xB582C509u;
constexpr ZorRc OPEN_FAILED = 0xB582CA0Du;
constexpr ZorRc V1_NO_ENTRY = 0xB583870Du;
constexpr ZorRc V2_NO_ENTRY = 0xB584650Du;

const char kProgram[] = "\\prog.out";
const uint32_t kNoEntry = 0xDEADBEEF; // what an entry output holds when nothing was stored

// Makes a section measured in 16-bit words, for version 1 and C54x files. The contents depend on
// count and seed alone, so a test can call TestWords again with the same two values to get what it
// expects.
CoffTestSection WordSection(const char* pszName, uint32_t nAddress, int32_t nPage, uint32_t nWords,
                            uint16_t nSeed)
{
    CoffTestSection section;
    section.name = pszName;
    section.nAddress = nAddress;
    section.nPage = nPage;
    section.aWords = TestWords(nWords, nSeed);
    return section;
}

// The C55x counterpart: address, size and block limit all count bytes, and no page is set.
CoffTestSection ByteSection(const char* pszName, uint32_t nAddress, uint32_t nBytes, uint8_t nSeed)
{
    CoffTestSection section;
    section.name = pszName;
    section.nAddress = nAddress;
    section.aBytes = TestBytes(nBytes, nSeed);
    return section;
}

// The test program's sections: which of them load is what the loader must find out.
std::vector<CoffTestSection> ProgramSections(CoffTestKind eKind)
{
    // Of these five only .text and .data load. The address of .text, 0x10001, is odd and wider
    // than 16 bits, so a loader that rounded or cut it would be noticed.
    if (eKind == CoffTestKind::Version2C55x)
    {
        CoffTestSection bss = ByteSection(".bss", 0x9000, 50, 4);
        bss.bNoRawData = true;
        // LoadableSections picks from this list by position, so a section added or moved here
        // changes the indices there. .text must stay first, as an empty entry text takes its
        // address.
        return {ByteSection(".text", 0x10001, 300, 1), ByteSection(".vector", 0x40, 16, 2),
                ByteSection(".data", 0x8000, 7, 3), bss, ByteSection(".xref", 0xA000, 9, 5)};
    }
    CoffTestSection bss = WordSection(".bss", 0x1000, 1, 50, 4);
    bss.bNoRawData = true;
    CoffTestSection zero = WordSection(".zero", 0x5000, 0, 5, 6);
    zero.bSizeZero = true;
    // Indices 0, 1 and 4 load: .text, .data and .cinit, on pages 0, 1 and 2. The low address
    // 0x0080 does not keep .data from loading, while .zero still holds five words here and must
    // give no block.
    return {WordSection(".text", 0x2000, 0, 300, 1), WordSection(".data", 0x0080, 1, 7, 2),  bss,
            WordSection(".xref", 0x3000, 0, 4, 5),   WordSection(".cinit", 0x4000, 2, 3, 3), zero};
}

// The choice is stated by index rather than derived from names or sizes, so it does not depend on
// the loader's own selection. It must be kept in step with ProgramSections.
std::vector<CoffTestSection> LoadableSections(CoffTestKind eKind)
{
    std::vector<CoffTestSection> aAll = ProgramSections(eKind);
    if (eKind == CoffTestKind::Version2C55x)
        return {aAll[0], aAll[2]};
    return {aAll[0], aAll[1], aAll[4]};
}

uint32_t BlockUnits(CoffTestKind eKind)
{
    // The unit is a word for version 1 and C54x and a byte for C55x. The 300 words of .text give
    // 50 blocks of 6 in version 1, but blocks of 128, 128 and 44 in version 2.
    return eKind == CoffTestKind::Version1 ? 6 : 128;
}

// The blocks a section becomes, as download blocks: words with the loader's command and the
// section's page, or bytes with neither.
std::vector<OracleBlock> ExpectedDownloadBlocks(CoffTestKind eKind,
                                                const std::vector<CoffTestSection>& aSections)
{
    std::vector<OracleBlock> aBlocks;
    const uint32_t nUnits = BlockUnits(eKind);
    for (const CoffTestSection& section : aSections)
    {
        const bool bBytes = eKind == CoffTestKind::Version2C55x;
        const size_t nSize = bBytes ? section.aBytes.size() : section.aWords.size();
        // A block does not run across sections: each section starts a new one and ends with
        // whatever is left. A C54x file thus gives 3 + 1 + 1 = 5 blocks, a version 1 file 50 + 2 +
        // 1 = 53 and a C55x file 3 + 1 = 4.
        for (size_t nDone = 0; nDone < nSize; nDone += nUnits)
        {
            const size_t nEnd = std::min(nSize, nDone + nUnits);
            OracleBlock block;
            // nDone counts in the section's own unit, so it is added to the address without
            // scaling: the second block of .text lies at 0x2006 in version 1, at 0x2080 for C54x
            // and at 0x10081 for C55x.
            block.nAddress = section.nAddress + static_cast<uint32_t>(nDone);
            if (bBytes)
            {
                block.aBytes.assign(section.aBytes.begin() + nDone, section.aBytes.begin() + nEnd);
            }
            else
            {
                block.nPage = section.nPage;
                block.nCommand = 0x1004;
                block.aWords.assign(section.aWords.begin() + nDone, section.aWords.begin() + nEnd);
            }
            aBlocks.push_back(block);
        }
    }
    return aBlocks;
}

// The same blocks as a command stream carries them (the kernel's page 0 or pages 1-2, 16-bit
// addresses) or as records (no page, no command).
std::vector<OracleBlock> AsStreamBlocks(std::vector<OracleBlock> aBlocks)
{
    for (OracleBlock& block : aBlocks)
    {
        // A stream only tells page 0 from the others: .cinit on page 2 is read back as 1, just
        // like .data on page 1. This serves pages 0 to 2; blocks for other pages carry no kernel
        // header and have a test of their own.
        block.nPage = block.nPage == 0 ? 0 : 1;
        block.nAddress &= 0xFFFF;
    }
    return aBlocks;
}

// A record keeps address and contents. The address is not masked as it is for a stream, so 0x10001
// must come through whole.
std::vector<OracleBlock> AsRecords(std::vector<OracleBlock> aBlocks)
{
    for (OracleBlock& block : aBlocks)
    {
        block.nPage = 0;
        block.nCommand = 0;
    }
    return aBlocks;
}

// The order matters: the first main must win with 0x2020 over the second with 0x2070, and LAST
// must stay at the end to reach the table's last entry. Taken for a symbol, the auxiliary entry
// would give main the value 0x9999. Its length of 12 is passed explicitly, since the text would
// otherwise end at its first NUL.
std::vector<CoffTestSymbol> ProgramSymbols()
{
    // The auxiliary entry of _c_int00 looks like a symbol "main": it must be skipped.
    const std::string decoy("main\0\0\0\0\x99\x99\0\0", 12);
    return {
        {"_c_int00", 0x2010, true, decoy},
        {"main", 0x2020, false, ""},
        {"a_long_symbol_name_in_strings", 0x2030, false, ""},
        {"2000", 0x2040, false, ""},
        {"no_entry", 0xFFFFFFFFu, false, ""},
        {"a_symbol_name_longer_than_thirty_characters", 0x2060, false, ""},
        {"main", 0x2070, false, ""}, // a second one: the first gives the entry
        {"LAST", 0x2050, false, ""},
    };
}

// Gives back the writer rather than the bytes, so that a test can alter one header field or ask
// for offsets before it calls Bytes.
CoffTestWriter ProgramFile(CoffTestKind eKind)
{
    CoffTestWriter writer(eKind);
    for (const CoffTestSection& section : ProgramSections(eKind))
        writer.Add(section);
    for (const CoffTestSymbol& symbol : ProgramSymbols())
        writer.Add(symbol);
    return writer;
}

const char* KindName(CoffTestKind eKind)
{
    switch (eKind)
    {
    case CoffTestKind::Version1:
        return "version 1";
    case CoffTestKind::Version2C54x:
        return "version 2, C54x";
    case CoffTestKind::Version2C55x:
        return "version 2, C55x";
    }
    return "?";
}

// Files this process has open: the loader must close its file on every way out.
size_t OpenFileCount()
{
    size_t nCount = 0;
    // On Linux this directory has an entry for each open descriptor. The count also takes in ".",
    // ".." and the descriptor used for reading the directory, the same surplus each time, so only
    // the difference between two counts means something.
    DIR* pDir = opendir("/proc/self/fd");
    if (pDir == nullptr)
        return 0;
    while (readdir(pDir) != nullptr)
        ++nCount;
    closedir(pDir);
    return nCount;
}

// Compares the number of open files before and after a test. The base's SetUp runs before the
// first count and its TearDown after the second, so whatever the base itself holds open is in both
// counts and cancels out. A loop over several files needs its own check if it is to name the case
// that left one open.
class ZorDspCoff : public ZorDspLoadFixture
{
protected:
    void SetUp() override
    {
        ZorDspLoadFixture::SetUp();
        m_nOpenFiles = OpenFileCount();
    }
    void TearDown() override
    {
        EXPECT_EQ(m_nOpenFiles, OpenFileCount()) << "a file was left open";
        ZorDspLoadFixture::TearDown();
    }

    size_t m_nOpenFiles = 0;
};

TEST_F(ZorDspCoff, RunProgramDownloadsTheLoadableSectionsBlockByBlock)
{
    for (CoffTestKind eKind :
         {CoffTestKind::Version1, CoffTestKind::Version2C54x, CoffTestKind::Version2C55x})
    {
        SCOPED_TRACE(KindName(eKind));
        WriteCeFile(kProgram, ProgramFile(eKind).Bytes());
        // The fake processor keeps its requests from one round to the next; without this the codes
        // of the second kind would follow those of the first.
        m_dsp.ClearRequests();
        ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, kProgram, "")));
        const bool bBytes = eKind == CoffTestKind::Version2C55x;
        const std::vector<OracleBlock> aExpected = ExpectedDownloadBlocks(eKind, LoadableSections(eKind));
        // One kernel request, one request per block and one start, in that order: a C54x file
        // gives 1 + 5 + 1 = 7 codes.
        std::vector<uint32_t> aCodes = {KERNEL};
        aCodes.insert(aCodes.end(), aExpected.size(), BLOCK);
        aCodes.push_back(START);
        EXPECT_EQ(aCodes, m_dsp.Codes());
        EXPECT_EQ(aExpected, OracleDownloadBlocks(m_dsp.Requests(), bBytes));
        const std::vector<FakeRequest> aStarts = RequestsOf(START);
        ASSERT_EQ(1u, aStarts.size());
        // Word 20 of the start request is the entry address; word 24 is the flag that depends on
        // the file's name, 0 for prog.out.
        EXPECT_EQ(bBytes ? 0x10001u : 0x2000u, aStarts[0].Word(20)) << "the first section's address";
        EXPECT_EQ(0u, aStarts[0].Word(24));
    }
}

TEST_F(ZorDspCoff, CommandStreamImageHoldsOneKernelBlockPerFileBlock)
{
    for (CoffTestKind eKind : {CoffTestKind::Version1, CoffTestKind::Version2C54x})
    {
        SCOPED_TRACE(KindName(eKind));
        WriteCeFile(kProgram, ProgramFile(eKind).Bytes());
        // The capacity of this call is 16 bits wide, so 0xFFFF words is the most it can be given.
        std::vector<uint16_t> image(0xFFFF, 0);
        uint16_t nWords = 0;
        uint32_t nEntry = kNoEntry;
        ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspCreateProgramImage(kProgram, "", 0xFFFF, image.data(),
                                                                        &nWords, &nEntry)));
        EXPECT_EQ(0x2000u, nEntry);
        const std::vector<OracleBlock> aExpected =
            AsStreamBlocks(ExpectedDownloadBlocks(eKind, LoadableSections(eKind)));
        std::vector<OracleBlock> aBlocks;
        std::string why;
        ASSERT_TRUE(OracleReadImage(image.data(), nWords, OracleImageKind::CommandStream, &aBlocks, &why))
            << why;
        EXPECT_EQ(aExpected, aBlocks);
        EXPECT_TRUE(m_dsp.Codes().empty()) << "no processor is addressed";
    }
}

TEST_F(ZorDspCoff, RecordImageHoldsOneRecordPerFileBlock)
{
    for (CoffTestKind eKind : {CoffTestKind::Version2C54x, CoffTestKind::Version2C55x})
    {
        SCOPED_TRACE(KindName(eKind));
        WriteCeFile(kProgram, ProgramFile(eKind).Bytes());
        std::vector<uint16_t> image(0x10000, 0);
        uint32_t nWords = 0;
        uint32_t nEntry = kNoEntry;
        ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspCreateProgramImageEx(kProgram, "main", 0x10000,
                                                                          image.data(), &nWords, &nEntry)));
        // The symbol's value differs from the address of .text, so the default entry cannot pass
        // for it.
        EXPECT_EQ(0x2020u, nEntry);
        const bool bBytes = eKind == CoffTestKind::Version2C55x;
        const std::vector<OracleBlock> aExpected =
            AsRecords(ExpectedDownloadBlocks(eKind, LoadableSections(eKind)));
        std::vector<OracleBlock> aBlocks;
        std::string why;
        ASSERT_TRUE(OracleReadImage(image.data(), nWords,
                                    bBytes ? OracleImageKind::ByteRecords : OracleImageKind::WordRecords,
                                    &aBlocks, &why))
            << why;
        EXPECT_EQ(aExpected, aBlocks);
    }
}

// The image a file cannot be built into: version-1 files have no record images and C55x files
// no command streams; the code tells whether the first block was whole.
TEST_F(ZorDspCoff, ImagesTheFileKindCannotGiveAreRefused)
{
    struct Case
    {
        const char* pszName;
        CoffTestKind eKind;
        // Words for version 1 and bytes for C55x. 300 fills the first block of either, which takes
        // 6 words or 128 bytes; 4 words and 100 bytes do not.
        uint32_t nFirstSectionUnits;
        bool bStream;
        ZorRc rcExpected;
    };
    const Case aCases[] = {
        {"record image of a version-1 file, whole block", CoffTestKind::Version1, 300, false, 0xB5835E11u},
        {"record image of a version-1 file, shorter block", CoffTestKind::Version1, 4, false, 0xB5837711u},
        {"command stream of a C55x file, whole block", CoffTestKind::Version2C55x, 300, true, 0xB583F806u},
        {"command stream of a C55x file, shorter block", CoffTestKind::Version2C55x, 100, true, 0xB5840D06u},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CoffTestWriter writer(c.eKind);
        writer.Add(c.eKind == CoffTestKind::Version2C55x
                       ? ByteSection(".text", 0x1000, c.nFirstSectionUnits, 1)
                       : WordSection(".text", 0x1000, 0, c.nFirstSectionUnits, 1));
        WriteCeFile(kProgram, writer.Bytes());
        std::vector<uint16_t> image(1000, 0);
        uint32_t nEntry = kNoEntry;
        if (c.bStream)
        {
            // Starts at 99, so that the 0 below shows that a refused call clears the count too.
            uint16_t nWords = 99;
            EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspCreateProgramImage(
                                        kProgram, "", 1000, image.data(), &nWords, &nEntry)));
            EXPECT_EQ(0u, nWords);
        }
        else
        {
            uint32_t nWords = 99;
            EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspCreateProgramImageEx(
                                        kProgram, "", 1000, image.data(), &nWords, &nEntry)));
            EXPECT_EQ(0u, nWords);
        }
        // Unlike the count, the entry output is left untouched by a failure.
        EXPECT_EQ(kNoEntry, nEntry);
    }
}

TEST_F(ZorDspCoff, EntryFromTheTextOrTheSymbolTable)
{
    struct Case
    {
        const char* pszEntry;
        ZorRc rcExpected;
        uint32_t nEntry;
    };
    // A 0x prefix or an H suffix, in upper or lower case, makes the text a hexadecimal number;
    // without either it is a symbol's name. So 2000H gives 0x2000, while plain 2000 gives that
    // symbol's value 0x2040. For refused rows the last column is not used.
    const Case aCases[] = {
        {"", ZOR_S_OK, 0x2000},
        {"0x2000", ZOR_S_OK, 0x2000},
        {"0X1f80", ZOR_S_OK, 0x1F80},
        {"2000H", ZOR_S_OK, 0x2000},
        {"1f80h", ZOR_S_OK, 0x1F80},
        {"0x0", ZOR_S_OK, 0},
        {"0x0000000012345678", ZOR_S_OK, 0x12345678},
        {"2000", ZOR_S_OK, 0x2040}, // no X, no H: the symbol named 2000
        {"_c_int00", ZOR_S_OK, 0x2010},
        {"main", ZOR_S_OK, 0x2020}, // not the auxiliary entry that looks like it
        {"a_long_symbol_name_in_strings", ZOR_S_OK, 0x2030},
        {"LAST", ZOR_S_OK, 0x2050}, // the table's last entry
        // String-table names are compared within their first 30 bytes.
        {"a_symbol_name_longer_than_thir", ZOR_S_OK, 0x2060},
        {"a_symbol_name_longer_than_thirty_characters", V2_NO_ENTRY, 0},
        {"a_long_symbol_name_in_string", V2_NO_ENTRY, 0},
        {"_c_int0", V2_NO_ENTRY, 0},
        {"_c_int000", V2_NO_ENTRY, 0},
        {"Main", V2_NO_ENTRY, 0},
        {"missing", V2_NO_ENTRY, 0},
        {"no_entry", V2_NO_ENTRY, 0}, // its value 0xFFFFFFFF names no entry
        {"0xFFFFFFFF", V2_NO_ENTRY, 0},
        {"0x12G4", V2_NO_ENTRY, 0}, // not a hexadecimal number
        {"12Z4H", V2_NO_ENTRY, 0},
        {"0x100000000", V2_NO_ENTRY, 0}, // more than 32 bits
        {"0x", ZOR_S_OK, 0},             // "00"
    };
    WriteCeFile(kProgram, ProgramFile(CoffTestKind::Version2C54x).Bytes());
    std::vector<uint16_t> image(0x10000, 0);
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszEntry);
        uint32_t nWords = 0;
        uint32_t nEntry = kNoEntry;
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspCreateProgramImageEx(
                                    kProgram, c.pszEntry, 0x10000, image.data(), &nWords, &nEntry)));
        EXPECT_EQ(ZorResultSucceeded(static_cast<ZOR_RESULT>(c.rcExpected)) ? c.nEntry : kNoEntry, nEntry);
        // The signature alone takes 5 words, so a larger count means that at least one record was
        // written, also in rows whose entry is refused.
        EXPECT_GT(nWords, 5u) << "the sections were built before the entry was sought";
    }
}

TEST_F(ZorDspCoff, EntryNotFoundInAVersion1FileHasItsOwnCode)
{
    WriteCeFile(kProgram, ProgramFile(CoffTestKind::Version1).Bytes());
    std::vector<uint16_t> image(0xFFFF, 0);
    uint16_t nWords = 0;
    uint32_t nEntry = kNoEntry;
    EXPECT_EQ(V1_NO_ENTRY, static_cast<ZorRc>(ZorDspCreateProgramImage(kProgram, "missing", 0xFFFF,
                                                                       image.data(), &nWords, &nEntry)));
    // The lambda gives the second call an entry variable of its own, so that nEntry still shows
    // what the failed call left.
    EXPECT_EQ(0x2050u,
              [&]
              {
                  uint32_t n = 0;
                  ZorDspCreateProgramImage(kProgram, "LAST", 0xFFFF, image.data(), &nWords, &n);
                  return n;
              }());
    EXPECT_EQ(kNoEntry, nEntry);
}

TEST_F(ZorDspCoff, DefaultEntryComesOnlyFromAFirstTextSection)
{
    CoffTestWriter writer(CoffTestKind::Version2C54x);
    // With .data in front, the .text section at 0x2000 does not supply the entry: the program
    // loads and the start request is sent with entry 0.
    writer.Add(WordSection(".data", 0x0080, 1, 4, 1)).Add(WordSection(".text", 0x2000, 0, 4, 2));
    WriteCeFile(kProgram, writer.Bytes());
    ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, kProgram, "")));
    const std::vector<FakeRequest> aStarts = RequestsOf(START);
    ASSERT_EQ(1u, aStarts.size());
    EXPECT_EQ(0u, aStarts[0].Word(20));
}

// One reason-9 code of the DSP family for all three calls: before the kernel, before the file.
TEST_F(ZorDspCoff, EntryTextOf128CharactersIsRefusedBeforeAnything)
{
    // The limit lies between 127 and 128 characters, which is what 128 bytes hold together with a
    // NUL.
    const std::string longText(128, 'a');
    const std::string longestText(127, 'a');
    const char* pszAbsent = "\\absent.out"; // an opened file would fail otherwise
    std::vector<uint16_t> image(100, 0);
    uint16_t nWords16 = 99;
    uint32_t nWords = 99;
    uint32_t nEntry = kNoEntry;
    EXPECT_EQ(TEXT_TOO_LONG,
              static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, pszAbsent, longText.c_str())));
    EXPECT_TRUE(m_dsp.Codes().empty());
    EXPECT_EQ(TEXT_TOO_LONG, static_cast<ZorRc>(ZorDspCreateProgramImage(pszAbsent, longText.c_str(), 100,
                                                                         image.data(), &nWords16, &nEntry)));
    EXPECT_EQ(0u, nWords16);
    EXPECT_EQ(TEXT_TOO_LONG, static_cast<ZorRc>(ZorDspCreateProgramImageEx(pszAbsent, longText.c_str(), 100,
                                                                           image.data(), &nWords, &nEntry)));
    EXPECT_EQ(0u, nWords);
    EXPECT_EQ(kNoEntry, nEntry);
    // 127 characters are taken: the file is opened and the text sought as a symbol.
    WriteCeFile(kProgram, ProgramFile(CoffTestKind::Version2C54x).Bytes());
    EXPECT_EQ(OPEN_FAILED, static_cast<ZorRc>(ZorDspCreateProgramImageEx(pszAbsent, longestText.c_str(), 100,
                                                                         image.data(), &nWords, &nEntry)));
    // The first record alone asks for 5 + 4 + 128 = 137 words, so the 100-word image would run out
    // of room before the symbol is sought. This one holds the whole program.
    std::vector<uint16_t> big(0x10000, 0);
    EXPECT_EQ(V2_NO_ENTRY, static_cast<ZorRc>(ZorDspCreateProgramImageEx(
                               kProgram, longestText.c_str(), 0x10000, big.data(), &nWords, &nEntry)));
}

// A file that cannot be loaded, in download mode: the failure after the kernel, then the
// processor disabled and held in reset.
TEST_F(ZorDspCoff, UnloadableFilesLeaveTheProcessorDisabledAndInReset)
{
    struct Case
    {
        const char* pszName;
        std::function<std::vector<uint8_t>()> file; // empty: no file at all
        const char* pszEntry;
        ZorRc rcExpected;
        // Blocks that reach the processor before the failure. .text gives 3 and all loadable
        // sections together 5, so 3 places the failure in the second section and 5 places it after
        // the sections, at the symbols.
        size_t nBlocksSent;
    };
    const CoffTestWriter v2 = ProgramFile(CoffTestKind::Version2C54x);
    const std::vector<uint8_t> whole = v2.Bytes();
    // A version 2 file has 22 bytes of file header, 28 of optional header, 48 per section header
    // and 18 per symbol entry. A cut at 22 + 28 + 48 * 3 + 20 = 214 bytes thus ends inside the
    // fourth section header. With .text cut at 400 of its 600 bytes no block is expected, although
    // the first block's 256 bytes are there: a section must be whole before any of it is sent.
    auto cut = [&](size_t nBytes) { return std::vector<uint8_t>(whole.begin(), whole.begin() + nBytes); };
    // .text has 300 words: three blocks; the other loadable sections one each.
    const std::vector<Case> aCases = {
        {"no such file", nullptr, "", OPEN_FAILED, 0},
        {"no optional header",
         [] { return ProgramFile(CoffTestKind::Version2C54x).OptionalHeaderSize(0).Bytes(); }, "",
         0xB582E205u, 0},
        {"unknown version", [] { return ProgramFile(CoffTestKind::Version2C54x).VersionId(0x00C0).Bytes(); },
         "", 0xB5830411u, 0},
        {"unknown target", [] { return ProgramFile(CoffTestKind::Version2C54x).TargetId(0x0099).Bytes(); },
         "", 0xB583BA11u, 0},
        {"file header cut", [&] { return cut(10); }, "", TRUNCATED, 0},
        {"optional header cut", [&] { return cut(30); }, "", TRUNCATED, 0},
        {"section table cut", [&] { return cut(22 + 28 + 48 * 3 + 20); }, "", TRUNCATED, 0},
        {"first section's data cut", [&] { return cut(v2.RawDataOffsetOf(0) + 400); }, "", TRUNCATED, 0},
        {"a later section's data cut", [&] { return cut(v2.RawDataOffsetOf(1) + 4); }, "", TRUNCATED, 3},
        {"raw data outside the file",
         [] { return ProgramFile(CoffTestKind::Version2C54x).RawDataOffset(1, 0x7FFFFFF0u).Bytes(); }, "",
         TRUNCATED, 3},
        {"raw data offset near 4 GiB",
         [] { return ProgramFile(CoffTestKind::Version2C54x).RawDataOffset(0, 0xFFFFFFFEu).Bytes(); }, "",
         TRUNCATED, 0},
        {"symbol table cut", [&] { return cut(v2.SymbolTableOffset() + 18 * 3 + 5); }, "LAST", TRUNCATED, 5},
        {"more symbols claimed than written",
         [] { return ProgramFile(CoffTestKind::Version2C54x).ExtraSymbolCount(10).Bytes(); }, "LAST",
         TRUNCATED, 5},
        {"string-table name outside the file", [&] { return cut(whole.size() - 50); }, "main", TRUNCATED, 5},
        {"entry not found", [&] { return whole; }, "missing", V2_NO_ENTRY, 5},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        // Removes the file of the row before; otherwise a row that writes none would load that
        // one.
        DeleteFileW(u"\\prog.out");
        if (c.file)
            WriteCeFile(kProgram, c.file());
        m_dsp.ClearRequests();
        EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, kProgram, c.pszEntry)));
        std::vector<uint32_t> aCodes = {KERNEL};
        aCodes.insert(aCodes.end(), c.nBlocksSent, BLOCK);
        // The processor is disabled before it is put in reset, and START must not appear at all.
        aCodes.insert(aCodes.end(), {DISABLE, RESET_ON});
        EXPECT_EQ(aCodes, m_dsp.Codes());
        EXPECT_EQ(m_nOpenFiles, OpenFileCount()) << "the file was left open";
    }
}

TEST_F(ZorDspCoff, ProcessorFailuresDuringTheLoad)
{
    struct Case
    {
        const char* pszName;
        uint32_t nFailingCode;
        // Counts the requests with nFailingCode from 1: BLOCK with 2 lets the first block through
        // and fails the next.
        uint32_t nOrdinal;
        std::vector<uint32_t> aCodes;
    };
    // The clean-up depends on how far the load got: nothing follows a failed kernel, disable and
    // reset follow a failed block, and disable alone follows a failed start.
    const std::vector<Case> aCases = {
        {"kernel", KERNEL, 1, {KERNEL}},
        {"second block", BLOCK, 2, {KERNEL, BLOCK, BLOCK, DISABLE, RESET_ON}},
        {"start", START, 1, {KERNEL, BLOCK, BLOCK, BLOCK, BLOCK, BLOCK, START, DISABLE}},
    };
    WriteCeFile(kProgram, ProgramFile(CoffTestKind::Version2C54x).Bytes());
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        m_dsp.ClearRequests();
        // Drops the failure set by the row before, or the START row would already stop at its
        // second block.
        m_dsp.ClearFailures();
        m_dsp.FailRequest(c.nFailingCode, c.nOrdinal, TEST_DEVICE_FAILURE);
        EXPECT_EQ(TEST_DEVICE_FAILURE, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, kProgram, "")));
        EXPECT_EQ(c.aCodes, m_dsp.Codes());
    }
    EXPECT_EQ(0xB581BB0Bu, static_cast<ZorRc>(ZorDspRunProgram(0x70000000u, kProgram, "")));
}

// The builder's room: a record is written whole or not at all (the signature stays); a pair of
// a command block word by word, what fitted staying in the image and in the count.
TEST_F(ZorDspCoff, ImagesEndWhereTheCallersBufferEnds)
{
    struct Case
    {
        const char* pszName;
        CoffTestKind eKind;
        uint32_t nUnits; // one section of this many words (bytes for the C55x)
        bool bStream;
        uint32_t nCapacity;
        ZorRc rcExpected;
        uint32_t nWords;
    };
    // The 3-byte record asks for 5 + 4 + 3 = 12 words and takes 5 + 4 + 2 = 11. A command block
    // goes out in pairs, 2 + 8 + 6 + 2 + 2 = 20 words. When its room ends, 0xB585E11D stands for
    // the first word of a pair and 0xB585E71D for the second, so capacities 18 and 0 give the same
    // code.
    const Case aCases[] = {
        // Signature + 4 + 128 words.
        {"word record fits", CoffTestKind::Version2C54x, 128, false, 137, ZOR_S_OK, 137},
        {"word record one word short", CoffTestKind::Version2C54x, 128, false, 136, 0xB585671Du, 5},
        // The room a byte record asks is counted in bytes: 5 + 4 + 128, though it takes 5 + 4 + 64.
        {"byte record fits", CoffTestKind::Version2C55x, 128, false, 137, ZOR_S_OK, 73},
        {"byte record one word short", CoffTestKind::Version2C55x, 128, false, 136, 0xB5858F1Du, 5},
        {"odd byte record", CoffTestKind::Version2C55x, 3, false, 12, ZOR_S_OK, 11},
        // Start, four header pairs, three data pairs, end, terminator: 20 words.
        {"command block fits", CoffTestKind::Version2C54x, 3, true, 20, ZOR_S_OK, 20},
        {"second word of the terminator", CoffTestKind::Version2C54x, 3, true, 19, 0xB585E71Du, 19},
        {"first word of the terminator", CoffTestKind::Version2C54x, 3, true, 18, 0xB585E11Du, 18},
        {"no room at all", CoffTestKind::Version2C54x, 3, true, 0, 0xB585E11Du, 0},
        {"capacity below a signature", CoffTestKind::Version2C54x, 3, false, 4, 0xB5854409u, 0},
    };
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        CoffTestWriter writer(c.eKind);
        writer.Add(c.eKind == CoffTestKind::Version2C55x ? ByteSection(".text", 0x1000, c.nUnits, 1)
                                                         : WordSection(".text", 0x1000, 0, c.nUnits, 1));
        WriteCeFile(kProgram, writer.Bytes());
        // The 16 words behind the capacity are guards: one that no longer holds 0x5A5A has been
        // overwritten.
        std::vector<uint16_t> image(c.nCapacity + 16, 0x5A5A);
        uint32_t nWords = 0xFFFF;
        if (c.bStream)
        {
            // The stream call stores a 16-bit count, so it needs a variable of that width before
            // the value is widened for the common check.
            uint16_t nWords16 = 0xFFFF;
            EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspCreateProgramImage(
                                        kProgram, "", static_cast<uint16_t>(c.nCapacity), image.data(),
                                        &nWords16, nullptr)));
            nWords = nWords16;
        }
        else
        {
            EXPECT_EQ(c.rcExpected, static_cast<ZorRc>(ZorDspCreateProgramImageEx(
                                        kProgram, "", c.nCapacity, image.data(), &nWords, nullptr)));
        }
        EXPECT_EQ(c.nWords, nWords);
        for (size_t i = c.nCapacity; i < image.size(); ++i)
            ASSERT_EQ(0x5A5A, image[i]) << "written past the capacity at " << i;
    }
}

TEST_F(ZorDspCoff, OddByteRecordKeepsItsLastByteLow)
{
    CoffTestWriter writer(CoffTestKind::Version2C55x);
    writer.Add(ByteSection(".text", 0x1000, 3, 1));
    WriteCeFile(kProgram, writer.Bytes());
    std::vector<uint16_t> image(12, 0);
    uint32_t nWords = 0;
    ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(
                            ZorDspCreateProgramImageEx(kProgram, "", 12, image.data(), &nWords, nullptr)));
    const std::vector<uint8_t> bytes = TestBytes(3, 1);
    // Five signature words come first, then the address 0x1000 and the size of 3 bytes as two
    // words each, high word first, then the data with the earlier byte low. The last byte has a
    // word to itself with a zero high half, which makes 9 + 2 = 11 words.
    const std::vector<uint16_t> expected = {
        0x54AB,  0x6D2E, 0x1010, 0x1C1C, 0x0002,
        0,       0x1000, 0,      3,      static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)),
        bytes[2]};
    EXPECT_EQ(expected, std::vector<uint16_t>(image.begin(), image.begin() + nWords));
}

// Pages other than 0, 1 and 2 give command blocks without a kernel header, and travel as they
// are in download blocks (the version-1 page is a signed byte).
TEST_F(ZorDspCoff, OtherPagesInStreamsAndDownloads)
{
    CoffTestWriter writer(CoffTestKind::Version1);
    writer.Add(WordSection(".text", 0x1000, -1, 2, 1)).Add(WordSection(".ext", 0x0010, 3, 1, 2));
    WriteCeFile(kProgram, writer.Bytes());
    std::vector<uint16_t> image(100, 0);
    uint16_t nWords = 0;
    ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(
                            ZorDspCreateProgramImage(kProgram, "", 100, image.data(), &nWords, nullptr)));
    const std::vector<uint16_t> a = TestWords(2, 1);
    const std::vector<uint16_t> b = TestWords(1, 2);
    // Each block is a start pair, a pair per data word, an end pair and a terminator pair: 10
    // words for two data words, 8 for one. The four header pairs of a page 0 block are absent, so
    // the section's address appears nowhere in the image.
    const std::vector<uint16_t> expected = {4,      0x0FFF, 2,      a[0], 2,    a[1], 0,      0x0808, 0xFFFF,
                                            0xFFFF, 4,      0x0FFF, 2,    b[0], 0,    0x0808, 0xFFFF, 0xFFFF};
    EXPECT_EQ(expected, std::vector<uint16_t>(image.begin(), image.begin() + nWords));

    ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, kProgram, "")));
    const std::vector<FakeRequest> aBlocks = RequestsOf(BLOCK);
    ASSERT_EQ(2u, aBlocks.size());
    // Word 32 of a block request is the page; -1 arrives sign-extended to 32 bits.
    EXPECT_EQ(0xFFFFFFFFu, aBlocks[0].Word(32));
    EXPECT_EQ(3u, aBlocks[1].Word(32));
}

TEST_F(ZorDspCoff, StartFlagWhenTheBaseNameNamesTheFirmware)
{
    struct Case
    {
        const char* pszPath;
        uint32_t nFlag;
    };
    // The name zorspm1 may stand anywhere in the part after the last '/', as in my_zorspm1.out,
    // but the upper-case spelling does not count.
    const Case aCases[] = {
        {"\\zorspm1.out", 1}, // no '/': the whole name
        {"zorspm1_b.out", 1},     {"/dsp/my_zorspm1.out", 1},
        {"/zorspm1/prog.out", 0},                             // only the last part counts
        {"/dsp/ZORSPM1.out", 0},  {"\\zorspm1\\prog.out", 1}, // '\' does not part the name
    };
    CreateDirectoryW(u"\\dsp", nullptr);
    CreateDirectoryW(u"\\zorspm1", nullptr);
    const std::vector<uint8_t> file = ProgramFile(CoffTestKind::Version2C54x).Bytes();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.pszPath);
        WriteCeFile(c.pszPath, file);
        m_dsp.ClearRequests();
        ASSERT_EQ(ZOR_S_OK, static_cast<ZorRc>(ZorDspRunProgram(TEST_PROCESSOR, c.pszPath, "")));
        const std::vector<FakeRequest> aStarts = RequestsOf(START);
        ASSERT_EQ(1u, aStarts.size());
        EXPECT_EQ(c.nFlag, aStarts[0].Word(24));
    }
}
} // namespace

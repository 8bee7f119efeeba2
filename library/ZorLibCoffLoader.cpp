/*
 * Walks a COFF file in a fixed order: file header, section headers with their data, then the entry
 * address. ReadFileHeader settles the counts, the table offsets and the rule set in m_eRules, on
 * which the later steps depend for header size, block size and unit. LoadSections pushes data into
 * the sink as it goes, so a failure further on, such as a broken symbol table, can come after the
 * sink has already taken blocks. The entry is resolved last because the default one is found while
 * the sections are walked.
 */
#include "library/ZorLibCoffLoader.h"

#include <string.h>

#include "library/ZorDspRc.h"

namespace
{
// File header.
constexpr uint32_t COFF_FILE_HEADER_CB = 22;
// Byte offsets within the file header; the fields are read byte by byte, not through a struct, so
// padding and alignment play no part.
constexpr uint32_t COFF_VERSION_OFFSET = 0;
constexpr uint32_t COFF_SECTIONS_OFFSET = 2;
constexpr uint32_t COFF_SYMBOL_TABLE_OFFSET = 8;
constexpr uint32_t COFF_SYMBOLS_OFFSET = 12;
constexpr uint32_t COFF_OPTIONAL_HEADER_SIZE_OFFSET = 16;
constexpr uint32_t COFF_TARGET_OFFSET = 20;
constexpr uint16_t COFF_VERSION_1 = 0x00C1;
constexpr uint16_t COFF_VERSION_2 = 0x00C2;
constexpr uint16_t COFF_TARGET_C54X = 0x0098;
constexpr uint16_t COFF_TARGET_C55X = 0x009C;
// The optional header is read and not used.
constexpr uint32_t COFF_OPTIONAL_HEADER_CB = 28;

// Section header.
constexpr uint32_t COFF_SECTION_V1_CB = 40;
constexpr uint32_t COFF_SECTION_V2_CB = 48;
constexpr uint32_t COFF_NAME_CB = 8;
// These offsets hold for both versions; only the header's length and the place of the page differ.
constexpr uint32_t COFF_PHYSICAL_ADDRESS_OFFSET = 8;
constexpr uint32_t COFF_SIZE_OFFSET = 16;
constexpr uint32_t COFF_RAW_DATA_OFFSET = 20;
constexpr uint32_t COFF_PAGE_V1_OFFSET = 39;
constexpr uint32_t COFF_PAGE_V2_OFFSET = 46;

// Sections' data are handed on in blocks of these many units (words, or bytes for the C55x).
constexpr uint32_t COFF_BLOCK_V1_UNITS = 6;
constexpr uint32_t COFF_BLOCK_V2_UNITS = 128;
// Sized for the largest case, 128 words or 256 bytes; a C55x block fills half of it.
constexpr uint32_t COFF_BLOCK_MAX_CB = COFF_BLOCK_V2_UNITS * sizeof(uint16_t);
// A C55x section below this address is not loaded.
constexpr int32_t COFF_C55X_FIRST_ADDRESS = 0x60;

// Symbol table.
constexpr uint32_t COFF_SYMBOL_CB = 18;
constexpr uint32_t COFF_SYMBOL_STRING_OFFSET = 4;
constexpr uint32_t COFF_SYMBOL_VALUE_OFFSET = 8;
constexpr uint32_t COFF_SYMBOL_AUX_COUNT_OFFSET = 17;
constexpr uint32_t COFF_STRING_NAME_CB = 30;

// Little-endian, from an address of any alignment: bytes 0xC2 0x00 give 0x00C2.
uint16_t Read16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    // Each byte is widened to unsigned before its shift, so a top byte of 0x80 or more does not
    // shift into an int's sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A name of at most cbName bytes, ending at its first NUL or at cbName, equals the text.
bool NameEquals(const uint8_t* pName, uint32_t cbName, const char* pszText)
{
    uint32_t i = 0;
    for (; i < cbName && pName[i] != '\0'; ++i)
    {
        // A shorter text stops here too: its NUL differs from the name's next character, so the
        // text is never read past its end.
        if (static_cast<uint8_t>(pszText[i]) != pName[i])
            return false;
    }
    return pszText[i] == '\0';
}
} // namespace

// The fields of a section header that loading needs, the same for both versions once ReadSection
// has filled them.
struct ZorLibCoffLoader::Section
{
    uint8_t m_aName[COFF_NAME_CB];
    uint32_t m_nAddress;
    int32_t m_nSize; // in words, for a C55x file in bytes
    uint32_t m_nRawData;
    int32_t m_nPage;
};

// Each step runs only if those before it succeeded. *pnEntry is written on full success alone.
ZOR_RESULT ZorLibCoffLoader::Load(const char* pszFileName, const ZorLibDspEntryText& entryText,
                                  ZorLibDspLoadSink& sink, uint32_t* pnEntry)
{
    ZorLibCoffLoader loader(sink);
    ZOR_RESULT rc = loader.m_file.Open(pszFileName);
    if (ZorResultSucceeded(rc))
        rc = loader.ReadFileHeader();
    if (ZorResultSucceeded(rc))
        rc = loader.LoadSections();
    uint32_t nEntry = 0;
    if (ZorResultSucceeded(rc))
        rc = loader.ResolveEntry(entryText, &nEntry);
    if (ZorResultFailed(rc))
        return rc;
    *pnEntry = nEntry;
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibCoffLoader::ReadFileHeader()
{
    uint8_t aHeader[COFF_FILE_HEADER_CB];
    ZOR_RESULT rc = m_file.Read(0, aHeader, sizeof(aHeader));
    if (ZorResultFailed(rc))
        return rc;
    m_nSections = Read16(aHeader + COFF_SECTIONS_OFFSET);
    m_nSymbolTable = Read32(aHeader + COFF_SYMBOL_TABLE_OFFSET);
    m_nSymbols = Read32(aHeader + COFF_SYMBOLS_OFFSET);
    m_nOptionalHeaderCb = Read16(aHeader + COFF_OPTIONAL_HEADER_SIZE_OFFSET);
    // The sections are located behind an optional header, so a file without one is refused before
    // its version is looked at.
    if (m_nOptionalHeaderCb == 0)
        return ZOR_RC_DSP_COFF_NO_OPTIONAL_HEADER;
    uint8_t aOptional[COFF_OPTIONAL_HEADER_CB];
    // A fixed 28 bytes must be readable here, whatever length the header states; the stated length
    // is what places the section headers.
    rc = m_file.Read(COFF_FILE_HEADER_CB, aOptional, sizeof(aOptional));
    if (ZorResultFailed(rc))
        return rc;
    const uint16_t nVersion = Read16(aHeader + COFF_VERSION_OFFSET);
    if (nVersion == COFF_VERSION_1)
    {
        // Version 1 returns before the target field is examined; only version 2 tells its targets
        // apart.
        m_eRules = ZorLibCoffRules::Version1;
        return ZOR_S_OK;
    }
    if (nVersion != COFF_VERSION_2)
        return ZOR_RC_DSP_COFF_BAD_VERSION;
    const uint16_t nTarget = Read16(aHeader + COFF_TARGET_OFFSET);
    if (nTarget == COFF_TARGET_C54X)
        m_eRules = ZorLibCoffRules::Version2C54x;
    else if (nTarget == COFF_TARGET_C55X)
        m_eRules = ZorLibCoffRules::Version2C55x;
    else
        return ZOR_RC_DSP_COFF_BAD_TARGET;
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibCoffLoader::ReadSection(uint32_t nIndex, Section* pSection)
{
    const bool bVersion1 = m_eRules == ZorLibCoffRules::Version1;
    const uint32_t cbHeader = bVersion1 ? COFF_SECTION_V1_CB : COFF_SECTION_V2_CB;
    uint8_t aHeader[COFF_SECTION_V2_CB];
    // Computed in 64 bits so that header fields cannot wrap it. With a 28-byte optional header,
    // section 1 of a version 2 file starts at 22 + 28 + 48 = 98.
    const uint64_t nOffset =
        uint64_t{COFF_FILE_HEADER_CB} + m_nOptionalHeaderCb + uint64_t{nIndex} * cbHeader;
    const ZOR_RESULT rc = m_file.Read(nOffset, aHeader, cbHeader);
    if (ZorResultFailed(rc))
        return rc;
    memcpy(pSection->m_aName, aHeader, COFF_NAME_CB);
    pSection->m_nAddress = Read32(aHeader + COFF_PHYSICAL_ADDRESS_OFFSET);
    // Kept signed: a size of 0x80000000 or more turns negative, and LoadSections passes over it
    // like an empty section.
    pSection->m_nSize = static_cast<int32_t>(Read32(aHeader + COFF_SIZE_OFFSET));
    pSection->m_nRawData = Read32(aHeader + COFF_RAW_DATA_OFFSET);
    // Version 1 keeps the page in a signed byte, version 2 in an unsigned 16-bit field.
    pSection->m_nPage =
        bVersion1 ? static_cast<int8_t>(aHeader[COFF_PAGE_V1_OFFSET]) : Read16(aHeader + COFF_PAGE_V2_OFFSET);
    // Without raw data there is nothing to load.
    if (pSection->m_nRawData == 0)
        pSection->m_nSize = 0;
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibCoffLoader::LoadSections()
{
    for (uint32_t i = 0; i < m_nSections; ++i)
    {
        Section section;
        ZOR_RESULT rc = ReadSection(i, &section);
        if (ZorResultFailed(rc))
            return rc;
        if (section.m_nSize <= 0 || NameEquals(section.m_aName, COFF_NAME_CB, ".xref"))
            continue;
        // Only the very first section can set the default entry, and it must be a .text with data;
        // otherwise the default stays 0. This comes before the C55x address test, so a .text that
        // is not loaded still gives the entry.
        if (i == 0 && NameEquals(section.m_aName, COFF_NAME_CB, ".text"))
            m_nDefaultEntry = section.m_nAddress;
        // The comparison is signed, so addresses from 0x80000000 up count as below the limit as
        // well.
        if (m_eRules == ZorLibCoffRules::Version2C55x &&
            static_cast<int32_t>(section.m_nAddress) < COFF_C55X_FIRST_ADDRESS)
            continue;
        rc = LoadSection(section);
        if (ZorResultFailed(rc))
            return rc;
    }
    return ZOR_S_OK;
}

// Cuts one section into blocks for the sink. The caller has ruled out sizes of zero and below,
// which makes the conversion to unsigned below exact.
ZOR_RESULT ZorLibCoffLoader::LoadSection(const Section& section)
{
    const bool bBytes = m_eRules == ZorLibCoffRules::Version2C55x;
    const uint32_t cbUnit = bBytes ? 1 : sizeof(uint16_t);
    const uint32_t nBlockUnits =
        m_eRules == ZorLibCoffRules::Version1 ? COFF_BLOCK_V1_UNITS : COFF_BLOCK_V2_UNITS;
    const uint32_t nSize = static_cast<uint32_t>(section.m_nSize);
    // A section whose data run past the end of the file sends none of them.
    if (!m_file.Contains(section.m_nRawData, uint64_t{nSize} * cbUnit))
        return ZOR_RC_DSP_COFF_TRUNCATED;
    for (uint32_t nDone = 0; nDone < nSize; nDone += nBlockUnits)
    {
        // The last block may be short: 300 words under version 2 go out as 128, 128 and 44, the
        // last one with bFullBlock false.
        const uint32_t nUnits = nSize - nDone < nBlockUnits ? nSize - nDone : nBlockUnits;
        uint8_t aBytes[COFF_BLOCK_MAX_CB];
        ZOR_RESULT rc =
            m_file.Read(uint64_t{section.m_nRawData} + uint64_t{nDone} * cbUnit, aBytes, nUnits * cbUnit);
        if (ZorResultFailed(rc))
            return rc;
        // The address advances in units, not file bytes: the second block of a C54x section lies
        // 128 addresses on but 256 bytes further in the file.
        const uint32_t nAddress = section.m_nAddress + nDone;
        const bool bFullBlock = nUnits == nBlockUnits;
        if (bBytes)
        {
            rc = m_sink.TakeBytes(nAddress, aBytes, nUnits, bFullBlock);
        }
        else
        {
            uint16_t aWords[COFF_BLOCK_V2_UNITS];
            for (uint32_t k = 0; k < nUnits; ++k)
                aWords[k] = Read16(aBytes + k * sizeof(uint16_t));
            rc = m_sink.TakeWords(m_eRules, nAddress, section.m_nPage, aWords, nUnits, bFullBlock);
        }
        if (ZorResultFailed(rc))
            return rc;
    }
    return ZOR_S_OK;
}

// Picks the entry from the caller's text: the default noted by LoadSections, a number as given, or
// a symbol's value. It must run after the sections for the default to be known.
ZOR_RESULT ZorLibCoffLoader::ResolveEntry(const ZorLibDspEntryText& entryText, uint32_t* pnEntry)
{
    // FindSymbol leaves this value alone when no name matches, so an unknown symbol ends in the
    // error for a missing entry below.
    uint32_t nEntry = ZOR_DSP_NO_ENTRY;
    if (entryText.IsDefault())
    {
        nEntry = m_nDefaultEntry;
    }
    else if (entryText.IsNumber())
    {
        nEntry = entryText.Number();
    }
    else
    {
        const ZOR_RESULT rc = FindSymbol(entryText.Symbol(), &nEntry);
        if (ZorResultFailed(rc))
            return rc;
    }
    if (nEntry == ZOR_DSP_NO_ENTRY)
        return m_eRules == ZorLibCoffRules::Version1 ? ZOR_RC_DSP_COFF_V1_NO_ENTRY
                                                     : ZOR_RC_DSP_COFF_V2_NO_ENTRY;
    *pnEntry = nEntry;
    return ZOR_S_OK;
}

// A first byte other than NUL means that the name is stored in the entry itself, in up to 8 bytes.
ZOR_RESULT ZorLibCoffLoader::SymbolNameEquals(const uint8_t* pEntry, uint64_t nStringTable,
                                              const char* pszName, bool* pbEqual)
{
    if (pEntry[0] != '\0')
    {
        *pbEqual = NameEquals(pEntry, COFF_NAME_CB, pszName);
        return ZOR_S_OK;
    }
    // A long name lies in the string table behind the symbols.
    uint8_t aName[COFF_STRING_NAME_CB];
    uint32_t cbName = 0;
    // The offset counts from the start of the string table. At most 30 bytes are fetched, fewer at
    // the file's end, so a longer text never matches; an offset outside the file is an error, not
    // a mismatch.
    const ZOR_RESULT rc = m_file.ReadUpTo(nStringTable + Read32(pEntry + COFF_SYMBOL_STRING_OFFSET), aName,
                                          sizeof(aName), &cbName);
    if (ZorResultFailed(rc))
        return rc;
    *pbEqual = NameEquals(aName, cbName, pszName);
    return ZOR_S_OK;
}

// Every entry is read, also after a match: the first match gives the value. An entry with
// auxiliary entries is followed by one, which is skipped.
ZOR_RESULT ZorLibCoffLoader::FindSymbol(const char* pszName, uint32_t* pnValue)
{
    // The string table follows the last symbol directly: 10 symbols at offset 1000 put it at 1180.
    const uint64_t nStringTable = uint64_t{m_nSymbolTable} + uint64_t{m_nSymbols} * COFF_SYMBOL_CB;
    bool bFound = false;
    for (uint32_t i = 0; i < m_nSymbols; ++i)
    {
        uint8_t aEntry[COFF_SYMBOL_CB];
        ZOR_RESULT rc =
            m_file.Read(uint64_t{m_nSymbolTable} + uint64_t{i} * COFF_SYMBOL_CB, aEntry, sizeof(aEntry));
        // Because the walk goes on after a match, a damaged later entry still fails the whole
        // lookup.
        if (ZorResultFailed(rc))
            return rc;
        bool bEqual = false;
        rc = SymbolNameEquals(aEntry, nStringTable, pszName, &bEqual);
        if (ZorResultFailed(rc))
            return rc;
        if (bEqual && !bFound)
        {
            *pnValue = Read32(aEntry + COFF_SYMBOL_VALUE_OFFSET);
            bFound = true;
        }
        if (aEntry[COFF_SYMBOL_AUX_COUNT_OFFSET] != 0)
            ++i;
    }
    return ZOR_S_OK;
}

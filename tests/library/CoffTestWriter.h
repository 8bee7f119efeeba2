// Writes TI COFF files for the loader's tests: version 1 or 2, C54x or C55x, sections with or
// without raw data, on any page, and a symbol table with short names, string-table names and
// auxiliary entries. Fields can be spoiled to make the files the loader must refuse.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

enum class CoffTestKind
{
    Version1,
    Version2C54x,
    Version2C55x,
};

struct CoffTestSection
{
    std::string name; // at most 8 characters
    uint32_t nAddress = 0;
    int32_t nPage = 0;
    std::vector<uint16_t> aWords; // data of a C54x section
    std::vector<uint8_t> aBytes;  // data of a C55x section
    bool bNoRawData = false;      // a size but no data in the file (.bss)
    bool bSizeZero = false;       // data in the file but a size of 0
};

struct CoffTestSymbol
{
    std::string name; // more than 8 characters go to the string table
    uint32_t nValue = 0;
    bool bAuxiliary = false;    // followed by one auxiliary entry
    std::string auxiliaryBytes; // what that entry holds (up to 18 bytes)
};

class CoffTestWriter
{
public:
    explicit CoffTestWriter(CoffTestKind eKind);

    CoffTestWriter& Add(const CoffTestSection& section);
    CoffTestWriter& Add(const CoffTestSymbol& symbol);
    CoffTestWriter& VersionId(uint16_t nVersion);
    CoffTestWriter& TargetId(uint16_t nTarget);
    CoffTestWriter& OptionalHeaderSize(uint16_t cb);
    // The symbol count in the file header claims this many entries more than written.
    CoffTestWriter& ExtraSymbolCount(uint32_t nExtra);
    // The raw data offset of section i points here instead.
    CoffTestWriter& RawDataOffset(uint32_t nSection, uint32_t nOffset);

    std::vector<uint8_t> Bytes() const;

    // Section i's raw data offset and the symbol table's offset in the written bytes.
    uint32_t RawDataOffsetOf(uint32_t nSection) const;
    uint32_t SymbolTableOffset() const;

private:
    uint32_t SectionHeaderCb() const { return m_eKind == CoffTestKind::Version1 ? 40 : 48; }
    uint32_t SectionDataCb(const CoffTestSection& section) const;

    CoffTestKind m_eKind;
    uint16_t m_nVersion;
    uint16_t m_nTarget;
    uint16_t m_nOptionalHeaderCb = 28;
    uint32_t m_nExtraSymbols = 0;
    std::vector<CoffTestSection> m_aSections;
    std::vector<CoffTestSymbol> m_aSymbols;
    std::vector<std::pair<uint32_t, uint32_t>> m_aRawDataOverrides;
};

// Writes bytes to a device path under the CE root (for the loader to open by that path).
void WriteCeFile(const char* pszCePath, const std::vector<uint8_t>& aBytes);

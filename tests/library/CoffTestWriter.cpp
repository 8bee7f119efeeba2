/*
 * Assembles COFF object files in memory for tests, including deliberately inconsistent ones.
 * Sections and symbols are collected through chained calls, and Bytes lays them out as file
 * header, optional header, section headers, raw data, symbol table and string table. The setters
 * change only what the header fields claim, while the data stays where the layout functions
 * compute it. Raw data and symbols are placed by the same offset function, so its sums must match
 * what Bytes writes.
 */
#include "tests/library/CoffTestWriter.h"

#include <wince_test.h>

#include <fstream>

namespace
{
constexpr uint32_t kFileHeaderCb = 22;
constexpr uint32_t kSymbolCb = 18;

// Stores the low byte first, whatever the host's byte order: 0x0098 becomes 98 00. The buffer must
// already reach nOffset + 2, since nothing here grows it.
void Put16(std::vector<uint8_t>& out, size_t nOffset, uint32_t nValue)
{
    out[nOffset] = static_cast<uint8_t>(nValue);
    out[nOffset + 1] = static_cast<uint8_t>(nValue >> 8);
}

// The low half goes first, so 0x00012345 becomes 45 23 01 00.
void Put32(std::vector<uint8_t>& out, size_t nOffset, uint32_t nValue)
{
    Put16(out, nOffset, nValue & 0xFFFF);
    Put16(out, nOffset + 2, nValue >> 16);
}

// A name field has 8 bytes. Shorter names keep the buffer's zeros as padding, a name of exactly 8
// has no terminator, and longer ones are cut.
void PutName(std::vector<uint8_t>& out, size_t nOffset, const std::string& name)
{
    for (size_t i = 0; i < name.size() && i < 8; ++i)
        out[nOffset + i] = static_cast<uint8_t>(name[i]);
}
} // namespace

// The kind supplies matching version and target numbers; VersionId and TargetId can replace them
// later without changing the layout, which follows m_eKind.
CoffTestWriter::CoffTestWriter(CoffTestKind eKind)
    : m_eKind(eKind), m_nVersion(eKind == CoffTestKind::Version1 ? 0x00C1 : 0x00C2),
      m_nTarget(eKind == CoffTestKind::Version2C55x ? 0x009C : 0x0098)
{
}

CoffTestWriter& CoffTestWriter::Add(const CoffTestSection& section)
{
    m_aSections.push_back(section);
    return *this;
}

CoffTestWriter& CoffTestWriter::Add(const CoffTestSymbol& symbol)
{
    m_aSymbols.push_back(symbol);
    return *this;
}

CoffTestWriter& CoffTestWriter::VersionId(uint16_t nVersion)
{
    m_nVersion = nVersion;
    return *this;
}

CoffTestWriter& CoffTestWriter::TargetId(uint16_t nTarget)
{
    m_nTarget = nTarget;
    return *this;
}

CoffTestWriter& CoffTestWriter::OptionalHeaderSize(uint16_t cb)
{
    m_nOptionalHeaderCb = cb;
    return *this;
}

// Raises only the symbol count in the file header; no entries are written for the extra ones.
CoffTestWriter& CoffTestWriter::ExtraSymbolCount(uint32_t nExtra)
{
    m_nExtraSymbols = nExtra;
    return *this;
}

// Overrides the raw data pointer in one section's header. If a section is given twice, the later
// call wins.
CoffTestWriter& CoffTestWriter::RawDataOffset(uint32_t nSection, uint32_t nOffset)
{
    m_aRawDataOverrides.emplace_back(nSection, nOffset);
    return *this;
}

// Bytes this section occupies in the file: one for each unit on the C55x, two for each word
// otherwise. A section without raw data takes no room.
uint32_t CoffTestWriter::SectionDataCb(const CoffTestSection& section) const
{
    if (section.bNoRawData)
        return 0;
    return m_eKind == CoffTestKind::Version2C55x ? static_cast<uint32_t>(section.aBytes.size())
                                                 : static_cast<uint32_t>(section.aWords.size() * 2);
}

uint32_t CoffTestWriter::RawDataOffsetOf(uint32_t nSection) const
{
    // The optional header is always written whole (28 bytes), whatever its size field says.
    uint32_t nOffset = kFileHeaderCb + 28 + static_cast<uint32_t>(m_aSections.size()) * SectionHeaderCb();
    // Adds up the data of the sections before nSection. With sections of 3 and 4 words, section 1
    // starts 6 bytes after the last header. Passing the section count gives the end of all data,
    // where the symbol table begins.
    for (uint32_t i = 0; i < nSection; ++i)
        nOffset += SectionDataCb(m_aSections[i]);
    return nOffset;
}

uint32_t CoffTestWriter::SymbolTableOffset() const
{
    return RawDataOffsetOf(static_cast<uint32_t>(m_aSections.size()));
}

std::vector<uint8_t> CoffTestWriter::Bytes() const
{
    uint32_t nEntries = 0;
    // An auxiliary record fills an entry of its own and is counted, so three symbols of which one
    // has such a record make 4 entries, or 72 bytes.
    for (const CoffTestSymbol& symbol : m_aSymbols)
        nEntries += symbol.bAuxiliary ? 2 : 1;
    const uint32_t nSymbolTable = SymbolTableOffset();
    std::vector<uint8_t> out(nSymbolTable + nEntries * kSymbolCb, 0);

    Put16(out, 0, m_nVersion);
    Put16(out, 2, static_cast<uint32_t>(m_aSections.size()));
    Put32(out, 8, nSymbolTable);
    Put32(out, 12, nEntries + m_nExtraSymbols);
    Put16(out, 16, m_nOptionalHeaderCb);
    Put16(out, 20, m_nTarget);

    // The headers follow the claimed optional header size, where a reader would look for them,
    // although the data offsets always allow for 28 bytes.
    const uint32_t nSectionTable = kFileHeaderCb + m_nOptionalHeaderCb;
    for (uint32_t i = 0; i < m_aSections.size(); ++i)
    {
        const CoffTestSection& section = m_aSections[i];
        const size_t nHeader = nSectionTable + i * SectionHeaderCb();
        // A large claimed size can push a header past the end of the buffer; it is extended with
        // zeros so that the writes below stay inside.
        if (out.size() < nHeader + SectionHeaderCb())
            out.resize(nHeader + SectionHeaderCb(), 0);
        PutName(out, nHeader, section.name);
        Put32(out, nHeader + 8, section.nAddress);
        Put32(out, nHeader + 12, section.nAddress);
        const uint32_t nUnits = m_eKind == CoffTestKind::Version2C55x
                                    ? static_cast<uint32_t>(section.aBytes.size())
                                    : static_cast<uint32_t>(section.aWords.size());
        // The size field counts units and not bytes: 3 words give 3 here and 6 bytes of data. With
        // bSizeZero the field is 0 but the data is still written.
        Put32(out, nHeader + 16, section.bSizeZero ? 0 : nUnits);
        uint32_t nRawData = section.bNoRawData ? 0 : RawDataOffsetOf(i);
        for (const auto& over : m_aRawDataOverrides)
            if (over.first == i)
                nRawData = over.second;
        Put32(out, nHeader + 20, nRawData);
        // The page is a single byte at offset 39 in version 1 and a 16-bit field at 46 otherwise.
        if (m_eKind == CoffTestKind::Version1)
            out[nHeader + 39] = static_cast<uint8_t>(section.nPage);
        else
            Put16(out, nHeader + 46, static_cast<uint32_t>(section.nPage));
        if (section.bNoRawData)
            continue;
        // Computed again and not taken from nRawData, so an override misleads the reader without
        // moving the data.
        const size_t nData = RawDataOffsetOf(i);
        if (m_eKind == CoffTestKind::Version2C55x)
        {
            for (size_t k = 0; k < section.aBytes.size(); ++k)
                out[nData + k] = section.aBytes[k];
        }
        else
        {
            for (size_t k = 0; k < section.aWords.size(); ++k)
                Put16(out, nData + 2 * k, section.aWords[k]);
        }
    }

    // The first 4 bytes are kept for the table's length, and offsets count from the start of the
    // table. A first long name of 10 characters gets offset 4, takes 11 bytes with its terminator,
    // and the next one starts at 15.
    std::vector<uint8_t> strings(4, 0);
    size_t nEntry = nSymbolTable;
    for (const CoffTestSymbol& symbol : m_aSymbols)
    {
        if (symbol.name.size() > 8)
        {
            // The entry's first four bytes stay zero, which in COFF marks the name as a string
            // table offset.
            Put32(out, nEntry + 4, static_cast<uint32_t>(strings.size()));
            strings.insert(strings.end(), symbol.name.begin(), symbol.name.end());
            strings.push_back(0);
        }
        else
        {
            PutName(out, nEntry, symbol.name);
        }
        Put32(out, nEntry + 8, symbol.nValue);
        out[nEntry + 17] = symbol.bAuxiliary ? 1 : 0;
        nEntry += kSymbolCb;
        if (symbol.bAuxiliary)
        {
            for (size_t k = 0; k < symbol.auxiliaryBytes.size() && k < kSymbolCb; ++k)
                out[nEntry + k] = static_cast<uint8_t>(symbol.auxiliaryBytes[k]);
            nEntry += kSymbolCb;
        }
    }
    // Filled in last, when the size is known; it includes these 4 bytes, so a table without names
    // has length 4.
    Put32(strings, 0, static_cast<uint32_t>(strings.size()));
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

// Writes to the host file behind the CE path, replacing earlier content. Binary mode keeps the
// bytes unchanged.
void WriteCeFile(const char* pszCePath, const std::vector<uint8_t>& aBytes)
{
    const std::string path = WinceTest::HostPath(WinceTest::FromUtf8(pszCePath).c_str());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(aBytes.data()), static_cast<std::streamsize>(aBytes.size()));
}

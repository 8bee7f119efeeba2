// Reads a TI COFF file (version 1, or version 2 for the C54x or the C55x), hands the data of its
// loadable sections block by block to a sink and resolves the entry address. The file is
// untrusted: every field that points into it is checked against its size.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>
#include "library/ZorLibCoffFile.h"
#include "library/ZorLibDspEntryText.h"
#include "library/ZorLibDspLoadSink.h"

class ZorLibCoffLoader
{
public:
    // The file is closed again on every way out.
    static ZOR_RESULT Load(const char* pszFileName, const ZorLibDspEntryText& entryText,
                           ZorLibDspLoadSink& sink, uint32_t* pnEntry);

private:
    struct Section;

    explicit ZorLibCoffLoader(ZorLibDspLoadSink& sink) : m_sink(sink) {}

    ZOR_RESULT ReadFileHeader();
    ZOR_RESULT LoadSections();
    ZOR_RESULT ReadSection(uint32_t nIndex, Section* pSection);
    ZOR_RESULT LoadSection(const Section& section);
    ZOR_RESULT ResolveEntry(const ZorLibDspEntryText& entryText, uint32_t* pnEntry);
    ZOR_RESULT FindSymbol(const char* pszName, uint32_t* pnValue);
    ZOR_RESULT SymbolNameEquals(const uint8_t* pEntry, uint64_t nStringTable, const char* pszName,
                                bool* pbEqual);

    ZorLibDspLoadSink& m_sink;
    ZorLibCoffFile m_file;
    ZorLibCoffRules m_eRules = ZorLibCoffRules::Version1;
    uint32_t m_nSections = 0;
    uint32_t m_nSymbolTable = 0;
    uint32_t m_nSymbols = 0;
    uint32_t m_nOptionalHeaderCb = 0;
    uint32_t m_nDefaultEntry = 0;
};

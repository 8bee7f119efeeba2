/*
 * Finds a loaded library's entry and string table by reading the ELF headers from its file. Read
 * asks the host's loader for the file's path and load address, takes the entry and section
 * addresses from the headers, and adds the load address to them. FindString then searches the
 * table directly in the mapped library, so the library must stay open as long as the image is
 * used.
 */
#include "platform/desktop/ModuleImage.h"

#include <dlfcn.h>
#include <elf.h>
#include <link.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace
{
// Reads nSize bytes at nOffset of the file.
bool ReadAt(FILE* pFile, long nOffset, void* pData, size_t nSize)
{
    return fseek(pFile, nOffset, SEEK_SET) == 0 && fread(pData, 1, nSize, pFile) == nSize;
}

struct ImageHeaders
{
    ElfW(Ehdr) m_header;
    std::vector<ElfW(Shdr)> m_sections;
    std::string m_sectionNames;
};

bool ReadHeaders(FILE* pFile, ImageHeaders* pHeaders)
{
    ElfW(Ehdr)& header = pHeaders->m_header;
    // The section size must match, as the table is read straight into an array of that type. The
    // name section's index must lie inside the table because it is used as a subscript below; a
    // file without sections fails here too.
    if (!ReadAt(pFile, 0, &header, sizeof(header)) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_shentsize != sizeof(ElfW(Shdr)) || header.e_shstrndx >= header.e_shnum)
    {
        return false;
    }
    pHeaders->m_sections.resize(header.e_shnum);
    if (!ReadAt(pFile, static_cast<long>(header.e_shoff), pHeaders->m_sections.data(),
                header.e_shnum * sizeof(ElfW(Shdr))))
    {
        return false;
    }
    const ElfW(Shdr)& names = pHeaders->m_sections[header.e_shstrndx];
    pHeaders->m_sectionNames.resize(names.sh_size);
    return ReadAt(pFile, static_cast<long>(names.sh_offset), pHeaders->m_sectionNames.data(), names.sh_size);
}

const ElfW(Shdr) * FindSection(const ImageHeaders& headers, const char* pszName)
{
    for (const ElfW(Shdr) & section : headers.m_sections)
    {
        // The offset is checked before use, and c_str() ends the names with a zero, so the
        // comparison cannot run past them.
        if (section.sh_name < headers.m_sectionNames.size() &&
            strcmp(headers.m_sectionNames.c_str() + section.sh_name, pszName) == 0)
        {
            return &section;
        }
    }
    return nullptr;
}
} // namespace

ModuleImage::ModuleImage() : m_pfnEntry(nullptr), m_pStrings(nullptr), m_nStrings(0) {}

bool ModuleImage::Read(void* pHostHandle)
{
    // The link map gives both the path of the file and the address the library was placed at.
    struct link_map* pMap = nullptr;
    if (dlinfo(pHostHandle, RTLD_DI_LINKMAP, &pMap) != 0 || pMap == nullptr || pMap->l_name == nullptr)
    {
        return false;
    }
    FILE* pFile = fopen(pMap->l_name, "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    ImageHeaders headers;
    bool bRead = ReadHeaders(pFile, &headers);
    fclose(pFile);
    if (!bRead)
    {
        return false;
    }
    // Addresses in the image are relative to where the host's loader placed it.
    const uintptr_t nBase = pMap->l_addr;
    // An entry of 0 means the library has none, which is not an error. With a base of 0x10000, an
    // entry of 0x1120 is called at 0x11120.
    m_pfnEntry = headers.m_header.e_entry != 0
                     ? reinterpret_cast<DllEntryProc>(nBase + headers.m_header.e_entry)
                     : nullptr;
    const ElfW(Shdr)* pStrings = FindSection(headers, DESKTOP_RESOURCE_SECTION);
    // Only a section marked SHF_ALLOC is present in memory. Without one the read still succeeds
    // and each string lookup gives null.
    if (pStrings != nullptr && (pStrings->sh_flags & SHF_ALLOC) != 0)
    {
        m_pStrings = reinterpret_cast<const DESKTOP_STRING_RESOURCE*>(nBase + pStrings->sh_addr);
        m_nStrings = pStrings->sh_size / sizeof(DESKTOP_STRING_RESOURCE);
    }
    return true;
}

LPCSTR ModuleImage::FindString(UINT nId) const
{
    // The first match wins if a number occurs twice.
    for (size_t i = 0; i < m_nStrings; ++i)
    {
        if (m_pStrings[i].nId == nId)
        {
            return m_pStrings[i].pszText;
        }
    }
    return nullptr;
}

/*
 * Keeps the identity pages in one flat array and turns region addresses into positions in it.
 * Writers erase a region before they copy into it, so no tail of an older value survives, while
 * the window side reads single bytes by page and offset. Both sides agree because StartOf splits
 * an address with the same PagedAddress rule that the page map uses.
 */
#include "platform/card/pcmcia/IdentityMemory.h"

#include <cstring>

#include "platform/card/pcmcia/PagedAddress.h"

namespace ZorCard
{

namespace
{

struct RegionLayout
{
    std::uint32_t nAddress;
    std::uint32_t nSize;
};

// Indexed by IdentityRegion.
const RegionLayout kLayout[] = {
    {0x000, 32},
    {0x400, 16},
    {0x410, 16},
    {0x800, 32},
};

} // namespace

IdentityMemory::IdentityMemory()
{
    EraseAll();
}

std::uint32_t IdentityMemory::AddressOf(IdentityRegion region)
{
    return kLayout[static_cast<std::uint32_t>(region)].nAddress;
}

std::uint32_t IdentityMemory::SizeOf(IdentityRegion region)
{
    return kLayout[static_cast<std::uint32_t>(region)].nSize;
}

std::uint32_t IdentityMemory::StartOf(IdentityRegion region)
{
    const std::uint32_t nAddress = AddressOf(region);
    // 0x410 gives page 1 and offset 16, so CisRevision starts at byte 1 * 32 + 16 = 48, right
    // behind FirmwareBuild at 32 to 47.
    return PagedAddress::Page(nAddress) * kPagedWindowSize + PagedAddress::Offset(nAddress);
}

void IdentityMemory::Erase(IdentityRegion region)
{
    std::memset(&m_aBytes[StartOf(region)], kErasedByte, SizeOf(region));
}

void IdentityMemory::EraseAll()
{
    std::memset(m_aBytes, kErasedByte, sizeof(m_aBytes));
}

void IdentityMemory::SetText(IdentityRegion region, const char* pText)
{
    Erase(region);
    if (pText == nullptr)
    {
        return;
    }
    std::uint32_t nLength = static_cast<std::uint32_t>(std::strlen(pText));
    // A 20-character text for a 16-byte region is cut to 15, with the NUL at index 15.
    if (nLength > SizeOf(region) - 1)
    {
        nLength = SizeOf(region) - 1;
    }
    std::uint8_t* pRegion = &m_aBytes[StartOf(region)];
    std::memcpy(pRegion, pText, nLength);
    pRegion[nLength] = 0;
}

void IdentityMemory::SetBytes(IdentityRegion region, const std::uint8_t* pBytes, std::uint32_t nCount)
{
    Erase(region);
    if (pBytes == nullptr)
    {
        return;
    }
    if (nCount > SizeOf(region))
    {
        nCount = SizeOf(region);
    }
    std::memcpy(&m_aBytes[StartOf(region)], pBytes, nCount);
}

bool IdentityMemory::Read(std::uint32_t nPage, std::uint32_t nOffset, std::uint8_t* pValue) const
{
    // A refused read leaves *pValue alone, and SimCard::ReadPaged relies on that to keep its
    // open-bus value.
    if (nPage >= kPages || nOffset >= kPagedWindowSize)
    {
        return false;
    }
    *pValue = m_aBytes[nPage * kPagedWindowSize + nOffset];
    return true;
}

} // namespace ZorCard

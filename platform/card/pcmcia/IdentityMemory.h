// The card's identity memory: serial number, firmware build, CIS revision and
// user string, seen byte by byte through pages 0-2 of the paged window.
// An erased byte reads 0xFF, so a region starting with 0xFF is unprogrammed.
#pragma once

#include <cstdint>

#include "platform/card/pcmcia/CardRegisters.h"

namespace ZorCard
{

enum class IdentityRegion : std::uint32_t
{
    SerialNumber,  // 32 bytes at 0x000
    FirmwareBuild, // 16 bytes at 0x400
    CisRevision,   // 16 bytes at 0x410
    UserString,    // 32 bytes at 0x800
};

constexpr std::uint8_t kErasedByte = 0xFF;

class IdentityMemory
{
public:
    IdentityMemory();

    static std::uint32_t AddressOf(IdentityRegion region);
    static std::uint32_t SizeOf(IdentityRegion region);

    void Erase(IdentityRegion region);
    void EraseAll();

    // Stores the text with its NUL (cut short to keep the NUL inside the
    // region); the rest of the region stays erased.
    void SetText(IdentityRegion region, const char* pText);

    // Stores raw bytes (at most the region's size); the rest stays erased.
    void SetBytes(IdentityRegion region, const std::uint8_t* pBytes, std::uint32_t nCount);

    // One byte of the identity pages; false when the page holds no identity.
    bool Read(std::uint32_t nPage, std::uint32_t nOffset, std::uint8_t* pValue) const;

private:
    static constexpr std::uint32_t kPages = 3;

    static std::uint32_t StartOf(IdentityRegion region);

    std::uint8_t m_aBytes[kPages * kPagedWindowSize];
};

} // namespace ZorCard

// The processor classes the card can carry and what distinguishes them in the model:
// how they boot, how much memory the host port reaches, and where a program of the
// class keeps its event ring and command mailbox.
#pragma once

#include <cstdint>

namespace ZorCard
{

enum class DspClassId
{
    C548C549,
    C54Cst,
    C5410a,
    C5416,
};

enum class DspBootVariant
{
    Kernel,     // the host embeds a bootstrap kernel and loads blocks through it
    BootLoader, // the on-chip loader waits for the host to write memory and an entry
};

// Where a program of the class keeps its host interface (16-bit data addresses).
struct DspFirmwareMap
{
    std::uint16_t nEventRingStart;
    std::uint16_t nEventRingLength;
    std::uint16_t nEventReadPointer;
    std::uint16_t nMailboxAddress;
    std::uint16_t nMailboxDataWords;
};

struct DspClass
{
    DspClassId eId;
    const char* pszName;
    std::uint32_t nDspType; // the number the driver reports for the class
    DspBootVariant eBoot;
    std::uint32_t nPages;     // 64 K-word pages reachable through the host port
    bool bExtendedAddressing; // has XHPIA
    DspFirmwareMap firmwareMap;
};

} // namespace ZorCard

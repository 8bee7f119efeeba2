// The card information structure (CIS) in readable form: the records the
// card's tuples carry, as the CIS builder takes them and the parser returns
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZorCard
{

// Tuple codes.
constexpr std::uint8_t CISTPL_NULL = 0x00;
constexpr std::uint8_t CISTPL_DEVICE = 0x01;
constexpr std::uint8_t CISTPL_VERS_1 = 0x15;
constexpr std::uint8_t CISTPL_CONFIG = 0x1A;
constexpr std::uint8_t CISTPL_CFTABLE_ENTRY = 0x1B;
constexpr std::uint8_t CISTPL_END = 0xFF;

// Configuration-entry interface types.
constexpr std::uint8_t kCisInterfaceMemory = 0;
constexpr std::uint8_t kCisInterfaceIo = 1;

// Power-descriptor parameter bits; bit 0 says the nominal voltage is given.
constexpr std::uint8_t kCisPowerNominalV = 0x01;
constexpr std::uint8_t kCisPowerStaticI = 0x08;

// I/O bus widths an entry allows.
constexpr std::uint8_t kCisIoAccess8 = 1;
constexpr std::uint8_t kCisIoAccess16 = 2;
constexpr std::uint8_t kCisIoAccess8And16 = 3;

// Interrupt descriptor bits.
constexpr std::uint8_t kCisIrqMaskPresent = 0x10;
constexpr std::uint8_t kCisIrqLevel = 0x20;

constexpr std::uint32_t kCisMaxIoWindows = 16;

struct CisVersion1
{
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::string manufacturer;
    std::string product;
    std::vector<std::string> additional;
};

struct CisConfig
{
    std::uint8_t lastIndex = 0;
    std::uint32_t registerBase = 0; // attribute-memory address of the COR
    std::uint8_t registerMask = 0;  // bit 0: COR present
};

// The operator== below compares the fields the CIS builder writes. The
// decoded-only fields (the power limits and currents, the interface's status
// bits) stay out of it, so that a parsed image still equals the description
// it was built from.
struct CisPower
{
    std::uint8_t validMask = 0; // which parameters the descriptor carries
    std::uint16_t nominalV = 0; // 0.1 V units, when kCisPowerNominalV is set
    std::uint16_t minV = 0;     // 0.1 V units
    std::uint16_t maxV = 0;
    std::uint16_t staticI = 0; // mA
    std::uint16_t avgI = 0;
    std::uint16_t peakI = 0;
    std::uint16_t powerDownI = 0;
};

struct CisIoWindow
{
    std::uint32_t base = 0;
    std::uint32_t length = 0; // bytes
};

struct CisEntry
{
    std::uint8_t configIndex = 0;
    bool isDefault = false;
    bool ifacePresent = false;
    std::uint8_t ifaceType = kCisInterfaceMemory;
    bool waitRequired = false;
    bool bvdActive = false; // interface status bits: BVD, WP and READY in use
    bool wpActive = false;
    bool readyActive = false;
    CisPower vcc;
    CisPower vpp1;
    CisPower vpp2;
    bool ioPresent = false;
    std::uint8_t ioAccess = 0;
    std::uint8_t numIoAddrLines = 0;
    std::vector<CisIoWindow> ioWindows;
    bool irqPresent = false;
    std::uint8_t irqInfo = 0;
    std::uint16_t irqMask = 0;
};

struct CisDescription
{
    CisVersion1 version;
    CisConfig config;
    std::vector<CisEntry> entries;
};

bool operator==(const CisVersion1& a, const CisVersion1& b);
bool operator==(const CisConfig& a, const CisConfig& b);
bool operator==(const CisPower& a, const CisPower& b);
bool operator==(const CisIoWindow& a, const CisIoWindow& b);
bool operator==(const CisEntry& a, const CisEntry& b);
bool operator==(const CisDescription& a, const CisDescription& b);

} // namespace ZorCard

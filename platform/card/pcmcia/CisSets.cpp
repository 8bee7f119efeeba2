/*
 * Builds CIS descriptions as plain records; nothing is encoded to bytes here. Describe fills in
 * the version and configuration, takes GoodEntry as the first entry and alters a few of its fields
 * according to the set. Some sets then get a second, unaltered good entry. The last index is
 * copied from the final entry, so it has to be set after the list is complete.
 */
#include "platform/card/pcmcia/CisSets.h"

#include "platform/card/pcmcia/CardRegisters.h"

namespace ZorCard
{

namespace
{

constexpr std::uint8_t kVersionMajor = 4;
constexpr std::uint8_t kVersionMinor = 1;
constexpr std::uint8_t kReservedInterfaceType = 2;
// Level-mode interrupt with an IRQ mask; the mask allows IRQ 3-7, 9-12, 14, 15.
constexpr std::uint8_t kIrqLevelWithMask = kCisIrqLevel | kCisIrqMaskPresent;
// Bit n stands for IRQ n: 0xF8 covers 3 to 7, and 0xDE00 covers 9 to 12, 14 and 15.
constexpr std::uint16_t kIrqMask = 0xDEF8;

const CisIoWindow kControlWindow = {kCisControlWindowBase, kControlWindowSize};
const CisIoWindow kPagedWindow = {kCisPagedWindowBase, kPagedWindowSize};

} // namespace

// Leaves isDefault false and both Vpp supplies empty; Describe marks the first entry as default
// itself.
CisEntry CisSets::GoodEntry(std::uint8_t configIndex)
{
    CisEntry entry;
    entry.configIndex = configIndex;
    entry.ifacePresent = true;
    entry.ifaceType = kCisInterfaceIo;
    // The braces fill validMask and nominalV, in that order; the limits and currents stay 0.
    entry.vcc = {kCisPowerNominalV, kCis5V};
    entry.ioPresent = true;
    entry.ioAccess = kCisIoAccess8And16;
    entry.numIoAddrLines = kCisIoAddrLines;
    entry.ioWindows = {kControlWindow, kPagedWindow};
    entry.irqPresent = true;
    entry.irqInfo = kIrqLevelWithMask;
    entry.irqMask = kIrqMask;
    return entry;
}

CisDescription CisSets::Describe(CisSet set, CardModel model)
{
    CisDescription description;
    description.version.major = kVersionMajor;
    description.version.minor = kVersionMinor;
    description.version.manufacturer = kCisManufacturer;
    description.version.product = kCisProduct;
    description.version.additional = {CardModels::Traits(model).partNumber};
    description.config.registerBase = kCisConfigRegisterBase;
    description.config.registerMask = kCisConfigRegisterCor;

    CisEntry first = GoodEntry(1);
    first.isDefault = true;
    bool bFollowedByGood = false;
    switch (set)
    {
    case CisSet::Default:
        break;
    case CisSet::Window32First:
        // Same two windows with the same addresses; only their order differs.
        first.ioWindows = {kPagedWindow, kControlWindow};
        break;
    case CisSet::ThreeWindows:
        // The third window repeats the first, address included.
        first.ioWindows = {kControlWindow, kPagedWindow, kControlWindow};
        bFollowedByGood = true;
        break;
    case CisSet::TwoWindows16:
        first.ioWindows = {kControlWindow, kControlWindow};
        bFollowedByGood = true;
        break;
    case CisSet::EightBitAccess:
        first.ioAccess = kCisIoAccess8;
        break;
    case CisSet::UnsupportedInterfaceThenGood:
        first.ifaceType = kReservedInterfaceType;
        bFollowedByGood = true;
        break;
    case CisSet::NoNominalVccThenGood:
        // The mask is not 0, so a power descriptor is still described, but its nominal-voltage bit
        // is clear. The second value is nominalV, not a current.
        first.vcc = {kCisPowerStaticI, 0};
        bFollowedByGood = true;
        break;
    case CisSet::ValidVpp1:
        first.vpp1 = {kCisPowerNominalV, kCis12V};
        // Vpp2 gets a mask of its own without the nominal bit, so the two Vpp supplies differ.
        first.vpp2 = {kCisPowerStaticI, 0};
        break;
    case CisSet::MemoryInterface:
        // The I/O windows and the interrupt of the good entry stay in place; only the interface
        // type and the wait flag change.
        first.ifaceType = kCisInterfaceMemory;
        first.waitRequired = true;
        break;
    }
    description.entries.push_back(first);
    if (bFollowedByGood)
    {
        description.entries.push_back(GoodEntry(2));
    }
    // Gives 2 when a good entry was added and 1 otherwise.
    description.config.lastIndex = description.entries.back().configIndex;
    return description;
}

} // namespace ZorCard

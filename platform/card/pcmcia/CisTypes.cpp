/*
 * Compares CIS records by value, the larger ones through the operators of the smaller. A field
 * left out of a small comparison is therefore ignored in the whole description as well.
 */
#include "platform/card/pcmcia/CisTypes.h"

namespace ZorCard
{

bool operator==(const CisVersion1& a, const CisVersion1& b)
{
    return a.major == b.major && a.minor == b.minor && a.manufacturer == b.manufacturer &&
           a.product == b.product && a.additional == b.additional;
}

bool operator==(const CisConfig& a, const CisConfig& b)
{
    return a.lastIndex == b.lastIndex && a.registerBase == b.registerBase && a.registerMask == b.registerMask;
}

// Only the encoded fields; see CisTypes.h.
bool operator==(const CisPower& a, const CisPower& b)
{
    // The voltage is compared even when its mask bit is clear, so it should be left at 0 then, as
    // the parser does.
    return a.validMask == b.validMask && a.nominalV == b.nominalV;
}

bool operator==(const CisIoWindow& a, const CisIoWindow& b)
{
    return a.base == b.base && a.length == b.length;
}

// Without the interface status bits; see CisTypes.h.
bool operator==(const CisEntry& a, const CisEntry& b)
{
    // Windows are compared in order, so two entries with the same windows swapped are not equal.
    return a.configIndex == b.configIndex && a.isDefault == b.isDefault && a.ifacePresent == b.ifacePresent &&
           a.ifaceType == b.ifaceType && a.waitRequired == b.waitRequired && a.vcc == b.vcc &&
           a.vpp1 == b.vpp1 && a.vpp2 == b.vpp2 && a.ioPresent == b.ioPresent && a.ioAccess == b.ioAccess &&
           a.numIoAddrLines == b.numIoAddrLines && a.ioWindows == b.ioWindows &&
           a.irqPresent == b.irqPresent && a.irqInfo == b.irqInfo && a.irqMask == b.irqMask;
}

bool operator==(const CisDescription& a, const CisDescription& b)
{
    // Entries must match in number and order.
    return a.version == b.version && a.config == b.config && a.entries == b.entries;
}

} // namespace ZorCard

// The CIS sets a card can be given: the card's own and the variants that
// lead the driver's card configuration into each of its refusals.
#pragma once

#include <cstdint>

#include "platform/card/pcmcia/CardModels.h"
#include "platform/card/pcmcia/CisTypes.h"

namespace ZorCard
{

enum class CisSet : std::uint32_t
{
    Default,                      // index 1: I/O, 5 V, 16-byte then 32-byte window
    Window32First,                // index 1 with the 32-byte window declared first
    ThreeWindows,                 // index 1 with windows of 16, 32, 16 bytes; index 2 good
    TwoWindows16,                 // index 1 with two 16-byte windows; index 2 good
    EightBitAccess,               // index 1 allowing 8-bit access only
    UnsupportedInterfaceThenGood, // index 1 of a reserved interface type; index 2 good
    NoNominalVccThenGood,         // index 1 whose Vcc gives no nominal voltage; index 2 good
    ValidVpp1,                    // index 1 with a nominal 12 V Vpp1 and a Vpp2 without one
    MemoryInterface,              // index 1 of the memory interface, wait required
};

// Manufacturer and product texts the driver's card detection accepts.
constexpr const char* kCisManufacturer = "Pellam Corvanet Inc.";
constexpr const char* kCisProduct = "Brak-2-PCMCIA";

// Card addresses and length of the card's own two windows.
constexpr std::uint32_t kCisControlWindowBase = 0x300;
constexpr std::uint32_t kCisPagedWindowBase = 0x320;
constexpr std::uint8_t kCisIoAddrLines = 10;
constexpr std::uint32_t kCisConfigRegisterBase = 0x200;
constexpr std::uint8_t kCisConfigRegisterCor = 0x01;
constexpr std::uint16_t kCis5V = 50;
constexpr std::uint16_t kCis12V = 120;

class CisSets
{
public:
    // The description of a set for a model; VERS_1 names the model's part number.
    static CisDescription Describe(CisSet set, CardModel model);

    // The good entry every set ends with (the whole of the default set).
    static CisEntry GoodEntry(std::uint8_t configIndex);
};

} // namespace ZorCard

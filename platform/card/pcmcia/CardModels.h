// The card models this build knows, and what tells them apart on the card.
#pragma once

#include <cstdint>

namespace ZorCard
{

enum class CardModel : std::uint32_t
{
    Standard1012, // "QKB-1012": FALC-LH framers, C548/C549 processors
    Cst1057,      // "QKB-1057": FALC56 framers, C54CST processors
    Ex1058,       // "QKB-1058": FALC56 framers, C5410A processors
    Pro1060,      // "QKB-1060": FALC56 framers, C5416 processors
};

struct CardModelTraits
{
    CardModel model;
    const char* partNumber;
    std::uint32_t framer1Base;         // paged address of framer 1's register 0
    std::uint32_t framerRegisterCount; // registers each framer decodes
    bool hasClockControl;              // control register 14 exists
    const char* defaultSerialNumber;
    const char* defaultFirmwareBuild;
    const char* defaultCisRevision;
};

constexpr std::uint32_t kFramer0Base = 0x2000;
constexpr std::uint32_t kDspPageBase = 0x1000;
constexpr std::uint32_t kDspWindowSpan = 16; // window bytes of one processor

class CardModels
{
public:
    static const CardModelTraits& Traits(CardModel model);

    // The model whose part number is the given text; false for any other.
    static bool FromPartNumber(const char* partNumber, CardModel* pModel);
};

} // namespace ZorCard

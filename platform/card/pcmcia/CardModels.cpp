#include "platform/card/pcmcia/CardModels.h"

#include <cstring>

namespace ZorCard
{

namespace
{

// The standard card's FALC-LH decodes 128 registers per framer, the FALC56
// 256; framer 1 sits behind framer 0 on the standard card and at 0x4000 on
// the others.
const CardModelTraits kModels[] = {
    {CardModel::Standard1012, "QKB-1012", 0x3000, 0x80, false, "B2MX10120000001", "1.0", "1.0"},
    {CardModel::Cst1057, "QKB-1057", 0x4000, 0x100, true, "B2MX10570000001", "2.0", "2.0"},
    {CardModel::Ex1058, "QKB-1058", 0x4000, 0x100, true, "B2MX10580000001", "2.0", "2.0"},
    {CardModel::Pro1060, "QKB-1060", 0x4000, 0x100, true, "B2MX10600000001", "2.0", "2.0"},
};

} // namespace

const CardModelTraits& CardModels::Traits(CardModel model)
{
    for (const CardModelTraits& traits : kModels)
    {
        if (traits.model == model)
        {
            return traits;
        }
    }
    return kModels[0];
}

bool CardModels::FromPartNumber(const char* partNumber, CardModel* pModel)
{
    if (partNumber == nullptr || pModel == nullptr)
    {
        return false;
    }
    for (const CardModelTraits& traits : kModels)
    {
        if (std::strcmp(traits.partNumber, partNumber) == 0)
        {
            *pModel = traits.model;
            return true;
        }
    }
    return false;
}

} // namespace ZorCard

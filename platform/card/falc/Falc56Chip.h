// The FALC56 framer of the Plus, CST, Ex and Pro cards: registers 0x00-0xFF.
#pragma once

#include "platform/card/falc/FalcChip.h"

namespace ZorCard
{

class Falc56Chip : public FalcChip
{
public:
    Falc56Chip();

    static const FalcChipLayout& Layout();
};

} // namespace ZorCard

// The FALC-LH framer of the standard card: registers 0x00-0x7F.
#pragma once

#include "platform/card/falc/FalcChip.h"

namespace ZorCard
{

class FalcLhChip : public FalcChip
{
public:
    FalcLhChip();

    static const FalcChipLayout& Layout();
};

} // namespace ZorCard

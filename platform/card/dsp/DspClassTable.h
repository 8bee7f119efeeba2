// Lookup of the processor classes by id or by the driver's type number.
#pragma once

#include "platform/card/dsp/DspClass.h"

namespace ZorCard
{

class DspClassTable
{
public:
    static bool FindById(DspClassId eId, const DspClass** ppClass);
    static bool FindByType(std::uint32_t nDspType, const DspClass** ppClass);
};

} // namespace ZorCard

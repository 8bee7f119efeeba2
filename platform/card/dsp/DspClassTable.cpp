#include "platform/card/dsp/DspClassTable.h"

#include <cstddef>

namespace ZorCard
{

namespace
{

// Memory sizes are the model's own choice, large enough for every program the
// library carries for the class: the C548/C549 reach one page and have no XHPIA;
// the C5416 runs code up to page 2 (entry 0x2A76C), so it gets four pages.
const DspClass s_aClasses[] = {
    {DspClassId::C548C549,
     "C548/C549",
     1,
     DspBootVariant::Kernel,
     1,
     false,
     {0x1003, 0x05F0, 0x1002, 0x15F8, 0x0203}},
    {DspClassId::C54Cst,
     "C54CST",
     2,
     DspBootVariant::BootLoader,
     2,
     true,
     {0x9803, 0x05F0, 0x9802, 0x9DF8, 0x0203}},
    {DspClassId::C5410a,
     "C5410A",
     3,
     DspBootVariant::BootLoader,
     2,
     true,
     {0x7003, 0x0DF0, 0x7002, 0x7DF8, 0x0203}},
    {DspClassId::C5416,
     "C5416",
     4,
     DspBootVariant::BootLoader,
     4,
     true,
     {0x1003, 0x0DF0, 0x1002, 0x1DF8, 0x0203}},
};

} // namespace

bool DspClassTable::FindById(DspClassId eId, const DspClass** ppClass)
{
    for (const DspClass& dspClass : s_aClasses)
    {
        if (dspClass.eId == eId)
        {
            *ppClass = &dspClass;
            return true;
        }
    }
    *ppClass = nullptr;
    return false;
}

bool DspClassTable::FindByType(std::uint32_t nDspType, const DspClass** ppClass)
{
    for (const DspClass& dspClass : s_aClasses)
    {
        if (dspClass.nDspType == nDspType)
        {
            *ppClass = &dspClass;
            return true;
        }
    }
    *ppClass = nullptr;
    return false;
}

} // namespace ZorCard

// One command block the bootstrap kernel took, as remembered for inspection.
#pragma once

#include <cstdint>

namespace ZorCard
{

struct DspKernelBlock
{
    std::uint16_t nCommand;     // word 0: 0 load page 0, 1 load pages 1/2
    std::uint16_t nAddress;     // destination of the data words
    std::uint32_t nCount;       // number of data words
    std::uint16_t nCommandWord; // the loader's command word, kept but not acted on
};

} // namespace ZorCard

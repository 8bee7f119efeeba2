#include "tests/reliability/RequestBuffers.h"

#include <cstdint>
#include <cstdlib>

namespace
{
// The page above the null page: below every mapping a process makes unless asked for it (the fuzz
// stack checks at its start that it is not mapped).
constexpr uintptr_t kUnmappedBase = 0x1000;
constexpr uintptr_t kUnmappedStep = 0x10;
} // namespace

RequestBuffers::~RequestBuffers()
{
    for (void* pBlock : m_blocks)
    {
        std::free(pBlock);
    }
}

BYTE* RequestBuffers::Allocate(DWORD cbBuffer, DWORD nOffset)
{
    void* pBlock = std::malloc(static_cast<size_t>(cbBuffer) + nOffset);
    if (pBlock == nullptr)
    {
        return nullptr;
    }
    m_blocks.push_back(pBlock);
    return static_cast<BYTE*>(pBlock) + nOffset;
}

void* RequestBuffers::Unmapped(BYTE nIndex)
{
    return reinterpret_cast<void*>(kUnmappedBase + nIndex * kUnmappedStep);
}

// The HPI boot loader of the C5400x processors (C54CST, C5410A, C5416) as the host
// sees it: after reset it waits until the host writes the program's entry address
// into two fixed data words; the write of the second word starts the program.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspBootLoaderProtocol
{

constexpr std::uint32_t kEntryHighAddress = 0x007E; // entry bits 16-31
constexpr std::uint32_t kEntryLowAddress = 0x007F;  // entry bits 0-15; its write starts
constexpr std::uint32_t kEntryHighShift = 16;
constexpr std::uint32_t kLoaderWords = 0x0080; // 0x0000-0x007F belong to the loader

} // namespace DspBootLoaderProtocol

} // namespace ZorCard

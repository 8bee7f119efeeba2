// The bootstrap kernel of the C548/C549 processors as the host sees it: the
// relocation stub that the host places before releasing reset, and the command
// block (mailbox) that the running kernel serves.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspKernelProtocol
{

// Relocation stub at 0x8000: eight words, a = destination, b = kernel length.
// It copies b words from just behind itself to a and branches to a.
constexpr std::uint32_t kStubAddress = 0x8000;
constexpr std::uint32_t kStubWords = 8;
constexpr std::uint32_t kKernelSourceAddress = kStubAddress + kStubWords;
constexpr std::uint16_t kStubOp0 = 0x7710;
constexpr std::uint16_t kStubOp1 = 0x1008;
constexpr std::uint16_t kStubOp2 = 0xF070;
constexpr std::uint32_t kStubLengthWord = 3; // b
constexpr std::uint16_t kStubOp4 = 0x7190;
constexpr std::uint32_t kStubDestWord = 5; // a
constexpr std::uint16_t kStubOp6 = 0xF073;
constexpr std::uint32_t kStubBranchWord = 7; // a again: the branch target

// Command block served by the kernel.
constexpr std::uint32_t kMailboxAddress = 0x1000;
constexpr std::uint32_t kMailboxEnd = 0x1800; // first word past the block
constexpr std::uint32_t kBlockHeaderWords = 4;
constexpr std::uint32_t kBlockDataAddress = kMailboxAddress + kBlockHeaderWords;
constexpr std::uint32_t kBlockDataMaxWords = kMailboxEnd - kBlockDataAddress;

// Word 0 of the command block.
constexpr std::uint16_t kCommandLoadPage0 = 0;  // {0, address, count - 1, command}
constexpr std::uint16_t kCommandLoadPage12 = 1; // {1, command, count - 1, address}
constexpr std::uint16_t kCommandRun = 2;        // {2, run address}

// Positions of the header words after word 0.
constexpr std::uint32_t kHeaderWord1 = 1;
constexpr std::uint32_t kHeaderCountWord = 2;
constexpr std::uint32_t kHeaderWord3 = 3;

} // namespace DspKernelProtocol

} // namespace ZorCard

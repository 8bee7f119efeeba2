// The bootstrap kernel of the C548/C549 processors, modelled by its behaviour.
//
// At reset release the core runs the relocation stub at 0x8000 if one is there: it
// copies the kernel behind the stub to the stub's destination and enters it. The
// kernel announces itself with HINT and waits. Whenever the host writes HPIC with
// HINT (acknowledge) or DSPINT set, the kernel serves its command block at 0x1000:
//   {0, address, count - 1, command} + data   load, page 0     -> HINT when taken
//   {1, command, count - 1, address} + data   load, pages 1/2  -> HINT when taken
//   {2, run address}                          enter the program (no HINT)
// Program and data share the on-chip RAM, so both loads store into the same memory
// (page 0, wrapping at 64 K). The command word is kept but not interpreted.
// A block it cannot use (another word 0, or more data than the command block
// holds) gets no answer: the kernel keeps waiting and HINT stays low.
#pragma once

#include "platform/card/dsp/DspBootStage.h"
#include "platform/card/dsp/DspKernelBlock.h"

#include <cstdint>

namespace ZorCard
{

class DspBootKernel : public DspBootStage
{
public:
    static constexpr std::uint32_t kBlockLogSize = 16;

    explicit DspBootKernel(DspCoreContext& core);

    void OnResetReleased() override;
    void OnControlWritten(std::uint16_t nValue) override;
    void OnStep() override;

    // The kernel the stub placed: destination and length in words (0 before).
    std::uint32_t KernelAddress() const { return m_nKernelAddress; }
    std::uint32_t KernelLength() const { return m_nKernelLength; }

    // Blocks taken since power-on; the last kBlockLogSize are kept, oldest first.
    std::uint32_t BlocksTaken() const { return m_nBlocksTaken; }
    bool GetBlock(std::uint32_t nIndex, DspKernelBlock* pBlock) const;

    // Command blocks the kernel could not use.
    std::uint32_t BlocksRefused() const { return m_nBlocksRefused; }

private:
    void RunStub();
    void ServeCommandBlock();
    bool LoadBlock(std::uint16_t nCommand, std::uint16_t nAddress, std::uint32_t nCount,
                   std::uint16_t nCommandWord);
    std::uint16_t Word(std::uint32_t nAddress);

    std::uint32_t m_nKernelAddress = 0;
    std::uint32_t m_nKernelLength = 0;
    DspKernelBlock m_aBlocks[kBlockLogSize] = {};
    std::uint32_t m_nBlocksTaken = 0;
    std::uint32_t m_nBlocksRefused = 0;
};

} // namespace ZorCard

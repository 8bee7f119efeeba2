/*
 * Models the boot stage of the DSP core as a state machine that advances in OnStep once an armed
 * delay has run out. Releasing the reset leads to RunStub, which copies the kernel and leaves it
 * idle, or halts the core if the stub does not fit. A control write then makes the idle kernel
 * busy, and ServeCommandBlock handles the block in the mailbox, so the host must fill the mailbox
 * before that write. A load returns to idle and interrupts the host, while a run command hands
 * over to the program.
 */
#include "platform/card/dsp/DspBootKernel.h"

#include "platform/card/dsp/DspHpiRegisters.h"
#include "platform/card/dsp/DspKernelProtocol.h"

namespace ZorCard
{

using namespace DspKernelProtocol;

DspBootKernel::DspBootKernel(DspCoreContext& core) : DspBootStage(core) {}

void DspBootKernel::OnResetReleased()
{
    if (m_core.CoreDead())
    {
        m_eState = DspCoreState::Halted;
        return;
    }
    m_eState = DspCoreState::Booting;
    m_delay.Arm(m_core.ResponseDelay());
}

void DspBootKernel::OnControlWritten(std::uint16_t nValue)
{
    // Writes that arrive while booting or busy are dropped, not queued, so the host has to wait
    // for the interrupt before it sends the next block.
    if (m_eState != DspCoreState::KernelIdle || m_core.KernelSilent())
    {
        return;
    }
    if ((nValue & (DspHpi::kHpicHint | DspHpi::kHpicDspInt)) == 0)
    {
        return;
    }
    m_eState = DspCoreState::KernelBusy;
    m_delay.Arm(m_core.ResponseDelay());
}

void DspBootKernel::OnStep()
{
    if (!m_delay.Step())
    {
        return;
    }
    if (m_eState == DspCoreState::Booting)
    {
        RunStub();
    }
    else if (m_eState == DspCoreState::KernelBusy)
    {
        ServeCommandBlock();
    }
}

// Index 0 is the oldest block still kept. If the log held 4 and 6 were taken, nFirst would be 2,
// so index 0 reads slot 2 and index 3 reads slot 1. An index past the kept blocks leaves *pBlock
// untouched.
bool DspBootKernel::GetBlock(std::uint32_t nIndex, DspKernelBlock* pBlock) const
{
    const std::uint32_t nKept = m_nBlocksTaken < kBlockLogSize ? m_nBlocksTaken : kBlockLogSize;
    if (nIndex >= nKept)
    {
        return false;
    }
    const std::uint32_t nFirst = m_nBlocksTaken - nKept;
    *pBlock = m_aBlocks[(nFirst + nIndex) % kBlockLogSize];
    return true;
}

// The stub is recognised by its fixed instruction words; a is the copy destination
// and branch target (both places must agree), b the number of words to copy.
void DspBootKernel::RunStub()
{
    const bool bShape = Word(kStubAddress) == kStubOp0 && Word(kStubAddress + 1) == kStubOp1 &&
                        Word(kStubAddress + 2) == kStubOp2 && Word(kStubAddress + 4) == kStubOp4 &&
                        Word(kStubAddress + 6) == kStubOp6;
    const std::uint32_t nDest = Word(kStubAddress + kStubDestWord);
    const std::uint32_t nLength = Word(kStubAddress + kStubLengthWord);
    const bool bBranch = Word(kStubAddress + kStubBranchWord) == nDest;
    // Both the source and the destination range must end within one page, and an empty copy is
    // refused. The sums are 32 bits wide, so they cannot wrap past the check.
    const bool bFits = nLength > 0 && nDest + nLength <= DspHpi::kPageWords &&
                       kKernelSourceAddress + nLength <= DspHpi::kPageWords;
    if (!bShape || !bBranch || !bFits)
    {
        m_eState = DspCoreState::Halted;
        return;
    }
    DspMemory& memory = m_core.Memory();
    for (std::uint32_t i = 0; i < nLength; ++i)
    {
        memory.Write(nDest + i, memory.Read(kKernelSourceAddress + i));
    }
    m_nKernelAddress = nDest;
    m_nKernelLength = nLength;
    m_eState = DspCoreState::KernelIdle;
    m_core.RaiseHostInterrupt();
}

void DspBootKernel::ServeCommandBlock()
{
    // Set first, so the kernel is already idle when the host interrupt is raised below; the run
    // command overrides it.
    m_eState = DspCoreState::KernelIdle;
    const std::uint16_t nCommand = Word(kMailboxAddress);
    const std::uint16_t nWord1 = Word(kMailboxAddress + kHeaderWord1);
    // The header holds the count minus one: 0 means one word, and 0xFFFF means 65536, which needs
    // the wider type.
    const std::uint32_t nCount = static_cast<std::uint32_t>(Word(kMailboxAddress + kHeaderCountWord)) + 1;
    const std::uint16_t nWord3 = Word(kMailboxAddress + kHeaderWord3);
    bool bTaken = false;
    if (nCommand == kCommandLoadPage0)
    {
        bTaken = LoadBlock(nCommand, nWord1, nCount, nWord3);
    }
    else if (nCommand == kCommandLoadPage12)
    {
        // Here the address is in word 3 and the other parameter in word 1, the reverse of a page 0
        // load.
        bTaken = LoadBlock(nCommand, nWord3, nCount, nWord1);
    }
    else if (nCommand == kCommandRun)
    {
        m_eState = DspCoreState::Starting;
        m_core.EnterProgram(nWord1);
        return;
    }
    if (!bTaken)
    {
        // A refused block raises no interrupt, so the host sees no answer, but the kernel stays
        // ready for another command.
        ++m_nBlocksRefused;
        return;
    }
    m_core.RaiseHostInterrupt();
}

bool DspBootKernel::LoadBlock(std::uint16_t nCommand, std::uint16_t nAddress, std::uint32_t nCount,
                              std::uint16_t nCommandWord)
{
    // Checked before anything is written, so a refused block changes neither memory nor the log.
    if (nCount > kBlockDataMaxWords)
    {
        return false;
    }
    DspMemory& memory = m_core.Memory();
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        // The mask wraps a block that runs past the end of the page to the page's start.
        const std::uint32_t nTarget = (nAddress + i) & DspHpi::kOffsetInPageMask;
        memory.Write(nTarget, memory.Read(kBlockDataAddress + i));
    }
    m_aBlocks[m_nBlocksTaken % kBlockLogSize] = {nCommand, nAddress, nCount, nCommandWord};
    ++m_nBlocksTaken;
    return true;
}

std::uint16_t DspBootKernel::Word(std::uint32_t nAddress)
{
    return m_core.Memory().Read(nAddress);
}

} // namespace ZorCard

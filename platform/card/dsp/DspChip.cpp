/*
 * Turns byte accesses from the card into 16-bit host port operations and decides who receives
 * their effects. ReadRegister and WriteRegister decode the offset, pair two bytes through latches
 * kept per register, and finish with one step. Control and data writes come back through the
 * listener methods and go to the boot stage until it calls EnterProgram; from then on the program
 * gets the steps and the DSPINT requests. Asserting reset gives control back to the boot stage.
 */
#include "platform/card/dsp/DspChip.h"

#include "platform/card/dsp/DspClassTable.h"

#include <new>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kByteShift = 8;
constexpr std::uint16_t kByteMask = 0xFF;
constexpr std::uint16_t kPowerOnFill = 0;

} // namespace

bool DspChip::Create(DspClassId eClass, DspChip** ppChip)
{
    *ppChip = nullptr;
    const DspClass* pClass = nullptr;
    if (!DspClassTable::FindById(eClass, &pClass))
    {
        return false;
    }
    DspChip* pChip = new (std::nothrow) DspChip(*pClass);
    if (pChip == nullptr)
    {
        return false;
    }
    // On failure the chip is deleted and *ppChip stays null, so the caller owns an object only
    // when true is returned.
    if (!pChip->m_memory.Allocate(pClass->nPages, kPowerOnFill))
    {
        delete pChip;
        return false;
    }
    *ppChip = pChip;
    return true;
}

// Members are initialised in declaration order: the memory must stay declared before the host port
// that takes it, and both stages before the pointer that picks one. The class is kept by reference
// and must outlive the chip; Create passes an entry of the static table.
DspChip::DspChip(const DspClass& dspClass)
    : m_class(dspClass), m_hostPort(m_memory, dspClass.bExtendedAddressing, *this), m_kernel(*this),
      m_loader(*this),
      m_pStage(dspClass.eBoot == DspBootVariant::Kernel ? static_cast<DspBootStage*>(&m_kernel)
                                                        : static_cast<DspBootStage*>(&m_loader))
{
}

std::uint8_t DspChip::ReadRegister(std::uint32_t nOffset)
{
    std::uint32_t nRegister = 0;
    bool bSecond = false;
    std::uint8_t nByte = 0xFF;
    if (Decode(nOffset, &nRegister, &bSecond))
    {
        if (!bSecond)
        {
            // The whole word is fetched once so that both bytes belong together: 0x1234 gives 0x12
            // now and 0x34 from the latch later, even if the memory changes in between.
            const std::uint16_t nWord = ReadWordRegister(nRegister);
            m_aReadLatch[nRegister] = static_cast<std::uint8_t>(nWord & kByteMask);
            m_abReadLatched[nRegister] = true;
            nByte = static_cast<std::uint8_t>(nWord >> kByteShift);
        }
        else if (m_abReadLatched[nRegister])
        {
            m_abReadLatched[nRegister] = false;
            nByte = m_aReadLatch[nRegister];
        }
        else
        {
            // A second byte on its own causes a full register read, including the address
            // increment on that HPID register.
            ++m_nByteOrderErrors;
            nByte = static_cast<std::uint8_t>(ReadWordRegister(nRegister) & kByteMask);
        }
    }
    Step();
    return nByte;
}

void DspChip::WriteRegister(std::uint32_t nOffset, std::uint8_t nValue)
{
    std::uint32_t nRegister = 0;
    bool bSecond = false;
    if (Decode(nOffset, &nRegister, &bSecond))
    {
        if (!bSecond)
        {
            // The earlier first byte was never completed; it is replaced and does not reach the
            // host port.
            if (m_abWriteLatched[nRegister])
            {
                ++m_nByteOrderErrors;
            }
            m_aWriteLatch[nRegister] = nValue;
            m_abWriteLatched[nRegister] = true;
        }
        else
        {
            // The write still goes ahead, with the high byte left in the latch by an earlier
            // write, or 0 if there was none.
            if (!m_abWriteLatched[nRegister])
            {
                ++m_nByteOrderErrors;
            }
            m_abWriteLatched[nRegister] = false;
            WriteWordRegister(nRegister,
                              static_cast<std::uint16_t>((m_aWriteLatch[nRegister] << kByteShift) | nValue));
        }
    }
    Step();
}

void DspChip::SetReset(bool bAsserted)
{
    // Repeating the current level does nothing, so a second release cannot restart the boot code.
    if (bAsserted == m_bReset)
    {
        return;
    }
    m_bReset = bAsserted;
    if (!bAsserted)
    {
        m_pStage->OnResetReleased();
        return;
    }
    if (m_bRunning && m_pProgram != nullptr)
    {
        m_pProgram->OnStop();
    }
    // From here host writes go to the boot stage again, which drops its pending delay below.
    m_bRunning = false;
    m_hostPort.DropHostInterrupt();
    m_pStage->OnResetAsserted();
}

bool DspChip::InterruptActive() const
{
    return m_hostPort.HostInterrupt();
}

void DspChip::Advance(std::uint32_t nSteps)
{
    for (std::uint32_t i = 0; i < nSteps; ++i)
    {
        Step();
    }
}

DspCoreState DspChip::State() const
{
    // Reset and running are tested first because the stage's own state is not updated once a
    // program has been entered.
    if (m_bReset)
    {
        return DspCoreState::Reset;
    }
    return m_bRunning ? DspCoreState::Running : m_pStage->State();
}

const DspBootKernel* DspChip::Kernel() const
{
    return m_class.eBoot == DspBootVariant::Kernel ? &m_kernel : nullptr;
}

void DspChip::WriteWordRegister(std::uint32_t nRegister, std::uint16_t nValue)
{
    switch (nRegister)
    {
    case DspHpi::kRegHpic:
        m_hostPort.WriteControl(nValue);
        break;
    case DspHpi::kRegHpia:
        m_hostPort.WriteAddress(nValue);
        break;
    case DspHpi::kRegHpidIncrement:
        m_hostPort.WriteData(nValue, true);
        break;
    default:
        m_hostPort.WriteData(nValue, false);
        break;
    }
}

std::uint16_t DspChip::ReadWordRegister(std::uint32_t nRegister)
{
    switch (nRegister)
    {
    case DspHpi::kRegHpic:
        return m_hostPort.ReadControl();
    case DspHpi::kRegHpia:
        return m_hostPort.ReadAddress();
    case DspHpi::kRegHpidIncrement:
        return m_hostPort.ReadData(true);
    default:
        return m_hostPort.ReadData(false);
    }
}

// Offsets 0x02 and 0x0A name the same register, the latter its second byte. On a stray offset the
// outputs stay untouched and the caller skips the access.
bool DspChip::Decode(std::uint32_t nOffset, std::uint32_t* pRegister, bool* pSecondByte)
{
    if (nOffset >= DspHpi::kOffsetSpan || (nOffset & DspHpi::kOffsetUndecodedBit) != 0)
    {
        ++m_nStrayAccesses;
        return false;
    }
    *pRegister = (nOffset >> DspHpi::kOffsetRegisterShift) & DspHpi::kOffsetRegisterMask;
    *pSecondByte = (nOffset & DspHpi::kSecondByteOffset) != 0;
    return true;
}

void DspChip::Step()
{
    if (m_bReset)
    {
        return;
    }
    // When the stage enters the program during this call, the program gets its first OnStep on the
    // next step, not on this one.
    if (!m_bRunning)
    {
        m_pStage->OnStep();
    }
    else if (m_pProgram != nullptr)
    {
        m_pProgram->OnStep(*this);
    }
}

void DspChip::EnterProgram(std::uint32_t nEntry)
{
    // Set before OnStart, so the chip already counts as running when the program begins.
    m_bRunning = true;
    m_nRunAddress = nEntry;
    ++m_nProgramEntries;
    if (m_pProgram != nullptr)
    {
        m_pProgram->OnStart(*this, nEntry);
    }
}

void DspChip::OnControlWritten(std::uint16_t nValue)
{
    // Also taken while reset is asserted, since the host port works then too; the stage has to
    // check its own state.
    if (!m_bRunning)
    {
        m_pStage->OnControlWritten(nValue);
        return;
    }
    if ((nValue & DspHpi::kHpicDspInt) != 0 && m_pProgram != nullptr)
    {
        m_pProgram->OnDspInterrupt(*this);
    }
}

void DspChip::OnDataWritten(std::uint32_t nAddress)
{
    // A running program is not told about data writes; it finds them by reading memory.
    if (!m_bRunning)
    {
        m_pStage->OnDataWritten(nAddress);
    }
}

} // namespace ZorCard

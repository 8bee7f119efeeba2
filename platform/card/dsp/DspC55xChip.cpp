/*
 * Runs the processor as a small state machine driven by the host: reset release leads to the boot
 * mode, the boot release checks the stub, and a valid branch starts the attached program. Host
 * accesses and Advance share Step, which gives a running program one step at a time. Misuse is
 * logged as text and the call returns normally, so it shows only in the violation list.
 */
#include "platform/card/dsp/DspC55xChip.h"

#include <cstdio>
#include <new>

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kPages = 3; // 64 K-word pages that hold the 0x28000 words
constexpr std::uint16_t kPowerOnFill = 0;
constexpr std::uint32_t kByteShift = 8;
constexpr std::uint16_t kByteMask = 0xFF;
constexpr std::uint32_t kRunAddressHighShift = 16;

// The stub's fixed parts.
constexpr std::uint16_t kStubWord0 = 0x7A00;
constexpr std::uint16_t kStubWord1Low = 0x000A;
constexpr std::uint16_t kStubWord2High = 0x7E00;
constexpr std::uint16_t kStubWord4 = 0x9100;

} // namespace

bool DspC55xChip::Create(DspC55xChip** ppChip)
{
    *ppChip = nullptr;
    DspC55xChip* pChip = new (std::nothrow) DspC55xChip();
    if (pChip == nullptr)
    {
        return false;
    }
    if (!pChip->m_memory.Allocate(kPages, kPowerOnFill))
    {
        delete pChip;
        return false;
    }
    *ppChip = pChip;
    return true;
}

// The format must hold exactly one unsigned conversion. Text beyond 127 characters is cut off.
void DspC55xChip::Violation(const char* pszFormat, unsigned nValue)
{
    char szText[128];
    std::snprintf(szText, sizeof(szText), pszFormat, nValue);
    m_violations.push_back(szText);
}

// Only the first letter of pszAccess counts: 'r' picks the read wording, another letter the write
// wording. The odd test comes first, so 0x50001 is logged as odd and not as past the memory.
bool DspC55xChip::CheckAddress(std::uint32_t nByteAddress, const char* pszAccess)
{
    if (nByteAddress % 2 != 0)
    {
        Violation(pszAccess[0] == 'r' ? "read at odd byte address %05X" : "write at odd byte address %05X",
                  nByteAddress);
        return false;
    }
    if (nByteAddress >= kMemoryBytes)
    {
        Violation(pszAccess[0] == 'r' ? "read past the memory at %X" : "write past the memory at %X",
                  nByteAddress);
        return false;
    }
    return true;
}

std::uint16_t DspC55xChip::HostRead(std::uint32_t nByteAddress)
{
    ++m_nHostAccesses;
    // Stays the result of a refused read, which still counts as an access and still gives a step.
    std::uint16_t nValue = 0xFFFF;
    if (CheckAddress(nByteAddress, "read"))
    {
        nValue = static_cast<std::uint16_t>(m_memory.Read(nByteAddress / 2) | m_nStuckDataBits);
    }
    // The step follows the fetch, so what the program changes in it is seen by the next read at
    // the earliest.
    Step();
    return nValue;
}

void DspC55xChip::HostWrite(std::uint32_t nByteAddress, std::uint16_t nValue)
{
    ++m_nHostAccesses;
    if (CheckAddress(nByteAddress, "write"))
    {
        m_memory.Write(nByteAddress / 2, nValue);
    }
    Step();
}

std::uint8_t DspC55xChip::Byte(std::uint32_t nByteAddress)
{
    const std::uint16_t nWord = m_memory.Read(nByteAddress / 2);
    // A word 0x1234 at byte address 0 gives 0x12 for byte 0 and 0x34 for byte 1.
    return static_cast<std::uint8_t>(nByteAddress % 2 == 0 ? nWord >> kByteShift : nWord & kByteMask);
}

void DspC55xChip::SetReset(bool bAsserted)
{
    if (bAsserted)
    {
        if (m_state == State::Running && m_pProgram != nullptr)
        {
            m_pProgram->OnStop();
        }
        // Memory is left alone, so a program image written before the reset is still there
        // afterwards.
        m_state = State::Reset;
        m_bHint = false;
        return;
    }
    // A release repeated in another state changes nothing; a halted processor needs a new reset to
    // get back to the boot mode.
    if (m_state == State::Reset)
    {
        m_state = State::BootMode;
    }
}

void DspC55xChip::ReleaseBoot()
{
    if (m_state != State::BootMode)
    {
        Violation("boot release in state %u (not the boot mode)", static_cast<unsigned>(m_state));
        return;
    }
    RunStub();
}

void DspC55xChip::RunStub()
{
    std::uint16_t aStub[kStubWords];
    for (std::uint32_t i = 0; i < kStubWords; ++i)
    {
        aStub[i] = m_memory.Read(kStubAddress / 2 + i);
    }
    const bool bBranch = aStub[0] == kStubWord0 && (aStub[1] & kByteMask) == kStubWord1Low &&
                         (aStub[2] & kStubWord2High) == kStubWord2High &&
                         (aStub[2] >> kByteShift) == (kStubWord2High >> kByteShift) &&
                         (aStub[3] & kByteMask) == 0 && aStub[4] == kStubWord4;
    if (!bBranch)
    {
        Violation("start stub at %05X is no branch", kStubAddress);
        m_state = State::Halted;
        return;
    }
    // Example: 7A00 010A 7E23 4500 9100 gives 0x010000 | 0x2300 | 0x45 = 0x012345.
    m_nRunAddress = (static_cast<std::uint32_t>(aStub[1] >> kByteShift) << kRunAddressHighShift) |
                    (static_cast<std::uint32_t>(aStub[2] & kByteMask) << kByteShift) |
                    static_cast<std::uint32_t>(aStub[3] >> kByteShift);
    m_state = State::Running;
    ++m_nProgramEntries;
    if (m_pProgram != nullptr)
    {
        m_pProgram->OnStart(*this, m_nRunAddress);
    }
}

void DspC55xChip::DspInterrupt()
{
    if (m_state == State::Running && m_pProgram != nullptr)
    {
        m_pProgram->OnDspInterrupt(*this);
    }
}

void DspC55xChip::Advance(std::uint32_t nSteps)
{
    for (std::uint32_t i = 0; i < nSteps; ++i)
    {
        Step();
    }
}

void DspC55xChip::Step()
{
    if (m_state == State::Running && m_pProgram != nullptr)
    {
        m_pProgram->OnStep(*this);
    }
}

} // namespace ZorCard

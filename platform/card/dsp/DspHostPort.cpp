/*
 * Gives the host access to the processor's memory through a control, an address and a data
 * register. The host sets the address first and then moves data, with or without stepping. A bit
 * in the control register decides whether the address register means the page or the 16-bit
 * address within it. The listener hears of control and data writes after they took effect.
 */
#include "platform/card/dsp/DspHostPort.h"

#include "platform/card/dsp/DspHpiRegisters.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kByteShift = 8;
constexpr std::uint16_t kByteMask = 0xFF;

std::uint16_t BothBytes(std::uint8_t nByte)
{
    return static_cast<std::uint16_t>((nByte << kByteShift) | nByte);
}

} // namespace

DspHostPort::DspHostPort(DspMemory& memory, bool bExtendedAddressing, DspHostPortListener& listener)
    : m_memory(memory), m_listener(listener), m_bExtendedAddressing(bExtendedAddressing)
{
}

std::uint16_t DspHostPort::ReadControl() const
{
    std::uint8_t nByte = 0;
    if (HostInterrupt())
    {
        nByte |= DspHpi::kHpicByteHint;
    }
    if (m_bXhpiaSelected)
    {
        nByte |= DspHpi::kHpicByteXhpia;
    }
    return BothBytes(nByte);
}

void DspHostPort::WriteControl(std::uint16_t nValue)
{
    const std::uint8_t nByte = SameByteValue(nValue);
    // Without extended addressing the select bit is ignored, so address writes cannot reach the
    // page from here.
    if (m_bExtendedAddressing)
    {
        m_bXhpiaSelected = (nByte & DspHpi::kHpicByteXhpia) != 0;
    }
    // Writing a one clears the host interrupt; writing a zero leaves it as it was.
    if ((nByte & DspHpi::kHpicByteHint) != 0)
    {
        m_bHint = false;
    }
    m_listener.OnControlWritten(nValue);
}

std::uint16_t DspHostPort::ReadAddress() const
{
    return m_bXhpiaSelected ? BothBytes(m_nPage) : m_nHpia;
}

void DspHostPort::WriteAddress(std::uint16_t nValue)
{
    if (m_bXhpiaSelected)
    {
        m_nPage = SameByteValue(nValue);
        return;
    }
    m_nHpia = nValue;
}

std::uint16_t DspHostPort::ReadData(bool bIncrement)
{
    // The stuck bits are set in the value returned only; memory keeps its content.
    const std::uint16_t nValue = m_memory.Read(CurrentAddress()) | m_nStuckDataBits;
    if (bIncrement)
    {
        StepAddress();
    }
    return nValue;
}

void DspHostPort::WriteData(std::uint16_t nValue, bool bIncrement)
{
    // Writes step before the access, reads after it. To fill from 0x1000 with stepping the host
    // sets 0x0FFF, while to read from there it sets 0x1000.
    if (bIncrement)
    {
        StepAddress();
    }
    const std::uint32_t nAddress = CurrentAddress();
    m_memory.Write(nAddress, nValue);
    m_listener.OnDataWritten(nAddress);
}

std::uint32_t DspHostPort::CurrentAddress() const
{
    return (static_cast<std::uint32_t>(m_nPage) << DspHpi::kPageShift) | m_nHpia;
}

// HPIC and XHPIA take the same value in both bytes; the second byte is the one kept.
std::uint8_t DspHostPort::SameByteValue(std::uint16_t nValue)
{
    const std::uint8_t nHigh = static_cast<std::uint8_t>(nValue >> kByteShift);
    const std::uint8_t nLow = static_cast<std::uint8_t>(nValue & kByteMask);
    if (nHigh != nLow)
    {
        ++m_nSplitByteWrites;
    }
    return nLow;
}

void DspHostPort::StepAddress()
{
    // Wraps from 0xFFFF to 0x0000 without a carry, so a stepped transfer stays in its page.
    m_nHpia = static_cast<std::uint16_t>(m_nHpia + 1);
}

} // namespace ZorCard

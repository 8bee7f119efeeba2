/*
 * Chooses the octet that each time slot carries on the line, and hands received octets back to the
 * system side. Drive() collects octets for the coming frame; Transmit() consumes them, after the
 * frame's line state, multiframe position, signalling and HDLC symbols have been filled in.
 * Receive() rewrites all received slots on each call, so Received() reflects the last call alone.
 */
#include "platform/card/falc/FalcSystemHighway.h"

#include <cstring>

namespace ZorCard
{

namespace
{
constexpr std::uint32_t kIdleChannelRegisters = 4;
} // namespace

FalcSystemHighway::FalcSystemHighway(const FalcRegisterFile& registers)
    : m_registers(registers), m_abDriven(), m_abReceived()
{
    Clear();
}

void FalcSystemHighway::Clear()
{
    std::memset(m_abDriven, kAllOnes, sizeof(m_abDriven));
    std::memset(m_abReceived, kAllOnes, sizeof(m_abReceived));
}

void FalcSystemHighway::Drive(std::uint32_t nSlot, std::uint8_t nOctet)
{
    if (nSlot < FalcTimeSlots)
        m_abDriven[nSlot] = nOctet;
}

std::uint8_t FalcSystemHighway::Received(std::uint32_t nSlot) const
{
    return nSlot < FalcTimeSlots ? m_abReceived[nSlot] : kAllOnes;
}

std::uint32_t FalcSystemHighway::IdleChannels() const
{
    std::uint32_t nChannels = 0;
    for (std::uint32_t i = 0; i < kIdleChannelRegisters; ++i)
    {
        // The first register ends up in the top byte: ICB1 0x80 with the other three at 0 gives
        // 0x80000000.
        nChannels = (nChannels << 8) | m_registers.Written(FalcReg::Icb1, i);
    }
    return nChannels;
}

std::uint8_t FalcSystemHighway::E1Framing(std::uint32_t nMultiframePosition) const
{
    if (nMultiframePosition % 2 == 0)
        return kFrameAlignmentWord;
    // Read at each odd frame, so a change of XSW takes effect within a multiframe, unlike the CAS
    // octets, which come from the frame's image. XSW 0x21 gives 0xC0 | 0x20 | 0x01 = 0xE1.
    const std::uint8_t nXsw = m_registers.Written(FalcReg::XswFmr4);
    return static_cast<std::uint8_t>(kServiceWord | ((nXsw & FalcBit::XSW_XRA) != 0 ? kServiceWordA : 0) |
                                     (nXsw & FalcBit::XSW_SA_MASK));
}

std::uint8_t FalcSystemHighway::HdlcOctet(const FalcHdlcSymbol& symbol)
{
    switch (symbol.kind)
    {
    case FalcHdlcSymbolKind::Data:
        return symbol.nOctet;
    case FalcHdlcSymbolKind::Abort:
        return kHdlcAbort;
    // Transmit() tests for the None kind before it calls this, so from there only the remaining
    // kinds end up as a flag.
    default:
        return kHdlcFlag;
    }
}

void FalcSystemHighway::Transmit(const FalcLineMode& mode, FalcLineFrame* pFrame)
{
    // nEnd is exclusive: T1 covers slots 1 to 24, E1 slots 0 to 31.
    const std::uint32_t nFirst = mode.bT1 ? 1 : 0;
    const std::uint32_t nEnd = mode.bT1 ? FalcT1Channels + 1 : FalcTimeSlots;
    // The mask below is shifted by slot - nFirst, so E1 slot 0 and T1 slot 1 both test bit 31, and
    // T1 slot 24 tests bit 8.
    const std::uint32_t nIdleChannels = IdleChannels();
    const std::uint8_t nIdleCode = m_registers.Written(FalcReg::Idle);
    for (std::uint32_t slot = 0; slot < FalcTimeSlots; ++slot)
    {
        // The order of the tests is the priority. AIS and the auxiliary pattern override even the
        // E1 framing, CAS takes slot 16 before HDLC can, and the idle code replaces only a slot
        // that would otherwise carry the driven octet.
        std::uint8_t nOctet = kAllOnes;
        if (slot < nFirst || slot >= nEnd)
            nOctet = 0; // no such time slot on the line
        else if (pFrame->bAis)
            nOctet = kAllOnes;
        else if (pFrame->bAuxiliaryPattern)
            nOctet = kAuxiliaryPattern;
        else if (!mode.bT1 && slot == 0)
            nOctet = E1Framing(pFrame->nMultiframePosition);
        else if (!mode.bT1 && slot == kE1SignallingSlot && pFrame->signalling.bCas)
            nOctet = pFrame->signalling.abXs[pFrame->nMultiframePosition % FalcSignallingRegisters];
        else if (pFrame->aHdlc[slot].kind != FalcHdlcSymbolKind::None)
            nOctet = HdlcOctet(pFrame->aHdlc[slot]);
        else if ((nIdleChannels & (0x80000000u >> (slot - nFirst))) != 0)
            nOctet = nIdleCode;
        else
            nOctet = m_abDriven[slot];
        pFrame->abPayload[slot] = nOctet;
    }
    // Each driven octet is sent at most once; a slot not driven again before the next frame goes
    // out as all ones.
    std::memset(m_abDriven, kAllOnes, sizeof(m_abDriven));
}

void FalcSystemHighway::Receive(const FalcLineMode& mode, const FalcLineFrame* pFrame)
{
    const std::uint32_t nFirst = mode.bT1 ? 1 : 0;
    const std::uint32_t nEnd = mode.bT1 ? FalcT1Channels + 1 : FalcTimeSlots;
    for (std::uint32_t slot = 0; slot < FalcTimeSlots; ++slot)
    {
        // The null test comes first, since the payload is read only when bCarried is true. T1
        // slots outside 1 to 24 read all ones here, although the transmitter puts 0 in them.
        const bool bCarried = pFrame != nullptr && slot >= nFirst && slot < nEnd;
        m_abReceived[slot] = bCarried ? pFrame->abPayload[slot] : kAllOnes;
    }
}

} // namespace ZorCard

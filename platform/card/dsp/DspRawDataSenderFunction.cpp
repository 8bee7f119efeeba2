/*
 * Plays pieces of host data octet by octet on the output slots and keeps the host informed of its
 * progress. Pieces come in through OnToneCommand or OnPart, and both paths end in TakePiece, which
 * queues or drops them. OnToneFrame then draws one octet per slot from NextOctet, which starts,
 * plays and frees the pieces and falls back to the idle octet. All of these share m_pieces and the
 * playing flags, which OnToneReset puts back together.
 */
#include "platform/card/dsp/DspRawDataSenderFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspRawDataProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"

namespace ZorCard
{

using namespace DspRawDataProtocol;

namespace
{

constexpr std::uint16_t kByteMask = 0x00FF;

} // namespace

bool DspRawDataSenderFunction::OnToneCommand(const DspFirmwareCommand& command,
                                             DspFirmwareContext& /*context*/,
                                             std::vector<std::uint16_t>* pReply)
{
    switch (command.nCode)
    {
    case DspToneProtocol::kInit:
        *pReply = {Init(command.Words())};
        return true;
    case kGetPingPongSize:
        *pReply = {DspFirmwareProtocol::kResultOk, m_nPingPongOctets};
        return true;
    // The reply is the same whether TakePiece keeps the piece or not; a dropped one shows only in
    // the drop counter.
    case kSendData:
        // A data command that came with the last-part flag: a piece all the same.
        TakePiece(command.nTaskRef, command.bytes);
        *pReply = {DspFirmwareProtocol::kResultOk};
        return true;
    default:
        return false;
    }
}

void DspRawDataSenderFunction::OnPart(const DspFirmwarePart& part, DspFirmwareContext& /*context*/)
{
    // The mask takes the bare command code out of the code word, so other bits set in it do not
    // hide a data part.
    if ((part.nCodeWord & DspFirmwareProtocol::kCodeMask) == kSendData)
    {
        TakePiece(part.nTaskRef, part.bytes);
    }
}

bool DspRawDataSenderFunction::TakesPartsAsPieces(std::uint16_t nCode) const
{
    return nCode == kSendData;
}

std::uint16_t DspRawDataSenderFunction::Init(const std::vector<std::uint16_t>& words)
{
    if (words.size() != kSenderInitWords || !IsDataFormat(words[kSenderDataFormatWord]))
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    OnToneReset();
    m_nIdleOctet = static_cast<std::uint8_t>(words[kSenderIdleOctetWord] & kByteMask);
    return DspFirmwareProtocol::kResultOk;
}

void DspRawDataSenderFunction::TakePiece(std::uint16_t nTaskRef, const std::vector<std::uint8_t>& octets)
{
    // The piece playing counts as held until its last octet is read, so one playing and one
    // waiting refuse a third. Empty pieces must stay out because NextOctet reads the first octet
    // without a size test.
    if (octets.empty() || octets.size() > m_nPingPongOctets || m_pieces.size() >= kBuffers)
    {
        ++m_nDroppedPieces;
        return;
    }
    m_pieces.push_back({nTaskRef, octets});
}

void DspRawDataSenderFunction::OnToneReset()
{
    m_pieces.clear();
    m_bPlaying = false;
    m_nOctet = 0;
    // Starting as already run out keeps the idle time before the first piece from being notified
    // as an underrun.
    m_bRanOut = true;
}

void DspRawDataSenderFunction::OnPathDisabled(DspFirmwareContext& /*context*/)
{
    OnToneReset();
}

void DspRawDataSenderFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    for (const std::uint32_t nSlot : OutputSlots())
    {
        frame.Send(nSlot, NextOctet(context));
    }
}

// The next octet for the line: of the piece playing, of the next piece (started and notified
// here, its buffer free again), or the idle octet once the data ran out.
std::uint8_t DspRawDataSenderFunction::NextOctet(DspFirmwareContext& context)
{
    // A piece is notified when it starts, before its first octet is returned. Its task reference
    // is kept because a later underrun names it after the piece itself is gone.
    if (!m_bPlaying && !m_pieces.empty())
    {
        m_bPlaying = true;
        m_nOctet = 0;
        m_bRanOut = false;
        m_nLastTaskRef = m_pieces.front().nTaskRef;
        context.Notify(Handle(), kNotifyPieceConsumed, m_nLastTaskRef, {}, false);
    }
    if (m_bPlaying)
    {
        const std::vector<std::uint8_t>& octets = m_pieces.front().octets;
        // The octet is copied out before pop_front, which destroys the vector that the reference
        // points to.
        const std::uint8_t nOctet = octets[m_nOctet++];
        if (m_nOctet == octets.size())
        {
            m_pieces.pop_front(); // its buffer is free
            m_bPlaying = false;
        }
        return nOctet;
    }
    // The underrun shows on the call after the last octet, not with it: with a piece of 2 octets
    // and nothing behind it, the third call notifies and returns the idle octet, and later calls
    // only return the idle octet.
    if (!m_bRanOut)
    {
        m_bRanOut = true;
        ++m_nUnderruns;
        context.Notify(Handle(), kNotifyUnderrun, m_nLastTaskRef, {}, false);
    }
    return m_nIdleOctet;
}

} // namespace ZorCard

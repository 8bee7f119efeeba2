/*
 * Queues the host's pieces, repeated frames and signal units, and turns them into line bits only
 * as the slots need them. Each output slot first calls Serve(), which refills the bit sender, and
 * then takes one octet. Pieces of an open frame are taken ahead while one of two buffers is free;
 * anything else starts in StartNext(), when less than an octet is pending. Positions in the bit
 * stream, kept in m_pieceEnds, tell when a buffer is free again.
 */
#include "platform/card/dsp/DspHdlcSenderFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspHdlcProtocol.h"
#include "platform/card/falc/FalcFcs.h"

namespace ZorCard
{

using namespace DspHdlcProtocol;

namespace
{

constexpr std::uint32_t kOctetBits = 8;
constexpr std::uint32_t kPingPongBuffers = 2;
constexpr std::uint32_t kByteShift = 8;

bool IsData(std::uint16_t nCode)
{
    return nCode == kSendData || nCode == kRepeatData || nCode == kSendMsu;
}

// The octet that goes out first sits in the low byte, so callers send the low byte before the high
// one.
std::uint16_t Fcs16(const std::vector<std::uint8_t>& octets)
{
    std::uint16_t nFcs = FalcFcsInitial;
    for (const std::uint8_t nOctet : octets)
    {
        nFcs = FalcFcsUpdate(nFcs, nOctet);
    }
    return static_cast<std::uint16_t>(FalcFcsOctet(nFcs, 0) | (FalcFcsOctet(nFcs, 1) << kByteShift));
}

} // namespace

// Queues the part as soon as it comes, so a long frame can start before its last part is there.
// The end flag is false here; OnToneCommand() queues the part that carries it.
void DspHdlcSenderFunction::OnPart(const DspFirmwarePart& part, DspFirmwareContext& /*context*/)
{
    const std::uint16_t nCode = static_cast<std::uint16_t>(part.nCodeWord & DspFirmwareProtocol::kCodeMask);
    if (IsData(nCode))
    {
        Arrive({nCode, part.nTaskRef, part.bytes, false});
    }
}

bool DspHdlcSenderFunction::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                          std::vector<std::uint16_t>* pReply)
{
    if (IsData(command.nCode))
    {
        // Earlier parts came one by one; the last one is at the end of the joined bytes.
        const std::size_t nLast =
            command.nLastPartBytes < command.bytes.size() ? command.nLastPartBytes : command.bytes.size();
        // Only the tail is queued, because OnPart() already took the rest: of 300 joined bytes
        // with a last part of 44, bytes 256 to 299. The count is capped at the joined size, so the
        // range cannot start before the first byte.
        Arrive({command.nCode, command.nTaskRef,
                std::vector<std::uint8_t>(command.bytes.end() - static_cast<std::ptrdiff_t>(nLast),
                                          command.bytes.end()),
                true});
        pReply->clear(); // data commands have no reply words
        return true;
    }
    if (command.nCode == kInit)
    {
        *pReply = {Init(command.Words())};
        return true;
    }
    if (command.nCode == kGetPingPong)
    {
        *pReply = {DspFirmwareProtocol::kResultOk, m_nPingPongSize};
        return true;
    }
    return false;
}

std::uint16_t DspHdlcSenderFunction::Init(const std::vector<std::uint16_t>& words)
{
    // A refused block returns before the reset, so traffic under way goes on.
    if (words.size() != kSenderInitWords ||
        (words[kInitFillWord] != kFillFlags && words[kInitFillWord] != kFillOnes))
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    // Ends the old traffic before the new fill octet applies; the fill already queued is discarded
    // with it.
    OnToneReset();
    m_init = words;
    m_line.SetFill(static_cast<std::uint8_t>(words[kInitFillWord]));
    return DspFirmwareProtocol::kResultOk;
}

void DspHdlcSenderFunction::OnToneReset()
{
    if (m_line.Pending() > 0)
    {
        // Whatever was on its way stops with an abort; between frames the receiver ignores it.
        m_line.Clear();
        // Queued after the clearing, which would otherwise remove the abort as well.
        m_line.Abort();
    }
    m_waiting.clear();
    // These positions belong to bits just discarded.
    m_pieceEnds.clear();
    m_bInFrame = false;
    m_bDropToEnd = false;
    m_bStopDue = false;
    m_bRepeating = false;
    m_repeat.clear();
}

void DspHdlcSenderFunction::Arrive(const Item& item)
{
    // A stop is not queued: the waiting items are not looked at while a frame repeats, so a queued
    // stop would never be reached.
    if (item.nCode == kRepeatData && item.bytes.empty())
    {
        m_bStopDue = true;
        return;
    }
    // An oversized item is counted but still queued and handled like others.
    if (item.nCode != kRepeatData && item.bytes.size() > m_nPingPongSize)
    {
        ++m_nOversized;
    }
    m_waiting.push_back(item);
}

void DspHdlcSenderFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    for (const std::uint32_t nSlot : OutputSlots())
    {
        // Run before every octet, it leaves at least eight bits pending, so the bit sender does
        // not have to add fill inside a frame.
        Serve(context);
        frame.Send(nSlot, m_line.TakeOctet());
    }
}

void DspHdlcSenderFunction::Serve(DspFirmwareContext& context)
{
    // A piece holds its buffer until its last bit has been taken by the line, stuffed bits and
    // flags included.
    while (!m_pieceEnds.empty() && m_pieceEnds.front() <= m_line.Sent())
    {
        m_pieceEnds.pop_front();
    }
    // The next piece of the frame under way goes into the free buffer at once.
    while (m_bInFrame && m_pieceEnds.size() < kPingPongBuffers && !m_waiting.empty() &&
           m_waiting.front().nCode == kSendData)
    {
        const Item item = m_waiting.front();
        m_waiting.pop_front();
        // An end piece clears m_bInFrame, which stops this loop; the next frame waits until the
        // line runs short.
        TakePiece(item, context);
    }
    // Some calls queue no bits, for instance when a piece is dropped or a repeat is only noted, so
    // this has to be a loop. Each such call uses up an item or a flag, and an empty queue ends in
    // fill.
    while (m_line.Pending() < kOctetBits)
    {
        StartNext(context);
    }
}

// Chooses what follows on the line, in this order: an underrun, a due stop, the repeated frame,
// the oldest waiting item, fill.
void DspHdlcSenderFunction::StartNext(DspFirmwareContext& context)
{
    if (m_bInFrame)
    {
        // The frame's next piece is late: the receiver must not take the frame.
        m_line.Abort();
        m_bInFrame = false;
        // The late pieces may still come; TakePiece() discards them up to the one with the end
        // flag, so they are not taken for a new frame.
        m_bDropToEnd = true;
        m_pieceEnds.clear();
        context.Notify(Handle(), kNotifyUnderrun, 0, {}, false);
        return;
    }
    if (m_bStopDue)
    {
        m_bStopDue = false;
        m_bRepeating = false;
        context.Notify(Handle(), kNotifyRepeatStopped, 0, {}, false);
    }
    // While this holds, waiting items stay queued. A repeat therefore ends between two copies, not
    // inside one.
    if (m_bRepeating)
    {
        SendFrame(m_repeat);
        return;
    }
    if (m_waiting.empty())
    {
        m_line.Fill();
        return;
    }
    const Item item = m_waiting.front();
    m_waiting.pop_front();
    if (item.nCode == kSendData)
    {
        TakePiece(item, context);
    }
    else if (item.nCode == kSendMsu)
    {
        SendUnit(item, context);
    }
    else if (item.bytes.size() == 1)
    {
        context.Notify(Handle(), kNotifyShortFrame, item.nTaskRef, {}, false);
    }
    else
    {
        // Nothing is sent yet; Serve() calls again because the line is still short, and that call
        // sends the first copy.
        m_repeat = item.bytes;
        m_bRepeating = true;
    }
}

void DspHdlcSenderFunction::TakePiece(const Item& item, DspFirmwareContext& context)
{
    if (m_bDropToEnd)
    {
        // The end piece is dropped too, and the piece after it opens a new frame.
        m_bDropToEnd = !item.bEnd;
    }
    else if (!m_bInFrame && item.bEnd && item.bytes.size() <= 1)
    {
        // An empty one-piece frame sends nothing and gets no short-frame notice. A one-octet piece
        // is sent normally when its frame has other pieces.
        if (item.bytes.size() == 1)
        {
            context.Notify(Handle(), kNotifyShortFrame, item.nTaskRef, {}, false);
        }
    }
    else
    {
        if (!m_bInFrame)
        {
            m_line.Flag();
            m_bInFrame = true;
        }
        m_line.Octets(item.bytes);
        if (item.bEnd)
        {
            m_line.Flag();
            m_bInFrame = false;
            ++m_nFramesSent;
        }
        // Taken after the closing flag, if there is one. On a fresh line a one-piece frame of two
        // zero octets ends at 8 + 16 + 8 = 32, so its buffer is free after four line octets.
        m_pieceEnds.push_back(m_line.Queued());
    }
    // Sent for dropped and short pieces as well, so the host gets its buffer back in every case.
    context.Notify(Handle(), kNotifyPieceTaken, item.nTaskRef, {}, false);
}

// Payload: the octets, a pad octet when the end flag is set, the three header octets and their
// FCS, low octet first.
void DspHdlcSenderFunction::SendUnit(const Item& item, DspFirmwareContext& context)
{
    const std::size_t nPad = item.bEnd ? 1 : 0;
    const std::vector<std::uint8_t>& payload = item.bytes;
    // Five octets at least, six with a pad; this keeps the iterators below inside the payload.
    bool bGood = payload.size() >= kMsuTrailerOctets + nPad;
    if (bGood)
    {
        const auto itHeader = payload.end() - kMsuTrailerOctets;
        std::vector<std::uint8_t> unit(itHeader, itHeader + kMsuHeaderOctets);
        const std::uint16_t nHeaderFcs = static_cast<std::uint16_t>(
            payload[payload.size() - 2] | (payload[payload.size() - 1] << kByteShift));
        // The header is checked before the unit is built, so a bad one puts nothing on the line.
        bGood = Fcs16(unit) == nHeaderFcs;
        if (bGood)
        {
            // With the end flag and 11 octets, octets 0 to 4 are data, 5 is the pad, 6 to 8 the
            // header and 9 to 10 its FCS. The unit sent is 3 + 5 + 2 = 10 octets.
            unit.insert(unit.end(), payload.begin(), itHeader - static_cast<std::ptrdiff_t>(nPad));
            const std::uint16_t nFcs = Fcs16(unit);
            unit.push_back(static_cast<std::uint8_t>(nFcs & 0xFF));
            unit.push_back(static_cast<std::uint8_t>(nFcs >> kByteShift));
            SendFrame(unit);
        }
    }
    if (!bGood)
    {
        ++m_nRefusedUnits;
    }
    context.Notify(Handle(), kNotifyPieceTaken, item.nTaskRef, {}, false);
}

// Sends a complete frame between its own two flags. It is not entered in m_pieceEnds, so it takes
// up neither buffer.
void DspHdlcSenderFunction::SendFrame(const std::vector<std::uint8_t>& octets)
{
    m_line.Flag();
    m_line.Octets(octets);
    m_line.Flag();
    ++m_nFramesSent;
}

} // namespace ZorCard

/*
 * Turns the octets of the input slots into bits, collects the frames the bit receiver finds, and
 * passes them to the host as notifications. Take() decides what becomes of a frame: an error
 * notice, a silent drop, or records built by HandOver(). Commands set the longest frame and the
 * SS7 filter or read the filter's counts. The bit receiver keeps its state between calls, so a
 * frame may span many highway frames.
 */
#include "platform/card/dsp/DspHdlcReceiverFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspHdlcProtocol.h"

#include <algorithm>

namespace ZorCard
{

using namespace DspHdlcProtocol;

namespace
{

constexpr std::uint32_t kOctetBits = 8;
constexpr std::uint32_t kHalfShift = 16;
constexpr std::uint32_t kHalfMask = 0xFFFF;
constexpr std::uint32_t kOptionWord = 1;
constexpr std::uint32_t kFilterWords = 1;

std::uint16_t Low(std::uint32_t nValue)
{
    return static_cast<std::uint16_t>(nValue & kHalfMask);
}

std::uint16_t High(std::uint32_t nValue)
{
    return static_cast<std::uint16_t>(nValue >> kHalfShift);
}

} // namespace

DspHdlcReceiverFunction::DspHdlcReceiverFunction(std::uint16_t nHandle)
    : DspToneFunction(nHandle), m_bits(kLongestFrame)
{
}

// Returns true when the command was answered, even with a bad-data result; false leaves pReply
// untouched for codes not handled here.
bool DspHdlcReceiverFunction::OnToneCommand(const DspFirmwareCommand& command,
                                            DspFirmwareContext& /*context*/,
                                            std::vector<std::uint16_t>* pReply)
{
    const std::vector<std::uint16_t> words = command.Words();
    switch (command.nCode)
    {
    case kInit:
        *pReply = {Init(words)};
        return true;
    case kSetFilter:
        if (words.size() != kFilterWords)
        {
            *pReply = {DspFirmwareProtocol::kResultBadData};
            return true;
        }
        m_ss7.SetFilter(words[0]);
        *pReply = {DspFirmwareProtocol::kResultOk};
        return true;
    case kGetStatus:
        *pReply = Status();
        return true;
    default:
        return false;
    }
}

std::uint16_t DspHdlcReceiverFunction::Init(const std::vector<std::uint16_t>& words)
{
    // The whole block is checked before anything is stored, so a refused init leaves the option,
    // the limit and a frame under way as they were. A longest frame of 0 or of 2049 is refused.
    if (words.size() != kReceiverInitWords ||
        (words[kInitFillWord] != kFillFlags && words[kInitFillWord] != kFillOnes) ||
        words[kReceiverLongestWord] == 0 || words[kReceiverLongestWord] > kLongestFrame)
    {
        return DspFirmwareProtocol::kResultBadData;
    }
    m_nOption = words[kOptionWord];
    m_bits.SetLongest(words[kReceiverLongestWord]);
    // A frame partly gathered under the old limit is thrown away, and nothing is delivered until a
    // new flag is found.
    m_bits.Reset();
    return DspFirmwareProtocol::kResultOk;
}

std::vector<std::uint16_t> DspHdlcReceiverFunction::Status() const
{
    const auto& fisu = m_ss7.LastFisu();
    // The order and the count of eleven words are what the host reads by position. Each 32-bit
    // count is split low half first: 0x00012345 gives 0x2345, then 0x0001.
    return {DspFirmwareProtocol::kResultOk,
            m_ss7.Filter(),
            fisu[0],
            fisu[1],
            fisu[2],
            Low(m_ss7.Fisus()),
            High(m_ss7.Fisus()),
            Low(m_ss7.Lssus()),
            High(m_ss7.Lssus()),
            Low(m_ss7.Msus()),
            High(m_ss7.Msus())};
}

void DspHdlcReceiverFunction::OnToneReset()
{
    // Only the bit stream starts over; the SS7 filter, its counts, the option and the dropped
    // count stay.
    m_bits.Reset();
}

void DspHdlcReceiverFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    // The slot order is the bit order of the stream, so the slots have to be walked in the order
    // InputSlots() gives.
    for (const std::uint32_t nSlot : InputSlots())
    {
        const std::uint8_t nOctet = frame.Received(nSlot);
        // The test comes before the decrement, so the unsigned counter runs from 7 down to 0 and
        // stops without wrapping.
        for (std::uint32_t nBit = kOctetBits; nBit-- > 0;)
        {
            DspHdlcReceivedFrame received;
            if (m_bits.Bit(((nOctet >> nBit) & 1) != 0, &received))
            {
                Take(received, context);
            }
        }
    }
}

void DspHdlcReceiverFunction::Take(const DspHdlcReceivedFrame& received, DspFirmwareContext& context)
{
    // Such a frame is dropped whole, including its complete octets, and does not reach the SS7
    // filter.
    if (received.bOffBoundary)
    {
        ++m_nDropped;
        context.Notify(Handle(), kNotifyProtocolError, 0, {}, false);
        return;
    }
    if (received.bAborted)
    {
        // An abort after fewer than eight gathered bits has no whole octet to show the host, so it
        // is only counted.
        if (received.octets.empty())
        {
            ++m_nDropped;
            return;
        }
        // Aborted frames go past the SS7 filter, since their content is incomplete.
        HandOver(received.octets, kStatusEnd | kStatusAbort, context);
        return;
    }
    // A frame cut at the longest length is also put to the filter, with the octets that were kept.
    if (!m_ss7.Keep(received.octets))
    {
        ++m_nDropped;
        return;
    }
    HandOver(received.octets,
             static_cast<std::uint8_t>(kStatusEnd | (received.bTooLong ? kStatusTooLong : 0)), context);
}

// Records of the status octet and up to a piece of octets each; only the last ends the frame.
void DspHdlcReceiverFunction::HandOver(const std::vector<std::uint8_t>& octets, std::uint8_t nEndStatus,
                                       DspFirmwareContext& context)
{
    std::size_t nFirst = 0;
    do
    {
        // The piece size is at least one, so each pass moves forward. With 256, a frame of 600
        // octets gives pieces of 256, 256 and 88, and only the third carries nEndStatus.
        const std::size_t nCount = std::min<std::size_t>(m_nPieceOctets, octets.size() - nFirst);
        const bool bLast = nFirst + nCount == octets.size();
        std::vector<std::uint8_t> bytes;
        bytes.push_back(bLast ? nEndStatus : 0);
        bytes.insert(bytes.end(), octets.begin() + nFirst, octets.begin() + nFirst + nCount);
        DspFirmwareCommand record; // packs the bytes two to a word as the mailbox does
        record.bytes = bytes;
        // The status octet counts towards the odd-bytes flag: 256 frame octets make 257 bytes, so
        // the flag is set.
        context.Notify(Handle(), kNotifyData, 0, record.Words(), (bytes.size() % 2) != 0);
        nFirst += nCount;
    } while (nFirst < octets.size());
}

} // namespace ZorCard

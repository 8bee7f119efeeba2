/*
 * Turns companded samples into caller identification octets and notifications. Each frame feeds
 * one sample to the demodulator, then TrackCarrier decides whether a carrier is present, and
 * TakeBit runs only in the seizure and message stages. TakeBit finds the run of marks, then cuts
 * octets out of the bit stream for TakeOctet, which checks length and checksum. The stage is
 * shared by all of them; once finished, it waits for the carrier to end or a reset.
 */
#include "platform/card/dsp/DspFskDetectorFunction.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspG711.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspToneScale.h"

namespace ZorCard
{

using namespace DspSignalProtocol;

namespace
{

constexpr std::uint32_t kCarrierSamples = 80; // 10 ms
constexpr std::uint32_t kOctetTimeout = 800;  // 100 ms
constexpr std::uint32_t kStopBit = 9;
constexpr std::uint32_t kHeadOctets = 2; // type and length
constexpr std::uint32_t kChecksumOctets = 1;
constexpr std::uint32_t kOctetMask = 0xFF;

} // namespace

bool DspFskDetectorFunction::OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& /*context*/,
                                           std::vector<std::uint16_t>* pReply)
{
    if (command.nCode != DspToneProtocol::kInit)
    {
        return false;
    }
    const std::vector<std::uint16_t> words = command.Words();
    // A refused block leaves the detector as it was, including an earlier initialisation.
    if (words.size() != kFskInitWords || !IsDataFormat(words[0]))
    {
        *pReply = {DspFirmwareProtocol::kResultBadData};
        return true;
    }
    m_bInitialised = true;
    OnToneReset();
    *pReply = {DspFirmwareProtocol::kResultOk};
    return true;
}

void DspFskDetectorFunction::OnToneReset()
{
    m_demodulator.Restart();
    m_stage = Stage::kIdle;
    m_nCarrierSamples = 0;
    m_nMarkSamples = 0;
    m_nQuietSamples = 0;
    m_bInOctet = false;
    m_message.clear();
}

void DspFskDetectorFunction::OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context)
{
    if (!m_bInitialised || InputSlots().empty())
    {
        return;
    }
    m_demodulator.Push(
        DspToneScale::FromLinear(DspG711::Decode(frame.IsALaw(), frame.Received(InputSlots().front()))));
    TrackCarrier(context);
    if (m_stage == Stage::kSeizure || m_stage == Stage::kMessage)
    {
        TakeBit(context);
    }
}

// The carrier starts and ends after kCarrierSamples in a row.
void DspFskDetectorFunction::TrackCarrier(DspFirmwareContext& context)
{
    const bool bCarrier = m_stage != Stage::kIdle;
    // Counts samples that contradict the present state; a single agreeing sample sets the count
    // back to 0, so short dropouts or bursts change nothing.
    m_nCarrierSamples = m_demodulator.HasSignal() != bCarrier ? m_nCarrierSamples + 1 : 0;
    if (m_nCarrierSamples < kCarrierSamples)
    {
        return;
    }
    m_nCarrierSamples = 0;
    if (!bCarrier)
    {
        m_stage = Stage::kSeizure;
        m_nMarkSamples = 0;
        m_bInOctet = false;
        m_message.clear();
        context.Notify(Handle(), kNotifyFskAlert, 0, {}, false);
        return;
    }
    // Only a message with at least one octet is reported as cut short; a finished one, or a
    // carrier without octets, ends silently.
    if (m_stage == Stage::kMessage && !m_message.empty())
    {
        context.Notify(Handle(), kNotifyFskTimeout, 0, {}, false);
    }
    m_stage = Stage::kIdle;
}

void DspFskDetectorFunction::TakeBit(DspFirmwareContext& context)
{
    const bool bMark = m_demodulator.IsMark();
    if (m_stage == Stage::kSeizure)
    {
        m_nMarkSamples = bMark ? m_nMarkSamples + 1 : 0;
        // 20 bits of 6.67 samples make 133.3, so the 134th mark in a row opens the message stage.
        if (m_nMarkSamples >= kMarkBits * DspFskDemodulator::kSamplesPerBit)
        {
            m_stage = Stage::kMessage;
            m_nQuietSamples = 0;
        }
        return;
    }
    if (!m_bInOctet)
    {
        // The quiet time runs only between octets and only after the first, so the marks before a
        // message may last as long as they like.
        if (!m_message.empty() && ++m_nQuietSamples >= kOctetTimeout)
        {
            Finish(kNotifyFskTimeout, context);
            return;
        }
        if (bMark)
        {
            return;
        }
        // The start bit's edge: each bit is taken in its middle.
        m_bInOctet = true;
        m_dOctetSample = 0;
        m_nBit = 0;
        m_nBits = 0;
    }
    m_dOctetSample += 1;
    // The start bit is checked at sample 4 (0.5 x 6.67 = 3.3) and the stop bit at sample 64 (9.5 x
    // 6.67 = 63.3).
    if (m_dOctetSample < (m_nBit + 0.5) * DspFskDemodulator::kSamplesPerBit)
    {
        return;
    }
    if (m_nBit == 0 && bMark)
    {
        m_bInOctet = false; // a spike, not a start bit
        return;
    }
    if (m_nBit > 0 && m_nBit < kStopBit)
    {
        m_nBits |= (bMark ? 1u : 0u) << (m_nBit - 1);
    }
    if (m_nBit++ < kStopBit)
    {
        return;
    }
    m_bInOctet = false;
    // An octet whose stop bit is a space is dropped, and the quiet count is not restarted.
    if (bMark)
    {
        m_nQuietSamples = 0;
        TakeOctet(static_cast<std::uint8_t>(m_nBits & kOctetMask), context);
    }
}

void DspFskDetectorFunction::TakeOctet(std::uint8_t nOctet, DspFirmwareContext& context)
{
    m_message.push_back(nOctet);
    context.Notify(Handle(), kNotifyFskOctet, 0, {static_cast<std::uint16_t>(kFskOctetMarker | nOctet)},
                   false);
    // The first test keeps the length octet from being read before it has come. A length of 3
    // makes the message whole at 2 + 3 + 1 = 6 octets.
    if (m_message.size() < kHeadOctets || m_message.size() < kHeadOctets + m_message[1] + kChecksumOctets)
    {
        return;
    }
    std::uint32_t nSum = 0;
    for (const std::uint8_t nEach : m_message)
    {
        nSum += nEach;
    }
    // For example, octets 04 01 41 sum to 46 hex, so a checksum of BA brings the sum to 100 hex
    // and the low byte to 0.
    if ((nSum & kOctetMask) == 0)
    {
        Finish(kNotifyFskMessage, context);
        return;
    }
    m_stage = Stage::kFinished;
}

void DspFskDetectorFunction::Finish(std::uint16_t nCode, DspFirmwareContext& context)
{
    context.Notify(Handle(), nCode, 0, {}, false);
    m_stage = Stage::kFinished;
}

} // namespace ZorCard

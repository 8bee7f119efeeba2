// The FSK detector (function code 0x0D): on-hook caller identification in Bell 202 FSK
// (DspFskDemodulator) with its message framing. Init block, 1 word: the data format.
// A message is the channel seizure (alternating bits), a run of marks, then asynchronous
// octets (a start bit, eight data bits lowest first, a stop bit): the message type, the length
// of the body, the body, and a checksum that makes the sum of all octets 0 modulo 256.
// The detector listens to the first slot that feeds it and notifies:
// - 130 once the carrier has lasted 10 ms (once per carrier);
// - 140 (kFskOctetMarker | octet) for each octet after a run of kMarkBits marks, until the
//   message is whole;
// - 131 when the message is whole and its checksum holds (a bad checksum ends it silently);
// - 137 when a begun message stops short: the carrier ends, or no octet comes for 100 ms.
#pragma once

#include "platform/card/dsp/DspFskDemodulator.h"
#include "platform/card/dsp/DspToneFunction.h"

#include <vector>

namespace ZorCard
{

class DspFskDetectorFunction : public DspToneFunction
{
public:
    static constexpr std::uint32_t kMarkBits = 20;

    using DspToneFunction::DspToneFunction;

private:
    enum class Stage
    {
        kIdle,     // no carrier
        kSeizure,  // a carrier, waiting for the run of marks
        kMessage,  // taking the message's octets
        kFinished, // the message ended; waiting for the carrier to end
    };

    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    void TrackCarrier(DspFirmwareContext& context);
    void TakeBit(DspFirmwareContext& context);
    void TakeOctet(std::uint8_t nOctet, DspFirmwareContext& context);
    void Finish(std::uint16_t nCode, DspFirmwareContext& context);

    bool m_bInitialised = false;
    DspFskDemodulator m_demodulator;
    Stage m_stage = Stage::kIdle;
    std::uint32_t m_nCarrierSamples = 0; // the carrier's samples in a row (or its absence's)
    std::uint32_t m_nMarkSamples = 0;    // marks in a row
    std::uint32_t m_nQuietSamples = 0;   // since the last octet of a begun message
    bool m_bInOctet = false;
    double m_dOctetSample = 0; // samples since the start bit's edge
    std::uint32_t m_nBit = 0;  // the next bit of the octet to take (0 the start bit, 9 the stop bit)
    std::uint32_t m_nBits = 0;
    std::vector<std::uint8_t> m_message;
};

} // namespace ZorCard

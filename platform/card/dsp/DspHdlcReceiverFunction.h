// The HDLC receiver (function code 0x01): it takes the bit stream of the slots the pipe feeds
// it, finds the frames between flags, sorts SS7 signal units by its filter word, and hands each
// kept frame to the host in receive-data records of at most its piece size, the last one with
// the end status. A frame that ends off an octet boundary is dropped with a protocol-error
// notification; an aborted frame that held octets goes to the host with the abort status; a
// frame longer than the longest of the init block keeps its first octets and the too-long
// status. Init block, 4 words: the fill octet (0x7E or 0xFF), an option word (kept), the
// longest frame (1-2048 octets), a word not used.
#pragma once

#include "platform/card/dsp/DspHdlcBitReceiver.h"
#include "platform/card/dsp/DspSs7Filter.h"
#include "platform/card/dsp/DspToneFunction.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspHdlcReceiverFunction : public DspToneFunction
{
public:
    static constexpr std::uint32_t kDefaultPieceOctets = 256;

    explicit DspHdlcReceiverFunction(std::uint16_t nHandle);

    // --- Knobs ----------------------------------------------------------------------------------
    // The most frame octets one receive-data record carries (at least one).
    void SetPieceOctets(std::uint32_t nOctets) { m_nPieceOctets = nOctets == 0 ? 1 : nOctets; }

    const DspSs7Filter& Ss7() const { return m_ss7; }
    std::uint16_t Option() const { return m_nOption; }
    std::uint32_t FramesDropped() const { return m_nDropped; }

private:
    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    std::vector<std::uint16_t> Status() const;
    void Take(const DspHdlcReceivedFrame& received, DspFirmwareContext& context);
    void HandOver(const std::vector<std::uint8_t>& octets, std::uint8_t nEndStatus,
                  DspFirmwareContext& context);

    DspHdlcBitReceiver m_bits;
    DspSs7Filter m_ss7;
    std::uint32_t m_nPieceOctets = kDefaultPieceOctets;
    std::uint16_t m_nOption = 0;
    std::uint32_t m_nDropped = 0;
};

} // namespace ZorCard

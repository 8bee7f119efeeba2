// The raw-data sender (function code 0x0F). It holds at most two pieces, one in each ping-pong
// buffer: the one it plays and the one the host filled behind it. While enabled it sends the
// octets of the piece it plays on its output slots, slot by slot in rising order, frame by
// frame, and starts the next piece at the octet after the last one of the piece before; it
// notifies each piece it starts (138) and, when the data ran out, an underrun (139) once, then
// sends its idle octet (the init block's first octet) until the next piece. A piece longer than
// the buffer size, an empty one, or one that finds both buffers full is dropped and counted. A
// disable, an init or a reset drops the pieces held. The buffer size is a knob of the model.
#pragma once

#include "platform/card/dsp/DspRawDataFunction.h"
#include "platform/card/dsp/DspRawDataProtocol.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ZorCard
{

class DspRawDataSenderFunction : public DspRawDataFunction
{
public:
    static constexpr std::uint32_t kBuffers = 2;

    explicit DspRawDataSenderFunction(std::uint16_t nHandle) : DspRawDataFunction(nHandle) {}

    void OnPart(const DspFirmwarePart& part, DspFirmwareContext& context) override;
    bool TakesPartsAsPieces(std::uint16_t nCode) const override;

    // The size of each ping-pong buffer, in octets, that the sender reports and enforces.
    void SetPingPongOctets(std::uint16_t nOctets) { m_nPingPongOctets = nOctets; }
    std::uint16_t PingPongOctets() const { return m_nPingPongOctets; }

    // Pieces held now (the one playing included), and those dropped.
    std::uint32_t HeldPieces() const { return static_cast<std::uint32_t>(m_pieces.size()); }
    std::uint32_t DroppedPieces() const { return m_nDroppedPieces; }
    std::uint32_t Underruns() const { return m_nUnderruns; }

private:
    struct Piece
    {
        std::uint16_t nTaskRef;
        std::vector<std::uint8_t> octets;
    };

    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;
    void OnPathDisabled(DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    void TakePiece(std::uint16_t nTaskRef, const std::vector<std::uint8_t>& octets);
    std::uint8_t NextOctet(DspFirmwareContext& context);

    std::uint16_t m_nPingPongOctets = DspRawDataProtocol::kDefaultPingPongOctets;
    std::uint8_t m_nIdleOctet = DspRawDataProtocol::kDefaultIdleOctet;
    std::deque<Piece> m_pieces; // front: the piece playing once started
    bool m_bPlaying = false;    // the front piece has been started
    std::size_t m_nOctet = 0;   // octets of the front piece sent
    bool m_bRanOut = true;      // no piece started since the last underrun (or ever)
    std::uint16_t m_nLastTaskRef = 0;
    std::uint32_t m_nDroppedPieces = 0;
    std::uint32_t m_nUnderruns = 0;
};

} // namespace ZorCard

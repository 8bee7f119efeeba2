// The HDLC sender (function code 0x02): it puts a bit stream of fill, flags and frames on the
// slots it feeds. Frames come in pieces (kSendData; a piece whose last part carries the end flag
// ends its frame), each taken into one of two ping-pong buffers: a piece is notified taken
// (kNotifyPieceTaken, with its task reference) when it begins to go out, so the host fills the
// other buffer meanwhile. When a frame's next piece has not come by the time the line needs it,
// the frame is aborted, the underrun notified, and the frame's remaining pieces are taken and
// dropped. A frame of one octet is not sent (kNotifyShortFrame, then the piece is notified
// taken). A repeated frame (kRepeatData) goes out again and again, after what was queued before
// it, until an empty one stops it (kNotifyRepeatStopped). A signal unit (kSendMsu) is sent as its
// three header octets, the octets before its pad and trailer, and an FCS-16 over both, once the
// header's FCS in the trailer checks; a unit that does not check is dropped. Init block,
// 5 words: the fill octet (0x7E or 0xFF), an option word, the firmware option, the interframe
// time fill, a word not used; an init or a reset abandons what was queued or under way.
#pragma once

#include "platform/card/dsp/DspHdlcBitSender.h"
#include "platform/card/dsp/DspToneFunction.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ZorCard
{

class DspHdlcSenderFunction : public DspToneFunction
{
public:
    static constexpr std::uint16_t kDefaultPingPongSize = 256;

    explicit DspHdlcSenderFunction(std::uint16_t nHandle) : DspToneFunction(nHandle) {}

    void OnPart(const DspFirmwarePart& part, DspFirmwareContext& context) override;

    // --- Knobs ----------------------------------------------------------------------------------
    // The ping-pong size the function reports (0 reports no buffer).
    void SetPingPongSize(std::uint16_t nOctets) { m_nPingPongSize = nOctets; }

    // --- What the function saw and did ------------------------------------------------------------
    std::uint32_t FramesSent() const { return m_nFramesSent; }
    // Pieces or signal units larger than one ping-pong buffer (the host should never send one).
    std::uint32_t OversizedPieces() const { return m_nOversized; }
    // Signal units dropped because their trailer did not check.
    std::uint32_t RefusedUnits() const { return m_nRefusedUnits; }
    bool IsRepeating() const { return m_bRepeating; }
    const std::vector<std::uint16_t>& InitBlock() const { return m_init; }

private:
    struct Item
    {
        std::uint16_t nCode = 0;
        std::uint16_t nTaskRef = 0;
        std::vector<std::uint8_t> bytes;
        bool bEnd = false; // the end flag of its last part
    };

    bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                       std::vector<std::uint16_t>* pReply) override;
    void OnToneReset() override;
    void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    std::uint16_t Init(const std::vector<std::uint16_t>& words);
    void Arrive(const Item& item);
    void Serve(DspFirmwareContext& context);
    void StartNext(DspFirmwareContext& context);
    void TakePiece(const Item& item, DspFirmwareContext& context);
    void SendUnit(const Item& item, DspFirmwareContext& context);
    void SendFrame(const std::vector<std::uint8_t>& octets);

    DspHdlcBitSender m_line;
    std::uint16_t m_nPingPongSize = kDefaultPingPongSize;
    std::vector<std::uint16_t> m_init;
    std::deque<Item> m_waiting;
    std::deque<std::uint64_t> m_pieceEnds; // where the pieces in the buffers end on the line
    bool m_bInFrame = false;               // a frame's pieces are going out
    bool m_bDropToEnd = false;             // the frame was aborted: its pieces are dropped
    bool m_bStopDue = false;
    bool m_bRepeating = false;
    std::vector<std::uint8_t> m_repeat;
    std::uint32_t m_nFramesSent = 0;
    std::uint32_t m_nOversized = 0;
    std::uint32_t m_nRefusedUnits = 0;
};

} // namespace ZorCard

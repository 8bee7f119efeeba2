// The receive half of the framer's HDLC controller.
//
// Octets of a frame fill the receive FIFO's two pools of 32. A full block that
// does not end the frame is announced with RPF; the block that ends it carries
// the status octet (RSIS) last and is announced with RME, with RBCL/RBCH giving
// the frame's stored octets plus that status octet. Only the block at the head
// is announced; RMC releases it and announces the next. The received FCS is
// checked and kept out of the FIFO unless the host asks for it. When both pools
// are taken the rest of a frame is lost (RDO).
#pragma once

#include "platform/card/falc/FalcHdlcSymbol.h"
#include "platform/card/falc/FalcHdlcTransmitter.h"
#include "platform/card/falc/FalcInterrupts.h"
#include "platform/card/falc/FalcRegisterFile.h"

#include <cstdint>

namespace ZorCard
{

class FalcHdlcReceiver
{
public:
    FalcHdlcReceiver(FalcInterrupts& interrupts, FalcRegisterFile& registers);

    // Power-on state, and RRES: the FIFO emptied, a frame under way forgotten.
    void Clear();
    void Reset();

    // The receiver is off: a frame under way is forgotten, the next flag is awaited.
    void Inactive();
    void Receive(const FalcHdlcSymbol& symbol, bool bStoreFcs);

    std::uint8_t ReadFifo();
    void ReleaseBlock();

private:
    static constexpr std::uint32_t PoolCount = 2;
    static constexpr std::uint32_t FcsOctets = 2;
    static constexpr std::uint32_t MinimumFrameOctets = 4; // two octets and the FCS
    static constexpr std::uint32_t ByteCountMask = 0x0FFF;

    struct Block
    {
        std::uint8_t abOctet[FalcHdlcBlockSize];
        std::uint32_t nCount;
        std::uint32_t nRead;
        bool bFrameEnd;
        std::uint32_t nFrameCount; // stored octets of the frame with its status octet
        std::uint8_t nStatus;
    };

    void StartFrame();
    void Store(std::uint8_t octet);
    void EndFrame(std::uint8_t status);
    void PushFill(bool bFrameEnd);
    void PlacePendingEnd();
    void AnnounceHead();

    FalcInterrupts& m_interrupts;
    FalcRegisterFile& m_registers;
    Block m_aPool[PoolCount];
    std::uint32_t m_nHead;
    std::uint32_t m_nPools;
    bool m_bHeadAnnounced;
    Block m_fill;
    bool m_bHunting; // waiting for a flag before the next frame
    bool m_bInFrame;
    bool m_bOverflow;
    bool m_bEndPending; // the status octet still waits for room
    std::uint8_t m_nPendingStatus;
    std::uint32_t m_nPendingCount;
    std::uint16_t m_nFcs;
    std::uint32_t m_nWireOctets;
    std::uint32_t m_nStored;
    std::uint8_t m_abDelay[FcsOctets]; // the last two octets, which may be the FCS
    std::uint32_t m_nDelayed;
};

} // namespace ZorCard

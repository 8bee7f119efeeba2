// The transmit half of the framer's HDLC controller.
//
// The host writes up to 32 octets into the transmit FIFO and commits them as a
// block (XHF) or as the frame's last block (XHF|XME). The FIFO holds two such
// pools; XPR tells the host that a pool is free for its next block, after every
// committed block as soon as the other pool is free, and so also after the last
// one. The transmitter takes one octet per HDLC time slot and frame, appends the
// FCS unless the frame carries its own, and closes the frame with a flag. A frame
// whose next block is missing when needed is aborted (XDU); the rest of it that the
// host still commits is dropped. ALLS follows when everything has gone out.
#pragma once

#include "platform/card/falc/FalcHdlcSymbol.h"
#include "platform/card/falc/FalcInterrupts.h"

#include <cstdint>

namespace ZorCard
{

constexpr std::uint32_t FalcHdlcBlockSize = 32;

class FalcHdlcTransmitter
{
public:
    explicit FalcHdlcTransmitter(FalcInterrupts& interrupts);

    // Power-on state: empty, nothing owed.
    void Clear();

    void WriteFifo(std::uint8_t octet);
    void Commit(bool bFrameEnd);
    // XRES/SRES: the FIFO emptied, a frame under way aborted, XPR.
    void Reset();

    // SIS XFW: a pool is free for the host.
    bool FifoWritable() const { return m_nPools < PoolCount; }

    // The next octet time of one HDLC time slot.
    FalcHdlcSymbol NextSymbol(bool bAppendFcs);

private:
    static constexpr std::uint32_t PoolCount = 2;

    struct Block
    {
        std::uint8_t abOctet[FalcHdlcBlockSize];
        std::uint32_t nCount;
        bool bFrameEnd;
    };

    void ReleasePool();
    void FinishBlock(bool bAppendFcs);

    FalcInterrupts& m_interrupts;
    Block m_staging;
    Block m_aPool[PoolCount];
    std::uint32_t m_nHead;
    std::uint32_t m_nPools;
    std::uint32_t m_nSent; // octets of the head pool already sent
    bool m_bInFrame;
    bool m_bAbortPending;
    bool m_bDiscardToFrameEnd; // after an underrun
    bool m_bXprOwed;
    std::uint16_t m_nFcs;
    std::uint32_t m_nFcsOctetsLeft;
    bool m_bClosingFlagPending;
};

} // namespace ZorCard

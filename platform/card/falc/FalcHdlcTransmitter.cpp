/*
 * Moves host octets through a staging block and a ring of two pools to the line, one symbol per
 * call. WriteFifo and Commit fill the ring, and NextSymbol drains it through FinishBlock and
 * ReleasePool. Both sides share the owed XPR, which is raised as soon as a pool is free after a
 * commit. A frame's FCS octets and closing flag go out before the next queued block is touched.
 */
#include "platform/card/falc/FalcHdlcTransmitter.h"

#include "platform/card/falc/FalcFcs.h"

namespace ZorCard
{

FalcHdlcTransmitter::FalcHdlcTransmitter(FalcInterrupts& interrupts) : m_interrupts(interrupts)
{
    Clear();
}

void FalcHdlcTransmitter::Clear()
{
    m_staging.nCount = 0;
    m_staging.bFrameEnd = false;
    m_nHead = 0;
    m_nPools = 0;
    m_nSent = 0;
    m_bInFrame = false;
    m_bAbortPending = false;
    m_bDiscardToFrameEnd = false;
    m_bXprOwed = false;
    m_nFcs = FalcFcsInitial;
    m_nFcsOctetsLeft = 0;
    m_bClosingFlagPending = false;
}

void FalcHdlcTransmitter::WriteFifo(std::uint8_t octet)
{
    // Octets beyond one block before its command have no room in the pool.
    if (m_staging.nCount < FalcHdlcBlockSize)
        m_staging.abOctet[m_staging.nCount++] = octet;
}

void FalcHdlcTransmitter::Commit(bool bFrameEnd)
{
    m_staging.bFrameEnd = bFrameEnd;
    m_bXprOwed = true;
    if (m_bDiscardToFrameEnd)
    {
        // The rest of a frame lost to an underrun: taken and dropped at once.
        if (bFrameEnd)
            m_bDiscardToFrameEnd = false;
    }
    else if (m_nPools < PoolCount)
    {
        // The block goes in behind the taken pools: with head 1 and one pool taken, (1 + 1) % 2
        // puts it in pool 0.
        m_aPool[(m_nHead + m_nPools) % PoolCount] = m_staging;
        ++m_nPools;
    }
    m_staging.nCount = 0;
    m_staging.bFrameEnd = false;
    // If this block took the last pool, XPR stays owed and ReleasePool raises it later.
    if (FifoWritable())
    {
        m_bXprOwed = false;
        m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_XPR);
    }
}

void FalcHdlcTransmitter::Reset()
{
    // Taken before Clear wipes the flags. A frame whose data is out but whose FCS or closing flag
    // is not still counts as under way and is ended by an abort.
    const bool bWasInFrame = m_bInFrame || m_nFcsOctetsLeft != 0 || m_bClosingFlagPending;
    Clear();
    m_bAbortPending = bWasInFrame;
    m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_XPR);
}

void FalcHdlcTransmitter::ReleasePool()
{
    m_nHead = (m_nHead + 1) % PoolCount;
    --m_nPools;
    m_nSent = 0;
    if (m_bXprOwed && FifoWritable())
    {
        m_bXprOwed = false;
        m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_XPR);
    }
}

void FalcHdlcTransmitter::FinishBlock(bool bAppendFcs)
{
    // Must be read before ReleasePool moves the head to the other pool.
    const bool bFrameEnd = m_aPool[m_nHead].bFrameEnd;
    ReleasePool();
    if (!bFrameEnd)
        return;
    m_bInFrame = false;
    if (bAppendFcs)
        m_nFcsOctetsLeft = 2;
    else
        m_bClosingFlagPending = true;
}

FalcHdlcSymbol FalcHdlcTransmitter::NextSymbol(bool bAppendFcs)
{
    if (m_bAbortPending)
    {
        m_bAbortPending = false;
        return {FalcHdlcSymbolKind::Abort, 0};
    }
    if (m_nFcsOctetsLeft != 0)
    {
        // Octets left of 2 and then 1 select FCS octets 0 and then 1.
        const std::uint8_t octet = FalcFcsOctet(m_nFcs, 2 - m_nFcsOctetsLeft);
        if (--m_nFcsOctetsLeft == 0)
            m_bClosingFlagPending = true;
        return {FalcHdlcSymbolKind::Data, octet};
    }
    if (m_bClosingFlagPending)
    {
        m_bClosingFlagPending = false;
        // With another block already queued, ALLS waits for the closing flag of a later frame.
        if (m_nPools == 0)
            m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_ALLS);
        return {FalcHdlcSymbolKind::Flag, 0};
    }
    if (m_nPools == 0)
    {
        if (!m_bInFrame)
            return {FalcHdlcSymbolKind::Flag, 0};
        // Leaving the frame here makes the following calls send flags, while Commit drops blocks
        // up to and including the one that ends the frame.
        m_bInFrame = false;
        m_bDiscardToFrameEnd = true;
        m_interrupts.Latch(FalcBit::ISR1, FalcBit::ISR1_XDU);
        return {FalcHdlcSymbolKind::Abort, 0};
    }
    if (!m_bInFrame)
    {
        m_bInFrame = true;
        m_nFcs = FalcFcsInitial;
    }
    Block& block = m_aPool[m_nHead];
    // Without this test a stale octet would be sent and m_nSent would run past the count. The
    // recursion is bounded, as each pass frees one of at most two pools.
    if (m_nSent == block.nCount)
    {
        FinishBlock(bAppendFcs); // a block without octets
        return NextSymbol(bAppendFcs);
    }
    const std::uint8_t octet = block.abOctet[m_nSent++];
    m_nFcs = FalcFcsUpdate(m_nFcs, octet);
    // The block is taken once its last octet is out; its pool is free again.
    if (m_nSent == block.nCount)
        FinishBlock(bAppendFcs);
    return {FalcHdlcSymbolKind::Data, octet};
}

} // namespace ZorCard

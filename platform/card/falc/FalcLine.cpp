/*
 * Steps the line frame by frame; with two framers, both transmit before either receives, so what
 * an end sends never depends on what it receives in the same frame.
 */
#include "platform/card/falc/FalcLine.h"

namespace ZorCard
{

FalcLine::FalcLine(FalcChip* pNearEnd, FalcChip* pFarEnd)
    : m_pNearEnd(pNearEnd), m_pFarEnd(pFarEnd), m_nFrames(0)
{
}

void FalcLine::Advance(std::uint32_t nFrames)
{
    for (std::uint32_t i = 0; i < nFrames; ++i)
        AdvanceOne();
}

void FalcLine::AdvanceOne()
{
    ++m_nFrames;
    if (m_pNearEnd == nullptr)
        return;
    FalcLineFrame nearFrame;
    m_pNearEnd->TransmitFrame(&nearFrame);
    if (m_pFarEnd == nullptr)
    {
        m_pNearEnd->ReceiveFrame(nullptr);
        return;
    }
    // A loopback must stay apart, since the path below would run the same framer's transmitter and
    // receiver twice per frame.
    if (m_pFarEnd == m_pNearEnd)
    {
        m_pNearEnd->ReceiveFrame(&nearFrame);
        return;
    }
    FalcLineFrame farFrame;
    m_pFarEnd->TransmitFrame(&farFrame);
    m_pNearEnd->ReceiveFrame(&farFrame);
    m_pFarEnd->ReceiveFrame(&nearFrame);
}

} // namespace ZorCard

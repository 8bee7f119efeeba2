/*
 * Turns pin levels into TCK edges and runs the TAP controller on them. A rising edge first
 * captures or shifts for the state being left, then moves by TMS, then acts on the state entered.
 * A falling edge presents the shift register's bottom bit on TDO. One shift register serves both
 * the instruction and the data path.
 */
#include "platform/card/jtag/TapChip.h"

namespace ZorCard
{

void TapChip::DrivePins(bool bTms, bool bTck, bool bTdi)
{
    const bool bRise = bTck && !m_bTck;
    const bool bFall = !bTck && m_bTck;
    // The comparison needs the previous levels, so it must come before they are overwritten;
    // OnRise and Shift then read the new ones from the members.
    if (bRise && (bTms != m_bTms || bTdi != m_bTdi))
    {
        m_violations.push_back("TMS or TDI changed with the rising TCK edge");
    }
    m_bTms = bTms;
    m_bTck = bTck;
    m_bTdi = bTdi;
    if (bRise)
    {
        OnRise();
    }
    if (bFall)
    {
        const bool bShifting = m_state == State::ShiftDr || m_state == State::ShiftIr;
        m_bTdo = bShifting ? (m_nShift & 1u) != 0 : true;
    }
}

void TapChip::OnRise()
{
    ++m_nRisingEdges;
    // The state before the edge decides, so the edge that leaves Shift-DR for Exit1-DR still
    // shifts: n bits take n edges, with TMS high on the last.
    switch (m_state)
    {
    case State::CaptureIr:
        m_nShift = IR_CAPTURE;
        break;
    case State::CaptureDr:
        m_nShift = m_nInstruction == IR_IDCODE ? m_nIdCode : 0;
        break;
    case State::ShiftIr:
        Shift(IR_BITS);
        break;
    case State::ShiftDr:
        Shift(DrLength());
        break;
    default:
        break;
    }
    m_state = Next(m_state, m_bTms);
    switch (m_state)
    {
    case State::TestLogicReset:
        m_nInstruction = IR_IDCODE;
        break;
    case State::UpdateIr:
        m_nInstruction = static_cast<std::uint32_t>(m_nShift) & ((1u << IR_BITS) - 1);
        break;
    case State::UpdateDr:
        m_nLastDataIn = static_cast<std::uint32_t>(m_nShift);
        break;
    default:
        break;
    }
}

// TDI enters at the top of the register, the bottom bit leaves towards TDO.
void TapChip::Shift(std::uint32_t nLength)
{
    // With length 4, register 0001 and TDI 1 give 1000. The length must be at least 1, or the
    // shift count would wrap.
    m_nShift = (m_nShift >> 1) | (static_cast<std::uint64_t>(m_bTdi ? 1u : 0u) << (nLength - 1));
}

// From any state, five rising edges with TMS high end in Test-Logic-Reset.
TapChip::State TapChip::Next(State state, bool bTms)
{
    switch (state)
    {
    case State::TestLogicReset:
        return bTms ? State::TestLogicReset : State::RunTestIdle;
    case State::RunTestIdle:
        return bTms ? State::SelectDr : State::RunTestIdle;
    case State::SelectDr:
        return bTms ? State::SelectIr : State::CaptureDr;
    case State::CaptureDr:
        return bTms ? State::Exit1Dr : State::ShiftDr;
    case State::ShiftDr:
        return bTms ? State::Exit1Dr : State::ShiftDr;
    case State::Exit1Dr:
        return bTms ? State::UpdateDr : State::PauseDr;
    case State::PauseDr:
        return bTms ? State::Exit2Dr : State::PauseDr;
    case State::Exit2Dr:
        return bTms ? State::UpdateDr : State::ShiftDr;
    case State::UpdateDr:
        return bTms ? State::SelectDr : State::RunTestIdle;
    case State::SelectIr:
        return bTms ? State::TestLogicReset : State::CaptureIr;
    case State::CaptureIr:
        return bTms ? State::Exit1Ir : State::ShiftIr;
    case State::ShiftIr:
        return bTms ? State::Exit1Ir : State::ShiftIr;
    case State::Exit1Ir:
        return bTms ? State::UpdateIr : State::PauseIr;
    case State::PauseIr:
        return bTms ? State::Exit2Ir : State::PauseIr;
    case State::Exit2Ir:
        return bTms ? State::UpdateIr : State::ShiftIr;
    case State::UpdateIr:
        return bTms ? State::SelectDr : State::RunTestIdle;
    }
    return State::TestLogicReset;
}

} // namespace ZorCard

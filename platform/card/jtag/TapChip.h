// An IEEE 1149.1 test access port at its pins: TMS, TCK and TDI in, TDO out. The 16-state TAP
// controller moves on rising TCK edges by TMS; Capture and Shift act on the rising edge, TDO
// changes on the falling edge and is driven only in Shift-IR and Shift-DR (high otherwise, the
// pull-up). A 4-bit instruction register captures 0001; IDCODE (0001, also selected by a reset)
// connects the 32-bit identity register, BYPASS (1111) and every other code the 1-bit bypass.
// Power-on: Test-Logic-Reset.
//
// What the real part would mis-handle goes to the violation log: TMS or TDI changed in the same
// instant as the rising TCK edge (no set-up time).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ZorCard
{

class TapChip
{
public:
    enum class State
    {
        TestLogicReset,
        RunTestIdle,
        SelectDr,
        CaptureDr,
        ShiftDr,
        Exit1Dr,
        PauseDr,
        Exit2Dr,
        UpdateDr,
        SelectIr,
        CaptureIr,
        ShiftIr,
        Exit1Ir,
        PauseIr,
        Exit2Ir,
        UpdateIr,
    };
    static constexpr std::uint32_t IR_BITS = 4;
    static constexpr std::uint32_t IR_CAPTURE = 0x1;
    static constexpr std::uint32_t IR_IDCODE = 0x1;
    static constexpr std::uint32_t IR_BYPASS = 0xF;

    explicit TapChip(std::uint32_t nIdCode) : m_nIdCode(nIdCode) {}

    void DrivePins(bool bTms, bool bTck, bool bTdi);
    bool Tdo() const { return m_bTdo; }

    State GetState() const { return m_state; }
    std::uint32_t Instruction() const { return m_nInstruction; }
    // The bits shifted in at the last Update-DR and their count.
    std::uint32_t LastDataIn() const { return m_nLastDataIn; }
    std::uint32_t RisingEdges() const { return m_nRisingEdges; }
    const std::vector<std::string>& Violations() const { return m_violations; }

private:
    void OnRise();
    void Shift(std::uint32_t nLength);
    static State Next(State state, bool bTms);
    std::uint32_t DrLength() const { return m_nInstruction == IR_IDCODE ? 32 : 1; }

    std::uint32_t m_nIdCode;
    State m_state = State::TestLogicReset;
    std::uint32_t m_nInstruction = IR_IDCODE;
    std::uint64_t m_nShift = 0;
    std::uint32_t m_nLastDataIn = 0;
    std::uint32_t m_nRisingEdges = 0;
    bool m_bTms = false;
    bool m_bTck = false;
    bool m_bTdi = false;
    bool m_bTdo = true;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

// An IEEE 1149.1 test access port at its pins: TMS, TCK and TDI in, TDO out. The 16-state TAP
// controller moves on rising TCK edges by TMS; Capture and Shift act on the rising edge, TDO
// changes on the falling edge and is driven only in Shift-IR and Shift-DR (high otherwise, the
// pull-up). A 4-bit instruction register captures 0001; IDCODE (0001, also selected by a reset)
// connects the 32-bit identity register, BYPASS (1111) and every other code the 1-bit bypass.
// Power-on: Test-Logic-Reset.
//
// Other parts give their own design: the instruction register's length and capture value, the
// codes of IDCODE and of USERCODE (a 32-bit user code register); a part with more data registers
// (an FPGA's configuration port) derives and takes the shifted bits and the clock itself.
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

    static constexpr std::uint32_t NO_INSTRUCTION = 0xFFFFFFFFu;
    struct Design
    {
        std::uint32_t nIrBits;
        std::uint32_t nIrCapture;
        std::uint32_t nIdcode;   // selected by a reset too
        std::uint32_t nUsercode; // NO_INSTRUCTION: no user code register
    };
    static constexpr Design DEFAULT_DESIGN = {IR_BITS, IR_CAPTURE, IR_IDCODE, NO_INSTRUCTION};

    explicit TapChip(std::uint32_t nIdCode) : TapChip(DEFAULT_DESIGN, nIdCode, 0) {}
    TapChip(const Design& design, std::uint32_t nIdCode, std::uint32_t nUserCode)
        : m_design(design), m_nIdCode(nIdCode), m_nUserCode(nUserCode), m_nInstruction(design.nIdcode)
    {
    }
    virtual ~TapChip() = default;

    void DrivePins(bool bTms, bool bTck, bool bTdi);
    bool Tdo() const { return m_bTdo; }

    State GetState() const { return m_state; }
    std::uint32_t Instruction() const { return m_nInstruction; }
    // The bits shifted in at the last Update-DR and their count.
    std::uint32_t LastDataIn() const { return m_nLastDataIn; }
    std::uint32_t RisingEdges() const { return m_nRisingEdges; }
    const std::vector<std::string>& Violations() const { return m_violations; }

protected:
    // A part with more data registers: the length and captured value of the register an
    // instruction selects (1 and 0 for BYPASS), each bit shifted into it, and every rising TCK
    // edge with the state it led to.
    virtual std::uint32_t DrLength(std::uint32_t nInstruction) const;
    virtual std::uint64_t CaptureDr(std::uint32_t nInstruction) const;
    virtual void OnShiftDrBit(std::uint32_t /*nInstruction*/, bool /*bTdi*/) {}
    virtual void OnTckRise(State /*stateAfter*/) {}
    void Violation(const std::string& text) { m_violations.push_back(text); }

private:
    void OnRise();
    void Shift(std::uint32_t nLength);
    static State Next(State state, bool bTms);

    Design m_design;
    std::uint32_t m_nIdCode;
    std::uint32_t m_nUserCode;
    State m_state = State::TestLogicReset;
    std::uint32_t m_nInstruction;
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

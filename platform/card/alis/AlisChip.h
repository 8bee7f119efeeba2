// An analog line-interface chip of one telephone line, as its controller's serial command link
// sees it: six control registers CR0-CR5, eight extended registers XR0-XR7 and sixteen filter
// coefficients (9-13 of four bytes, the others of eight). A command byte names the operation:
//   bits 7-6  power state (taken from every control-register write)
//   bit 5     read        bit 4  register (1) or coefficient (0)
//   bit 3     for registers: extended (1) or control (0); bits 2-0 the register number;
//             for coefficients bits 3-0 are the coefficient number
// Special registers:
//   XR0 written: bit 2 closes the line's loop (off hook). XR0 read: the line events wake-up
//        (bit 6), cadence (5), ring (4), caller identity (3), cleared by the read, and the VDD
//        level (bit 2). A pending event or an unreported VDD change requests an interrupt.
//   XR6 read: bits 1-0 the power state.
//   XR7 read with power-state bits 2 holds the chip in reset; read with bits 0 it ends the reset
//        (power-on values: registers and coefficients 0, power state 0, the loop open).
// The line side: the hook changes with their times, from which DialledDigits counts the pulses
// an exchange would see.
//
// What the real chip would mis-handle goes to the violation log: the loop closed while powered
// down (state 0), a command while in reset, a reset pulse shorter than the chip needs, a
// coefficient of the wrong length, a register command with more or fewer than one data byte.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZorCard
{

class AlisChip
{
public:
    static constexpr std::uint32_t CONTROL_REGISTERS = 6;
    static constexpr std::uint32_t EXTENDED_REGISTERS = 8;
    static constexpr std::uint32_t COEFFICIENTS = 16;
    static constexpr std::uint32_t COEFFICIENT_BYTES = 8;
    static constexpr std::uint64_t RESET_PULSE_US = 10;

    // XR0 read bits.
    static constexpr std::uint8_t XR0_WAKE_UP = 0x40;
    static constexpr std::uint8_t XR0_CADENCE = 0x20;
    static constexpr std::uint8_t XR0_RING = 0x10;
    static constexpr std::uint8_t XR0_CALLER_ID = 0x08;
    static constexpr std::uint8_t XR0_VDD = 0x04;
    // XR0 written: the loop.
    static constexpr std::uint8_t XR0_LOOP_CLOSED = 0x04;

    struct HookChange
    {
        bool bOffHook;
        std::uint64_t nTimeUs;
    };

    // nowUs: the clock of the reset pulse and the hook changes, in microseconds.
    explicit AlisChip(std::function<std::uint64_t()> nowUs);

    // --- The command link -----------------------------------------------------------------------
    // A write command and its data: one byte for a register, the coefficient's bytes for a
    // coefficient.
    void Write(std::uint8_t nCommand, const std::uint8_t* pData, std::uint32_t nCount);
    // A register read command: its answer.
    std::uint8_t Read(std::uint8_t nCommand);
    // A coefficient read command: the coefficient's nCount bytes.
    void ReadCoefficient(std::uint8_t nCommand, std::uint8_t* pData, std::uint32_t nCount);
    bool InterruptActive() const;

    // --- The line -------------------------------------------------------------------------------
    void Ring() { Event(XR0_RING); }
    void Cadence() { Event(XR0_CADENCE); }
    void CallerId() { Event(XR0_CALLER_ID); }
    void WakeUp() { Event(XR0_WAKE_UP); }
    // The supply level the chip reports in XR0 bit 2 (low at power-on).
    void SetVdd(bool bOk);
    bool OffHook() const { return m_bLoopClosed; }
    const std::vector<HookChange>& HookChanges() const { return m_hookChanges; }
    // Forgets the hook changes: DialledDigits counts from the line's present state on.
    void ClearHookChanges();
    // The pulse trains an exchange counts: each break (on hook, then off hook again) that ends
    // while the line was off hook before it is a pulse; a make longer than nInterDigitUs ends a
    // digit.
    std::vector<int> DialledDigits(std::uint64_t nInterDigitUs) const;

    // --- State ----------------------------------------------------------------------------------
    std::uint32_t PowerState() const { return m_nPowerState; }
    bool InReset() const { return m_bInReset; }
    std::uint8_t Control(std::uint32_t n) const { return m_anControl[n % CONTROL_REGISTERS]; }
    std::uint8_t Extended(std::uint32_t n) const { return m_anExtended[n % EXTENDED_REGISTERS]; }
    const std::uint8_t* Coefficient(std::uint32_t n) const { return m_aanCoefficients[n % COEFFICIENTS]; }
    // The coefficient's length in bytes.
    static std::uint32_t CoefficientLength(std::uint32_t n);
    const std::vector<std::string>& Violations() const { return m_violations; }

private:
    void Event(std::uint8_t nBit);
    void PowerOn();
    void SetLoop(bool bClosed);
    // False (and a violation) while in reset.
    bool Accepts(std::uint8_t nCommand);
    void Violation(const std::string& text);

    std::function<std::uint64_t()> m_nowUs;
    std::uint8_t m_anControl[CONTROL_REGISTERS];
    std::uint8_t m_anExtended[EXTENDED_REGISTERS];
    std::uint8_t m_aanCoefficients[COEFFICIENTS][COEFFICIENT_BYTES];
    std::uint32_t m_nPowerState = 0;
    std::uint8_t m_nEvents = 0;
    bool m_bVdd = false;
    bool m_bVddReported = false; // the level the last XR0 read gave
    bool m_bLoopClosed = false;
    bool m_bInReset = false;
    bool m_bStartOffHook = false; // the loop when the hook changes were last cleared
    std::uint64_t m_nStartUs = 0;
    std::uint64_t m_nResetSinceUs = 0;
    std::vector<HookChange> m_hookChanges;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

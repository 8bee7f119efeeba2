// An analog interface controller: board logic of eight 16-bit registers that passes the host's
// commands on to up to eight analog line-interface chips (AlisChip) over its serial command link
// and gathers their interrupt requests.
//   0  select: bits 7-0 chip mask; 0x0100 register command, 0x0200 4-byte coefficient,
//      0x0400 8-byte coefficient (exactly one of them); 0x8000 read
//   2  command: high byte the chip command, low byte its data (coefficient byte 0); written,
//      it starts the command. After a register read its low byte holds the chip's answer.
//   4  coefficient bytes 1 (high) and 2 (low)     6  bytes 3 (high) and 4 (low)
//   8  bytes 5 (high) and 6 (low)                10  byte 7 (high)
//   12 interrupt enable: bit 8 the controller's output, bits 7-0 per chip
//   14 interrupt status (read only): bit n, chip n requests service
//   0x202-0x20A  read-back of a coefficient read, laid out like registers 2-10
// A write command takes COMMAND_US on the link, a register read ANSWER_US until its answer, a
// coefficient read COEFFICIENT_BYTE_US per byte; the controller takes no register write meanwhile.
//
// What the real controller would mis-handle goes to its violation log (the chips keep their
// own): a register written while a command is on the link, an answer read before it came, a
// select word that names no single kind or no chip, a command that disagrees with its select
// word, a read from several chips, a coefficient whose byte registers were not all written since
// the last command, a write of a read-only or missing register.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/card/alis/AlisChip.h"

namespace ZorCard
{

class AicChip
{
public:
    static constexpr std::uint32_t LINES = 8;
    static constexpr std::uint32_t REG_SELECT = 0;
    static constexpr std::uint32_t REG_COMMAND = 2;
    static constexpr std::uint32_t REG_COEF_1_2 = 4;
    static constexpr std::uint32_t REG_COEF_3_4 = 6;
    static constexpr std::uint32_t REG_COEF_5_6 = 8;
    static constexpr std::uint32_t REG_COEF_7 = 10;
    static constexpr std::uint32_t REG_IRQ_ENABLE = 12;
    static constexpr std::uint32_t REG_IRQ_STATUS = 14;
    static constexpr std::uint32_t READ_BACK = 0x200; // + 2 .. + 10
    static constexpr std::uint64_t COMMAND_US = 10;
    static constexpr std::uint64_t ANSWER_US = 24;
    static constexpr std::uint64_t COEFFICIENT_BYTE_US = 10000;

    // nowUs: the clock of the command link, in microseconds (the chips share it).
    explicit AicChip(std::function<std::uint64_t()> nowUs);

    std::uint16_t ReadWord(std::uint32_t nOffset);
    void WriteWord(std::uint32_t nOffset, std::uint16_t nValue);
    bool InterruptActive() const;

    AlisChip& Line(std::uint32_t n) { return *m_apLines[n % LINES]; }
    std::uint16_t InterruptEnable() const { return m_nIrqEnable; }
    // Chip commands started so far.
    std::uint32_t Commands() const { return m_nCommands; }
    const std::vector<std::string>& Violations() const { return m_violations; }
    // The controller's violations, then each chip's, prefixed "ALIS#n: ".
    std::vector<std::string> AllViolations() const;

private:
    void Execute(std::uint16_t nCommandWord);
    void ExecuteRegister(std::uint8_t nCommand, std::uint8_t nData, bool bRead);
    void ExecuteCoefficient(std::uint8_t nCommand, std::uint8_t nData, bool bRead, std::uint32_t nLength);
    std::uint8_t Status() const;
    bool Busy(const char* pszRegister);
    void Violation(const std::string& text);

    std::function<std::uint64_t()> m_nowUs;
    std::unique_ptr<AlisChip> m_apLines[LINES];
    std::uint16_t m_nSelect = 0;
    std::uint16_t m_nCommandWord = 0;
    std::uint16_t m_anCoefficientWords[4] = {}; // registers 4, 6, 8, 10
    std::uint32_t m_nStaged = 0;                // bit i: register 4 + 2i written since the last command
    std::uint16_t m_anReadBack[5] = {};
    std::uint16_t m_nIrqEnable = 0;
    std::uint8_t m_nAnswer = 0;
    bool m_bAnswerPending = false; // the low byte of register 2 is a read's answer
    std::uint64_t m_nAnswerAtUs = 0;
    std::uint64_t m_nReadBackAtUs = 0;
    std::uint64_t m_nBusyUntilUs = 0;
    std::uint32_t m_nCommands = 0;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

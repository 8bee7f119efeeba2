// The JTAG port of a Xilinx Spartan-II FPGA with its configuration logic. Instructions (5 bits):
// IDCODE 01001, USERCODE 01000, CFG_IN 00101 (the configuration data register), JSTART 01100
// (the start-up sequence clocked by TCK), BYPASS 11111.
//
// A configuration is the bits shifted through CFG_IN from Capture-DR to Update-DR, most
// significant bit of each byte first. The logic takes it when it opens with the dummy word
// FFFFFFFF and the synchronisation word AA995566 and has the design's length; another stream is
// rejected (and its reason kept). After JSTART's Update-IR a taken configuration raises DONE a
// set number of rising TCK edges later, in whatever TAP state. PROGRAM# low clears the FPGA.
// Only counters and the stream's first bytes are kept, so a long stream costs no memory.
#pragma once

#include "platform/card/jtag/TapChip.h"

#include <cstdint>
#include <string>

namespace ZorCard
{

class SpartanTapChip : public TapChip
{
public:
    static constexpr std::uint32_t IR_SPARTAN_BITS = 5;
    static constexpr std::uint32_t IR_SPARTAN_CAPTURE = 0x01;
    static constexpr std::uint32_t IR_SPARTAN_IDCODE = 0x09;
    static constexpr std::uint32_t IR_USERCODE = 0x08;
    static constexpr std::uint32_t IR_CFG_IN = 0x05;
    static constexpr std::uint32_t IR_JSTART = 0x0C;
    static constexpr std::uint32_t DEFAULT_STARTUP_CLOCKS = 12;

    SpartanTapChip(std::uint32_t nIdCode, std::uint32_t nUserCode, std::uint32_t nConfigurationBits);

    bool Done() const { return m_bDone; }
    // PROGRAM#: low clears the configuration and DONE.
    void SetProgramLine(bool bHigh);
    void SetStartupClocks(std::uint32_t nClocks) { m_nStartupClocks = nClocks; }

    bool ConfigurationTaken() const { return m_bTaken; }
    std::uint32_t ConfigurationsShifted() const { return m_nConfigurations; }
    std::uint32_t LastStreamBits() const { return m_nBits; }
    // Why the last stream was not taken ("" when it was, or none came).
    const std::string& RejectReason() const { return m_reject; }

protected:
    std::uint32_t DrLength(std::uint32_t nInstruction) const override;
    void OnShiftDrBit(std::uint32_t nInstruction, bool bTdi) override;
    void OnTckRise(State stateAfter) override;

private:
    static constexpr std::uint32_t kHeadBytes = 8;

    void EndStream();

    std::uint32_t m_nConfigurationBits;
    std::uint32_t m_nStartupClocks = DEFAULT_STARTUP_CLOCKS;
    bool m_bInStream = false;
    std::uint32_t m_nBits = 0;
    std::uint8_t m_abHead[kHeadBytes] = {};
    bool m_bTaken = false;
    bool m_bDone = false;
    std::uint32_t m_nStartupLeft = 0;
    std::uint32_t m_nConfigurations = 0;
    std::string m_reject;
};

} // namespace ZorCard

// Helpers for driving the framer models by register, as a host would.
#pragma once

#include "platform/card/falc/Falc56Chip.h"
#include "platform/card/falc/FalcChip.h"
#include "platform/card/falc/FalcLhChip.h"
#include "platform/card/falc/FalcLine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace ZorCardTest
{

using namespace ZorCard;

enum class ChipKind
{
    FalcLh,
    Falc56,
};

inline std::unique_ptr<FalcChip> MakeChip(ChipKind kind)
{
    if (kind == ChipKind::FalcLh)
        return std::unique_ptr<FalcChip>(new FalcLhChip());
    return std::unique_ptr<FalcChip>(new Falc56Chip());
}

inline const char* ChipName(ChipKind kind)
{
    return kind == ChipKind::FalcLh ? "FalcLh" : "Falc56";
}

inline std::uint8_t Read(FalcChip& chip, FalcReg reg, std::uint32_t index = 0)
{
    return chip.ReadRegister(chip.OffsetOf(reg, index));
}

inline void Write(FalcChip& chip, FalcReg reg, std::uint8_t value, std::uint32_t index = 0)
{
    chip.WriteRegister(chip.OffsetOf(reg, index), value);
}

inline void SetBits(FalcChip& chip, FalcReg reg, std::uint8_t bits, std::uint32_t index = 0)
{
    Write(chip, reg, static_cast<std::uint8_t>(Read(chip, reg, index) | bits), index);
}

// The line driven (transmit line out of high impedance), E1 or T1 with a frame format.
inline void SetUpLine(FalcChip& chip, bool bT1, std::uint8_t frameFormat = 0)
{
    Write(chip, FalcReg::Xpm2, 0x00);
    Write(chip, FalcReg::Fmr1, bT1 ? FalcBit::FMR1_PMOD : 0);
    Write(chip, FalcReg::XswFmr4, bT1 ? frameFormat : 0);
}

inline void UnmaskAll(FalcChip& chip)
{
    for (std::uint32_t i = 0; i < FalcInterruptRegisters; ++i)
        Write(chip, FalcReg::Imr0, 0x00, i);
}

inline void SelectTimeSlot(FalcChip& chip, FalcReg firstRegister, std::uint32_t slot)
{
    SetBits(chip, firstRegister, static_cast<std::uint8_t>(0x80u >> (slot % 8)), slot / 8);
}

// Two framers of one kind on a line between them.
class FalcPairTest : public ::testing::TestWithParam<ChipKind>
{
protected:
    std::unique_ptr<FalcChip> m_pA = MakeChip(GetParam());
    std::unique_ptr<FalcChip> m_pB = MakeChip(GetParam());
    FalcChip& a = *m_pA;
    FalcChip& b = *m_pB;
    FalcLine line{&a, &b};
};

// Two framers on a line with every interrupt open, and the reads the line tests make.
class FalcUnmaskedPairTest : public FalcPairTest
{
protected:
    FalcUnmaskedPairTest()
    {
        UnmaskAll(a);
        UnmaskAll(b);
    }

    std::uint8_t Frs0(FalcChip& chip) { return Read(chip, FalcReg::Frs0); }
    std::uint8_t Isr(FalcChip& chip, std::uint32_t isr) { return Read(chip, FalcReg::Isr0, isr); }
};

struct ReceivedFrame
{
    std::vector<std::uint8_t> octets;
    std::uint32_t nByteCount; // RBCL + 256 * RBCH (count bits)
    std::uint8_t nRbch;
    std::uint8_t nStatus; // RSIS
};

// Serves one framer's HDLC controller the way the framer's HDLC receiver and
// sender devices do: blocks of 32 per RPF, the final block at RME from its byte
// count, one transmit block per XPR.
class HdlcHost
{
public:
    explicit HdlcHost(FalcChip& chip) : m_chip(chip) {}

    // HDLC on one time slot, both directions, FCS appended and not stored.
    void Enable(std::uint32_t slot);

    // Forgets what was received and counted.
    void Forget();

    void Send(const std::vector<std::uint8_t>& frame);
    bool Sending() const { return m_bBusy; }

    // One pass of the interrupt service; returns whether anything was pending.
    bool Serve();

    std::vector<ReceivedFrame> received;
    std::uint32_t nRpf = 0;
    std::uint32_t nRme = 0;
    std::uint32_t nXpr = 0;
    std::uint32_t nXdu = 0;
    std::uint32_t nAlls = 0;
    std::uint32_t nRdo = 0;
    std::uint32_t nFramesSent = 0;
    std::uint32_t nInterrupts = 0;

private:
    void WriteBlock();
    void ServeRpf();
    void ServeRme();
    void ServeXpr();

    FalcChip& m_chip;
    std::vector<std::uint8_t> m_tx;
    std::size_t m_nTxSent = 0;
    bool m_bBusy = false;
    std::vector<std::uint8_t> m_rx;
};

} // namespace ZorCardTest

// An ISAC-S ISDN basic-rate S/T transceiver (TE side) at its own register addresses 0x00-0x3F; a
// board that wires its address lines one bit up sees each register at twice its address.
//
//   0x00-0x1F  RFIFO (read): the current receive block, any address gives its next byte
//   0x20  ISTA (read) / MASK (write)    0x21  STAR (read) / CMDR (write)    0x22  MODE
//   0x24  EXIR (read)    0x25  RBCL (read)    0x27  RSTA (read)    0x2A  RBCH (read)
//   0x30  SPCR           0x31  CIR0 (read) / CIX0 (write)   0x32  MOR0 (read)   0x3B  SQRR (read)
//
// Receive: the frames of the line fill the RFIFO's two 32-byte blocks as soon as a block is
// free (the line is far slower than any host). A block that becomes the current one raises RPF,
// or RME when it ends its frame; RBCL and RBCH (bits 3-0, OV at 0x10) then hold the frame's
// length modulo 4096 and RSTA its status. The RFIFO holds the frame's bytes only (address,
// control, information). CMDR's RMC (0x80) releases the current block, unread bytes and all.
//
// Interrupts: RME, RPF, XPR are latched and cleared by the read of ISTA that shows them; CISQ
// stands while a change bit of CIR0 (CIC0, CIC1: cleared by reading CIR0) or its SQC bit
// (cleared by reading SQRR) is set; EXI stands while EXIR (cleared by reading it) is nonzero.
// Bits set in MASK are neither shown nor drive the interrupt output; they stay pending.
//
// Layer 1: the C/I code received from the line shows in CIR0 bits 5-2 with CIC0 on each
// change; the code written to CIX0 bits 5-2 is the command to layer 1. With a far end that
// answers, an activation request (AR8, AR10) ends in the indication AI8 or AI10.
//
// In reset the chip ignores writes and reads its power-on values; the release restores them.
// What a real chip would answer with undefined data or ignore (RFIFO reads with no block or
// past it, RMC with no block) goes to the violation log.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/card/chip/CardChip.h"

namespace ZorCard
{

namespace IsacReg
{
constexpr std::uint32_t RFIFO_LAST = 0x1F;
constexpr std::uint32_t ISTA = 0x20; // MASK on write
constexpr std::uint32_t CMDR = 0x21; // STAR on read
constexpr std::uint32_t MODE = 0x22;
constexpr std::uint32_t EXIR = 0x24;
constexpr std::uint32_t RBCL = 0x25;
constexpr std::uint32_t RSTA = 0x27;
constexpr std::uint32_t RBCH = 0x2A;
constexpr std::uint32_t SPCR = 0x30;
constexpr std::uint32_t CIR0 = 0x31; // CIX0 on write
constexpr std::uint32_t MOR0 = 0x32;
constexpr std::uint32_t SQRR = 0x3B;
constexpr std::uint32_t COUNT = 0x40;
} // namespace IsacReg

namespace IsacBit
{
constexpr std::uint8_t ISTA_RME = 0x80;
constexpr std::uint8_t ISTA_RPF = 0x40;
constexpr std::uint8_t ISTA_XPR = 0x10;
constexpr std::uint8_t ISTA_CISQ = 0x04;
constexpr std::uint8_t ISTA_EXI = 0x01;
constexpr std::uint8_t CMDR_RMC = 0x80;
constexpr std::uint8_t CMDR_RHR = 0x40;
constexpr std::uint8_t CMDR_XRES = 0x01;
constexpr std::uint8_t CIR0_SQC = 0x80;
constexpr std::uint8_t CIR0_BAS = 0x40;
constexpr std::uint8_t CIR0_CIC0 = 0x02;
constexpr std::uint8_t CIR0_CIC1 = 0x01;
constexpr std::uint8_t RBCH_OV = 0x10;
constexpr std::uint8_t RSTA_VALID_FRAME = 0xA0; // VFR and CRC correct
} // namespace IsacBit

// C/I codes of the TE side (bits 5-2 of CIR0 and CIX0).
namespace IsacCi
{
constexpr std::uint8_t AR8 = 0x8;  // command: activation request, priority 8
constexpr std::uint8_t AR10 = 0x9; // command: activation request, priority 10
constexpr std::uint8_t AI8 = 0xC;  // indication: activated, priority 8
constexpr std::uint8_t AI10 = 0xD; // indication: activated, priority 10
constexpr std::uint8_t DI = 0xF;   // indication at power-on: deactivated
} // namespace IsacCi

class IsacChip : public CardChip
{
public:
    static constexpr std::uint32_t BLOCK_BYTES = 32;
    static constexpr std::uint32_t BLOCKS = 2;
    static constexpr std::uint32_t COUNT_MODULO = 4096;

    IsacChip();

    // --- The register port (CardChip) ---------------------------------------------------------
    std::uint8_t ReadRegister(std::uint32_t offset) override;
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override;
    void SetReset(bool asserted) override;
    bool InterruptActive() const override;

    // --- The line side ------------------------------------------------------------------------
    // A D-channel frame arrives with its receive status.
    void ReceiveFrame(const std::vector<std::uint8_t>& bytes,
                      std::uint8_t status = IsacBit::RSTA_VALID_FRAME);
    // Layer 1 of the line shows a new C/I code (a change sets CIC0).
    void ReceiveIndication(std::uint8_t code);
    // A new S/Q channel code (sets SQC).
    void ReceiveSqCode(std::uint8_t code);
    // Conditions that the chip reports through EXIR (bits as EXIR has them).
    void RaiseExtended(std::uint8_t bits);
    // The far end completes the activations the chip requests.
    void SetFarEndAnswers(bool bAnswers) { m_bFarEndAnswers = bAnswers; }

    // --- What the chip saw --------------------------------------------------------------------
    std::uint8_t LastCommand() const { return static_cast<std::uint8_t>((m_nCix0 >> 2) & 0xF); }
    std::uint8_t Cix0() const { return m_nCix0; }
    std::uint8_t Indication() const { return m_nIndication; }
    bool InReset() const { return m_bReset; }
    // Received bytes that the host released from the RFIFO without reading them.
    std::uint32_t DiscardedBytes() const { return m_nDiscarded; }
    // Frames and blocks still held in the RFIFO or waiting on the line.
    bool ReceivePending() const { return !m_blocks.empty() || !m_line.empty(); }
    const std::vector<std::string>& Violations() const { return m_violations; }

private:
    struct Block
    {
        std::vector<std::uint8_t> bytes;
        std::size_t nRead = 0;
        bool bEnd = false;
        std::uint32_t nFrameCount = 0; // bytes of the frame up to the block's end
        std::uint8_t nStatus = 0;
    };
    struct LineFrame
    {
        std::vector<std::uint8_t> bytes;
        std::size_t nSent = 0;
        std::uint8_t nStatus = 0;
    };

    void PowerOn();
    std::uint8_t Status() const;
    std::uint8_t ReadStatus();
    std::uint8_t ReadFifo();
    void Command(std::uint8_t value);
    void ReleaseBlock();
    void FillBlocks();
    void RaiseBlockInterrupt();
    void Violation(const std::string& text);

    bool m_bReset = false;
    bool m_bFarEndAnswers = false;
    std::uint8_t m_nLatched = 0; // RME, RPF, XPR
    std::uint8_t m_nMask = 0;
    std::uint8_t m_nMode = 0;
    std::uint8_t m_nExir = 0;
    std::uint8_t m_nSpcr = 0;
    std::uint8_t m_nCix0 = 0;
    std::uint8_t m_nIndication = 0;
    std::uint8_t m_nCiChanges = 0; // CIC0, CIC1
    bool m_bSqChange = false;
    std::uint8_t m_nSq = 0;
    std::deque<Block> m_blocks;
    std::deque<LineFrame> m_line;
    std::uint32_t m_nDiscarded = 0;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

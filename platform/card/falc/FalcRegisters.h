// Names of the framer registers the models give behaviour to, and of their bits.
//
// Both framer chips have these registers; where each one sits is the chip's own
// table (FalcLhChip, Falc56Chip). Registers that come as a block (time-slot
// registers, masks, counters, signalling registers) are named by their first
// member and reached by index.
#pragma once

#include <cstdint>

namespace ZorCard
{

enum class FalcReg : std::uint8_t
{
    Fifo, // XFIFO written / RFIFO read; FalcFifoAddresses addresses
    Cmdr, // command register, write only
    Mode,
    Ipc,
    Ccr1,
    Ccr2,
    Rtr1, // RTR1-RTR4, receive time slots
    Ttr1, // TTR1-TTR4, transmit time slots
    Imr0, // IMR0-IMR5
    Fmr0,
    Fmr1,
    Fmr2,
    XswFmr4, // XSW in E1, FMR4 in T1
    XspFmr5, // XSP in E1, FMR5 in T1
    Xpm0,
    Xpm1,
    Xpm2,
    Xsa4Xdl1, // XSA4-XSA8 in E1, XDL1-XDL3 in T1
    Lim0,
    Lim1,
    Idle, // the idle channel code
    Icb1, // ICB1-ICB4, idle channels
    Frs0,
    Frs1,
    RswFrs2,  // RSW in E1
    RspFrs3,  // RSP in E1
    Fecl,     // FECL, FECH, CVCL, CVCH, CEC1L, CEC1H, EBCL, EBCH, CEC2L, CEC2H, CEC3L, CEC3H
    Rsa4Rdl1, // RSA4-RSA8 in E1, RDL1-RDL3 in T1; the fifth written is DEC
    Sis,
    Rsis,
    Rbcl,
    Rbch,
    Isr0, // ISR0-ISR5
    Gis,
    Vstr,
    Xs1,    // XS1-XS16 written / RS1-RS16 read
    ChipId, // FALC56 only: chip identification
    Count
};

constexpr std::uint32_t FalcRegCount = static_cast<std::uint32_t>(FalcReg::Count);

// Members of the register blocks.
constexpr std::uint32_t FalcFifoAddresses = 2;
constexpr std::uint32_t FalcTimeSlotRegisters = 4;
constexpr std::uint32_t FalcInterruptRegisters = 6;
constexpr std::uint32_t FalcSaRegisters = 5;
constexpr std::uint32_t FalcDlRegisters = 3;
constexpr std::uint32_t FalcCounterRegisters = 12;
constexpr std::uint32_t FalcSignallingRegisters = 16;
constexpr std::uint32_t FalcDecIndex = 4; // DEC is written at RSA8
constexpr std::uint32_t FalcTimeSlots = 32;
constexpr std::uint32_t FalcT1Channels = 24; // T1 time slots 1-24

namespace FalcBit
{
// CMDR
constexpr std::uint8_t CMDR_RMC = 0x80;  // receive message complete: release the block
constexpr std::uint8_t CMDR_RRES = 0x40; // receiver reset
constexpr std::uint8_t CMDR_XREP = 0x20;
constexpr std::uint8_t CMDR_XRES = 0x10; // transmitter reset
constexpr std::uint8_t CMDR_XHF = 0x08;  // transmit the block, more follow
constexpr std::uint8_t CMDR_XTF = 0x04;
constexpr std::uint8_t CMDR_XME = 0x02;  // the block ends the frame
constexpr std::uint8_t CMDR_SRES = 0x01; // signalling (HDLC) transmitter reset

// MODE, CCR1, CCR2
constexpr std::uint8_t MODE_HRAC = 0x08; // HDLC receiver active
constexpr std::uint8_t CCR1_EITS = 0x10; // HDLC on the time slots of RTR/TTR
constexpr std::uint8_t CCR2_XCRC = 0x02; // the frame's last two octets are its FCS
constexpr std::uint8_t CCR2_RCRC = 0x04; // store the received FCS with the frame

// FMR0
constexpr std::uint8_t FMR0_FRS = 0x02; // force resynchronisation, on the rising edge
constexpr std::uint8_t FMR0_SIM = 0x01; // alarm simulation

// FMR1, FMR2, XSW/FMR4, XSP/FMR5, XPM2
constexpr std::uint8_t FMR1_PMOD = 0x10;    // T1 mode
constexpr std::uint8_t FMR1_ENSA = 0x20;    // Sa bits (E1) / DL bits (T1) from their registers
constexpr std::uint8_t FMR1_XFS = 0x08;     // E1: transmit the CRC4 multiframe
constexpr std::uint8_t FMR1_ECM = 0x04;     // counters latched once a second
constexpr std::uint8_t FMR1_XAIS = 0x01;    // transmit AIS
constexpr std::uint8_t FMR2_RFS1 = 0x80;    // E1: receive the CRC4 multiframe
constexpr std::uint8_t FMR4_FM_MASK = 0x03; // T1 frame format
constexpr std::uint8_t XSW_XRA = 0x20;      // transmit remote alarm (FMR4 bit 5 in T1)
constexpr std::uint8_t XSW_SA_MASK = 0x1F;  // Sa4 in bit 4 down to Sa8 in bit 0
constexpr std::uint8_t XSP_XAP = 0x80;      // E1: transmit the auxiliary pattern
constexpr std::uint8_t XSP_CAS = 0x40;      // E1 CAS / T1 robbed-bit signalling on
constexpr std::uint8_t XPM2_XLT = 0x40;     // transmit line high impedance

// LIM0, LIM1
constexpr std::uint8_t LIM0_LL = 0x02; // local loop: the receiver takes the transmitter's frames
constexpr std::uint8_t LIM1_RL = 0x04; // remote loop: the transmitter sends the received frames

// FRS0, FRS1
constexpr std::uint8_t FRS0_LOS = 0x80;
constexpr std::uint8_t FRS0_AIS = 0x40;
constexpr std::uint8_t FRS0_LFA = 0x20;
constexpr std::uint8_t FRS0_RRA = 0x10;
constexpr std::uint8_t FRS0_AUXP = 0x08; // E1: the auxiliary pattern is received
constexpr std::uint8_t FRS0_LMFA = 0x02;
constexpr std::uint8_t FRS1_TS16RA = 0x40;  // E1: remote alarm in time slot 16
constexpr std::uint8_t FRS1_TS16AIS = 0x10; // E1: AIS in time slot 16
constexpr std::uint8_t FRS1_TS16LFA = 0x08; // E1: time slot 16 multiframe alignment lost
constexpr std::uint8_t FRS1_XLS = 0x02;
constexpr std::uint8_t FRS1_XLO = 0x01;

// IPC: interrupt pin mode (IC1-IC0)
constexpr std::uint8_t IPC_IC_MASK = 0x03;
constexpr std::uint8_t IPC_IC_OPEN_DRAIN = 0x00;    // active low, open drain (reset value)
constexpr std::uint8_t IPC_IC_PUSH_PULL_LOW = 0x01; // active low, push-pull
constexpr std::uint8_t IPC_IC_PUSH_PULL_HIGH = 0x03;

// SIS, RSIS, RBCH
constexpr std::uint8_t SIS_XFW = 0x40; // transmit FIFO write enabled
constexpr std::uint8_t SIS_CEC = 0x04; // command executing
constexpr std::uint8_t RSIS_VFR = 0x80;
constexpr std::uint8_t RSIS_RDO = 0x40;
constexpr std::uint8_t RSIS_CRC16 = 0x20;
constexpr std::uint8_t RSIS_RAB = 0x10;
constexpr std::uint8_t RBCH_OV = 0x10;
constexpr std::uint8_t RBCH_COUNT_MASK = 0x0F;

// ISR0-ISR4 (the index of the register first)
constexpr std::uint32_t ISR0 = 0;
constexpr std::uint32_t ISR1 = 1;
constexpr std::uint32_t ISR2 = 2;
constexpr std::uint32_t ISR3 = 3;
constexpr std::uint32_t ISR4 = 4;
constexpr std::uint8_t ISR0_RME = 0x80;
constexpr std::uint8_t ISR0_T8MS = 0x20; // E1: no CRC4 multiframe within 8 ms of frame alignment
constexpr std::uint8_t ISR0_RMB = 0x10;  // receive multiframe begin
constexpr std::uint8_t ISR0_CASC = 0x08; // received CAS (T1: robbed bits) changed
constexpr std::uint8_t ISR0_CRC = 0x04;  // a CRC4 (T1: CRC6) block received with an error
constexpr std::uint8_t ISR0_RPF = 0x01;
constexpr std::uint8_t ISR1_CASE = 0x80; // T1: transmit signalling registers empty
constexpr std::uint8_t ISR1_RDO = 0x40;
constexpr std::uint8_t ISR1_ALLS = 0x20;
constexpr std::uint8_t ISR1_XDU = 0x10;
constexpr std::uint8_t ISR1_XMB = 0x08; // transmit multiframe begin
constexpr std::uint8_t ISR1_XLSC = 0x02;
constexpr std::uint8_t ISR1_XPR = 0x01;
constexpr std::uint8_t ISR2_FAR = 0x80;
constexpr std::uint8_t ISR2_LFA = 0x40;
constexpr std::uint8_t ISR2_MFAR = 0x20;
constexpr std::uint8_t ISR2_LMFA = 0x10;
constexpr std::uint8_t ISR2_AIS = 0x08;
constexpr std::uint8_t ISR2_LOS = 0x04;
constexpr std::uint8_t ISR2_RAR = 0x02;
constexpr std::uint8_t ISR2_RA = 0x01;
constexpr std::uint8_t ISR3_ES = 0x80;
constexpr std::uint8_t ISR3_SEC = 0x40;
constexpr std::uint8_t ISR3_LMFA16 = 0x20; // E1: time slot 16 multiframe alignment changed
constexpr std::uint8_t ISR3_AIS16 = 0x10;  // E1: time slot 16 AIS changed
constexpr std::uint8_t ISR3_RA16 = 0x08;   // E1: time slot 16 remote alarm changed
constexpr std::uint8_t ISR3_API = 0x04;    // E1: auxiliary pattern changed
constexpr std::uint8_t ISR3_SLN = 0x02;
constexpr std::uint8_t ISR3_SLP = 0x01;
constexpr std::uint8_t ISR4_XSP = 0x80;
constexpr std::uint8_t ISR4_XSN = 0x40;
} // namespace FalcBit

} // namespace ZorCard

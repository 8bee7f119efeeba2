// Logical register indices of the framers ("faReg") and the bits the framer code uses.
//
// A framer reaches its registers only by logical index; each framer class keeps the map from
// index to chip offset (VdFalcRegisterMap). A slash in a comment separates the E1 and the T1
// meaning, or the written and the read meaning, of one register.
#pragma once

#include "Osa/OsaTypes.h"

// Indices 0-116 name the registers of the base map.
constexpr DWORD FA_REG_COUNT = 117;
// A map entry (offset) that names no register.
constexpr LONG FA_REG_NOT_PRESENT = 255;

enum VdFalcRegIndex : DWORD
{
    FA_XFIFO = 0,      // XFIFO / RFIFO
    FA_XFIFO_HIGH = 1, // second FIFO address
    FA_CMDR = 2,       // written only through WriteCmdr
    FA_MODE = 3,
    FA_RAH1 = 4, // HDLC address registers 4-7
    FA_IPC = 8,
    FA_CCR1 = 9,
    FA_CCR2 = 10,
    FA_RTR1 = 12, // RTR1-RTR4
    FA_TTR1 = 16, // TTR1-TTR4
    FA_IMR0 = 20, // IMR0-IMR5
    FA_FMR0 = 26,
    FA_FMR1 = 27,
    FA_FMR2 = 28,
    FA_XSW = 30, // XSW / FMR4
    FA_FMR4 = 30,
    FA_XSP = 31, // XSP / FMR5
    FA_FMR5 = 31,
    FA_XC0 = 32,
    FA_XC1 = 33,
    FA_RC0 = 34,
    FA_RC1 = 35,
    FA_XPM0 = 36,
    FA_XPM1 = 37,
    FA_XPM2 = 38,
    FA_IDLE = 41,
    FA_XSA4 = 42, // XSA4-XSA8 / XDL1-XDL3, CCB1, CCB2
    FA_CCB1 = 45,
    FA_CCB2 = 46,
    FA_FMR3 = 47, // FMR3 / CCB3
    FA_CCB3 = 47,
    FA_ICB1 = 48, // ICB1-ICB4
    FA_LIM0 = 52,
    FA_LIM1 = 53,
    FA_PCD = 54,
    FA_PCR = 55,
    FA_LIM2 = 56,
    FA_NO_REGISTER = 59, // an index without a register on the FALC-LH
    FA_FRS0 = 60,
    FA_FRS1 = 61,
    FA_FECL = 64, // FECL, FECH, CVCL, CVCH, CEC1L ... CEC3H (low byte first)
    FA_FECH = 65,
    FA_CVCL = 66,
    FA_CVCH = 67,
    FA_CEC1L = 68,
    FA_CEC1H = 69,
    FA_EBCL = 70,
    FA_EBCH = 71,
    FA_CEC2L = 72,
    FA_CEC2H = 73,
    FA_CEC3L = 74,
    FA_CEC3H = 75,
    FA_DEC = 80, // RSA8 / RDL3 read, DEC written
    FA_SIS = 83,
    FA_RSIS = 84,
    FA_RBCL = 85,
    FA_RBCH = 86,
    FA_ISR0 = 87, // ISR0-ISR4
    FA_ISR1 = 88,
    FA_ISR2 = 89,
    FA_ISR3 = 90,
    FA_ISR4 = 91,
    FA_GIS = 92,
    FA_VSTR = 93,
    FA_XS1 = 94, // XS1-XS16 / RS1-RS16
    FA_XS16 = 109,
    FA_LCR1 = 111,
    FA_ISR5 = 116,
};

// The bytes of the interrupt status read by a service: GIS, then ISR0-ISR5.
constexpr DWORD FA_IRQ_STATUS_GIS = 0;
constexpr DWORD FA_IRQ_STATUS_ISR0 = 1;

// Register-block sizes.
constexpr DWORD FA_ICB_REGISTERS = 4;
constexpr DWORD FA_T1_ICB_REGISTERS = 3;
constexpr DWORD FA_IMR_REGISTERS = 6;
constexpr DWORD FA_CCB_REGISTERS = 3;

// Commands written to CMDR.
constexpr BYTE FA_CMDR_SRES = 0x01;           // signalling (HDLC) transmitter reset
constexpr BYTE FA_CMDR_RESET_RECEIVER = 0x51; // after every line set-up and software reset
constexpr BYTE FA_CMDR_RMC = 0x80;            // receive message complete

// SIS
constexpr BYTE FA_SIS_CEC = 0x04; // command executing
// GIS: bit n announces ISRn.
constexpr BYTE FA_GIS_ISR0 = 0x01;
constexpr BYTE FA_GIS_ISR1 = 0x02;
constexpr BYTE FA_GIS_ISR2 = 0x04;
constexpr BYTE FA_GIS_ISR3 = 0x08;
constexpr BYTE FA_GIS_ISR4 = 0x10;
constexpr BYTE FA_GIS_ISR5 = 0x20;
constexpr BYTE FA_GIS_UNEXPECTED = 0xFF; // what a chip that does not answer shows
// ISR0
constexpr BYTE FA_ISR0_RME = 0x80;      // HDLC receive message end
constexpr BYTE FA_ISR0_RFS = 0x40;      // HDLC receive frame start
constexpr BYTE FA_ISR0_T8MS_ISF = 0x20; // E1 receive time-out 8 ms / T1 incorrect sync format
constexpr BYTE FA_ISR0_RMB = 0x10;      // receive multiframe begin: Sa / DL bits received
constexpr BYTE FA_ISR0_CASC_RSC = 0x08; // received CAS / robbed bits changed
constexpr BYTE FA_ISR0_CRC = 0x04;      // receive CRC4 / CRC6 error
constexpr BYTE FA_ISR0_RPF = 0x01;      // HDLC receive pool full
constexpr BYTE FA_ISR0_HDLC_RECEIVER = FA_ISR0_RME | FA_ISR0_RFS | FA_ISR0_RMB | FA_ISR0_RPF;
// ISR1
constexpr BYTE FA_ISR1_CASE = 0x80; // T1: transmit signalling registers empty
constexpr BYTE FA_ISR1_RDO = 0x40;  // receive data overflow
constexpr BYTE FA_ISR1_ALLS = 0x20; // HDLC all sent
constexpr BYTE FA_ISR1_XDU = 0x10;  // HDLC transmit data underrun
constexpr BYTE FA_ISR1_XMB = 0x08;  // transmit multiframe begin
constexpr BYTE FA_ISR1_XLSC = 0x02; // transmit line status change
constexpr BYTE FA_ISR1_XPR = 0x01;  // HDLC transmit pool ready
constexpr BYTE FA_ISR1_HDLC_SENDER = FA_ISR1_ALLS | FA_ISR1_XDU | FA_ISR1_XPR;
// ISR2
constexpr BYTE FA_ISR2_FAR = 0x80;         // frame alignment recovered
constexpr BYTE FA_ISR2_LFA = 0x40;         // loss of frame alignment
constexpr BYTE FA_ISR2_MFAR = 0x20;        // multiframe alignment recovered
constexpr BYTE FA_ISR2_T400MS_LMFA = 0x10; // E1 receive time-out 400 ms / T1 loss of multiframe alignment
constexpr BYTE FA_ISR2_AIS = 0x08;         // alarm indication signal changed
constexpr BYTE FA_ISR2_LOS = 0x04;         // loss of signal changed
constexpr BYTE FA_ISR2_RAR = 0x02;         // remote alarm recovered
constexpr BYTE FA_ISR2_RA = 0x01;          // remote alarm
// ISR3
constexpr BYTE FA_ISR3_ES = 0x80;          // errored second
constexpr BYTE FA_ISR3_SEC = 0x40;         // one second
constexpr BYTE FA_ISR3_LMFA16_XSLP = 0x20; // E1 ts16 multiframe alignment changed / T1 transmit slip
constexpr BYTE FA_ISR3_AIS16 = 0x10;       // E1 ts16 AIS changed
constexpr BYTE FA_ISR3_RA16_LLBSC = 0x08;  // E1 ts16 remote alarm changed / T1 line loop-back status
constexpr BYTE FA_ISR3_API = 0x04;         // auxiliary pattern changed
constexpr BYTE FA_ISR3_SLN = 0x02;         // receive slip negative
constexpr BYTE FA_ISR3_SLP = 0x01;         // receive slip positive
// ISR4
constexpr BYTE FA_ISR4_XSP = 0x80; // transmit slip positive
constexpr BYTE FA_ISR4_XSN = 0x40; // transmit slip negative
// FRS0, FRS1
constexpr BYTE FA_FRS0_LOS = 0x80;     // loss of signal
constexpr BYTE FA_FRS0_AIS = 0x40;     // alarm indication signal
constexpr BYTE FA_FRS0_LFA = 0x20;     // loss of frame alignment
constexpr BYTE FA_FRS0_RRA = 0x10;     // remote alarm received
constexpr BYTE FA_FRS0_AUXP = 0x08;    // auxiliary pattern
constexpr BYTE FA_FRS0_LMFA = 0x02;    // loss of multiframe alignment
constexpr BYTE FA_FRS1_TS16LFA = 0x08; // E1 ts16 multiframe alignment lost
constexpr BYTE FA_FRS1_XLS = 0x02;     // transmit line short
constexpr BYTE FA_FRS1_XLO = 0x01;     // transmit line open
// DEC (written): each bit starts its counter again.
constexpr BYTE FA_DEC_FEC = 0x01;
constexpr BYTE FA_DEC_CVC = 0x02;
constexpr BYTE FA_DEC_EBC = 0x04;
constexpr BYTE FA_DEC_CEC1 = 0x08;
constexpr BYTE FA_DEC_CEC2 = 0x10;
constexpr BYTE FA_DEC_CEC3 = 0x20;
// LCR1
constexpr BYTE FA_LCR1_EPRM = 0x80;  // pseudo-random bit sequence monitor
constexpr BYTE FA_LCR1_XPRBS = 0x40; // pseudo-random bit sequence transmitted
constexpr BYTE FA_LCR1_LLBP = 0x01;  // the sequence's pattern
// IPC
constexpr BYTE FA_IPC_PIN_MODE_MASK = 0x03;
constexpr BYTE FA_IPC_PUSH_PULL_ACTIVE_LOW = 0x01;
constexpr BYTE FA_IPC_PUSH_PULL_ACTIVE_HIGH = 0x03;
constexpr BYTE FA_IPC_OPTIONS = 0x04;
// FMR0
constexpr BYTE FA_FMR0_XC_MASK = 0xC0; // transmit line code
constexpr BYTE FA_FMR0_XC_AMI = 0x80;
constexpr BYTE FA_FMR0_XC_HDB3_B8ZS = 0xC0;
constexpr BYTE FA_FMR0_RC_MASK = 0x30; // receive line code
constexpr BYTE FA_FMR0_RC_AMI = 0x20;
constexpr BYTE FA_FMR0_RC_HDB3_B8ZS = 0x30;
constexpr BYTE FA_FMR0_EXTD = 0x08;      // E1 HDB3 error type
constexpr BYTE FA_FMR0_ALM = 0x04;       // E1 AIS detection / T1 transmit remote alarm
constexpr BYTE FA_FMR0_FRS = 0x02;       // force resynchronisation
constexpr BYTE FA_FMR0_SIM = 0x01;       // alarm simulation
constexpr BYTE FA_FMR0_T1_RESYNC = 0x0A; // T1: bit 3 with the resynchronisation bit
// FMR1
constexpr BYTE FA_FMR1_MFCS = 0x80;
constexpr BYTE FA_FMR1_AFR = 0x40;  // E1 automatic resynchronisation / T1 signalling
constexpr BYTE FA_FMR1_PMOD = 0x10; // T1 mode
constexpr BYTE FA_FMR1_XFS = 0x08;  // E1 CRC4 multiframe / T1 CRC
constexpr BYTE FA_FMR1_ECM = 0x04;  // counters latched once a second
constexpr BYTE FA_FMR1_IMOD = 0x02; // FALC-LH system interface
constexpr BYTE FA_FMR1_XAIS = 0x01; // transmit AIS
// FMR2
constexpr BYTE FA_FMR2_RFS_MASK_E1 = 0xC0; // E1 receive frame format
constexpr BYTE FA_FMR2_RFS_CRC4 = 0x80;
constexpr BYTE FA_FMR2_RFS_CRC4_INTERWORKING = 0xC0;
constexpr BYTE FA_FMR2_RFS_MASK_T1 = 0x60; // T1 receive frame format
constexpr BYTE FA_FMR2_RFS_T1_F12 = 0x20;
constexpr BYTE FA_FMR2_RFS_T1_CRC = 0x60;
constexpr BYTE FA_FMR2_FORMAT_MASK = 0xE0; // bits 7-5, cleared by both set-ups
constexpr BYTE FA_FMR2_T1_BIT7 = 0x80;
constexpr BYTE FA_FMR2_PLB = 0x04;  // payload loop
constexpr BYTE FA_FMR2_AXRA = 0x02; // remote alarm
constexpr BYTE FA_FMR2_ALMF = 0x01; // E1 regain multiframe
// XSW / FMR4
constexpr BYTE FA_XSW_XSIS = 0x80;
constexpr BYTE FA_XSW_XTM_XRA = 0x60;
constexpr BYTE FA_XSW_XRA = 0x20;       // transmit remote alarm (FMR4 bit 5 in T1)
constexpr BYTE FA_XSW_SA_MASK = 0x1F;   // Sa4-Sa8
constexpr BYTE FA_FMR4_AUTO = 0x04;     // T1 automatic resynchronisation
constexpr BYTE FA_FMR4_FM_MASK = 0x03;  // T1 frame format
constexpr BYTE FA_FMR4_SSC_MASK = 0x18; // T1 synchronisation conditions: the record's FMR4 field
constexpr BYTE FA_FMR4_KEEP_MASK = static_cast<BYTE>(~FA_FMR4_SSC_MASK); // kept when the field is laid in
// XSP / FMR5
constexpr BYTE FA_XSP_XAP = 0x80;   // E1: transmit the auxiliary pattern / T1: FMR5 bit 7
constexpr BYTE FA_XSP_CASEN = 0x40; // E1 CAS / T1 robbed-bit signalling on
constexpr BYTE FA_XSP_AXS = 0x04;
constexpr BYTE FA_XSP_SI_MASK = 0x03; // the two Si bits
constexpr BYTE FA_FMR5_EIBR = 0x08;   // T1 channelized signalling access
// XC0 / XC1, RC0 / RC1: system time offsets
constexpr BYTE FA_XC1_ODD = 0x80;
constexpr BYTE FA_RC0_ODD = 0x80;
constexpr BYTE FA_TVAL_HIGH_MASK = 0x3F; // XC1 / RC1 bits 5-0: offset >> 3
constexpr BYTE FA_TVAL_LOW_MASK = 0x07;  // XC0 / RC0 bits 2-0: offset & 7
constexpr DWORD FA_TVAL_HIGH_SHIFT = 3;
constexpr BYTE FA_RC0_BIT5 = 0x20;
constexpr BYTE FA_RC1_RRAM = 0x40; // receive remote alarm mode
// XPM2
constexpr BYTE FA_XPM2_XLT = 0x40;        // transmit line high impedance
constexpr BYTE FA_XPM2_DAXLT = 0x80;      // transmit power
constexpr BYTE FA_XPM2_PULSE_MASK = 0x0F; // low nibble: bits 16-19 of the pulse mask
// LIM0
constexpr BYTE FA_LIM0_MAS = 0x01;  // clock master
constexpr BYTE FA_LIM0_LL = 0x02;   // local loop
constexpr BYTE FA_LIM0_EQON = 0x08; // receive equalizer
constexpr BYTE FA_LIM0_LINE_MASK = 0x30;
constexpr BYTE FA_LIM0_LINE_SETUP = 0x20; // bits 5-4 = 10
// LIM1
constexpr BYTE FA_LIM1_CLR = 0x80;
constexpr BYTE FA_LIM1_RIL_MASK = 0x70; // receive input threshold code
constexpr DWORD FA_LIM1_RIL_SHIFT = 4;
constexpr BYTE FA_LIM1_JATT = 0x08;
constexpr BYTE FA_LIM1_RL = 0x04; // remote loop
constexpr BYTE FA_LIM1_DRS = 0x02;
constexpr BYTE FA_LIM1_LOOP_MASK = FA_LIM1_RL | FA_LIM1_DRS;
constexpr BYTE FA_LIM1_SETUP_MASK = 0xF8; // bit 7, bits 6-4 and bit 3
// LIM2
constexpr BYTE FA_LIM2_SLICER_MASK = 0x30;

// Chip versions (VSTR).
constexpr BYTE FA_VERSION_LH_1_0 = 0x10;
constexpr BYTE FA_VERSION_LH_1_2 = 0x12;
constexpr BYTE FA_VERSION_LH_1_3 = 0x13;
constexpr BYTE FA_VERSION_56_V1 = 0x00;
constexpr BYTE FA_VERSION_56_V2 = 0x02;
constexpr BYTE FA_VERSION_56_V5 = 0x05;
// The VSTR offset by which the FALC56 register map is recognised.
constexpr LONG FA_FALC56_VSTR_OFFSET = 0x4A;

// VdBrak2PcmciaStd: the standard two-line card "QKB-1012" (device id 1012) with two FALC-LH
// framers and two C548/C549 processors. It creates and starts the chips, sets the lines'
// termination and the clock source through the general-purpose register and fills the framers'
// pulse-shape tables for the plugged line accessory (standard or monitor dongle).
//
// General-purpose register on this card: bits 0x01/0x02 termination of line 0 (low, high),
// 0x04/0x08 termination of line 1, bits 5-4 the clock source. It has no clock-control register
// and no amplifiers.
#pragma once

#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

class VdFalc;

// The accessory that every open of the board assumes.
#define VD_STD_DONGLE_STANDARD "QKM-1021-1-1.0"
#define VD_STD_DONGLE_STANDARD_P1 "QKM-1021-1-1.0-P1"
#define VD_STD_DONGLE_MONITOR "QKM-1074-1-1.0"
#define VD_STD_DONGLE_MONITOR_P1 "QKM-1074-1-1.0-P1"

// The processors' clocks on this card.
constexpr DWORD VD_STD_DSP_CLKIN_HZ = 12352000;
constexpr DWORD VD_STD_DSP_MAX_CLK_HZ = 80000000;

// Register bases of the chips in the paged register space.
constexpr DWORD VD_STD_FALC_BASE = 0x2000;
constexpr DWORD VD_STD_FALC_STRIDE = 0x1000;
constexpr DWORD VD_STD_DSP_BASE = 0x1000;
constexpr DWORD VD_STD_DSP_STRIDE = 0x10;

// General-purpose register bits.
constexpr BYTE VD_STD_GP_TERM0_LOW = 0x01;
constexpr BYTE VD_STD_GP_TERM0_HIGH = 0x02;
constexpr BYTE VD_STD_GP_TERM1_LOW = 0x04;
constexpr BYTE VD_STD_GP_TERM1_HIGH = 0x08;
constexpr BYTE VD_STD_GP_CLOCK_MASK = 0x30;
constexpr BYTE VD_STD_GP_CLOCK_INTERNAL = 0x00;
constexpr BYTE VD_STD_GP_CLOCK_EXTERNAL = 0x10;
constexpr BYTE VD_STD_GP_CLOCK_LINE0 = 0x20;
constexpr BYTE VD_STD_GP_CLOCK_LINE1 = 0x30;

// The framers' reset pulse after their start-up.
constexpr DWORD VD_STD_FALC_RESET_PULSE_US = 1000;
// System time offsets of the framers on this card.
constexpr WORD VD_STD_FALC_SYSTEM_TVAL = 4;

class VdBrak2PcmciaStd : public VdBrak2Pcmcia
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2PcmciaStd();
    ~VdBrak2PcmciaStd() override;

    const VdClassInfo* GetClassInfo() const override;
    // Id 17 takes one of the four accessory texts and refills both framers' tables.
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    // Sets the standard accessory and refills the tables; the general-purpose register keeps
    // the termination and clock bits of the last open.
    ZorRc OnOpen() override;
    ZorRc OnInit() override;
    ZorRc SetLineTermination(LONG nLine, LONG nMode) override;
    // Sources 0 (internal), 10/11 (receive clock of line 0/1) and 12 (external).
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override;
    ZorRc RegisterXpmValues(VdHwDevice* pFramer) override;

private:
    ZorRc CreateFalc(LONG nIndex);
    ZorRc CreateDsp(LONG nIndex);
    VdFalc* Falc(LONG nIndex) const;
    // Refills the tables of every framer that exists; the first failure ends the refill.
    ZorRc RegisterXpmValuesOfAllFalcs(bool bTraceFailure);
};

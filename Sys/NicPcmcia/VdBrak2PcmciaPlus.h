// VdBrak2PcmciaPlus: the base of the Plus cards, the two-line T1/E1 cards with two FALC56
// framers and two processors whose kind the variant decides. It creates and starts the chips,
// sets each line's termination for the plugged line accessory, switches the amplifier
// accessory's two 20 dB amplifiers and fills the framers' pulse-shape tables. The variants
// create the processors and select the clock source.
//
// General-purpose register on these cards: 0x01/0x08 termination of line 0 (low, high),
// 0x10/0x80 termination of line 1, 0x04 and 0x40 the amplifiers of line 0 and 1 (set: on).
// Clock-control register: bits 1-0 the clock source, bit 2 the clock-control attribute, bit 4
// split-clock operation.
#pragma once

#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

class VdDsp;
class VdFalc;

// The line accessories the Plus cards accept; every open assumes the amplifier accessory.
#define VD_PLUS_DONGLE_GENERATOR "QKM-1076-2-1.0-P1"
#define VD_PLUS_DONGLE_MONITOR "QKM-1079-2-1.0-P1"
#define VD_PLUS_DONGLE_AMPLIFIER "QKM-1079-2-1.0"

// Register bases of the chips in the paged register space.
constexpr DWORD VD_PLUS_FALC_BASE = 0x2000;
constexpr DWORD VD_PLUS_FALC_STRIDE = 0x2000;
constexpr DWORD VD_PLUS_DSP_BASE = 0x1000;
constexpr DWORD VD_PLUS_DSP_STRIDE = 0x10;

// General-purpose register bits.
constexpr BYTE VD_PLUS_GP_TERM0_LOW = 0x01;
constexpr BYTE VD_PLUS_GP_TERM0_HIGH = 0x08;
constexpr BYTE VD_PLUS_GP_TERM1_LOW = 0x10;
constexpr BYTE VD_PLUS_GP_TERM1_HIGH = 0x80;
constexpr BYTE VD_PLUS_GP_AMP0 = 0x04;
constexpr BYTE VD_PLUS_GP_AMP1 = 0x40;
// What start-up and every open write: termination bits clear, both amplifiers on.
constexpr BYTE VD_PLUS_GP_OPEN_VALUE = VD_PLUS_GP_AMP0 | VD_PLUS_GP_AMP1;

// Clock-control register bits.
constexpr BYTE VD_PLUS_CLKCTL_SOURCE_MASK = 0x03;
constexpr BYTE VD_PLUS_CLKCTL_INTERNAL = 0x00;
constexpr BYTE VD_PLUS_CLKCTL_EXTERNAL = 0x01;
constexpr BYTE VD_PLUS_CLKCTL_LINE0 = 0x02;
constexpr BYTE VD_PLUS_CLKCTL_LINE1 = 0x03;
constexpr BYTE VD_PLUS_CLKCTL_CONTROL = 0x04;
constexpr BYTE VD_PLUS_CLKCTL_SPLIT = 0x10;

// System time offsets of the framers on these cards.
constexpr WORD VD_PLUS_FALC_SYSTEM_TVAL_TX = 2;
constexpr WORD VD_PLUS_FALC_SYSTEM_TVAL_RX = 1;

class VdBrak2PcmciaPlus : public VdBrak2Pcmcia
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2PcmciaPlus();
    ~VdBrak2PcmciaPlus() override;

    const VdClassInfo* GetClassInfo() const override;
    // Ids 20, 21 and 24 are booleans of 4 bytes, writable.
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    // Ids 20 and 21 read the amplifier bits, with the amplifier accessory only.
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    // Id 17 takes one of the three accessory texts and refills both framers' tables; ids 20
    // and 21 switch an amplifier, with the amplifier accessory only.
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    // Sets the amplifier accessory, writes the general-purpose register's open value and
    // refills the tables.
    ZorRc OnOpen() override;
    ZorRc OnInit() override;
    ZorRc SetLineTermination(LONG nLine, LONG nMode) override;
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override;
    ZorRc RegisterXpmValues(VdHwDevice* pFramer) override;

    // One processor of the variant's kind with this board as its parent; null here.
    /* 1 */ virtual VdDsp* CreateDsp();

protected:
    // The clock-source table of the extended clock path: sets the framers' master or slave
    // modes (framer 0 first) and the clock-control register in one locked modify. A source
    // the table does not hold answers rcBadSource and changes nothing.
    ZorRc SelectClockSource(DWORD nClockSource, ZorRc rcBadSource);
    // Sets both framers' modes; a missing framer is skipped.
    void SetFalcClockModes(LONG nFalc0Mode, LONG nFalc1Mode);
    // Attribute 24: bit 2 of the clock-control register.
    ZorRc GetClockControlAttribute(void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned, ZorRc rcSmall);
    void SetClockControlAttribute(const void* pValue);
    // Releases the reset of every processor that exists.
    void ReleaseDspResets();
    // The start of the variants whose processors boot from their on-chip loader: the clock
    // pair, this class's start-up, then every created processor out of reset, also after a
    // failed start-up, whose code is returned.
    ZorRc InitAndReleaseDspResets(DWORD nDspClkInHz, DWORD nDspMaxClkHz);
    // Attribute 24 in the variants, every other id to this class. A buffer under 4 bytes
    // fails with rcSetSmall for every id.
    ZorRc GetAttributeWithClockControl(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned,
                                       ZorRc rcGetSmall);
    ZorRc SetAttributeWithClockControl(DWORD nId, const void* pValue, DWORD cbValue, ZorRc rcSetSmall);
    VdFalc* Falc(LONG nIndex) const;

private:
    ZorRc CreateFalc(LONG nIndex);
    ZorRc CreateDspAt(LONG nIndex);
    // Refills the tables of every framer that exists; the first failure ends the refill.
    ZorRc RegisterXpmValuesOfAllFalcs();
    ZorRc AmplifierBit(DWORD nId, BYTE* pnBit) const;
};

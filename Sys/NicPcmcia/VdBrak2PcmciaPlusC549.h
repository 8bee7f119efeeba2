// VdBrak2PcmciaPlusC549: the Plus card with two FALC56 framers and two C548/C549 processors
// (device id 1043; no part number of this build selects it). Its processors' maximum clock
// follows the board revision; its clock selection follows the card's firmware build: build
// "1.0" has only the four plain sources, the later builds also the split-clock ones. After a
// selection the processors' board support is initialised again.
#pragma once

#include "Sys/NicPcmcia/VdBrak2PcmciaPlus.h"

constexpr DWORD VD_PLUS_C549_DSP_CLKIN_HZ = 10000000;
constexpr DWORD VD_PLUS_C549_DSP_MAX_CLK_SLOW_HZ = 80000000; // board revision 0x401
constexpr DWORD VD_PLUS_C549_DSP_MAX_CLK_HZ = 120000000;     // revisions 0x402, 0x420, 0x820
// The firmware build that has the clock-control attribute.
#define VD_PLUS_C549_CLOCK_CONTROL_BUILD "3.0"

class VdBrak2PcmciaPlusC549 : public VdBrak2PcmciaPlus
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2PcmciaPlusC549();
    ~VdBrak2PcmciaPlusC549() override;

    const VdClassInfo* GetClassInfo() const override;
    // Attribute 24 is read and written on every build, but answers reason 17 unless the
    // firmware build is "3.0".
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    // A board revision other than 0x401, 0x402, 0x420 and 0x820 creates no chip.
    ZorRc OnInit() override;
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override;
    VdDsp* CreateDsp() override;

private:
    // The plain path of build "1.0": sources 0, 10, 11 and 12 in bits 1-0, the other bits kept.
    ZorRc SelectPlainClockSource(DWORD nClockSource);
    bool HasExtendedClockPath() const;
};

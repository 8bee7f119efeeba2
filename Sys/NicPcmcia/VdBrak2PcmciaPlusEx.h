// VdBrak2PcmciaPlusEx: the EX card "QKB-1058" (device id 1058) with two FALC56 framers and
// two C5410A processors, which boot from their on-chip loader: its start-up releases their
// resets. It selects the clock source through the clock-control register whatever the card's
// firmware.
#pragma once

#include "Sys/NicPcmcia/VdBrak2PcmciaPlus.h"

constexpr DWORD VD_PLUS_EX_DSP_CLKIN_HZ = 10666666;
constexpr DWORD VD_PLUS_EX_DSP_MAX_CLK_HZ = 160000000;

class VdBrak2PcmciaPlusEx : public VdBrak2PcmciaPlus
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2PcmciaPlusEx();
    ~VdBrak2PcmciaPlusEx() override;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc OnInit() override;
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override;
    VdDsp* CreateDsp() override;
};

// VdBrak2PcmciaPlusCst: the CST card "QKB-1057" (device id 1057) with two FALC56 framers and
// two C54CST processors, which boot from their on-chip loader: its start-up releases their
// resets. It selects the clock source through the clock-control register whatever the card's
// firmware.
#pragma once

#include "Sys/NicPcmcia/VdBrak2PcmciaPlus.h"

constexpr DWORD VD_PLUS_CST_DSP_CLKIN_HZ = 10000000;
constexpr DWORD VD_PLUS_CST_DSP_MAX_CLK_HZ = 120000000;

class VdBrak2PcmciaPlusCst : public VdBrak2PcmciaPlus
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdBrak2PcmciaPlusCst();
    ~VdBrak2PcmciaPlusCst() override;

    const VdClassInfo* GetClassInfo() const override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc OnInit() override;
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override;
    VdDsp* CreateDsp() override;
};

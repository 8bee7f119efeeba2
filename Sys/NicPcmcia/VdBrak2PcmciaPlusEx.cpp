/*
 * Fits the shared Plus card code to C5410A processors by supplying the processor objects, their
 * clock pair and this card's failure codes; the sequence of start-up and the register work stay in
 * the base class.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusEx.h"

#include "Sys/DeviceCore/VdDspC5410a.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusExRc.h"

const VdClassInfo VdBrak2PcmciaPlusEx::s_ClassInfo = {"VdBrak2PcmciaPlusEx", &VdBrak2PcmciaPlusEx::Create,
                                                      &VdBrak2PcmciaPlus::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaPlusEx::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaPlusEx>(pParent);
}

VdBrak2PcmciaPlusEx::VdBrak2PcmciaPlusEx() = default;

VdBrak2PcmciaPlusEx::~VdBrak2PcmciaPlusEx() = default;

const VdClassInfo* VdBrak2PcmciaPlusEx::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The maximum is not a whole multiple of the input clock: 15 times 10666666 Hz is 159999990 Hz,
// just under 160000000.
ZorRc VdBrak2PcmciaPlusEx::OnInit()
{
    return InitAndReleaseDspResets(VD_PLUS_EX_DSP_CLKIN_HZ, VD_PLUS_EX_DSP_MAX_CLK_HZ);
}

VdDsp* VdBrak2PcmciaPlusEx::CreateDsp()
{
    return static_cast<VdDsp*>(VdDspC5410a::Create(this, 0));
}

ZorRc VdBrak2PcmciaPlusEx::SetClocks(DWORD /*nFirstArgument*/, DWORD nClockSource)
{
    return SelectClockSource(nClockSource, VD_RC_PLUS_EX_CLOCKS_BAD_SOURCE);
}

// Ids other than the clock-control one pass through to the Plus base, amplifier attributes
// included.
ZorRc VdBrak2PcmciaPlusEx::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    return GetAttributeWithClockControl(nId, pBuffer, cbBuffer, pcbReturned, VD_RC_PLUS_EX_ATTR_GET_SMALL);
}

ZorRc VdBrak2PcmciaPlusEx::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetAttributeWithClockControl(nId, pValue, cbValue, VD_RC_PLUS_EX_ATTR_SET_SMALL);
}

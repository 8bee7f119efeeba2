/*
 * Gives the shared Plus card code its C5416 processors, their clock pair and a set of failure
 * codes of its own, so that every override here is a single call into the base class or a factory.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusPro.h"

#include "Sys/DeviceCore/VdDspC5416.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusProRc.h"

const VdClassInfo VdBrak2PcmciaPlusPro::s_ClassInfo = {"VdBrak2PcmciaPlusPro", &VdBrak2PcmciaPlusPro::Create,
                                                       &VdBrak2PcmciaPlus::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaPlusPro::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaPlusPro>(pParent);
}

VdBrak2PcmciaPlusPro::VdBrak2PcmciaPlusPro() = default;

VdBrak2PcmciaPlusPro::~VdBrak2PcmciaPlusPro() = default;

const VdClassInfo* VdBrak2PcmciaPlusPro::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdBrak2PcmciaPlusPro::OnInit()
{
    return InitAndReleaseDspResets(VD_PLUS_PRO_DSP_CLKIN_HZ, VD_PLUS_PRO_DSP_MAX_CLK_HZ);
}

// The cast is not checked at run time, so the class created here must derive from VdDsp. The board
// passes itself as the parent.
VdDsp* VdBrak2PcmciaPlusPro::CreateDsp()
{
    return static_cast<VdDsp*>(VdDspC5416::Create(this, 0));
}

ZorRc VdBrak2PcmciaPlusPro::SetClocks(DWORD /*nFirstArgument*/, DWORD nClockSource)
{
    return SelectClockSource(nClockSource, VD_RC_PLUS_PRO_CLOCKS_BAD_SOURCE);
}

ZorRc VdBrak2PcmciaPlusPro::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    return GetAttributeWithClockControl(nId, pBuffer, cbBuffer, pcbReturned, VD_RC_PLUS_PRO_ATTR_GET_SMALL);
}

// The size check covers every id, so a 2-byte value fails with this card's code even for an
// amplifier attribute.
ZorRc VdBrak2PcmciaPlusPro::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetAttributeWithClockControl(nId, pValue, cbValue, VD_RC_PLUS_PRO_ATTR_SET_SMALL);
}

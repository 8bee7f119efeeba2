/*
 * Binds the shared Plus card code to C54CST processors: it supplies the processor objects, their
 * clock pair and this card's own failure codes, while start-up, clock selection and attribute 24
 * run in the base class.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCst.h"

#include "Sys/DeviceCore/VdDspC54Cst.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusCstRc.h"

const VdClassInfo VdBrak2PcmciaPlusCst::s_ClassInfo = {"VdBrak2PcmciaPlusCst", &VdBrak2PcmciaPlusCst::Create,
                                                       &VdBrak2PcmciaPlus::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaPlusCst::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaPlusCst>(pParent);
}

VdBrak2PcmciaPlusCst::VdBrak2PcmciaPlusCst() = default;

VdBrak2PcmciaPlusCst::~VdBrak2PcmciaPlusCst() = default;

const VdClassInfo* VdBrak2PcmciaPlusCst::GetClassInfo() const
{
    return &s_ClassInfo;
}

// A failed start-up comes back as its own code, yet the processors that were created are out of
// reset by then.
ZorRc VdBrak2PcmciaPlusCst::OnInit()
{
    return InitAndReleaseDspResets(VD_PLUS_CST_DSP_CLKIN_HZ, VD_PLUS_CST_DSP_MAX_CLK_HZ);
}

VdDsp* VdBrak2PcmciaPlusCst::CreateDsp()
{
    return static_cast<VdDsp*>(VdDspC54Cst::Create(this, 0));
}

// The first argument has no effect; the source alone picks the entry in the base's table.
ZorRc VdBrak2PcmciaPlusCst::SetClocks(DWORD /*nFirstArgument*/, DWORD nClockSource)
{
    return SelectClockSource(nClockSource, VD_RC_PLUS_CST_CLOCKS_BAD_SOURCE);
}

ZorRc VdBrak2PcmciaPlusCst::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    return GetAttributeWithClockControl(nId, pBuffer, cbBuffer, pcbReturned, VD_RC_PLUS_CST_ATTR_GET_SMALL);
}

ZorRc VdBrak2PcmciaPlusCst::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    return SetAttributeWithClockControl(nId, pValue, cbValue, VD_RC_PLUS_CST_ATTR_SET_SMALL);
}

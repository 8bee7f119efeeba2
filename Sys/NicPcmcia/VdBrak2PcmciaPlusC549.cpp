/*
 * Drives a card whose processor speed limit follows the board revision and whose clock selection
 * follows the firmware build. Start-up sets the processor clocks and then hands over to the base
 * class, which creates the chips. SetClocks takes either the plain path here or the base's table
 * and, on success, initialises the processors' board support again. Attribute calls go to the base
 * first; the build is checked afterwards.
 */
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549.h"

#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorT1E1Config.h>
#include "Osa/windowsce/OsaShellState.h"
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549Rc.h"

namespace
{
// The firmware builds with the extended clock path; build "2" has it on an SA1110 only.
const char* const s_apszExtendedBuilds[] = {"2.0", "3.0", "4.0", "3", "4"};
#define PLUS_C549_PLAIN_BUILD "1.0"
#define PLUS_C549_SA1110_BUILD "2"
} // namespace

const VdClassInfo VdBrak2PcmciaPlusC549::s_ClassInfo = {
    "VdBrak2PcmciaPlusC549", &VdBrak2PcmciaPlusC549::Create, &VdBrak2PcmciaPlus::s_ClassInfo, 0};

VdDevice* VdBrak2PcmciaPlusC549::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2PcmciaPlusC549>(pParent);
}

VdBrak2PcmciaPlusC549::VdBrak2PcmciaPlusC549() = default;

VdBrak2PcmciaPlusC549::~VdBrak2PcmciaPlusC549() = default;

const VdClassInfo* VdBrak2PcmciaPlusC549::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The clock pair is set before the base start-up because that is where the processors are created.
// Revision 0x401 gives 10 MHz in and at most 80 MHz, 0x820 at most 120 MHz.
ZorRc VdBrak2PcmciaPlusC549::OnInit()
{
    DWORD nMaxClock = 0;
    switch (GetRevision())
    {
    case 0x401:
        nMaxClock = VD_PLUS_C549_DSP_MAX_CLK_SLOW_HZ;
        break;
    case 0x402:
    case 0x420:
    case 0x820:
        nMaxClock = VD_PLUS_C549_DSP_MAX_CLK_HZ;
        break;
    default:
        return VD_RC_PLUS_C549_UNKNOWN_REVISION;
    }
    SetDspClocks(VD_PLUS_C549_DSP_CLKIN_HZ, nMaxClock);
    return VdBrak2PcmciaPlus::OnInit();
}

VdDsp* VdBrak2PcmciaPlusC549::CreateDsp()
{
    return static_cast<VdDsp*>(VdDspC548C549::Create(this, 0));
}

// Builds are compared as whole texts, so "3" and "3.0" need separate entries. Build "2" on another
// processor kind gives false, and SetClocks then fails with its unknown-build code.
bool VdBrak2PcmciaPlusC549::HasExtendedClockPath() const
{
    for (const char* pszBuild : s_apszExtendedBuilds)
    {
        if (GetFirmwareBuild().Equals(pszBuild))
        {
            return true;
        }
    }
    return GetFirmwareBuild().Equals(PLUS_C549_SA1110_BUILD) && g_nProcessorKind == OSA_PROCESSOR_SA1110;
}

// ZOR_CLOCK_LINE1_RECEIVE, for example, gives source bits 3, so framer 0 becomes master and framer
// 1 slave; the internal and external sources make both masters. A bad source returns before the
// register or a framer is touched.
ZorRc VdBrak2PcmciaPlusC549::SelectPlainClockSource(DWORD nClockSource)
{
    BYTE nSourceBits = 0;
    switch (nClockSource)
    {
    case ZOR_CLOCK_INTERNAL:
        nSourceBits = VD_PLUS_CLKCTL_INTERNAL;
        break;
    case ZOR_CLOCK_LINE0_RECEIVE:
        nSourceBits = VD_PLUS_CLKCTL_LINE0;
        break;
    case ZOR_CLOCK_LINE1_RECEIVE:
        nSourceBits = VD_PLUS_CLKCTL_LINE1;
        break;
    case ZOR_CLOCK_EXTERNAL:
        nSourceBits = VD_PLUS_CLKCTL_EXTERNAL;
        break;
    default:
        return VD_RC_PLUS_C549_PLAIN_CLOCKS_BAD_SOURCE;
    }
    (void)ModifyCtrlReg8(VD_B2MP_CLKCTL, VD_PLUS_CLKCTL_SOURCE_MASK, nSourceBits, nullptr);
    // The framer that takes its clock from its line is the slave.
    SetFalcClockModes(nSourceBits == VD_PLUS_CLKCTL_LINE0 ? FA_CLOCK_MODE_SLAVE : FA_CLOCK_MODE_MASTER,
                      nSourceBits == VD_PLUS_CLKCTL_LINE1 ? FA_CLOCK_MODE_SLAVE : FA_CLOCK_MODE_MASTER);
    return ZOR_S_OK;
}

ZorRc VdBrak2PcmciaPlusC549::SetClocks(DWORD /*nFirstArgument*/, DWORD nClockSource)
{
    ZorRc rc = ZOR_S_OK;
    if (GetFirmwareBuild().Equals(PLUS_C549_PLAIN_BUILD))
    {
        rc = SelectPlainClockSource(nClockSource);
    }
    else if (HasExtendedClockPath())
    {
        rc = SelectClockSource(nClockSource, VD_RC_PLUS_C549_CLOCKS_BAD_SOURCE);
    }
    else
    {
        rc = VD_RC_PLUS_C549_CLOCKS_UNKNOWN_BUILD;
    }
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    // Reached only after a successful selection. A slot whose cast to VdDspC54x gives null is
    // skipped.
    for (LONG i = 0; i < VD_BRAK2_DSPS; ++i)
    {
        VdDspC54x* pDsp = static_cast<VdDspC54x*>(VdDevice::DynamicCast(&VdDspC54x::s_ClassInfo, GetDsp(i)));
        if (pDsp != nullptr)
        {
            (void)pDsp->InitBsp();
        }
    }
    return ZOR_S_OK;
}

ZorRc VdBrak2PcmciaPlusC549::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    const ZorRc rc =
        GetAttributeWithClockControl(nId, pBuffer, cbBuffer, pcbReturned, VD_RC_PLUS_C549_ATTR_GET_SMALL);
    // The build check only replaces a success, so a buffer that is too small keeps its own code.
    if (nId == ZOR_ATTR_BRD_CLOCK_CONTROL && rc == ZOR_S_OK &&
        !GetFirmwareBuild().Equals(VD_PLUS_C549_CLOCK_CONTROL_BUILD))
    {
        return VD_RC_PLUS_C549_CLOCK_CONTROL_GET_BUILD;
    }
    return rc;
}

ZorRc VdBrak2PcmciaPlusC549::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    const ZorRc rc = SetAttributeWithClockControl(nId, pValue, cbValue, VD_RC_PLUS_C549_ATTR_SET_SMALL);
    // The attribute has already been written when the build is checked, so this failure does not
    // mean that the old value still stands.
    if (nId == ZOR_ATTR_BRD_CLOCK_CONTROL && rc == ZOR_S_OK &&
        !GetFirmwareBuild().Equals(VD_PLUS_C549_CLOCK_CONTROL_BUILD))
    {
        return VD_RC_PLUS_C549_CLOCK_CONTROL_SET_BUILD;
    }
    return rc;
}

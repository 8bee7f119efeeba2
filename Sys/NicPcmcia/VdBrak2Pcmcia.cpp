/*
 * Holds the pointers to the two-line card's chips and answers the clock request and the debug
 * dumps. A card class fills the slots through SetFalc and SetDsp, and the other code reads them
 * back through GetFalc and GetDsp, where null means no chip. A clock request passes two size
 * checks, goes to the virtual SetClocks and returns its result inside the reply. Requests and dump
 * commands not handled here go on to VdNicPcmcia.
 */
#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

#include <stddef.h>
#include <string.h>

#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include "Sys/NicPcmcia/VdBrak2PcmciaRc.h"

const VdClassInfo VdBrak2Pcmcia::s_ClassInfo = {"VdBrak2Pcmcia", &VdBrak2Pcmcia::Create,
                                                &VdNicPcmcia::s_ClassInfo, 0};

VdDevice* VdBrak2Pcmcia::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdBrak2Pcmcia>(pParent);
}

VdBrak2Pcmcia::VdBrak2Pcmcia()
    : m_nFalcCount(0), m_nDspCount(0), m_pFalc(), m_pDsp(), m_anServeCounts(), m_nFairnessDisabled(0),
      m_nFairnessRun(0)
{
    // The slice is a private field of VdNic, so it is set here through its setter. ApplyTimeSlice
    // acts only once a run has lasted more than these 250 ms.
    SetMaxDpcTimeSliceMs(VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS);
}

// The chips are children of the board: the device tree deletes them, these pointers do not.
VdBrak2Pcmcia::~VdBrak2Pcmcia()
{
    // Clearing up to the count is enough: a slot is filled only by SetFalc, which raises the count
    // past its index.
    for (LONG i = 0; i < m_nFalcCount; ++i)
    {
        m_pFalc[i] = nullptr;
    }
    for (LONG i = 0; i < m_nDspCount; ++i)
    {
        m_pDsp[i] = nullptr;
    }
}

const VdClassInfo* VdBrak2Pcmcia::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdBrak2Pcmcia::GetApiDeviceType() const
{
    return ZOR_DEVICE_BRAK_PCMCIA;
}

// --- The chips ----------------------------------------------------------------------------------

void VdBrak2Pcmcia::SetFalc(LONG nIndex, VdHwDevice* pFalc)
{
    // An index outside 0 to 1 is dropped without a sign to the caller.
    if (nIndex >= 0 && nIndex < VD_BRAK2_FRAMERS)
    {
        m_pFalc[nIndex] = pFalc;
        // The count is the highest index used plus one, not the number of chips: filling slot 1
        // first gives 2 while slot 0 is still null. Loops up to the count must therefore test each
        // pointer.
        m_nFalcCount = nIndex + 1 > m_nFalcCount ? nIndex + 1 : m_nFalcCount;
    }
}

void VdBrak2Pcmcia::SetDsp(LONG nIndex, VdHwDevice* pDsp)
{
    if (nIndex >= 0 && nIndex < VD_BRAK2_DSPS)
    {
        m_pDsp[nIndex] = pDsp;
        m_nDspCount = nIndex + 1 > m_nDspCount ? nIndex + 1 : m_nDspCount;
    }
}

VdHwDevice* VdBrak2Pcmcia::GetFalc(LONG nIndex) const
{
    return nIndex >= 0 && nIndex < VD_BRAK2_FRAMERS ? m_pFalc[nIndex] : nullptr;
}

VdHwDevice* VdBrak2Pcmcia::GetDsp(LONG nIndex) const
{
    return nIndex >= 0 && nIndex < VD_BRAK2_DSPS ? m_pDsp[nIndex] : nullptr;
}

// --- Operations of the card classes ------------------------------------------------------------------

ZorRc VdBrak2Pcmcia::SetClocks(DWORD, DWORD)
{
    return VD_RC_BRAK2_SET_CLOCKS_NOT_IMPLEMENTED;
}

ZorRc VdBrak2Pcmcia::RegisterXpmValues(VdHwDevice*)
{
    return VD_RC_BRAK2_REGISTER_XPM_NOT_IMPLEMENTED;
}

// --- Requests ---------------------------------------------------------------------------------------

LONG VdBrak2Pcmcia::OnIoControl(OsaIrp* pIrp)
{
    if (OsaIrpGetIoControlCode(pIrp) == ZORBRD_IO_SET_CLOCKS)
    {
        return SetClocksRequest(pIrp);
    }
    return VdNicPcmcia::OnIoControl(pIrp);
}

LONG VdBrak2Pcmcia::SetClocksRequest(OsaIrp* pIrp)
{
    // Both sizes must match exactly, so a longer buffer is refused too. A refused request is
    // completed with no bytes returned and never reaches SetClocks.
    if (OsaIrpGetInputBufferLength(pIrp) != sizeof(ZorBrdSetClocksRequest))
    {
        OSA_TRACE("Invalid input buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    if (OsaIrpGetOutputBufferLength(pIrp) != sizeof(ZorBrdSetClocksReply))
    {
        OSA_TRACE("Invalid output buffer size\n");
        return OsaIrpComplete(pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
    }
    OSA_TRACE("ZORBRD_IO_SET_CLOCKS\n");
    // The records need no alignment: the fields move byte-wise.
    ZorBrdSetClocksRequest request;
    memcpy(&request, OsaIrpGetInputBuffer(pIrp), sizeof(request));
    // The arguments are in a local copy by now, so writing the reply could not disturb them even
    // if both buffers were the same memory.
    ZorRc rc = SetClocks(request.nFirstArgument, request.nClockSource);
    BYTE* pReply = static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp));
    memcpy(pReply + offsetof(ZorBrdSetClocksReply, rc), &rc, sizeof(rc));
    // The request counts as answered even when SetClocks failed; the caller learns of the failure
    // only from rc in the reply.
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, sizeof(ZorBrdSetClocksReply));
}

ZorRc VdBrak2Pcmcia::DbgDump(LONG nCmd)
{
    OSA_TRACE("VdBrak2Pcmcia[%d]::DbgDump (nCmd=%d)\n", (int)GetInstance(), (int)nCmd);
    switch (nCmd)
    {
    case VD_BRAK2_DUMP_DISABLE_DPC:
        OSA_TRACE("VdBrak2Pcmcia[%d]::DbgDump Disabling DPC\n", (int)GetInstance());
        SetDpcDisabled(true);
        return ZOR_S_OK;
    case VD_BRAK2_DUMP_ENABLE_DPC:
        OSA_TRACE("VdBrak2Pcmcia[%d]::DbgDump Enabling DPC\n", (int)GetInstance());
        SetDpcDisabled(false);
        return ZOR_S_OK;
    case VD_BRAK2_DUMP_REQUEST_DPC:
        OSA_TRACE("VdBrak2Pcmcia[%d]::DbgDump Calling RequestDpcForIsr(m_nCpi=%d)\n", (int)GetInstance(),
                  (int)GetCpi());
        RequestDpcForIsr(GetCpi());
        return ZOR_S_OK;
    case VD_BRAK2_DUMP_DSP_QUEUES:
        // Walks both slots rather than the count, so an absent processor shows up with a queue
        // length of 0.
        for (LONG i = 0; i < VD_BRAK2_DSPS; ++i)
        {
            VdHwDevice* pDsp = GetDsp(i);
            OSA_TRACE("VdBrak2Pcmcia[%d]::DbgDump DSP#%d:GetVdIrpQueueSize()=%d\n", (int)GetInstance(),
                      (int)i, pDsp != nullptr ? (int)pDsp->GetVdIrpQueueLength(0) : 0);
            (void)pDsp;
        }
        return ZOR_S_OK;
    default:
        return VdNicPcmcia::DbgDump(nCmd);
    }
}

// The two-line card's interrupt service: one pass over the pending framers and processors,
// with the time-slice rule that disables the busiest sources of an overlong run.
#include "Osa/OsaTime.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

namespace
{
const char* const s_apszSourceName[] = {"Falc[0]", "Falc[1]", "Dsp[0]", "Dsp[1]"};

// The sources in the order they are served: framer 0, framer 1, processor 1, processor 0.
const LONG s_anServeOrder[] = {0, 1, 3, 2};

BYTE SourceBit(LONG nSource)
{
    return static_cast<BYTE>(1u << nSource);
}
} // namespace

VdHwDevice* VdBrak2Pcmcia::GetSource(LONG nSource) const
{
    return nSource < VD_BRAK2_FRAMERS ? GetFalc(nSource) : GetDsp(nSource - VD_BRAK2_FRAMERS);
}

void VdBrak2Pcmcia::BeginServiceCall()
{
    if (IsInDpcRun() && m_nFairnessRun == GetDpcRunNumber())
    {
        return;
    }
    if (IsInDpcRun())
    {
        m_nFairnessRun = GetDpcRunNumber();
    }
    else
    {
        // A poll is a run of its own, timed from now.
        SetDpcStartMs(OsaQueryClockMs());
    }
    for (DWORD& nCount : m_anServeCounts)
    {
        nCount = 0;
    }
    m_nFairnessDisabled = 0;
}

void VdBrak2Pcmcia::ApplyTimeSlice()
{
    // Unsigned arithmetic: a wrap of the tick count inside the run changes nothing.
    if (OsaQueryClockMs() - GetDpcStartMs() <= GetMaxDpcTimeSliceMs())
    {
        return;
    }
    OSA_TRACE("VdBrak2Pcmcia[%d]::ServeIrqs()  Max allowed DPC timeslice exceeded\n", (int)GetInstance());
    DWORD nMax = 0;
    for (DWORD nCount : m_anServeCounts)
    {
        nMax = nCount > nMax ? nCount : nMax;
    }
    for (LONG nSource = 0; nSource < SOURCE_COUNT; ++nSource)
    {
        VdHwDevice* pSource = GetSource(nSource);
        if (pSource == nullptr || m_anServeCounts[nSource] == 0 || m_anServeCounts[nSource] != nMax ||
            (m_nFairnessDisabled & SourceBit(nSource)) != 0)
        {
            continue;
        }
        OSA_TRACE("VdBrak2Pcmcia[%d]::ServeIrqs()  Disabling %s\n", (int)GetInstance(),
                  s_apszSourceName[nSource]);
        LONG nEvent = nSource < VD_BRAK2_FRAMERS ? VD_BRAK2_FALC_FATAL_EVENT : VD_BRAK2_DSP_FATAL_EVENT;
        (void)pSource->PostEvent(0, nEvent, VD_BRAK2_FIRST_SOURCE_PARAMETER + nSource);
        (void)pSource->Disable();
        m_nFairnessDisabled = static_cast<BYTE>(m_nFairnessDisabled | SourceBit(nSource));
    }
}

void VdBrak2Pcmcia::ServeSource(LONG nSource)
{
    VdHwDevice* pSource = GetSource(nSource);
    if (pSource != nullptr)
    {
        ++m_anServeCounts[nSource];
        (void)pSource->OnServeIrqs();
    }
}

bool VdBrak2Pcmcia::ReportCardGone()
{
    if (GetCpi() != VD_NICPC_CPI_CARD_GONE)
    {
        return false;
    }
    (void)PostEvent(0, ZOR_BRD_EVENT_INVALID_IRQ, 1);
    return true;
}

ZorRc VdBrak2Pcmcia::OnServeIrqs()
{
    // A poll comes here without the deferred routine's hold on the driver-wide mutex.
    VdDriverLockGuard driverLock;
    BeginServiceCall();
    if (!HasPendingWork(GetCpi()))
    {
        return ZOR_S_FALSE;
    }
    ApplyTimeSlice();
    if (ReportCardGone())
    {
        return ZOR_S_FALSE;
    }
    // A source that the time slice disabled in this run is not served again.
    const BYTE nCpi = GetCpi();
    for (LONG nSource : s_anServeOrder)
    {
        if ((nCpi & SourceBit(nSource) & ~m_nFairnessDisabled) != 0)
        {
            ServeSource(nSource);
        }
    }
    if ((nCpi & VD_NICPC_CPI_DSP0_TIMER) != 0)
    {
        OSA_TRACE("VdBrak2Pcmcia[%d]::ServeIrqs()  Dsp #0 Timer Interrupt (Not handled)\n",
                  (int)GetInstance());
    }
    if ((nCpi & VD_NICPC_CPI_DSP1_TIMER) != 0)
    {
        OSA_TRACE("VdBrak2Pcmcia[%d]::ServeIrqs()  Dsp #1 Timer Interrupt (Not handled)\n",
                  (int)GetInstance());
    }
    (void)ReadPendingRegister();
    (void)ReportCardGone();
    return ZOR_S_FALSE;
}

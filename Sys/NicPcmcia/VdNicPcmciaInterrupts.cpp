// The PCMCIA board's interrupt routine, deferred routine and software reset.
#include <ZorDeviceTypes.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/Core/VdDriverLockGuard.h"
#include "Sys/NicPcmcia/VdNicPcmcia.h"

namespace
{
// Marks a deferred run for the time of one OnDpc, so that the interrupt service can tell a run
// of the deferred routine from a poll.
class VdDpcRunMark
{
public:
    explicit VdDpcRunMark(bool* pbInRun) : m_pbInRun(pbInRun) { *m_pbInRun = true; }
    ~VdDpcRunMark() { *m_pbInRun = false; }

    VdDpcRunMark(const VdDpcRunMark&) = delete;
    VdDpcRunMark& operator=(const VdDpcRunMark&) = delete;

private:
    bool* m_pbInRun;
};
} // namespace

DWORD VdNicPcmcia::OnIsr()
{
    // Pending bits that no chip serves do not make the interrupt the card's.
    if (!HasPendingWork(ReadPendingRegister()))
    {
        return 0;
    }
    SetCardInterruptEnable(false);
    if (!IsDpcDisabled())
    {
        RequestDpcForIsr(m_nCpi);
    }
    return 1;
}

void VdNicPcmcia::OnDpc(WORD nArgument)
{
    VdDriverLockGuard driverLock;
    VdDpcRunMark runMark(&m_bInDpcRun);
    ++m_nDpcRunNumber;
    SetDpcStartMs(OsaQueryClockMs());
    m_nCpi = static_cast<BYTE>(nArgument & 0xFF);

    // Each pass serves the pending chips once; the service reads the pending register again.
    for (DWORD nPass = 0; nPass < VD_NICPC_MAX_DPC_PASSES; ++nPass)
    {
        if (!HasPendingWork(m_nCpi))
        {
            break;
        }
        if ((m_nCpi & VD_NICPC_CPI_CARD_ABSENT) != 0)
        {
            (void)PostEvent(0, ZOR_BRD_EVENT_INVALID_IRQ, 0);
            OSA_TRACE("Interrupt registered but card not present, ignoring interrupt\n");
            return;
        }
        (void)OnServeIrqs();
        if (nPass == VD_NICPC_IRQ_RATE_PASS)
        {
            (void)PostEvent(0, ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH, 0);
        }
    }
    if (HasPendingWork(m_nCpi))
    {
        // The card interrupt stays masked and the board's state does not change.
        OSA_TRACE("Maximum fairness count reached, leaving DPC\n");
        (void)PostEvent(0, ZOR_BRD_EVENT_FATAL_ERROR, 0);
        return;
    }
    // A board that the application disabled keeps its card interrupt masked.
    if (GetState() == ZOR_DEVICE_WORKING)
    {
        SetCardInterruptEnable(true);
    }
}

ZorRc VdNicPcmcia::SwReset()
{
    // The deferred routine takes the driver-wide mutex: take it first, then the reset mutex.
    VdDriverLockGuard driverLock;
    OsaLockGuard resetLock(&m_resetMutex);
    if (ReadPendingRegister() != 0)
    {
        RequestDpcForIsr(m_nCpi);
    }
    return VdNic::SwReset();
}

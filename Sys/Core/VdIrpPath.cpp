/*
 * Runs device requests one at a time from a bounded first-in, first-out queue. StartOrQueue copies
 * a request to the back and starts it if the path is idle; the device later reports the request's
 * serial to UnqueueAndStartNext, which drops the front and starts its successor. CompleteCurrent
 * is the shared step that removes the front and moves m_pCurrentIrp on, and it expects m_mutex to
 * be held. The device's start runs with the path's mutex held, so the device may report completion
 * from inside it on the same thread.
 */
#include "Sys/Core/VdIrpPath.h"

#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/Core/VdDeviceRegistry.h"

namespace
{
// Most completions one flush makes before it gives up on a queue that does not empty.
constexpr DWORD FLUSH_COMPLETION_LIMIT = 100000;

// The driver-wide mutex when the device's start needs it, else null.
OsaMutex* DriverMutexFor(const VdDevice* pDevice)
{
    if (!pDevice->StartVdIrpNeedsDriverMutex())
    {
        return nullptr;
    }
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    // A null result makes the callers build their guard unlocked and go on with the path's mutex
    // alone.
    return pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
}
} // namespace

VdIrpPath::VdIrpPath()
    : m_pCurrentIrp(nullptr), m_nQueueLimit(DEFAULT_QUEUE_LIMIT), m_nNextSerial(1), m_bStartBusy(false),
      m_bStartAgain(false)
{
}

ZorRc VdIrpPath::StartOrQueue(VdDevice* pDevice, int eIrpType, DWORD nCode, DWORD nFirstWord,
                              const void* pData, DWORD cbData, DWORD nWord1, DWORD nWord2, DWORD nWord3)
{
    // 2048 bytes are accepted and 2049 refused; a missing buffer with a length above 0 gets the
    // same code. Null data with length 0 is a valid request without data.
    if (cbData > VD_IOBUFFER_CB || (cbData > 0 && pData == nullptr))
    {
        OSA_ASSERT_TEXT(cbData <= VD_IOBUFFER_CB, "cbIoBuffer <= VD_IOBUFFER_CB");
        return VD_RC_DEVICE_IRP_DATA_TOO_LARGE;
    }
    OsaMutex* pDriverMutex = DriverMutexFor(pDevice);
    OsaLockGuard driverGuard(pDriverMutex, pDriverMutex != nullptr);
    OsaLockGuard guard(&m_mutex);
    // The request in execution counts too: a limit of 10 allows one running and nine waiting.
    if (m_sqIrpQueue.Count() >= m_nQueueLimit)
    {
        return VD_RC_DEVICE_IRP_QUEUE_FULL;
    }
    VdIrp* pIrp = nullptr;
    {
        VdList<VdIrp>::Iterator itNew;
        // Static, so the 2 KB buffer of an empty request does not go on the stack; the real values
        // are filled in directly in the list's node.
        static const VdIrp s_emptyIrp = {};
        if (!m_sqIrpQueue.Insert(m_sqIrpQueue.End(), s_emptyIrp, &itNew))
        {
            return VD_RC_DEVICE_IRP_NO_MEMORY;
        }
        // The pointer holds until the request is removed, because list nodes do not move when
        // others are added or erased.
        pIrp = &*itNew;
    }
    pIrp->m_nCode = nCode;
    pIrp->m_nFirstWord = nFirstWord;
    pIrp->m_cbIoBuffer = cbData;
    pIrp->m_nWord1 = nWord1;
    pIrp->m_nWord2 = nWord2;
    pIrp->m_nWord3 = nWord3;
    if (cbData > 0)
    {
        memcpy(pIrp->m_sqIoBuffer, pData, cbData);
    }
    pIrp->m_nSerial = m_nNextSerial;
    m_nNextSerial = m_nNextSerial == 0xFFFFFFFFu ? 1 : m_nNextSerial + 1; // 0 names no request
    pIrp->m_bInUse = true;

    if (m_pCurrentIrp == nullptr)
    {
        OSA_ASSERT_TEXT(m_sqIrpQueue.Count() == 1, "m_sqIrpQueue.Size() == 1");
        // Set before the start, so that a completion reported from inside OnStartVdIrp finds its
        // serial. Such a completion removes the request, so pIrp must not be used after the call.
        m_pCurrentIrp = pIrp;
        (void)pDevice->OnStartVdIrp(eIrpType, pIrp);
    }
    return ZOR_S_OK;
}

// Null means the path is now idle, either because the queue was empty already or because the last
// request was just dropped.
VdIrp* VdIrpPath::CompleteCurrent()
{
    if (m_sqIrpQueue.IsEmpty() || !m_sqIrpQueue.Front().m_bInUse)
    {
        return nullptr;
    }
    OSA_ASSERT(m_pCurrentIrp);
    VdIrp& current = m_sqIrpQueue.Front();
    current.m_nCode = 0;
    current.m_nFirstWord = 0;
    current.m_cbIoBuffer = 0;
    current.m_nWord1 = 0;
    current.m_nWord2 = 0;
    current.m_nWord3 = 0;
    current.m_nSerial = 0;
    current.m_bInUse = false;
    m_sqIrpQueue.PopFront();
    m_pCurrentIrp = m_sqIrpQueue.IsEmpty() ? nullptr : &m_sqIrpQueue.Front();
    return m_pCurrentIrp;
}

// With serial 7 running and 8 waiting, a report of 7 drops 7 and starts 8. If 8 finishes inside
// its own start, its report sets m_bStartAgain and the loop makes a second pass that drops 8.
void VdIrpPath::UnqueueAndStartNext(VdDevice* pDevice, int eIrpType, DWORD nSerial)
{
    OsaMutex* pDriverMutex = DriverMutexFor(pDevice);
    OsaLockGuard driverGuard(pDriverMutex, pDriverMutex != nullptr);
    OsaLockGuard guard(&m_mutex);
    if (m_pCurrentIrp == nullptr || m_pCurrentIrp->m_nSerial != nSerial)
    {
        return; // that request was flushed; the one now in execution is not this caller's
    }
    if (m_bStartBusy)
    {
        // Only the holder of m_mutex can be here: the loop of this thread runs the next pass.
        m_bStartAgain = true;
        OSA_TRACE("VdDevice[%d]::UnqueueAndStartNextVdIrp  Recursive calls always return here\n",
                  (int)pDevice->GetInstance());
        return;
    }
    m_bStartBusy = true;
    do
    {
        // Reset before the start, not after it, or a completion reported during the start would be
        // lost. It is a flag, not a count: reporting the same request twice in one start gives one
        // more pass.
        m_bStartAgain = false;
        VdIrp* pNext = CompleteCurrent();
        if (pNext != nullptr)
        {
            OSA_ASSERT_TEXT(m_pCurrentIrp, "m_sqVdIrpPaths[eIrpType].m_pCurrentIrp");
            (void)pDevice->OnStartVdIrp(eIrpType, pNext);
        }
        else
        {
            OSA_ASSERT_TEXT(m_pCurrentIrp == NULL, "m_sqVdIrpPaths[eIrpType].m_pCurrentIrp == NULL");
        }
    } while (m_bStartAgain);
    m_bStartBusy = false;
}

// The request keeps its place and its serial, so the device ends it through the same completion as
// after a first start.
void VdIrpPath::StartCurrentAgain(VdDevice* pDevice, int eIrpType)
{
    OsaMutex* pDriverMutex = DriverMutexFor(pDevice);
    OsaLockGuard driverGuard(pDriverMutex, pDriverMutex != nullptr);
    OsaLockGuard guard(&m_mutex);
    if (m_pCurrentIrp != nullptr)
    {
        (void)pDevice->OnStartVdIrp(eIrpType, m_pCurrentIrp);
    }
}

// Starts nothing, so the driver-wide mutex is not needed. Serials keep counting on afterwards,
// which is why a late report of a dropped request does not match a newer one.
void VdIrpPath::Flush()
{
    OsaLockGuard guard(&m_mutex);
    DWORD nCompleted = 0;
    // Dropping the last request answers null and ends the loop: with three queued, two are counted
    // and the third empties the queue.
    while (nCompleted < FLUSH_COMPLETION_LIMIT && CompleteCurrent() != nullptr)
    {
        ++nCompleted;
    }
    if (!m_sqIrpQueue.IsEmpty())
    {
        OSA_TRACE("FlushVdIrp failed. Could not empty queue\n");
    }
}

void VdIrpPath::SetQueueLimit(DWORD nLimit)
{
    OsaLockGuard guard(&m_mutex); // one hold: nothing is queued between the flush and the limit
    // Flush locks m_mutex again on this thread, so the mutex has to allow nested holds.
    Flush();
    m_nQueueLimit = nLimit;
}

DWORD VdIrpPath::GetQueueLength()
{
    OsaLockGuard guard(&m_mutex);
    return m_sqIrpQueue.Count();
}

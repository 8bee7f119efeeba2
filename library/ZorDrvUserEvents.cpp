// User events: creation, signalling, closing and the waits with their result mapping.
#include <windows.h>

#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibUserEventTable.h"

// Callers hold integer indices instead of Windows event handles. ZorLibUserEventTable creates and
// closes the events, while signalling and both waits look the handle up again on every call. A
// failed lookup gets the same code as a failed Windows call, and a timeout has its own result,
// ZOR_S_TIMEOUT.
ZOR_RESULT ZorDrvCreateEvent(int32_t* pIndex)
{
    return ZorLibUserEventTable::Create(pIndex);
}

ZOR_RESULT ZorDrvSignalEvent(int32_t nIndex)
{
    HANDLE hEvent = ZorLibUserEventTable::Lookup(nIndex);
    if (hEvent == nullptr || !SetEvent(hEvent))
        return ZOR_RC_DRV_SIGNAL_EVENT_FAILED;
    return ZOR_S_OK;
}

ZOR_RESULT ZorDrvCloseEvent(int32_t nIndex)
{
    if (!ZorLibUserEventTable::Close(nIndex))
        return ZOR_RC_DRV_CLOSE_EVENT_BAD_INDEX;
    return ZOR_S_OK;
}

ZOR_RESULT ZorDrvWaitForSingleEvent(int32_t nIndex, uint32_t nTimeoutMs)
{
    HANDLE hEvent = ZorLibUserEventTable::Lookup(nIndex);
    if (hEvent == nullptr)
        return ZOR_RC_DRV_WAIT_SINGLE_FAILED;
    // The timeout goes to Windows unchanged: 0 tests the event and returns at once, 0xFFFFFFFF
    // (INFINITE) waits without limit.
    switch (WaitForSingleObject(hEvent, nTimeoutMs))
    {
    case WAIT_OBJECT_0:
        return ZOR_S_OK;
    case WAIT_ABANDONED:
        return ZOR_RC_DRV_WAIT_SINGLE_ABANDONED;
    case WAIT_TIMEOUT:
        return ZOR_S_TIMEOUT;
    default:
        return ZOR_RC_DRV_WAIT_SINGLE_FAILED;
    }
}

ZOR_RESULT ZorDrvWaitForMultipleEvents(int32_t nCount, const int32_t* pIndices, uint32_t nTimeoutMs,
                                       int32_t bWaitAll, int32_t* pWhich)
{
    // MAXIMUM_WAIT_OBJECTS is both the Windows limit and the size of ahEvents, so a count of 65
    // must be refused before the loop fills the array.
    if (nCount < 1 || nCount > MAXIMUM_WAIT_OBJECTS || pIndices == nullptr)
        return ZOR_RC_DRV_WAIT_MULTIPLE_FAILED;
    HANDLE ahEvents[MAXIMUM_WAIT_OBJECTS];
    for (int32_t i = 0; i < nCount; ++i)
    {
        ahEvents[i] = ZorLibUserEventTable::Lookup(pIndices[i]);
        // One unknown index refuses the whole call before any waiting, and pWhich stays untouched.
        if (ahEvents[i] == nullptr)
            return ZOR_RC_DRV_WAIT_MULTIPLE_FAILED;
    }

    const DWORD nWait =
        WaitForMultipleObjects(static_cast<DWORD>(nCount), ahEvents, bWaitAll != 0, nTimeoutMs);
    const DWORD nEvents = static_cast<DWORD>(nCount);
    // Windows reports abandonment as 0x80 plus the position: with three events, 0x81 means
    // position 1 and is stored as 1.
    if (nWait >= WAIT_ABANDONED && nWait < WAIT_ABANDONED + nEvents)
    {
        ZorLibStore(pWhich, nWait - WAIT_ABANDONED);
        return ZOR_RC_DRV_WAIT_MULTIPLE_ABANDONED;
    }
    if (nWait < WAIT_OBJECT_0 + nEvents)
    {
        // This is a position in pIndices, not a user event index: for indices {7, 3} with only 3
        // signalled, a wait for any stores 1. With bWaitAll set, success means that all are
        // signalled, so the position singles out none.
        ZorLibStore(pWhich, nWait - WAIT_OBJECT_0);
        return ZOR_S_SIGNALLED;
    }
    if (nWait == WAIT_TIMEOUT)
        return ZOR_S_TIMEOUT;
    return ZOR_RC_DRV_WAIT_MULTIPLE_FAILED;
}

/*
 * Swaps the routines in a board record for wrappers that take the lock and call the saved
 * originals with the saved board pointer, ignoring the one they are given. Arming, disarming and
 * both wrappers share that lock.
 */
#include "OsaBoardInterruptGate.h"

#include <mutex>

namespace {

// Recursive: the deferred routine runs inside the interrupt routine on the same thread.
std::recursive_mutex g_osaInterruptGateLock;
void* g_pOsaGatedBoard = nullptr;
OsaIsrCallback g_pfnOsaBoardIsr = nullptr;
OsaDpcCallback g_pfnOsaBoardDpc = nullptr;

void OsaGatedIsr(void* /*pDevice*/)
{
    std::lock_guard<std::recursive_mutex> guard(g_osaInterruptGateLock);
    if (g_pfnOsaBoardIsr != nullptr)
    {
        g_pfnOsaBoardIsr(g_pOsaGatedBoard);
    }
}

DWORD OsaGatedDpc(void* /*pDevice*/, DWORD nArg1, DWORD nArg2)
{
    std::lock_guard<std::recursive_mutex> guard(g_osaInterruptGateLock);
    if (g_pfnOsaBoardDpc == nullptr)
    {
        // Disarmed, or the board has no deferred routine: the caller gets 0.
        return 0;
    }
    return g_pfnOsaBoardDpc(g_pOsaGatedBoard, nArg1, nArg2);
}

} // namespace

void OsaArmBoardInterrupt(OsaDevice* pRecord)
{
    std::lock_guard<std::recursive_mutex> guard(g_osaInterruptGateLock);
    // The record must still hold the board's own routines: arming it twice would save the wrappers
    // as originals, and they would call themselves without end.
    g_pOsaGatedBoard = pRecord->m_pDevice;
    g_pfnOsaBoardIsr = pRecord->m_pfnIsr;
    g_pfnOsaBoardDpc = pRecord->m_pfnDpc;
    if (pRecord->m_pfnIsr != nullptr)
    {
        pRecord->m_pfnIsr = OsaGatedIsr;
    }
    if (pRecord->m_pfnDpc != nullptr)
    {
        pRecord->m_pfnDpc = OsaGatedDpc;
    }
}

void OsaDisarmBoardInterrupt()
{
    std::lock_guard<std::recursive_mutex> guard(g_osaInterruptGateLock);
    // The record keeps its wrappers, which find null from now on and return without calling the
    // board.
    g_pOsaGatedBoard = nullptr;
    g_pfnOsaBoardIsr = nullptr;
    g_pfnOsaBoardDpc = nullptr;
}

bool OsaBoardInterruptArmed()
{
    std::lock_guard<std::recursive_mutex> guard(g_osaInterruptGateLock);
    return g_pfnOsaBoardIsr != nullptr || g_pfnOsaBoardDpc != nullptr;
}

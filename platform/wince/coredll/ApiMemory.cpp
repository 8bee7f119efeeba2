// Local heap, caller-buffer checks and the permission word of a thread.
#include <windows.h>

#include <pkfuncs.h>

#include "platform/wince/coredll/FaultTable.h"
#include "platform/wince/coredll/HandleTable.h"
#include "platform/wince/coredll/MemoryProbe.h"
#include "platform/wince/coredll/ThreadState.h"

#include <stdlib.h>

// Serves the local heap from malloc and calloc, answers buffer checks through MemoryProbe and
// keeps the permission word in the calling thread's ThreadState. Caller and callee share one
// process, so GetCallerProcess names the current one and MapPtrToProcess gives back the pointer it
// got. FaultTable can make allocation and mapping fail on demand.
HLOCAL LocalAlloc(UINT uFlags, UINT uBytes)
{
    if (FaultTable::AllocationShouldFail())
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    size_t nBytes = uBytes != 0 ? uBytes : 1; // a zero-size block is still a distinct block
    void* p = (uFlags & LMEM_ZEROINIT) != 0 ? calloc(1, nBytes) : malloc(nBytes);
    if (p == nullptr)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return p;
}

HLOCAL LocalFree(HLOCAL hMem)
{
    // A null block is accepted and does nothing; the null answer means success.
    free(hMem);
    return nullptr;
}

BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb)
{
    // With no bytes to probe, only a null pointer counts as bad.
    if (ucb == 0)
    {
        return lp == nullptr ? TRUE : FALSE;
    }
    return MemoryProbe::IsReadable(lp, ucb) ? FALSE : TRUE;
}

BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb)
{
    if (ucb == 0)
    {
        return lp == nullptr ? TRUE : FALSE;
    }
    return MemoryProbe::IsWritable(lp, ucb) ? FALSE : TRUE;
}

DWORD SetProcPermissions(DWORD dwPermissions)
{
    ThreadState& state = ThreadState::Current();
    DWORD dwPrevious = state.m_dwPermissions;
    state.m_dwPermissions = dwPermissions;
    return dwPrevious;
}

DWORD GetCurrentPermissions(void)
{
    return ThreadState::Current().m_dwPermissions;
}

HANDLE GetCallerProcess(void)
{
    return WINCE_PSEUDO_CURRENT_PROCESS;
}

LPVOID MapPtrToProcess(LPVOID lpv, HANDLE)
{
    if (FaultTable::ShouldFail(WinceTest::Call::MapPtrToProcess))
    {
        return nullptr;
    }
    // The call carries no length, so just the first byte is probed; the extent of the buffer is
    // left for the caller to check.
    if (lpv == nullptr || !MemoryProbe::IsReadable(lpv, 1))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return lpv; // one address space: the caller's pointer is ours
}

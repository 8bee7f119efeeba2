// Last error of the calling thread.
#include <windows.h>

#include "platform/wince/coredll/ThreadState.h"

DWORD GetLastError(void)
{
    return ThreadState::Current().m_dwLastError;
}

void SetLastError(DWORD dwErrCode)
{
    ThreadState::Current().m_dwLastError = dwErrCode;
}

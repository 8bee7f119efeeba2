// Threads that a program asks the library for: they run at thread priority 3, and the library
// keeps no handle of them.
#include <windows.h>

#include <new>

#include <ZorHwDllOsa.h>

namespace
{
constexpr int OSA_THREAD_PRIORITY = THREAD_PRIORITY_NORMAL;

// What the new thread runs; it owns the record and frees it before the call.
struct OsaThreadLaunch
{
    OsaThreadFunction m_pfnPlain;
    OsaThreadFunctionEx m_pfnWithArgument;
    void* m_pArgument;
};

DWORD RunLaunch(LPVOID pParameter)
{
    const OsaThreadLaunch launch = *static_cast<OsaThreadLaunch*>(pParameter);
    delete static_cast<OsaThreadLaunch*>(pParameter);
    if (launch.m_pfnPlain != nullptr)
        launch.m_pfnPlain();
    else
        launch.m_pfnWithArgument(launch.m_pArgument);
    return 0;
}

// The thread is created suspended, so that the function starts at its priority.
int32_t StartLaunch(const OsaThreadLaunch& launch)
{
    OsaThreadLaunch* pLaunch = new (std::nothrow) OsaThreadLaunch(launch);
    if (pLaunch == nullptr)
        return FALSE;
    HANDLE hThread = CreateThread(nullptr, 0, RunLaunch, pLaunch, CREATE_SUSPENDED, nullptr);
    if (hThread == nullptr)
    {
        delete pLaunch;
        return FALSE;
    }
    const BOOL bPrioritySet = SetThreadPriority(hThread, OSA_THREAD_PRIORITY);
    ResumeThread(hThread);
    CloseHandle(hThread);
    return bPrioritySet;
}
} // namespace

int32_t OsaThreadStart(OsaThreadFunction pfnThread)
{
    if (pfnThread == nullptr)
        return FALSE;
    return StartLaunch(OsaThreadLaunch{pfnThread, nullptr, nullptr});
}

int32_t OsaThreadStartEx(OsaThreadFunctionEx pfnThread, void* pArgument)
{
    if (pfnThread == nullptr)
        return FALSE;
    return StartLaunch(OsaThreadLaunch{nullptr, pfnThread, pArgument});
}

void OsaThreadSleep(uint32_t nMilliseconds)
{
    Sleep(nMilliseconds);
}

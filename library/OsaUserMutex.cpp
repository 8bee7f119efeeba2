// The lock functions pass the caller's critical section to the platform; nothing else.
#include <windows.h>

#include <ZorHwDllOsa.h>

void OsaMutexInit(CRITICAL_SECTION* pMutex)
{
    InitializeCriticalSection(pMutex);
}

void OsaMutexLock(CRITICAL_SECTION* pMutex)
{
    EnterCriticalSection(pMutex);
}

void OsaMutexUnlock(CRITICAL_SECTION* pMutex)
{
    LeaveCriticalSection(pMutex);
}

void OsaMutexDestroy(CRITICAL_SECTION* pMutex)
{
    DeleteCriticalSection(pMutex);
}

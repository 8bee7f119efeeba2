// Kernel functions for drivers: OEM kernel I/O control and the access to a calling process's
// memory (permissions and pointer mapping).
#pragma once

#include <windows.h>
#include <winioctl.h>

#define IOCTL_PROCESSOR_INFORMATION 0x01010064UL

// Answer of IOCTL_PROCESSOR_INFORMATION (576 bytes).
typedef struct _PROCESSOR_INFO
{
    WORD wVersion;
    WCHAR szProcessorCore[40];
    WORD wCoreRevision;
    WCHAR szProcessorName[40];
    WORD wProcessorRevision;
    WCHAR szCatalogNumber[100];
    WCHAR szVendor[100];
    DWORD dwInstructionSet;
    DWORD dwClockSpeed;
} PROCESSOR_INFO, *PPROCESSOR_INFO;

ZOR_COREDLL_API BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID lpInBuf, DWORD nInBufSize, LPVOID lpOutBuf,
                                     DWORD nOutBufSize, LPDWORD lpBytesReturned);

// The permission word of the calling thread: one bit per process whose memory it may reach.
ZOR_COREDLL_API DWORD SetProcPermissions(DWORD dwPermissions);
ZOR_COREDLL_API DWORD GetCurrentPermissions(void);
ZOR_COREDLL_API HANDLE GetCallerProcess(void);
// A caller's pointer as the given process sees it; null for a null pointer or an address that
// is not mapped memory of the process.
ZOR_COREDLL_API LPVOID MapPtrToProcess(LPVOID lpv, HANDLE hProc);

#define ALL_PROCESS_PERMISSIONS 0xFFFFFFFFUL

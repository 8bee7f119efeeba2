// The hook between the kernel and the device manager: file calls on a stream-device name
// "XXXn:" go to the router registered for the prefix "XXX".
#pragma once

#include <windows.h>

// Implemented by the device manager. Open answers an open context (0 = refused; the router may
// set the last error, else the caller sees ERROR_FILE_NOT_FOUND). The kernel calls Close once,
// when the last user of the handle lets go, so no other call of that context is running then.
struct WinceDeviceRouter
{
    virtual ~WinceDeviceRouter() = default;
    // pszName is the whole name as given, e.g. u"ZOR1:".
    virtual DWORD Open(LPCWSTR pszName, DWORD dwAccess, DWORD dwShareMode) = 0;
    virtual BOOL Close(DWORD dwOpenContext) = 0;
    virtual BOOL IoControl(DWORD dwOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInBufSize, PBYTE pOutBuf,
                           DWORD nOutBufSize, PDWORD pnBytesReturned) = 0;
    // Read and Write answer the bytes transferred, or (DWORD)-1 on failure.
    virtual DWORD Read(DWORD dwOpenContext, LPVOID pBuffer, DWORD nCount) = 0;
    virtual DWORD Write(DWORD dwOpenContext, LPCVOID pBuffer, DWORD nCount) = 0;
    // Answers the new position, or (DWORD)-1 on failure.
    virtual DWORD Seek(DWORD dwOpenContext, LONG nDistance, DWORD dwMoveMethod) = 0;
};

// Registers (pRouter non-null) or removes (null) the router of a three-letter prefix, compared
// without regard to case. The router must outlive every handle opened through it.
ZOR_COREDLL_API BOOL WinceRegisterDeviceRouter(LPCWSTR pszPrefix, WinceDeviceRouter* pRouter);

// The stream-interface entries of the driver, which the device manager binds by name and calls
// for every operation on "ZOR1:". The shell admits one open at a time for the whole system.
#pragma once

#include "Osa/OsaTypes.h"

#define ZOR_STREAM_ENTRY extern "C" __attribute__((visibility("default")))

// What ZOR_Init and ZOR_Open answer on success; ZOR_Close accepts no other open context.
constexpr DWORD ZOR_DEVICE_CONTEXT = 66;

// dwContext: the device manager's pointer to the registry path of the driver's active key.
ZOR_STREAM_ENTRY DWORD ZOR_Init(DWORD dwContext);
ZOR_STREAM_ENTRY BOOL ZOR_Deinit(DWORD hDeviceContext);
ZOR_STREAM_ENTRY DWORD ZOR_Open(DWORD hDeviceContext, DWORD dwAccessCode, DWORD dwShareMode);
ZOR_STREAM_ENTRY BOOL ZOR_Close(DWORD hOpenContext);
ZOR_STREAM_ENTRY DWORD ZOR_Read(DWORD hOpenContext, LPVOID pBuffer, DWORD nCount);
ZOR_STREAM_ENTRY DWORD ZOR_Write(DWORD hOpenContext, LPCVOID pBuffer, DWORD nCount);
ZOR_STREAM_ENTRY DWORD ZOR_Seek(DWORD hOpenContext, LONG nAmount, DWORD dwType);
ZOR_STREAM_ENTRY BOOL ZOR_IOControl(DWORD hOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInLength,
                                    PBYTE pOutBuf, DWORD nOutLength, PDWORD pnActualOut);
ZOR_STREAM_ENTRY void ZOR_PowerUp(DWORD hDeviceContext);
ZOR_STREAM_ENTRY void ZOR_PowerDown(DWORD hDeviceContext);

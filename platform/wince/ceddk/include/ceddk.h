// CEDDK ("ceddk.dll"): the platform's port functions. A port is an address that Card Services
// handed out when it mapped an I/O window (CardMapWindow); a buffered call repeats its access
// count times on the one port.
#pragma once

#include <windows.h>

#define CEDDK_API extern "C" __attribute__((visibility("default")))

CEDDK_API UCHAR READ_PORT_UCHAR(PUCHAR pPort);
CEDDK_API USHORT READ_PORT_USHORT(PUSHORT pPort);
CEDDK_API ULONG READ_PORT_ULONG(PULONG pPort);
CEDDK_API void READ_PORT_BUFFER_UCHAR(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount);
CEDDK_API void READ_PORT_BUFFER_USHORT(PUSHORT pPort, PUSHORT pBuffer, ULONG nCount);
CEDDK_API void READ_PORT_BUFFER_ULONG(PULONG pPort, PULONG pBuffer, ULONG nCount);
CEDDK_API void WRITE_PORT_UCHAR(PUCHAR pPort, UCHAR nValue);
CEDDK_API void WRITE_PORT_USHORT(PUSHORT pPort, USHORT nValue);
CEDDK_API void WRITE_PORT_ULONG(PULONG pPort, ULONG nValue);
CEDDK_API void WRITE_PORT_BUFFER_UCHAR(PUCHAR pPort, PUCHAR pBuffer, ULONG nCount);
CEDDK_API void WRITE_PORT_BUFFER_USHORT(PUSHORT pPort, PUSHORT pBuffer, ULONG nCount);
CEDDK_API void WRITE_PORT_BUFFER_ULONG(PULONG pPort, PULONG pBuffer, ULONG nCount);

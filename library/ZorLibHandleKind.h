// The local handle checks: the kind nibble (bits 31-28) of a device handle.
#pragma once

#include <ZorHwDll.h>

// Kinds 5 and 6 are never given out but pass the any-object test.
constexpr uint32_t ZOR_LIB_LAST_OBJECT_KIND = 6;

constexpr uint32_t ZorLibHandleKind(ZOR_HANDLE hDevice)
{
    return hDevice >> ZOR_HANDLE_KIND_SHIFT;
}

constexpr bool ZorLibIsKind(ZOR_HANDLE hDevice, uint32_t nKind)
{
    return ZorLibHandleKind(hDevice) == nKind;
}

constexpr bool ZorLibIsAnyObject(ZOR_HANDLE hDevice)
{
    return ZorLibHandleKind(hDevice) >= ZOR_HANDLE_KIND_HARDWARE &&
           ZorLibHandleKind(hDevice) <= ZOR_LIB_LAST_OBJECT_KIND;
}

// The process's one driver handle: the open handle of "ZOR1:", or INVALID_HANDLE_VALUE while the
// process is not connected. A plain variable without a lock: an application connects before it
// starts its other threads and releases after they stopped.
#pragma once

#include <windows.h>

#include <stdint.h>

class ZorLibConnection
{
public:
    static HANDLE GetDriverHandle() { return s_hDriver; }
    static void SetDriverHandle(HANDLE hDriver) { s_hDriver = hDriver; }
    static bool IsConnected() { return s_hDriver != INVALID_HANDLE_VALUE; }
    // The handle as some requests carry it in a 32-bit word.
    static uint32_t DriverHandleWord()
    {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s_hDriver));
    }

private:
    static HANDLE s_hDriver;
};

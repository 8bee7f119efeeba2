// The library's way to the driver's stream device.
#include <windows.h>

#include <ZorHwDll.h>

namespace
{
// Opens, closes and controls one device under a fixed name. The name passed to OsaDeviceOpen is
// ignored, and a failed open gives INVALID_HANDLE_VALUE, not null.
const WCHAR s_szDeviceName[] = u"ZOR1:";
}

void* OsaDeviceOpen(const char16_t*)
{
    return CreateFileW(s_szDeviceName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

int32_t OsaDeviceClose(void* hDevice)
{
    return CloseHandle(hDevice);
}

int32_t OsaDeviceIoControl(void* hDevice, uint32_t nCode, void* pIn, uint32_t cbIn, void* pOut,
                           uint32_t cbOut, uint32_t* pcbReturned)
{
    // A local count, because DeviceIoControl needs one in a call without OVERLAPPED.
    DWORD cbReturned = 0;
    BOOL bDone = DeviceIoControl(hDevice, nCode, pIn, cbIn, pOut, cbOut, &cbReturned, nullptr);
    if (pcbReturned != nullptr)
        *pcbReturned = cbReturned;
    return bDone;
}

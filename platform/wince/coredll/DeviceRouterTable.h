// The routers of stream-device prefixes, registered by the device manager.
#pragma once

#include <wince_devices.h>

class DeviceRouterTable
{
public:
    static bool Register(LPCWSTR pszPrefix, WinceDeviceRouter* pRouter);
    // The router for a device name "XXXn:", or null.
    static WinceDeviceRouter* Find(LPCWSTR pszDeviceName);
};

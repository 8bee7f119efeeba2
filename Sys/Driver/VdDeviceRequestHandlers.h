// The root device's handlers for the requests that find, open and create devices: the interface
// query, the device-handle look-up, opening physical devices, creating logical devices and
// closing everything of one caller. Each writes its reply fields; the dispatcher completes.
#pragma once

#include "Sys/Driver/VdRootRequest.h"

class VdDeviceRequestHandlers
{
public:
    static void QueryInterface(VdRootRequest& request);
    static void GetDeviceHandle(VdRootRequest& request);
    static void OpenPhysicalDevice(VdRootRequest& request);
    static void OpenPhysicalDeviceEx(VdRootRequest& request);
    static void CreateLogicalDevice(VdRootRequest& request);
    static void CloseAll(VdRootRequest& request);
};

// What the device base needs of the root of the object tree: the device-handle table and the
// driver-wide mutex. The root device implements it and installs itself while it exists; with
// none installed, devices have no handles and nothing takes the driver-wide mutex.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaMutex.h"

class VdDevice;

class VdDeviceRegistry
{
public:
    virtual ~VdDeviceRegistry() = default;

    // Gives the device its handle (also written to *phDevice when given); a failure leaves the
    // device without one.
    virtual ZorRc RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice) = 0;

    // Frees the device's handle; the device's own handle becomes -1.
    virtual ZorRc UnregisterDeviceHandle(VdDevice* pDevice) = 0;

    // The registered object that the handle names, or null.
    virtual VdDevice* LookupDeviceHandle(DWORD hDevice) = 0;

    // The driver-wide mutex (host-port access, the board's deferred interrupt work); null when the
    // driver has none.
    virtual OsaMutex* GetDriverMutex() = 0;

    // The installed registry, or null.
    static VdDeviceRegistry* GetCurrent();

    // Installs the registry (null removes it).
    static void SetCurrent(VdDeviceRegistry* pRegistry);
};

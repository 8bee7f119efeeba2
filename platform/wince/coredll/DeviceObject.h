// An open stream device: the router that serves it and the router's open context. The router
// closes the context when the last user of the handle lets go.
#pragma once

#include "platform/wince/coredll/KernelObject.h"

#include <wince_devices.h>

class DeviceObject : public KernelObject
{
public:
    DeviceObject(WinceDeviceRouter* pRouter, DWORD dwOpenContext)
        : KernelObject(ObjectKind::Device), m_pRouter(pRouter), m_dwOpenContext(dwOpenContext)
    {
    }
    ~DeviceObject() override;

    WinceDeviceRouter* const m_pRouter;
    const DWORD m_dwOpenContext;
};

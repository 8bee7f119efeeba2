// The framer that hosts a logical device: its parent as a VdFalc, or null.
#pragma once

#include "Sys/DeviceCore/VdFalc.h"

inline VdFalc* VdFalcHostOf(const VdDevice* pDevice)
{
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, pDevice->GetParent()));
}

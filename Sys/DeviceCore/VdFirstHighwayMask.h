// The pipe mask of the chips whose pipes take every usable time slot of their first highway,
// whatever mask the request asked for: VD_TIMESLOT_TAKEN on each time slot that the device's
// availability map has free, 0 elsewhere.
#pragma once

#include <string.h>

#include "Sys/Core/VdHwDevice.h"

inline void VdMaskOfFirstHighway(const VdHwDevice* pDevice, VdTimeslotMaskT aMask)
{
    memset(aMask, 0, sizeof(VdTimeslotMaskT));
    const BYTE* pAvailable = pDevice->GetAvailabilityMap(0);
    for (DWORD i = 0; i < VD_HIGHWAY_TIMESLOTS; ++i)
    {
        if (pAvailable[i] == VD_TIMESLOT_FREE)
        {
            aMask[i] = VD_TIMESLOT_TAKEN;
        }
    }
}

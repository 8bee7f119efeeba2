// The pipe end of the chips whose pipes take every usable time slot of their first highway,
// whatever highway and mask the request asked for: a pipe of the one capacity the chip carries,
// a mask length of 0-512, and the end registered with VD_TIMESLOT_TAKEN on each time slot that
// the device's availability map has free. Without a highway the number is one that no highway
// has, which the registration refuses.
#pragma once

#include <string.h>

#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdPipe.h"

inline ZorRc VdConnectPipeOnFirstHighway(VdHwDevice* pDevice, VdPipe* pPipe, DWORD nEnd, DWORD cbMask,
                                         LONG nKbps, ZorRc rcCapacity, ZorRc rcMaskLength)
{
    if (pPipe->GetCapacity() != nKbps)
    {
        return rcCapacity;
    }
    if (static_cast<LONG>(cbMask) < 0 || cbMask > VD_HIGHWAY_TIMESLOTS)
    {
        return rcMaskLength;
    }
    VdTimeslotMaskT aMask;
    memset(aMask, 0, sizeof(aMask));
    const BYTE* pAvailable = pDevice->GetAvailabilityMap(0);
    for (DWORD i = 0; i < VD_HIGHWAY_TIMESLOTS; ++i)
    {
        if (pAvailable[i] == VD_TIMESLOT_FREE)
        {
            aMask[i] = VD_TIMESLOT_TAKEN;
        }
    }
    return pDevice->RegisterPipeConnection(pPipe, nEnd, pDevice->GetHighwayNumber(0), aMask, sizeof(aMask));
}

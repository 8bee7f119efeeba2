// VdLogicalDeviceRawData: what the transparent-data receiver and sender share: the device's
// direction relative to its pipe and the copy of the pipe's time-slot map taken on connection.
#pragma once

#include "Sys/Core/VdLogicalDevice.h"

constexpr DWORD VD_RAW_DATA_TIMESLOT_MAP_CB = 512;

class VdLogicalDeviceRawData : public VdLogicalDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdLogicalDeviceRawData();

    const VdClassInfo* GetClassInfo() const override;

    // --- Appended operations, in slot order ------------------------------------------------
    // Copies the first min(cbBuffer, 512) octets of the map; the rest of the buffer is untouched.
    /* 1 */ virtual ZorRc GetTimeslotMap(DWORD cbBuffer, BYTE* pBuffer);
    // 0 pipe => device, 1 device => pipe, -1 until a derived class sets it.
    /* 2 */ virtual LONG GetInterface();

protected:
    BYTE m_sqTimeslotMap[VD_RAW_DATA_TIMESLOT_MAP_CB]; // one byte per highway slot, nonzero = used
    LONG m_eInterface;
};

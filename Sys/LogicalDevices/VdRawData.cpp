/*
 * Holds the time-slot map and direction common to raw data devices and gives callers read access
 * to them.
 */
#include "Sys/LogicalDevices/VdRawData.h"

#include <string.h>

const VdClassInfo VdLogicalDeviceRawData::s_ClassInfo = {
    "VdLogicalDeviceRawData", &VdLogicalDeviceRawData::Create, &VdLogicalDevice::s_ClassInfo, 0};

VdDevice* VdLogicalDeviceRawData::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdLogicalDeviceRawData>(pParent);
}

// Until a connection fills it, the zeroed map marks no slot as used.
VdLogicalDeviceRawData::VdLogicalDeviceRawData() : m_sqTimeslotMap(), m_eInterface(-1) {}

const VdClassInfo* VdLogicalDeviceRawData::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc VdLogicalDeviceRawData::GetTimeslotMap(DWORD cbBuffer, BYTE* pBuffer)
{
    // A 32-octet buffer gets slots 0 to 31; one of 1000 gets all 512.
    memcpy(pBuffer, m_sqTimeslotMap, cbBuffer < sizeof(m_sqTimeslotMap) ? cbBuffer : sizeof(m_sqTimeslotMap));
    return ZOR_S_OK;
}

LONG VdLogicalDeviceRawData::GetInterface()
{
    return m_eInterface;
}

/*
 * Checks the record before calling through it, so abstract classes yield null.
 */
#include "Sys/Core/VdClassInfo.h"

VdDevice* VdClassInfo::CreateObject(const VdClassInfo* pClassInfo, VdDevice* pParent, DWORD nArgument)
{
    if (pClassInfo == nullptr || pClassInfo->m_pfnCreate == nullptr)
    {
        return nullptr;
    }
    return pClassInfo->m_pfnCreate(pParent, nArgument);
}

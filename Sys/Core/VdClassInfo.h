// Class-information record: one constant record per driver class. The records form a tree rooted
// at VdDevice's record; a kind-of test walks from an object's record towards the root.
#pragma once

#include "Osa/OsaTypes.h"

class VdDevice;

// Makes a new device under the parent; null when it cannot. The argument is not read by the
// classes of this driver.
typedef VdDevice* (*VdCreateFunction)(VdDevice* pParent, DWORD nArgument);

struct VdClassInfo
{
    const char* m_pszClassName;          // the class's own name, e.g. "VdEventQueue"
    VdCreateFunction m_pfnCreate;        // null for an abstract class
    const VdClassInfo* m_pBaseClassInfo; // null only for VdDevice
    DWORD m_nReserved;                   // 0

    // The record's create function's result; null for a null record or one without a function.
    static VdDevice* CreateObject(const VdClassInfo* pClassInfo, VdDevice* pParent, DWORD nArgument);
};

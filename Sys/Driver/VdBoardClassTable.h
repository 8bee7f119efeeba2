// The board classes by the card's device id: which class the driver creates for a card, and the
// trace line that names it.
#pragma once

#include "Osa/OsaTypes.h"
#include "Sys/Core/VdClassInfo.h"

struct VdBoardClassRow
{
    DWORD m_nDeviceId;               // from the card's part number
    const char* m_pszTrace;          // written when the class is chosen
    const VdClassInfo* m_pClassInfo; // null while the class is not part of the build
};

class VdBoardClassTable
{
public:
    // The row of the device id, or null when no board class handles it.
    static const VdBoardClassRow* Find(DWORD nDeviceId);

    // Replaces the class of a row; answers the former one (null when the id has no row, which
    // then stays without one). For test boards and builds that bring their own classes.
    static const VdClassInfo* SetClassInfo(DWORD nDeviceId, const VdClassInfo* pClassInfo);
};

// The OS layer's record of one device object: the root device's (named "ZORDRV") or the
// board's, which also carries the card's resources and the board's interrupt routines.
#pragma once

#include "Osa/OsaSharedString.h"
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaResourceList.h"

// The interrupt-service and deferred-routine callbacks of a board, given its device object.
typedef void (*OsaIsrCallback)(void* pDevice);
typedef DWORD (*OsaDpcCallback)(void* pDevice, DWORD nArg1, DWORD nArg2);

struct OsaDevice
{
    OsaDevice();

    void* m_pDevice; // the root device or the board
    OsaSharedString m_name;
    BYTE m_bBoard;
    LONG m_nBusNumber;                // -1: this platform has no bus numbers
    LONG m_nSocketNumber;             // PCMCIA socket of the board, -1 until known
    LONG m_nFunctionNumber;           // -1
    OsaResourceList* m_pResourceList; // the board's resources; null for the root device
    OsaIsrCallback m_pfnIsr;
    OsaDpcCallback m_pfnDpc;
};

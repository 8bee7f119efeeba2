// The table of eight callbacks through which the OS layer's stream shell reaches the driver
// core. The driver core fills it when its entry runs; the loader clears it at every load, so a
// slot that is still null afterwards means the driver core did not hook up.
#pragma once

#include "Osa/OsaIrp.h"
#include "Osa/OsaSharedString.h"
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"

// Devices travel through the OS layer as untyped pointers: the root device or a board.
typedef LONG (*OsaDriverUnloadCallback)();
typedef LONG (*OsaAddBoardCallback)(LONG nBusNumber, DWORD nVendorId, DWORD nDeviceId, DWORD nSubsysId,
                                    const WCHAR* pszRegistryPath, void** ppBoard,
                                    OsaSharedString* pBoardName);
typedef LONG (*OsaStartBoardCallback)(void* pBoard, OsaDevice* pBoardRecord, OsaResourceList* pResources);
typedef LONG (*OsaBoardStateCallback)(void* pBoard, LONG nState);
typedef LONG (*OsaRemoveBoardCallback)(void* pBoard);
typedef LONG (*OsaOpenCallback)(void* pTarget, OsaIrp* pIrp, DWORD nUnused);
typedef LONG (*OsaCloseCallback)(void* pTarget, OsaIrp* pIrp);
typedef LONG (*OsaIoControlCallback)(void* pTarget, OsaIrp* pIrp);

// The slots, in the order the driver core hands them over.
struct OsaDriverCallbacks
{
    OsaDriverUnloadCallback m_pfnUnload;
    OsaAddBoardCallback m_pfnAddBoard;
    OsaStartBoardCallback m_pfnStartBoard;
    OsaBoardStateCallback m_pfnBoardState;
    OsaRemoveBoardCallback m_pfnRemoveBoard;
    OsaOpenCallback m_pfnOpen;
    OsaCloseCallback m_pfnClose;
    OsaIoControlCallback m_pfnIoControl;
};

// Each stores its slot and nothing else.
void OsaSetDriverUnloadCallback(OsaDriverUnloadCallback pfn);
void OsaSetAddBoardCallback(OsaAddBoardCallback pfn);
void OsaSetStartBoardCallback(OsaStartBoardCallback pfn);
void OsaSetBoardStateCallback(OsaBoardStateCallback pfn);
void OsaSetRemoveBoardCallback(OsaRemoveBoardCallback pfn);
void OsaSetOpenCallback(OsaOpenCallback pfn);
void OsaSetCloseCallback(OsaCloseCallback pfn);
void OsaSetIoControlCallback(OsaIoControlCallback pfn);

// True when all eight slots are set.
bool OsaCallbacksHooked();

// The table as the stream shell calls through it.
const OsaDriverCallbacks* OsaGetDriverCallbacks();

// Clears the eight slots and starts the event clock in local-time mode.
void OsaOnLoad();

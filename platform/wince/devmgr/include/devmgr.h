// The device manager of our Windows CE stand-in, as programs and tests drive it: it starts one
// stream driver from its registry key (under HKEY_LOCAL_MACHINE), routes the file calls on the
// driver's device name "<Prefix><Index>:" to the driver's entries, passes power events and
// stops the driver again.
//
// The driver key holds "Dll" (text, e.g. "ZorDrv.dll"), "Prefix" (text, three letters, e.g.
// "ZOR") and optionally "Index" (number, 1 when missing). At start the device manager creates
// the active key "Drivers\Active\<nn>" with "Key" (the driver key) and "Name" (the device
// name) and hands the init entry a pointer to the active key's path.
#pragma once

#include <windows.h>

#define DEVMGR_API __attribute__((visibility("default")))

// The ten entries of a stream driver, as the device manager calls them.
struct DevMgrStreamEntries
{
    DWORD (*pfnInit)(DWORD dwContext);
    BOOL (*pfnDeinit)(DWORD hDeviceContext);
    DWORD (*pfnOpen)(DWORD hDeviceContext, DWORD dwAccess, DWORD dwShareMode);
    BOOL (*pfnClose)(DWORD hOpenContext);
    DWORD (*pfnRead)(DWORD hOpenContext, LPVOID pBuffer, DWORD nCount);
    DWORD (*pfnWrite)(DWORD hOpenContext, LPCVOID pBuffer, DWORD nCount);
    DWORD (*pfnSeek)(DWORD hOpenContext, LONG nAmount, DWORD dwType);
    BOOL(*pfnIOControl)
    (DWORD hOpenContext, DWORD dwCode, PBYTE pInBuf, DWORD nInLength, PBYTE pOutBuf, DWORD nOutLength,
     PDWORD pnActualOut);
    void (*pfnPowerUp)(DWORD hDeviceContext);
    void (*pfnPowerDown)(DWORD hDeviceContext);
};

// Loads the library of the key's "Dll" value, binds its "<Prefix>_Init" ... "<Prefix>_PowerDown"
// entries and starts the driver. FALSE (with the last error set) when a driver is already
// started, the key or a value is missing, the library or an entry cannot be found, or the init
// entry answers 0 (the library is then freed again).
DEVMGR_API BOOL DevMgrStart(LPCWSTR pszDriverKey);

// The same for a driver whose entries are linked into the program; the key's "Dll" value is
// not used.
DEVMGR_API BOOL DevMgrStartWithEntries(LPCWSTR pszDriverKey, const DevMgrStreamEntries* pEntries);

// Takes the device name away, calls the deinit entry, deletes the active key and frees the
// library. Calls on handles still open wait for it and fail afterwards. Nothing when no
// driver is started.
DEVMGR_API void DevMgrStop();

// The power events of the system, passed to the driver's power entries.
DEVMGR_API void DevMgrPowerDown();
DEVMGR_API void DevMgrPowerUp();

// What the init entry answered (0 while no driver is started), and the active key's path
// (empty while none).
DEVMGR_API DWORD DevMgrDeviceContext();
DEVMGR_API const WCHAR* DevMgrActiveKey();

// A card entered PCMCIA socket nSocket (function nFunction): the device manager asks the
// detection entries of the keys below "Drivers\PCMCIA\Detect" (each key: "Dll" and "Entry", the
// exported detection function), in the keys' order, which driver key below "Drivers\PCMCIA"
// the card belongs to, and starts the driver of the first answer with DevMgrStart. TRUE when
// that driver is started, also when it was started already (a started PCMCIA driver takes up
// the next card through Card Services itself); FALSE (last error set) when no detection entry
// claims the card or the start fails.
DEVMGR_API BOOL DevMgrCardInserted(BYTE nSocket, BYTE nFunction);

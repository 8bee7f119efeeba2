// VdDriver: the driver core's singleton. The OS layer's loader creates it first; it keeps the
// driver's registry key and the driver-wide mutex, and its eight static callbacks are the only
// way in which the OS layer reaches the driver core: add, start, notify and remove boards, open
// and close the driver for an application, and hand every I/O control to the root device.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaMutex.h"
#include "Osa/OsaSharedString.h"
#include "Osa/OsaTypes.h"
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"

class VdDevice;
class VdDriverDevice;

// The maker's PCI-style vendor id that the OS layer passes with the card.
constexpr DWORD VD_MAKER_VENDOR_ID = 0x1BE4;

// Board state codes of the state callback.
constexpr LONG VD_BOARD_STATE_QUERY_REMOVE = 7;
constexpr LONG VD_BOARD_STATE_REFUSED = 8;
constexpr LONG VD_BOARD_STATE_STOP = 9;
constexpr LONG VD_BOARD_STATE_SURPRISE_STOP = 10;

// Answer of the registry readers when a key or value is missing.
constexpr DWORD VD_REGISTRY_NO_VALUE = 0xFFFFFFFFu;

class VdDriver
{
public:
    // 0, or -4 when the object cannot be allocated. Hands the callbacks to the OS layer on every
    // call: the loader clears its table before each load.
    static int CreateDriver(const WCHAR* pszKeyPath);
    static VdDriver* GetDriver();

    // The root device while it exists; the root device clears it when it goes.
    static VdDriverDevice* GetDriverDevice();
    static void SetDriverDevice(VdDriverDevice* pDriverDevice);

    // --- The OS layer's callbacks, in the order they are handed over ---------------------
    static LONG UnloadCallback();
    static LONG AddBoardCallback(LONG nBusNumber, DWORD nVendorId, DWORD nDeviceId, DWORD nSubsysId,
                                 const WCHAR* pszRegistryPath, void** ppBoard, OsaSharedString* pBoardName);
    static LONG StartBoardCallback(void* pBoard, OsaDevice* pBoardRecord, OsaResourceList* pResources);
    static LONG BoardStateCallback(void* pBoard, LONG nState);
    static LONG RemoveBoardCallback(void* pBoard);
    static LONG OpenCallback(void* pTarget, OsaIrp* pIrp, DWORD nUnused);
    static LONG CloseCallback(void* pTarget, OsaIrp* pIrp);
    static LONG IoControlCallback(void* pTarget, OsaIrp* pIrp);

    // Creates, identifies and registers a board of the class of the device id.
    ZorRc CreateBoard(DWORD nDeviceId, DWORD nRevision, const WCHAR* pszRegistryPath, VdDevice** ppBoard);

    // The "HwyTimeSlots" word of a CT bus, or VD_REGISTRY_NO_VALUE.
    DWORD ReadHwyTimeSlots(LONG nCtBus);
    // The "BoardInterConnect" word of a board by name, or VD_REGISTRY_NO_VALUE.
    DWORD ReadBoardInterConnect(const WCHAR* pszBoardName);

    OsaMutex* GetDriverMutex() { return &m_driverMutex; }
    const OsaSharedString& GetKeyText() const { return m_keyText; }
    DWORD GetBoardCount() const { return m_nBoardCount; }

    virtual ~VdDriver();

    VdDriver(const VdDriver&) = delete;
    VdDriver& operator=(const VdDriver&) = delete;

private:
    VdDriver();

    static void HandOverCallbacks();
    // Creates the root device with its OS-layer record; false when either cannot be had.
    bool CreateDriverDevice();
    void DeleteDriverDevice();
    // A 32-bit value under the driver key + pszSubKey + pszName.
    DWORD ReadRegistryWord(const WCHAR* pszSubKey, const WCHAR* pszName, const WCHAR* pszValue);

    static VdDriver* ms_pDriver;
    static VdDriverDevice* ms_pDriverDevice;

    OsaMutex m_driverMutex;
    OsaSharedString m_keyText;        // the key path followed by "\Parameters"
    DWORD m_nBoardCount;              // boards added and not removed
    DWORD m_nBoardCounter;            // boards added since creation; numbers the board names
    OsaDevice* m_pDriverDeviceRecord; // the root device's record, "ZORDRV"
};

// The C entry that the loader calls once per load.
extern "C" int VdDriverEntry(const WCHAR* pszKeyPath);

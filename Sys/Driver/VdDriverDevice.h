// VdDriverDevice: the root of the driver's object tree, one per driver, created with the first
// board and deleted with the last. It is the parent of the 16 CT buses, of every board, event
// queue and pipe. It owns what the whole driver shares: the device-handle table through which
// every request finds its object, the CT-bus time-slot table, and the I/O-control dispatcher.
// It carries the driver's interface version and closes everything that one caller left open.
#pragma once

#include "Osa/OsaMutex.h"
#include "Sys/Core/VdDevice.h"
#include "Sys/Core/VdDeviceRegistry.h"
#include "Sys/Driver/VdCtBusTable.h"
#include "Sys/Driver/VdHandleTable.h"

class VdDriver;
class VdCtBus;

// Attributes of the root device beyond the common ones.
enum ZorDriverAttribute
{
    ZOR_ATTR_DRIVER_VERSION_TEXT = 8,     // "1.0-P141", text with its NUL
    ZOR_ATTR_DRIVER_VERSION = 9,          // the 8-byte interface version record
    ZOR_ATTR_DRIVER_CLOCK_FREQUENCY = 10, // counts per second of the high-resolution counter
    ZOR_ATTR_DRIVER_CLOCK_MODE = 11       // writable: 1 local time in 100-ns units, 0 the raw counter
};

// Passes of the close of everything of one owner.
constexpr DWORD VD_CLOSE_OWNED_PASSES = 10;

class VdDriverDevice : public VdDevice, public VdDeviceRegistry
{
public:
    static const VdClassInfo s_ClassInfo;
    // Not used by the driver: a root device under a given parent.
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    // The driver (may be null) gives the driver-wide mutex and the registry values of the CT
    // buses. The root device installs itself as the handle registry and the CT-bus table.
    explicit VdDriverDevice(VdDriver* pDriver);
    // Deletes the remaining children first, while the tables still exist.
    ~VdDriverDevice() override;

    // --- Overrides of VdDevice -------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    // Numbers the child with the lowest instance free among its type, then registers it.
    bool RegisterChild(VdDevice* pChild) override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    VdDevice* GetDeviceFromHandle(DWORD hDevice) override;
    // The dispatcher of the driver-level requests.
    LONG OnIoControl(OsaIrp* pIrp) override;
    // Disables, then closes (in up to ten passes), everything of the owner; always 0.
    ZorRc CloseOwnedDevices(DWORD hOwner) override;
    // Builds the CT-bus time-slot table, applies the registry, creates and starts the 16 CT buses.
    ZorRc OnInit() override;

    // --- The handle registry ----------------------------------------------------------------
    ZorRc RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice) override;
    ZorRc UnregisterDeviceHandle(VdDevice* pDevice) override;
    VdDevice* LookupDeviceHandle(DWORD hDevice) override;
    OsaMutex* GetDriverMutex() override;

    // --- Shared tables ----------------------------------------------------------------------
    VdCtBusTable* GetCtBusTable() { return &m_ctBusTable; }
    VdCtBus* GetCtBus(DWORD nCtBus) const;
    DWORD GetClockMode() const { return m_nClockMode; }
    // Handle-table slots now in use or free (the table never shrinks).
    DWORD GetHandleSlotCount() { return m_handleTable.GetSlotCount(); }

    // The first step of the start: the CT-bus time-slot table with every entry absent, then the
    // registry's "HwyTimeSlots" of each CT bus applied to it.
    ZorRc BuildCtBusTable();

private:
    ZorRc CreateCtBuses();
    // Runs pfnAction on every entry of the table owned by hOwner; answers how many it met.
    DWORD ForEachOwnedEntry(DWORD hOwner, ZorRc (*pfnAction)(VdDevice* pDevice));

    VdDriver* m_pDriver;
    VdHandleTable m_handleTable;
    OsaMutex m_rootMutex; // the CT-bus table and the clock-mode change
    VdCtBusTable m_ctBusTable;
    VdCtBus* m_apCtBuses[VD_CT_BUS_COUNT];
    DWORD m_nClockMode;
};

/*
 * Gives the driver one object through which the others are found. Constructing it publishes it as
 * the current handle registry and its table as the current CT-bus table; OnInit then fills that
 * table and creates the CT buses. Objects enter the handle table with a kind drawn from their
 * class, look-ups by handle go there, and the close of an owner walks the same table. The
 * destructor deletes the children before it withdraws the registry, because they still need it.
 */
#include "Sys/Driver/VdDriverDevice.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorInterfaceVersion.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/Core/VdEventQueue.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdCtBus.h"
#include "Sys/Driver/VdDriver.h"
#include "Sys/Driver/VdDriverDeviceRc.h"
#include "Sys/Driver/VdIoctlDispatcher.h"

const VdClassInfo VdDriverDevice::s_ClassInfo = {"VdDriverDevice", &VdDriverDevice::Create,
                                                 &VdDevice::s_ClassInfo, 0};

VdDevice* VdDriverDevice::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    // Without a driver, BuildCtBusTable applies no registry values and GetDriverMutex gives null.
    VdDriverDevice* pRoot = new (std::nothrow) VdDriverDevice(nullptr);
    if (pRoot != nullptr)
    {
        pRoot->SetParent(pParent);
        pRoot->SetBoard(pParent != nullptr ? pParent->GetBoard() : nullptr);
    }
    return pRoot;
}

// m_ctBusTable receives the address of m_rootMutex, so the mutex must stay declared before the
// table: members are built in declaration order and destroyed in reverse.
VdDriverDevice::VdDriverDevice(VdDriver* pDriver)
    : m_pDriver(pDriver), m_ctBusTable(&m_rootMutex), m_apCtBuses{}, m_nClockMode(OSA_CLOCK_MODE_LOCAL_TIME)
{
    // The host attribute of every top-level device reads this handle.
    SetHandle(VD_ROOT_HANDLE);
    VdDeviceRegistry::SetCurrent(this);
    VdCtBusTimeslots::SetCurrent(&m_ctBusTable);
}

VdDriverDevice::~VdDriverDevice()
{
    // The children unregister their handles from the tables below, so they go first.
    VdChildIterator iterator;
    // Each round asks for the first child again and relies on the delete to take that child out of
    // the list; otherwise the loop would not end.
    while (VdDevice* pChild = GetFirstChild(&iterator))
    {
        delete pChild;
    }
    for (VdCtBus*& pCtBus : m_apCtBuses)
    {
        pCtBus = nullptr;
    }
    // Here and below, a global pointer is cleared only if it still names this object, so the end
    // of one root does not withdraw another that was installed later.
    if (VdCtBusTimeslots::GetCurrent() == &m_ctBusTable)
    {
        VdCtBusTimeslots::SetCurrent(nullptr);
    }
    if (VdDeviceRegistry::GetCurrent() == this)
    {
        VdDeviceRegistry::SetCurrent(nullptr);
    }
    if (VdDriver::GetDriverDevice() == this)
    {
        VdDriver::SetDriverDevice(nullptr);
    }
}

const VdClassInfo* VdDriverDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdDriverDevice::GetApiDeviceType() const
{
    return ZOR_DEVICE_DRIVER;
}

LONG VdDriverDevice::OnIoControl(OsaIrp* pIrp)
{
    return VdIoctlDispatcher::Dispatch(this, pIrp);
}

VdCtBus* VdDriverDevice::GetCtBus(DWORD nCtBus) const
{
    return nCtBus < VD_CT_BUS_COUNT ? m_apCtBuses[nCtBus] : nullptr;
}

bool VdDriverDevice::RegisterChild(VdDevice* pChild)
{
    if (pChild == nullptr)
    {
        return false;
    }
    LONG nType = pChild->GetApiDeviceType();
    LONG nInstance = 0;
    // Instances are tried from 0 until one is not found. With 0 and 2 taken, the new child gets 1;
    // a child met on the way is registered already and keeps its number. A number that the caller
    // set before is overwritten.
    for (VdDevice* pFound = nullptr; ZOR_SUCCESS(FindChild(nType, nInstance, &pFound)); ++nInstance)
    {
        if (pFound == pChild)
        {
            return true;
        }
    }
    pChild->SetInstance(nInstance);
    return VdDevice::RegisterChild(pChild);
}

// --- Start --------------------------------------------------------------------------------------

ZorRc VdDriverDevice::BuildCtBusTable()
{
    // The table must be built before registry values are applied to it. A bus without a value
    // keeps what Build gave it, and without a driver the loop does not run.
    if (!m_ctBusTable.Build())
    {
        return VD_RC_ROOT_CT_TABLE_NO_MEMORY;
    }
    for (DWORD nCtBus = 0; m_pDriver != nullptr && nCtBus < VD_CT_BUS_COUNT; ++nCtBus)
    {
        DWORD nTimeslots = m_pDriver->ReadHwyTimeSlots(static_cast<LONG>(nCtBus));
        if (nTimeslots != VD_REGISTRY_NO_VALUE)
        {
            (void)m_ctBusTable.ApplyHwyTimeSlots(nCtBus, nTimeslots);
        }
    }
    return ZOR_S_OK;
}

ZorRc VdDriverDevice::CreateCtBuses()
{
    for (DWORD nCtBus = 0; nCtBus < VD_CT_BUS_COUNT; ++nCtBus)
    {
        VdCtBus* pCtBus = static_cast<VdCtBus*>(VdCtBus::Create(this, 0));
        if (pCtBus == nullptr)
        {
            OSA_TRACE("CtBus #%d Instantiation failed ..\n", (int)nCtBus);
            return VD_RC_ROOT_CT_BUS_CREATE_FAILED;
        }
        pCtBus->SetInstance(static_cast<LONG>(nCtBus));
        // RegisterChild picks the number itself; on a first start the buses come in ascending
        // order, so it arrives at nCtBus again. A bus that could not be registered has no parent
        // to delete it, so it is deleted here.
        if (!RegisterChild(pCtBus))
        {
            delete pCtBus;
            return VD_RC_ROOT_CT_BUS_REGISTER_FAILED;
        }
        // Stored before the start, so GetCtBus finds the bus while it starts. When the start fails
        // the bus stays registered, and the root's destructor deletes it with the other children.
        m_apCtBuses[nCtBus] = pCtBus;
        OSA_TRACE("CtBus #%d Instantiated, Handle = %X\n", (int)nCtBus, (unsigned)pCtBus->GetHandle());
        ZorRc rc = pCtBus->StartUp(0, 0);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    return ZOR_S_OK;
}

ZorRc VdDriverDevice::OnInit()
{
    ZorRc rc = VdDevice::OnInit();
    if (ZOR_SUCCESS(rc))
    {
        rc = BuildCtBusTable();
    }
    if (ZOR_SUCCESS(rc))
    {
        rc = CreateCtBuses();
    }
    // Other success codes are folded into ZOR_S_OK. A failure in one step above skips the steps
    // after it.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

// --- Handles --------------------------------------------------------------------------------------

ZorRc VdDriverDevice::RegisterDeviceHandle(VdDevice* pDevice, DWORD* phDevice)
{
    if (pDevice == nullptr)
    {
        return VD_RC_ROOT_REGISTER_NULL;
    }
    // Both tests are needed: a handle alone proves nothing if its slot now holds another object.
    // Such a device is registered anew and gets a new handle.
    if (pDevice->GetHandle() != VD_NO_HANDLE && m_handleTable.Lookup(pDevice->GetHandle()) == pDevice)
    {
        OSA_TRACE("Multiple registration of a physical device\n");
        return VD_RC_ROOT_REGISTER_TWICE;
    }
    // The first class that matches decides the kind, which becomes part of the handle;
    // UnregisterDeviceHandle reads it back from there.
    DWORD nKind = VD_HANDLE_KIND_HW_DEVICE;
    if (pDevice->IsKindOf(&VdLogicalDevice::s_ClassInfo))
    {
        nKind = VD_HANDLE_KIND_LOGICAL_DEVICE;
    }
    else if (pDevice->IsKindOf(&VdEventQueue::s_ClassInfo))
    {
        nKind = VD_HANDLE_KIND_EVENT_QUEUE;
    }
    else if (pDevice->IsKindOf(&VdPipe::s_ClassInfo))
    {
        nKind = VD_HANDLE_KIND_PIPE;
    }
    else if (!pDevice->IsKindOf(&VdHwDevice::s_ClassInfo))
    {
        // Any other object is named like a hardware device, so that it can be found and freed.
        OSA_TRACE("Unexpected type of device %s\n", pDevice->GetClassInfo()->m_pszClassName);
    }
    DWORD hDevice = VD_NO_HANDLE;
    if (ZOR_FAILED(m_handleTable.Register(pDevice, nKind, &hDevice)))
    {
        OSA_TRACE("Our handle format doesn't allow more than 64k devices at any one time\n");
        return VD_RC_ROOT_REGISTER_TABLE_FULL;
    }
    pDevice->SetHandle(hDevice);
    if (phDevice != nullptr)
    {
        *phDevice = hDevice;
    }
    return ZOR_S_OK;
}

ZorRc VdDriverDevice::UnregisterDeviceHandle(VdDevice* pDevice)
{
    if (pDevice == nullptr)
    {
        return VD_RC_ROOT_UNREGISTER_NULL;
    }
    DWORD hDevice = pDevice->GetHandle();
    DWORD nKind = VdHandleKind(hDevice);
    // The root's own handle 0 has kind 0, so the root stops here; it never had an entry in the
    // table.
    if (nKind < VD_HANDLE_KIND_HW_DEVICE || nKind > VD_HANDLE_KIND_LAST_WELL_FORMED)
    {
        OSA_TRACE("Bad handle\n");
        return VD_RC_ROOT_UNREGISTER_BAD_KIND;
    }
    if (!m_handleTable.IsSlotInTable(hDevice))
    {
        return VD_RC_ROOT_UNREGISTER_BAD_SLOT;
    }
    DWORD hFound = VD_NO_HANDLE;
    // When the entry does not match the device, both handles are traced, but the device still
    // loses its handle and the call succeeds.
    if (!m_handleTable.Unregister(pDevice, hDevice, &hFound))
    {
        OSA_TRACE("Error when unregistering a device, handle 1 = %#X, handle 2 = %#X\n", (unsigned)hDevice,
                  (unsigned)hFound);
    }
    pDevice->SetHandle(VD_NO_HANDLE);
    return ZOR_S_OK;
}

VdDevice* VdDriverDevice::LookupDeviceHandle(DWORD hDevice)
{
    // The table holds untyped pointers. They went in as VdDevice pointers, so they may come out
    // only as that type.
    return static_cast<VdDevice*>(m_handleTable.Lookup(hDevice));
}

VdDevice* VdDriverDevice::GetDeviceFromHandle(DWORD hDevice)
{
    // Every handle of the table has a kind of 1 to 4 (RegisterDeviceHandle): one of kind 0, such
    // as the driver's own handle 0 that addresses this device, names no entry, and is answered
    // without taking the table's lock.
    if (VdHandleKind(hDevice) == 0)
    {
        return nullptr;
    }
    return LookupDeviceHandle(hDevice);
}

OsaMutex* VdDriverDevice::GetDriverMutex()
{
    return m_pDriver != nullptr ? m_pDriver->GetDriverMutex() : nullptr;
}

// --- Closing everything of one owner ----------------------------------------------------------------

DWORD VdDriverDevice::ForEachOwnedEntry(DWORD hOwner, ZorRc (*pfnAction)(VdDevice* pDevice))
{
    DWORD nMet = 0;
    // Each slot is read when the walk reaches it: an action may free objects and their slots.
    for (DWORD nSlot = 0; nSlot < m_handleTable.GetSlotCount(); ++nSlot)
    {
        DWORD hEntry = VD_NO_HANDLE;
        VdDevice* pDevice = static_cast<VdDevice*>(m_handleTable.GetEntry(nSlot, &hEntry));
        if (pDevice != nullptr && pDevice->GetOwner() == hOwner)
        {
            // Counted before the action, which may free the device; pDevice is not used
            // afterwards. The count covers devices met, whether or not the action succeeded.
            ++nMet;
            (void)pfnAction(pDevice);
        }
    }
    return nMet;
}

ZorRc VdDriverDevice::CloseOwnedDevices(DWORD hOwner)
{
    if (hOwner == VD_NO_OWNER)
    {
        return ZOR_S_OK; // every closed object has this "owner"
    }
    (void)ForEachOwnedEntry(hOwner, [](VdDevice* pDevice) { return pDevice->Disable(); });
    DWORD nMet = 0;
    // A close that fails is tried again in the next pass. If three devices are met and one
    // refuses, the second pass meets that one, and a pass that meets none ends the loop. The
    // disabling of all owned devices comes before the first close.
    for (DWORD nPass = 1; nPass <= VD_CLOSE_OWNED_PASSES; ++nPass)
    {
        OSA_TRACE(
            "Attempting to close all devices opened/created associated with DriverDevice file handle 0x%x, "
            "attempt %d of 10\n",
            (unsigned)hOwner, (int)nPass);
        nMet = ForEachOwnedEntry(hOwner,
                                 [](VdDevice* pDevice)
                                 {
                                     ZorRc rc = pDevice->Close();
                                     if (ZOR_FAILED(rc))
                                     {
                                         OSA_TRACE("Could not close device at this time\n");
                                     }
                                     return rc;
                                 });
        if (nMet == 0)
        {
            break;
        }
    }
    if (nMet != 0)
    {
        OSA_TRACE("Failed to close some devices associated with DriverDevice file handle 0x%x, potential "
                  "memory leak!\n",
                  (unsigned)hOwner);
    }
    return ZOR_S_OK;
}

// --- Attributes ---------------------------------------------------------------------------------------

ZorRc VdDriverDevice::GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeType(nId, pnType, pnSize, pbReadOnly);
    }
    *pnType = ZOR_ATTR_TYPE_BINARY;
    *pnSize = 0;
    *pbReadOnly = 1;
    // The values set above also stand for an unknown id, so a failed call leaves binary, size 0
    // and read-only. The cases change just what differs.
    switch (nId)
    {
    case ZOR_ATTR_DRIVER_VERSION_TEXT:
        *pnType = ZOR_ATTR_TYPE_STRING;
        *pnSize = sizeof(ZOR_INTERFACE_VERSION_TEXT);
        return ZOR_S_OK;
    case ZOR_ATTR_DRIVER_VERSION:
        *pnSize = sizeof(ZorInterfaceVersion);
        return ZOR_S_OK;
    case ZOR_ATTR_DRIVER_CLOCK_FREQUENCY:
        *pnType = ZOR_ATTR_TYPE_UINT32;
        *pnSize = sizeof(DWORD);
        return ZOR_S_OK;
    case ZOR_ATTR_DRIVER_CLOCK_MODE:
        *pnType = ZOR_ATTR_TYPE_BOOL;
        *pnSize = sizeof(DWORD);
        *pbReadOnly = 0;
        return ZOR_S_OK;
    default:
        return VD_RC_ROOT_ATTR_TYPE_UNKNOWN_ID;
    }
}

ZorRc VdDriverDevice::GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::GetAttributeValue(nId, pBuffer, cbBuffer, pcbReturned);
    }
    *pcbReturned = 0;
    // Four bytes are the least that an id handled here needs; the text and the record test their
    // own size again. An 8-byte buffer passes this test but is too small for the text, which takes
    // 9 bytes with its NUL.
    if (cbBuffer < sizeof(DWORD))
    {
        return VD_RC_ROOT_ATTR_GET_SMALL;
    }
    DWORD nValue = 0;
    switch (nId)
    {
    case ZOR_ATTR_DRIVER_VERSION_TEXT:
        if (cbBuffer < sizeof(ZOR_INTERFACE_VERSION_TEXT))
        {
            return VD_RC_ROOT_ATTR_GET_TEXT_SMALL;
        }
        memcpy(pBuffer, ZOR_INTERFACE_VERSION_TEXT, sizeof(ZOR_INTERFACE_VERSION_TEXT));
        *pcbReturned = sizeof(ZOR_INTERFACE_VERSION_TEXT);
        return ZOR_S_OK;
    case ZOR_ATTR_DRIVER_VERSION:
        if (cbBuffer < sizeof(ZorInterfaceVersion))
        {
            return VD_RC_ROOT_ATTR_GET_RECORD_SMALL;
        }
        memcpy(pBuffer, &ZOR_INTERFACE_VERSION, sizeof(ZorInterfaceVersion));
        *pcbReturned = sizeof(ZorInterfaceVersion);
        return ZOR_S_OK;
    case ZOR_ATTR_DRIVER_CLOCK_FREQUENCY:
        nValue = OsaQueryClockFrequency();
        break;
    case ZOR_ATTR_DRIVER_CLOCK_MODE:
        nValue = m_nClockMode;
        break;
    default:
        return VD_RC_ROOT_ATTR_GET_UNKNOWN_ID;
    }
    // The two numeric attributes end here. memcpy makes no demand on the buffer's alignment, which
    // a direct DWORD store would.
    memcpy(pBuffer, &nValue, sizeof(nValue));
    *pcbReturned = sizeof(nValue);
    return ZOR_S_OK;
}

ZorRc VdDriverDevice::SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue)
{
    if (nId < ZOR_ATTR_END)
    {
        return VdDevice::SetAttributeValue(nId, pValue, cbValue);
    }
    // The size is tested before the id, so a short value for an unknown id reports the size.
    if (cbValue < sizeof(DWORD))
    {
        return VD_RC_ROOT_ATTR_SET_SMALL;
    }
    if (nId != ZOR_ATTR_DRIVER_CLOCK_MODE)
    {
        return VD_RC_ROOT_ATTR_SET_UNKNOWN_ID;
    }
    DWORD nValue = 0;
    memcpy(&nValue, pValue, sizeof(nValue));
    // The lock spans the member and OsaInitClock, so two concurrent changes cannot leave the
    // stored mode different from the one last given to the clock.
    OsaLockGuard guard(&m_rootMutex);
    // Any nonzero value selects local time: after writing 5, the attribute reads back as
    // OSA_CLOCK_MODE_LOCAL_TIME.
    m_nClockMode = nValue != 0 ? OSA_CLOCK_MODE_LOCAL_TIME : OSA_CLOCK_MODE_COUNTER;
    OsaInitClock(m_nClockMode);
    return ZOR_S_OK;
}

/*
 * Creates the driver singleton on load and turns the OS layer's callbacks into calls on device
 * objects. The first board of the right vendor brings up the root device; boards are then created
 * by class from their device id and registered under it. Opens, closes and I/O controls arrive
 * with the root as an untyped target and are forwarded under its lock. Removing the last board
 * deletes an idle root, and unloading deletes whatever is left. The callbacks share the two static
 * pointers, so the order in which these are set and cleared matters.
 */
#include "Sys/Driver/VdDriver.h"

#include <string.h>

#include <new>

#include "Osa/OsaTrace.h"
#include "Osa/windowsce/OsaDriverCallbacks.h"
#include "Osa/windowsce/OsaExternalDevice.h"
#include "Sys/Core/VdPnpDevice.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "Sys/Driver/VdDriverDevice.h"
#include "Sys/Driver/VdDriverRc.h"
#include "Sys/Driver/VdRequestGuard.h"
#include "Sys/SpmDevices/VdSpmDeviceClasses.h"

VdDriver* VdDriver::ms_pDriver = nullptr;
VdDriverDevice* VdDriver::ms_pDriverDevice = nullptr;

namespace
{
constexpr DWORD VD_ID_MASK = 0xFFFF; // vendor, device and subsystem ids are 16-bit values

constexpr int VD_DRIVER_CREATE_OK = 0;
constexpr int VD_DRIVER_CREATE_NO_MEMORY = -4;
constexpr LONG VD_CALLBACK_OK = 0;
constexpr LONG VD_CALLBACK_FAILED = -1;
constexpr LONG VD_CALLBACK_FOREIGN_VENDOR = -6;

const char VD_DRIVER_DEVICE_NAME[] = "ZORDRV";

// The OS layer carries devices as untyped pointers; they are always VdDevice pointers.
VdDevice* AsDevice(void* pDevice)
{
    // The cast is valid only for a pointer that was a VdDevice pointer when it became untyped. A
    // root passed as VdDriverDevice, which has two base classes, could come back with the wrong
    // address.
    return static_cast<VdDevice*>(pDevice);
}

VdPnpDevice* AsBoard(void* pBoard)
{
    return static_cast<VdPnpDevice*>(VdDevice::DynamicCast(&VdPnpDevice::s_ClassInfo, AsDevice(pBoard)));
}
} // namespace

extern "C" int VdDriverEntry(const WCHAR* pszKeyPath)
{
    return VdDriver::CreateDriver(pszKeyPath);
}

VdDriver::VdDriver() : m_nBoardCount(0), m_nBoardCounter(0), m_pDriverDeviceRecord(nullptr) {}

VdDriver::~VdDriver()
{
    // Does nothing if the last removal already took the root. Otherwise the root goes while
    // m_driverMutex still exists, since the destructor body runs before the members are destroyed.
    DeleteDriverDevice();
}

int VdDriver::CreateDriver(const WCHAR* pszKeyPath)
{
    if (ms_pDriver == nullptr)
    {
        VdDriver* pDriver = new (std::nothrow) VdDriver();
        if (pDriver == nullptr)
        {
            OSA_TRACE("VdDriver::CreateDriver(): Failed to allocate memory for VdDriver object\n");
            return VD_DRIVER_CREATE_NO_MEMORY;
        }
        OSA_TRACE("Created Driver Instance\n");
        (void)pDriver->m_keyText.Assign(pszKeyPath != nullptr ? pszKeyPath : u"");
        (void)pDriver->m_keyText.Append("\\Parameters");
        ms_pDriver = pDriver;
    }
    // Every load starts from a cleared table, also when an earlier unload left the object.
    HandOverCallbacks();
    return VD_DRIVER_CREATE_OK;
}

void VdDriver::HandOverCallbacks()
{
    OsaSetDriverUnloadCallback(&VdDriver::UnloadCallback);
    OsaSetAddBoardCallback(&VdDriver::AddBoardCallback);
    OsaSetStartBoardCallback(&VdDriver::StartBoardCallback);
    OsaSetBoardStateCallback(&VdDriver::BoardStateCallback);
    OsaSetRemoveBoardCallback(&VdDriver::RemoveBoardCallback);
    OsaSetOpenCallback(&VdDriver::OpenCallback);
    OsaSetCloseCallback(&VdDriver::CloseCallback);
    OsaSetIoControlCallback(&VdDriver::IoControlCallback);
}

VdDriver* VdDriver::GetDriver()
{
    return ms_pDriver;
}

VdDriverDevice* VdDriver::GetDriverDevice()
{
    return ms_pDriverDevice;
}

void VdDriver::SetDriverDevice(VdDriverDevice* pDriverDevice)
{
    ms_pDriverDevice = pDriverDevice;
}

// --- Root device ---------------------------------------------------------------------------

bool VdDriver::CreateDriverDevice()
{
    VdDriverDevice* pRoot = new (std::nothrow) VdDriverDevice(this);
    if (pRoot == nullptr)
    {
        return false;
    }
    pRoot->SetInstance(0);
    OsaSharedString name(VD_DRIVER_DEVICE_NAME);
    // On failure the delete also withdraws the handle registry and the CT-bus table that the
    // root's constructor installed.
    if (OsaCreateExternalDevice(name, static_cast<VdDevice*>(pRoot), &m_pDriverDeviceRecord) != 0)
    {
        delete pRoot;
        OSA_TRACE("Failed to create Driver Device\n");
        return false;
    }
    // Set before the start, so that code run by Initialize can already find the root through
    // GetDriverDevice. It stays set if the start fails.
    ms_pDriverDevice = pRoot;
    // The processors create the firmware functions' devices by type from now on.
    VdSpmDeviceClasses::Register();
    // A failed start of the root device does not stop the board's addition.
    (void)pRoot->Initialize();
    return true;
}

void VdDriver::DeleteDriverDevice()
{
    if (ms_pDriverDevice == nullptr)
    {
        return;
    }
    // The guard is held until the record and the root are both gone. The record goes first, since
    // it carries a pointer to the root.
    VdRequestGuard::Exclusive guard;
    OsaDestroyExternalDevice(m_pDriverDeviceRecord);
    m_pDriverDeviceRecord = nullptr;
    delete ms_pDriverDevice; // clears ms_pDriverDevice through SetDriverDevice
    ms_pDriverDevice = nullptr;
}

// --- Boards --------------------------------------------------------------------------------

ZorRc VdDriver::CreateBoard(DWORD nDeviceId, DWORD nRevision, const WCHAR* pszRegistryPath,
                            VdDevice** ppBoard)
{
    *ppBoard = nullptr;
    OSA_TRACE("Creating Board Device (nDid=%.4X, nRev=%.4X)\n", (unsigned)nDeviceId, (unsigned)nRevision);
    const VdBoardClassRow* pRow = VdBoardClassTable::Find(nDeviceId);
    if (pRow == nullptr)
    {
        OSA_TRACE("*** Board not supported by the ZOR driver\n");
        return VD_RC_DRIVER_BOARD_NOT_SUPPORTED;
    }
    OSA_TRACE("%s\n", pRow->m_pszTrace);
    if (pRow->m_pClassInfo == nullptr)
    {
        OSA_TRACE("Unexpected Error: No class object pointer\n");
        return VD_RC_DRIVER_NO_BOARD_CLASS;
    }
    VdDevice* pDevice = VdClassInfo::CreateObject(pRow->m_pClassInfo, ms_pDriverDevice, 0);
    VdPnpDevice* pBoard = AsBoard(pDevice);
    if (pBoard == nullptr)
    {
        delete pDevice; // a class that is no board cannot serve as one
        OSA_TRACE("Failed to create PnP Device\n");
        return VD_RC_DRIVER_BOARD_NOT_CREATED;
    }
    OSA_TRACE("Created a %s device\n", pBoard->GetClassInfo()->m_pszClassName);
    // The ids and the registry path are set before RegisterChild, so the board is complete when it
    // can be found in the tree. A null path is accepted, and the board then goes without one.
    pBoard->SetDeviceId(nDeviceId);
    pBoard->SetRevision(static_cast<WORD>(nRevision));
    // A board that cannot be completed or registered goes again: nothing else would delete it.
    if (pszRegistryPath != nullptr && !pBoard->SetRegistryPath(pszRegistryPath))
    {
        delete pBoard;
        return VD_RC_DRIVER_BOARD_PATH_NO_MEMORY;
    }
    if (!ms_pDriverDevice->RegisterChild(pBoard))
    {
        delete pBoard;
        return VD_RC_DRIVER_BOARD_NOT_REGISTERED;
    }
    *ppBoard = pBoard;
    return ZOR_S_OK;
}

LONG VdDriver::AddBoardCallback(LONG /*nBusNumber*/, DWORD nVendorId, DWORD nDeviceId, DWORD nSubsysId,
                                const WCHAR* pszRegistryPath, void** ppBoard, OsaSharedString* pBoardName)
{
    // Only the low 16 bits count: a vendor value of 0x00011BE4 becomes 0x1BE4 and is accepted.
    nVendorId &= VD_ID_MASK;
    nDeviceId &= VD_ID_MASK;
    nSubsysId &= VD_ID_MASK;
    OSA_TRACE("VdDriver::AddBoardCallback (nVendorId=%.4X, nDeviceId=%.4X, nSubsysId=%.4X)\n",
              (unsigned)nVendorId, (unsigned)nDeviceId, (unsigned)nSubsysId);
    if (nVendorId != VD_MAKER_VENDOR_ID)
    {
        return VD_CALLBACK_FOREIGN_VENDOR;
    }
    VdDriver* pDriver = ms_pDriver;
    // The root is made only while none exists. If the board then fails, the root stays and serves
    // the next one.
    if (pDriver == nullptr || (ms_pDriverDevice == nullptr && !pDriver->CreateDriverDevice()))
    {
        return VD_CALLBACK_FAILED;
    }
    VdDevice* pBoard = nullptr;
    if (ZOR_FAILED(pDriver->CreateBoard(nDeviceId, nSubsysId, pszRegistryPath, &pBoard)))
    {
        return VD_CALLBACK_FAILED;
    }
    // The count falls again on removal but the counter does not, so names are not reused: after
    // boards 1 and 2 are added and board 1 is removed, the next name ends in ZORDRV3 and the count
    // is back at 2.
    ++pDriver->m_nBoardCount;
    ++pDriver->m_nBoardCounter;
    *ppBoard = pBoard;
    (void)pBoardName->Append(VD_DRIVER_DEVICE_NAME);
    (void)pBoardName->AppendNumber(pDriver->m_nBoardCounter);
    return VD_CALLBACK_OK;
}

LONG VdDriver::StartBoardCallback(void* pBoardObject, OsaDevice* pBoardRecord, OsaResourceList* pResources)
{
    VdPnpDevice* pBoard = AsBoard(pBoardObject);
    if (pBoard == nullptr)
    {
        return VD_CALLBACK_FAILED;
    }
    // The start runs even if the lock is refused, as a stopped board does; only a lock that was
    // obtained is given back.
    bool bHeld = pBoard->Lock();
    LONG nResult = pBoard->StartDevice(pBoardRecord, pResources);
    if (bHeld)
    {
        (void)pBoard->Unlock();
    }
    return nResult;
}

LONG VdDriver::BoardStateCallback(void* pBoardObject, LONG nState)
{
    VdPnpDevice* pBoard = AsBoard(pBoardObject);
    switch (nState)
    {
    case VD_BOARD_STATE_QUERY_REMOVE:
        return pBoard != nullptr && !pBoard->IsOpen() ? VD_CALLBACK_OK : VD_CALLBACK_FAILED;
    case VD_BOARD_STATE_REFUSED:
        return VD_CALLBACK_FAILED;
    case VD_BOARD_STATE_STOP:
    case VD_BOARD_STATE_SURPRISE_STOP:
        // A board that refuses the hold is stopped already.
        if (pBoard != nullptr && pBoard->Lock())
        {
            (void)pBoard->StopDevice();
            (void)pBoard->Unlock();
        }
        return VD_CALLBACK_OK;
    default:
        return VD_CALLBACK_OK;
    }
}

LONG VdDriver::RemoveBoardCallback(void* pBoardObject)
{
    VdPnpDevice* pBoard = AsBoard(pBoardObject);
    VdDriver* pDriver = ms_pDriver;
    if (pBoard == nullptr || pDriver == nullptr)
    {
        return VD_CALLBACK_FAILED;
    }
    // The hold is consumed by the removal; a stopped board refuses it and has none to give.
    (void)pBoard->Lock();
    ZorRc rc = pBoard->PrepareRemoval();
    OSA_TRACE("Deleting board %s #%d\n", pBoard->GetClassInfo()->m_pszClassName, (int)pBoard->GetInstance());
    {
        VdRequestGuard::Exclusive guard;
        delete pBoard;
    }
    --pDriver->m_nBoardCount;
    // The root outlives its last board while it is in use. It then serves a board added later, or
    // is deleted at unload.
    if (pDriver->m_nBoardCount == 0 && ms_pDriverDevice != nullptr && !ms_pDriverDevice->IsInUse())
    {
        pDriver->DeleteDriverDevice();
    }
    return static_cast<LONG>(rc);
}

// --- Opens, closes and requests of the application -------------------------------------------

LONG VdDriver::OpenCallback(void* pTarget, OsaIrp* pIrp, DWORD /*nUnused*/)
{
    VdDevice* pRoot = AsDevice(pTarget);
    (void)pRoot->Lock();
    (void)pRoot->IncrementUseCount();
    (void)OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, 0);
    (void)pRoot->Unlock();
    return VD_CALLBACK_OK;
}

LONG VdDriver::CloseCallback(void* pTarget, OsaIrp* pIrp)
{
    VdDevice* pRoot = AsDevice(pTarget);
    (void)pRoot->Lock();
    {
        // The caller's devices are dealt with before its request is completed, so it sees the
        // close answered only after the passes over them have ended. The owner is read from the
        // request while that is still open.
        VdRequestGuard::Exclusive guard;
        (void)pRoot->CloseOwnedDevices(OsaIrpGetOwner(pIrp));
    }
    (void)pRoot->DecrementUseCount();
    (void)OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, 0);
    (void)pRoot->Unlock();
    return VD_CALLBACK_OK;
}

LONG VdDriver::IoControlCallback(void* pTarget, OsaIrp* pIrp)
{
    VdDevice* pRoot = AsDevice(pTarget);
    (void)pRoot->Lock();
    // The request is not completed here, unlike an open or a close: OnIoControl leads to the
    // dispatcher, whose status goes back unchanged.
    LONG nStatus = pRoot->OnIoControl(pIrp);
    (void)pRoot->Unlock();
    return nStatus;
}

LONG VdDriver::UnloadCallback()
{
    // The destructor may still delete the root, so ms_pDriver is cleared only afterwards. With it
    // null, the next CreateDriver builds a new object.
    delete ms_pDriver;
    ms_pDriver = nullptr;
    return VD_CALLBACK_OK;
}

// --- Registry ------------------------------------------------------------------------------

DWORD VdDriver::ReadHwyTimeSlots(LONG nCtBus)
{
    OsaSharedString busNumber;
    // Without the number the path would end at the parent key, so a failed append gives up. For
    // bus 3 the value is read below the key text in \BoardInterConnect\3.
    if (!busNumber.AppendNumber(static_cast<DWORD>(nCtBus)))
    {
        return VD_REGISTRY_NO_VALUE;
    }
    return ReadRegistryWord(u"\\BoardInterConnect\\", busNumber.GetBuffer(), u"HwyTimeSlots");
}

DWORD VdDriver::ReadBoardInterConnect(const WCHAR* pszBoardName)
{
    if (pszBoardName == nullptr || pszBoardName[0] == 0)
    {
        return VD_REGISTRY_NO_VALUE;
    }
    return ReadRegistryWord(u"\\Board\\", pszBoardName, u"BoardInterConnect");
}

DWORD VdDriver::ReadRegistryWord(const WCHAR* pszSubKey, const WCHAR* pszName, const WCHAR* pszValue)
{
    static const WCHAR s_szRoot[] = u"HKEY_LOCAL_MACHINE\\";
    // The terminating NUL is left out: 20 array elements give a prefix of 19 characters. With the
    // NUL counted, no longer path would match.
    constexpr DWORD cchRoot = sizeof(s_szRoot) / sizeof(s_szRoot[0]) - 1;
    OsaSharedString path(m_keyText);
    if (!path.Append(pszSubKey) || !path.Append(pszName))
    {
        return VD_REGISTRY_NO_VALUE;
    }
    // The key text names its root first; the path below the root follows it.
    const WCHAR* pszPath = path.GetBuffer();
    // The length test keeps the comparison inside the string. HKEY_LOCAL_MACHINE\A\Parameters
    // becomes A\Parameters, because RegOpenKeyEx wants a path relative to the root key it is
    // given; a text without the prefix is passed whole.
    if (path.GetLength() >= cchRoot && memcmp(pszPath, s_szRoot, cchRoot * sizeof(WCHAR)) == 0)
    {
        pszPath += cchRoot;
    }
    HKEY hKey = nullptr;
    if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, pszPath, 0, 0, &hKey) != ERROR_SUCCESS)
    {
        return VD_REGISTRY_NO_VALUE;
    }
    DWORD nValue = 0;
    DWORD nType = 0;
    // The size passed in limits the read to four bytes; a longer value makes the query fail and
    // counts as missing. A stored 0xFFFFFFFF cannot be told from a missing value.
    DWORD cbValue = sizeof(nValue);
    LONG nStatus =
        RegQueryValueEx(hKey, pszValue, nullptr, &nType, reinterpret_cast<BYTE*>(&nValue), &cbValue);
    (void)RegCloseKey(hKey);
    return nStatus == ERROR_SUCCESS ? nValue : VD_REGISTRY_NO_VALUE;
}

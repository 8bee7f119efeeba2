/*
 * Creates and deletes device records, and remembers the device of the latest creation as the
 * single target device. Records and target are independent: deleting a record leaves the target
 * set until it is cleared.
 */
#include "Osa/windowsce/OsaExternalDevice.h"

#include <new>

#include "Osa/OsaTrace.h"

namespace
{
void* s_pTargetDevice = nullptr;
} // namespace

LONG OsaCreateExternalDevice(const OsaSharedString& name, void* pDevice, OsaDevice** ppRecord)
{
    *ppRecord = nullptr;
    // Set before the allocation, so the device is the target even when -1 is answered.
    s_pTargetDevice = pDevice;
    OsaDevice* pRecord = new (std::nothrow) OsaDevice();
    if (pRecord == nullptr)
    {
        return -1;
    }
    OSA_TRACE("OsaWindowsCe: Created OsaDevice 0x%p\n", static_cast<void*>(pRecord));
    pRecord->m_name = name;
    pRecord->m_pDevice = pDevice;
    *ppRecord = pRecord;
    return 0;
}

void OsaDestroyExternalDevice(OsaDevice* pRecord)
{
    OSA_TRACE("OsaWindowsCe: Destroying external device 0x%p\n", static_cast<void*>(pRecord));
    delete pRecord;
}

void* OsaGetTargetDevice()
{
    return s_pTargetDevice;
}

void OsaClearTargetDevice()
{
    s_pTargetDevice = nullptr;
}

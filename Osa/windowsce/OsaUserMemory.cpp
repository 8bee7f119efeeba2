/*
 * Lends the driver a buffer of the calling process for one request. Locking checks the range,
 * widens the thread's access permissions and maps the pointer; the descriptor keeps the old
 * permissions so that unlocking can put them back. A successful lock therefore needs an unlock
 * with the same descriptor on the same thread.
 */
#include "Osa/windowsce/OsaUserMemory.h"

#include <cstdint>

#include <pkfuncs.h>
#include "Osa/OsaTrace.h"

namespace
{

constexpr LONG OSA_UMD_INVALID_PARAMETER = -5;
constexpr DWORD OSA_NO_SAVED_PERMISSIONS = 0;
constexpr DWORD OSA_INVALID_PERMISSIONS = 0xFFFFFFFFu;

DWORD OsaAddressWord(const void* p)
{
    // Keeps the low 32 bits, the size of the descriptor's address fields.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(p));
}

void* OsaRefuseLock(const OsaUMD* pUmd, const void* pUserBuffer, DWORD nLength)
{
    OSA_TRACE("OsaLockUserMemory: Invalid Parameter!  pOsaUMD:0x08%x  pBuffer[%d]:0x%08x\n",
              static_cast<unsigned>(OsaAddressWord(pUmd)), static_cast<int>(nLength),
              static_cast<unsigned>(OsaAddressWord(pUserBuffer)));
    (void)pUmd;
    (void)pUserBuffer;
    (void)nLength;
    return nullptr;
}

} // namespace

void* OsaLockUserMemory(OsaUMD* pUmd, void* pUserBuffer, DWORD nLength)
{
    if (pUmd == nullptr || pUserBuffer == nullptr || nLength == 0)
    {
        return OsaRefuseLock(pUmd, pUserBuffer, nLength);
    }
    // The platform decides whether the range is the caller's memory at all.
    if (IsBadWritePtr(pUserBuffer, nLength) || IsBadReadPtr(pUserBuffer, nLength))
    {
        return OsaRefuseLock(pUmd, pUserBuffer, nLength);
    }
    HANDLE hCaller = GetCallerProcess();
    const DWORD nSaved = SetProcPermissions(ALL_PROCESS_PERMISSIONS);
    void* pMapped = MapPtrToProcess(pUserBuffer, hCaller);
    if (pMapped == nullptr)
    {
        // A failed mapping puts the permissions back here, because the descriptor is not yet
        // filled and an unlock could not do it.
        SetProcPermissions(nSaved);
        return OsaRefuseLock(pUmd, pUserBuffer, nLength);
    }
    pUmd->nSavedPermissions = nSaved;
    pUmd->nUserAddress = OsaAddressWord(pUserBuffer);
    pUmd->nLength = nLength;
    pUmd->nDriverAddress = OsaAddressWord(pMapped);
    return pMapped;
}

LONG OsaUnlockUserMemory(OsaUMD* pUmd)
{
    if (pUmd == nullptr)
    {
        OSA_TRACE("OsaUnlockUserMemory: Invalid Parameter!  pOsaUMD:0x08%x\n", 0u);
        return OSA_UMD_INVALID_PARAMETER;
    }
    // A cleared descriptor holds 0 here, so a second unlock skips the restore and still returns 0.
    if (pUmd->nSavedPermissions != OSA_NO_SAVED_PERMISSIONS &&
        pUmd->nSavedPermissions != OSA_INVALID_PERMISSIONS)
    {
        SetProcPermissions(pUmd->nSavedPermissions);
    }
    *pUmd = OsaUMD{};
    return 0;
}

#include "Osa/windowsce/OsaPort.h"

#include <cstdint>

#include "Osa/OsaGlobalLock.h"
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaPlatformLibraries.h"

OsaPortWindows g_osaPortWindows = {};

namespace
{

// The mapped address of a port, or 0 (with the member's trace for a port outside both windows)
// when it reaches nothing.
DWORD OsaMappedPort(DWORD nPort, const char* pszMember)
{
    const OsaPortWindows& windows = g_osaPortWindows;
    if (windows.MappedIoAddr16 == 0 || windows.MappedIoAddr32 == 0)
    {
        return 0;
    }
    // Unsigned differences: a port below a window's start lies far outside it.
    if (nPort - windows.IoAddr16 < OSA_IO_WINDOW16_SIZE)
    {
        return windows.MappedIoAddr16 + (nPort - windows.IoAddr16);
    }
    if (nPort - windows.IoAddr32 < OSA_IO_WINDOW32_SIZE)
    {
        return windows.MappedIoAddr32 + (nPort - windows.IoAddr32);
    }
    OSA_TRACE("%s: Invalid port %x!\n", pszMember, static_cast<unsigned>(nPort));
    (void)pszMember;
    return 0;
}

template <typename T> T* OsaPortPointer(DWORD nMapped)
{
    return reinterpret_cast<T*>(static_cast<std::uintptr_t>(nMapped));
}

// One access through a platform port function pfnAccess(port, arguments...); an unbound
// function or a port that reaches nothing gives a default value.
template <typename T, typename Result, typename... Args>
Result OsaPortAccess(DWORD nPort, const char* pszMember, Result (*pfnAccess)(T*, Args...), Args... args)
{
    const DWORD nMapped = OsaMappedPort(nPort, pszMember);
    if (nMapped == 0 || pfnAccess == nullptr)
    {
        return Result();
    }
    return pfnAccess(OsaPortPointer<T>(nMapped), args...);
}

} // namespace

BYTE OsaReadPort8(DWORD nPort)
{
    return OsaPortAccess(nPort, "OsaReadPort8", g_osaCeddk.pfnReadPortUchar);
}

void OsaWritePort8(DWORD nPort, BYTE nValue)
{
    OsaPortAccess(nPort, "OsaWritePort8", g_osaCeddk.pfnWritePortUchar, UCHAR{nValue});
}

WORD OsaReadPort16(DWORD nPort)
{
    return OsaPortAccess(nPort, "OsaReadPort16", g_osaCeddk.pfnReadPortUshort);
}

void OsaWritePort16(DWORD nPort, WORD nValue)
{
    OsaPortAccess(nPort, "OsaWritePort16", g_osaCeddk.pfnWritePortUshort, USHORT{nValue});
}

DWORD OsaReadPort32(DWORD nPort)
{
    OSA_TRACE("OsaReadPort32 %x\n", static_cast<unsigned>(nPort));
    return OsaPortAccess(nPort, "OsaReadPort32", g_osaCeddk.pfnReadPortUlong);
}

void OsaWritePort32(DWORD nPort, DWORD nValue)
{
    OSA_TRACE("OsaWritePort32 %x = %x\n", static_cast<unsigned>(nPort), static_cast<unsigned>(nValue));
    OsaPortAccess(nPort, "OsaWritePort32", g_osaCeddk.pfnWritePortUlong, ULONG{nValue});
}

void OsaReadPortBuffer8(DWORD nPort, BYTE* pBuffer, DWORD nCount)
{
    OsaPortAccess(nPort, "OsaReadPortBuffer8", g_osaCeddk.pfnReadPortBufferUchar, pBuffer, ULONG{nCount});
}

void OsaWritePortBuffer8(DWORD nPort, const BYTE* pBuffer, DWORD nCount)
{
    // The platform function takes a non-const buffer that it only reads.
    OsaPortAccess(nPort, "OsaWritePortBuffer8", g_osaCeddk.pfnWritePortBufferUchar,
                  const_cast<BYTE*>(pBuffer), ULONG{nCount});
}

BYTE OsaModifyPort8(DWORD nPort, BYTE nClear, BYTE nSet)
{
    OsaLockGuard guard(OsaGetGlobalLock());
    const BYTE nValue = static_cast<BYTE>((OsaReadPort8(nPort) & ~nClear) | nSet);
    OsaWritePort8(nPort, nValue);
    return nValue;
}

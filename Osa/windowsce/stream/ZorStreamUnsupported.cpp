// The entries that the driver does not support: every request goes through I/O control.
#include "Osa/windowsce/stream/ZorStreamEntries.h"

#include "Osa/OsaTrace.h"

namespace
{
constexpr DWORD ZOR_SEEK_FAILED = 0xFFFFFFFFu;
} // namespace

DWORD ZOR_Read(DWORD /*hOpenContext*/, LPVOID /*pBuffer*/, DWORD /*nCount*/)
{
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "ZOR_Read: ZOR_Read Entered : Unsupported Functionality.");
    return 0;
}

DWORD ZOR_Write(DWORD /*hOpenContext*/, LPCVOID /*pBuffer*/, DWORD /*nCount*/)
{
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "ZOR_Write: ZOR_Write Entered : Unsupported Functionality.");
    return 0;
}

DWORD ZOR_Seek(DWORD /*hOpenContext*/, LONG /*nAmount*/, DWORD /*dwType*/)
{
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "ZOR_Seek: ZOR_Seek Entered : Unsupported Functionality.");
    return ZOR_SEEK_FAILED;
}

// LoadStringA: string tables of loaded modules. A failed lookup leaves the buffer as it was.
#include <windows.h>
#include <string.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/DesktopModuleTable.h"

// Returns the characters copied without the terminator; 0 means failure, or a string that is
// itself empty.
int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::LoadString, &dwError))
    {
        SetLastError(dwError);
        return 0;
    }
    // A size of zero or less must be stopped here, since the unsigned cast below would turn a
    // negative one into a huge room.
    if (lpBuffer == nullptr || cchBufferMax <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LPCSTR pszText = DesktopModuleTable::FindString(hInstance, uID);
    if (pszText == nullptr)
    {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    size_t nLength = strlen(pszText);
    const size_t nRoom = static_cast<size_t>(cchBufferMax) - 1;
    // Text that is too long is cut and still counts as success: "Setup" with cchBufferMax 4 gives
    // "Set" and returns 3.
    if (nLength > nRoom)
    {
        nLength = nRoom;
    }
    memcpy(lpBuffer, pszText, nLength);
    lpBuffer[nLength] = 0;
    return static_cast<int>(nLength);
}

// MsiGetPropertyA: properties of the install session a custom action runs in.
#include <msiquery.h>
#include <string.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/InstallSessions.h"

// Follows the two-call pattern: a null buffer asks for the length, and a second call fetches the
// text.
UINT WINAPI MsiGetPropertyA(MSIHANDLE hInstall, LPCSTR szName, LPSTR szValueBuf, LPDWORD pcchValueBuf)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::MsiGetProperty, &dwError))
    {
        return dwError;
    }
    // Both pointers null is allowed and only tests the session handle; a buffer without its size
    // is refused.
    if (szName == nullptr || (szValueBuf != nullptr && pcchValueBuf == nullptr))
    {
        return ERROR_INVALID_PARAMETER;
    }
    std::string value;
    if (!InstallSessions::GetProperty(hInstall, szName, &value))
    {
        return ERROR_INVALID_HANDLE;
    }
    if (pcchValueBuf == nullptr)
    {
        return ERROR_SUCCESS;
    }
    // The count handed back leaves out the terminator, so a caller must add one before allocating.
    const DWORD nLength = static_cast<DWORD>(value.size());
    const DWORD nRoom = *pcchValueBuf;
    *pcchValueBuf = nLength;
    if (szValueBuf == nullptr)
    {
        return ERROR_SUCCESS;
    }
    // Strictly less, because the terminator needs a place: "abc" fits in 4 characters but not in
    // 3.
    if (nLength < nRoom)
    {
        memcpy(szValueBuf, value.c_str(), nLength + 1);
        return ERROR_SUCCESS;
    }
    // With room for 3, "abc" is cut to "ab" plus the terminator; with room 0 nothing is written.
    if (nRoom != 0)
    {
        memcpy(szValueBuf, value.data(), nRoom - 1);
        szValueBuf[nRoom - 1] = 0;
    }
    return ERROR_MORE_DATA;
}

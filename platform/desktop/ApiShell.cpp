// ShellExecuteExA: the start is recorded; the started program does not run.
#include <shellapi.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/LaunchRecorder.h"

namespace
{
// What hInstApp holds after a start (above 32 means started).
constexpr ULONG_PTR kStartedInstance = 42;
} // namespace

BOOL WINAPI ShellExecuteExA(SHELLEXECUTEINFOA* pExecInfo)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::ShellExecuteEx, &dwError))
    {
        SetLastError(dwError);
        return FALSE;
    }
    if (pExecInfo == nullptr || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOA))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (pExecInfo->lpFile == nullptr || pExecInfo->lpFile[0] == 0)
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    LaunchRecorder::Instance().Record(*pExecInfo);
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(kStartedInstance);
    return TRUE;
}

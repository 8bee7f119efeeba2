// MessageBoxA: recorded, never blocking.
#include <windows.h>

#include "platform/desktop/DesktopFaultTable.h"
#include "platform/desktop/DesktopMessageRecorder.h"

// Returns 0 only for an armed fault, with the last error set; otherwise the recorder's answer.
// Note that ShowBox takes the caption before the text.
int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    DWORD dwError = 0;
    if (DesktopFaultTable::ShouldFail(DesktopTest::Call::MessageBox, &dwError))
    {
        SetLastError(dwError);
        return 0;
    }
    return DesktopMessageRecorder::Instance().ShowBox(hWnd, uType, lpCaption, lpText);
}

// MessageBoxA: recorded, never blocking.
#include <windows.h>

#include "platform/desktop/FaultTable.h"
#include "platform/desktop/MessageRecorder.h"

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType)
{
    DWORD dwError = 0;
    if (FaultTable::ShouldFail(DesktopTest::Call::MessageBox, &dwError)) {
        SetLastError(dwError);
        return 0;
    }
    return MessageRecorder::Instance().ShowBox(hWnd, uType, lpCaption, lpText);
}

// Message boxes, beeps and debug output.
#include <windows.h>

#include "platform/wince/coredll/MessageRecorder.h"

int MessageBoxW(HWND, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType)
{
    // The recorder's result is returned as the button pressed; the owner window is ignored.
    return MessageRecorder::Instance().ShowBox(uType, lpCaption, lpText);
}

BOOL MessageBeep(UINT uType)
{
    MessageRecorder::Instance().Beep(uType);
    return TRUE;
}

void OutputDebugStringW(LPCWSTR lpOutputString)
{
    // A null string is dropped here, so Print gets a real pointer.
    if (lpOutputString != nullptr)
    {
        MessageRecorder::Instance().Print(lpOutputString);
    }
}

// Windows, messages, painting and scroll bars over the headless windowing subsystem.
#include <windows.h>

#include "platform/wince/coredll/WindowManager.h"

namespace
{
// The functions below share this one manager, so a class or window made through one of them is
// looked up in the same place by the others.
WindowManager& Windows()
{
    return WindowManager::Instance();
}
} // namespace

ATOM RegisterClassW(const WNDCLASSW* lpWndClass)
{
    if (lpWndClass == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Windows().RegisterClass(*lpWndClass);
}

// A default position or size takes the work area, as for a top-level window on the device.
HWND CreateWindowExW(DWORD, LPCWSTR lpClassName, LPCWSTR lpWindowName, DWORD dwStyle, int x, int y,
                     int nWidth, int nHeight, HWND, HMENU, HINSTANCE, LPVOID lpParam)
{
    RECT rcWindow = Windows().WorkArea();
    // x decides for both coordinates: when it is CW_USEDEFAULT, y is ignored. In the same way
    // nWidth decides for nHeight below.
    if (x != CW_USEDEFAULT)
    {
        rcWindow.left = x;
        rcWindow.top = y;
    }
    // The size must follow the position, because right and bottom are measured from left and top.
    // With a default width the far edges of the work area stay: in an area from 0 to 240, x = 10
    // gives a window from 10 to 240.
    if (nWidth != CW_USEDEFAULT)
    {
        rcWindow.right = rcWindow.left + nWidth;
        rcWindow.bottom = rcWindow.top + nHeight;
    }
    return Windows().Create(lpClassName, lpWindowName, dwStyle, rcWindow, lpParam);
}

BOOL DestroyWindow(HWND hWnd)
{
    return Windows().Destroy(hWnd);
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // The manager takes edges, not sizes: x = 10 and nWidth = 100 give a right edge of 110.
    return Windows().Move(hWnd, RECT{x, y, x + nWidth, y + nHeight}, bRepaint);
}

BOOL GetWindowRect(HWND hWnd, LPRECT lpRect)
{
    return Windows().WindowRect(hWnd, lpRect);
}

BOOL GetClientRect(HWND hWnd, LPRECT lpRect)
{
    return Windows().ClientRect(hWnd, lpRect);
}

LRESULT DefWindowProcW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Windows().DefaultProc(hWnd, uMsg, wParam, lParam);
}

// The window and message range filters are ignored.
BOOL GetMessageW(LPMSG lpMsg, HWND, UINT, UINT)
{
    if (lpMsg == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        // -1 counts as true, so a message loop has to test for a result above 0 to stop on this
        // error.
        return -1;
    }
    return Windows().GetMessage(lpMsg);
}

// Keys arrive as characters already: there is nothing to translate.
BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    // A null message gives 0 without setting a last error.
    return lpMsg == nullptr ? 0 : Windows().Dispatch(*lpMsg);
}

BOOL PostMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Windows().Post(hWnd, uMsg, wParam, lParam);
}

LRESULT SendMessageW(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return Windows().Send(hWnd, uMsg, wParam, lParam);
}

void PostQuitMessage(int nExitCode)
{
    Windows().PostQuit(nExitCode);
}

BOOL InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase)
{
    return Windows().Invalidate(hWnd, lpRect, bErase);
}

BOOL UpdateWindow(HWND hWnd)
{
    return Windows().Update(hWnd);
}

// The whole client area scrolls; the stand-in has no regions (hrgnUpdate and prcUpdate unused).
int ScrollWindowEx(HWND hWnd, int dx, int dy, LPCRECT, LPCRECT, HRGN, LPRECT, UINT flags)
{
    return Windows().Scroll(hWnd, dx, dy, flags) ? 2 : 0;
}

int SetScrollInfo(HWND hWnd, int nBar, LPCSCROLLINFO lpsi, BOOL)
{
    // A null lpsi gives 0 and leaves the scroll bar alone; the redraw flag is ignored.
    return lpsi == nullptr ? 0 : Windows().SetScroll(hWnd, nBar, *lpsi);
}

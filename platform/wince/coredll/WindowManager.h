// The windowing subsystem of the stand-in, headless: window classes, top-level windows with their
// owner thread, each thread's message queue, the update rectangle and painting, the caret, the
// focus, scroll bars and each window's frame of character cells (WindowFrame). One lock guards
// it all; window procedures always run outside it.
#pragma once

#include <windows.h>

#include "platform/wince/coredll/WindowFrame.h"

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// What a drawing context draws into: a window's frame, clipped to a rectangle of its client area.
struct DeviceContext
{
    HWND m_hWnd;
    RECT m_rcClip;
    HGDIOBJ m_hFont;
    COLORREF m_crText;
    COLORREF m_crBack;
};

// A copy of a window's frame and caret, for the test controls and the terminal.
struct FrameSnapshot
{
    std::vector<std::string> m_rows;
    std::vector<std::u16string> m_cells;
    bool m_bCaretShown = false;
    int m_nCaretRow = 0;
    int m_nCaretColumn = 0;
};

class WindowManager
{
public:
    // The work area starts below the 26-pixel task bar at the screen's top.
    static constexpr int TASK_BAR_HEIGHT = 26;
    static constexpr int BORDER = 1;
    static constexpr int SCROLL_BAR = 13;

    static WindowManager& Instance();

    ATOM RegisterClass(const WNDCLASSW& wc);
    HWND Create(LPCWSTR pszClass, LPCWSTR pszTitle, DWORD dwStyle, RECT rcWindow, LPVOID lpParam);
    BOOL Destroy(HWND hWnd);
    BOOL Move(HWND hWnd, const RECT& rcWindow, BOOL bRepaint);
    BOOL WindowRect(HWND hWnd, RECT* prc);
    BOOL ClientRect(HWND hWnd, RECT* prc);
    RECT WorkArea();
    void SetScreenSize(int nWidth, int nHeight);

    BOOL GetMessage(MSG* pMsg);
    BOOL Post(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(const MSG& msg);
    void PostQuit(int nExitCode);
    LRESULT DefaultProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    BOOL Invalidate(HWND hWnd, const RECT* prc, BOOL bErase);
    BOOL Update(HWND hWnd);
    BOOL Scroll(HWND hWnd, int dx, int dy, UINT uFlags);
    int SetScroll(HWND hWnd, int nBar, const SCROLLINFO& si);

    HDC OpenDc(HWND hWnd);
    HDC BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint);
    void CloseDc(HDC hDc);
    BOOL DrawText(HDC hDc, int x, int y, LPCWSTR pszText, UINT nCount);

    BOOL CreateCaret(HWND hWnd, int nWidth, int nHeight);
    BOOL DestroyCaret();
    BOOL SetCaretPos(int x, int y);
    BOOL ShowCaret(HWND hWnd, bool bShow);

    // Test controls and the terminal.
    HWND FocusWindow();
    HWND FindWindowOfClass(LPCWSTR pszClass);
    bool Snapshot(HWND hWnd, FrameSnapshot* pSnapshot);
    bool ScrollPosition(HWND hWnd, int nBar, SCROLLINFO* pInfo);
    // Waits until the frames changed since nSeen (or the time passed); answers the change count.
    unsigned WaitForChange(unsigned nSeen, DWORD nMilliseconds);
    void Reset();

private:
    struct WindowClass
    {
        WNDPROC m_pfnProc;
        UINT m_uStyle;
    };
    struct Window
    {
        WNDPROC m_pfnProc;
        std::u16string m_className;
        UINT m_uClassStyle;
        DWORD m_dwStyle;
        std::thread::id m_owner;
        RECT m_rcWindow;
        RECT m_rcUpdate;
        bool m_bErase;
        WindowFrame m_frame;
        SCROLLINFO m_scroll[2];
    };
    struct SentMessage
    {
        MSG m_msg;
        LRESULT m_result;
        bool m_bTaken;
        bool m_bDone;
    };
    struct Queue
    {
        std::deque<MSG> m_posted;
        std::deque<SentMessage*> m_sent;
        bool m_bQuit = false;
        int m_nQuitCode = 0;
    };
    struct Caret
    {
        HWND m_hWnd = nullptr;
        int m_nHide = 1;
        int m_x = 0;
        int m_y = 0;
    };

    WindowManager();
    Window* Find(HWND hWnd);
    RECT ClientOf(const Window& window) const;
    template <class Read> BOOL ReadRect(HWND hWnd, RECT* prc, Read read);
    void AddUpdate(Window& window, const RECT& rc, bool bErase);
    void Changed();
    bool TakeSent(Queue& queue, std::unique_lock<std::mutex>& lock);

    std::mutex m_lock;
    std::condition_variable m_changed;
    std::map<std::u16string, WindowClass> m_classes;
    std::map<HWND, Window> m_windows;
    std::map<std::thread::id, Queue> m_queues;
    HWND m_hFocus = nullptr;
    Caret m_caret;
    uintptr_t m_nNextWindow = 0x10000;
    unsigned m_nChanges = 0;
    int m_nScreenWidth;
    int m_nScreenHeight;
};

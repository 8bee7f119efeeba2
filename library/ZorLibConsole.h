// The console window's state, one per process: the grid with its cursor and view, the window and
// its font, the key slot with its event and the waiter tickets, the script and the print buffer.
// One lock guards the print buffer, the grid, the cursor and the view; it is held for a whole
// output call and left before any call that waits for the window's thread (update, scroll bars,
// close). The program's side is in ZorLibConsole.cpp, the window's side in ZorLibConsoleWindow.cpp.
#pragma once

#include <windows.h>

#include <ZorHwDll.h>

#include "library/ZorLibConsoleGrid.h"
#include "library/ZorLibConsoleScript.h"

class ZorLibConsole
{
public:
    static constexpr size_t PRINT_BUFFER_SIZE = 1608;
    static constexpr int NO_KEY = -1;

    static ZorLibConsole& Instance();

    // The shell's steps.
    ZOR_RESULT Initialise(HINSTANCE hInstance, HINSTANCE hPrevious);
    ZOR_RESULT CreateMainWindow();
    void ServeMessages();
    // After the program's thread has returned: the grid, the font and the key event go.
    void Release();

    // The program's calls.
    int32_t PrintF(const char* pszFormat, va_list args);
    int32_t GetCh();
    char* GetStr(char* pszBuffer);
    void Input(const char* pszScript);
    void Exit();

private:
    ZorLibConsole();
    void Lock();
    void Unlock();

    // Program side, under the lock: echo and output into the grid, then what the window must
    // repaint; after the lock: scroll bars and the window's update.
    void WriteText(const char* pszText, size_t nLength, ZorLibConsoleGrid::Effects* pEffects);
    void Invalidate(const ZorLibConsoleGrid::Effects& effects);
    void Refresh(bool bViewMoved);
    void Echo(unsigned char ch);

    // Window side (ZorLibConsoleWindow.cpp), on the window's thread.
    static LRESULT WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    ZOR_RESULT Layout(HWND hWnd);
    void Paint(HWND hWnd);
    void PlaceCaret(HWND hWnd);
    void SetScrollBars(HWND hWnd, int nOriginRow, int nOriginColumn, bool bHorizontal);
    void ScrollRows(HWND hWnd, int nDelta);
    void ScrollColumns(HWND hWnd, int nDelta);
    void OnScrollBar(HWND hWnd, int nBar, WPARAM wParam);
    void OnKey(WPARAM wParam);
    void OnInputPanel(HWND hWnd);
    void OnDestroy();

    CRITICAL_SECTION m_lock;
    ZorLibConsoleGrid m_grid;
    ZorLibConsoleScript m_script;
    HINSTANCE m_hInstance = nullptr;
    HWND m_hWnd = nullptr;
    HFONT m_hFont = nullptr;
    int m_nCellHeight = 1;
    int m_nCellWidth = 1;
    bool m_bFocus = false;
    bool m_bCaretHidden = true;
    bool m_bClosed = false;
    int m_nKey = NO_KEY;
    HANDLE m_hKeyEvent = nullptr;
    int m_nWaiterTicket = -1;
    int m_nNextTicket = 0;
    char m_printBuffer[PRINT_BUFFER_SIZE];
};

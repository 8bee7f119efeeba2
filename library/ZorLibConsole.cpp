// The console's program side: output, keys, lines and the script.
#include "library/ZorLibConsole.h"

#include "library/ZorLibConsoleFormatter.h"

namespace
{
// A waiting key reader looks again this often, as on the device, when the key is not its own.
constexpr DWORD KEY_POLL_MS = 100;
constexpr unsigned char LINE_FEED = 10;
constexpr unsigned char CARRIAGE_RETURN = 13;
constexpr size_t LINE_SIZE = 12; // 11 characters and the NUL: the entry field of every caller
constexpr UINT SIMPLE_BEEP = 0xFFFFFFFFU;
} // namespace

ZorLibConsole& ZorLibConsole::Instance()
{
    static ZorLibConsole console;
    return console;
}

ZorLibConsole::ZorLibConsole() : m_printBuffer{}
{
    InitializeCriticalSection(&m_lock);
}

void ZorLibConsole::Lock()
{
    EnterCriticalSection(&m_lock);
}

void ZorLibConsole::Unlock()
{
    LeaveCriticalSection(&m_lock);
}

void ZorLibConsole::Release()
{
    Lock();
    m_grid.Free();
    HANDLE hKeyEvent = m_hKeyEvent;
    m_hKeyEvent = nullptr;
    if (m_hFont != nullptr)
        DeleteObject(m_hFont);
    m_hFont = nullptr;
    m_hWnd = nullptr;
    Unlock();
    if (hKeyEvent != nullptr)
        CloseHandle(hKeyEvent);
}

void ZorLibConsole::WriteText(const char* pszText, size_t nLength, ZorLibConsoleGrid::Effects* pEffects)
{
    if (!m_grid.IsAllocated())
        return;
    // While a text is written the view follows the cursor without scrolling the window sideways.
    const bool bFocus = m_bFocus;
    m_bFocus = false;
    for (size_t i = 0; i < nLength; ++i)
        m_grid.WriteChar(static_cast<unsigned char>(pszText[i]), pEffects);
    m_bFocus = bFocus;
    Invalidate(*pEffects);
}

// Under the lock: invalidating does not wait for the window's thread. A moved view repaints
// the whole window, so that painting never meets a half-moved picture.
void ZorLibConsole::Invalidate(const ZorLibConsoleGrid::Effects& effects)
{
    for (int i = 0; i < effects.m_nBells; ++i)
        MessageBeep(SIMPLE_BEEP);
    if (m_hWnd == nullptr)
        return;
    if (effects.m_bWholeWindow || effects.m_bViewMoved)
    {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return;
    }
    if (!effects.m_bDirty)
        return;
    const RECT rc{(effects.m_nLeft - m_grid.OriginColumn()) * m_nCellWidth,
                  (effects.m_nTop - m_grid.OriginRow()) * m_nCellHeight,
                  (effects.m_nRight + 1 - m_grid.OriginColumn()) * m_nCellWidth,
                  (effects.m_nBottom + 1 - m_grid.OriginRow()) * m_nCellHeight};
    InvalidateRect(m_hWnd, &rc, TRUE);
}

// After the lock: these calls wait for the window's thread.
void ZorLibConsole::Refresh(bool bViewMoved)
{
    Lock();
    HWND hWnd = m_hWnd;
    const int nOriginRow = m_grid.OriginRow();
    const int nOriginColumn = m_grid.OriginColumn();
    const bool bFocus = m_bFocus;
    Unlock();
    if (hWnd == nullptr)
        return;
    if (bViewMoved)
        SetScrollBars(hWnd, nOriginRow, nOriginColumn, bFocus);
    UpdateWindow(hWnd);
}

void ZorLibConsole::Echo(unsigned char ch)
{
    ZorLibConsoleGrid::Effects effects;
    Lock();
    const char text[1] = {static_cast<char>(ch)};
    WriteText(text, 1, &effects);
    Unlock();
    Refresh(effects.m_bViewMoved);
}

int32_t ZorLibConsole::PrintF(const char* pszFormat, va_list args)
{
    ZorLibConsoleGrid::Effects effects;
    Lock();
    ZorLibConsoleFormatter formatter(m_printBuffer, sizeof m_printBuffer);
    const size_t nLength = formatter.Format(pszFormat, args);
    WriteText(m_printBuffer, nLength, &effects);
    Unlock();
    Refresh(effects.m_bViewMoved);
    return static_cast<int32_t>(nLength);
}

// The most recent reader is served first: each takes a ticket and makes it the waiter's,
// and gives the earlier waiter's back when it has its key.
int32_t ZorLibConsole::GetCh()
{
    Lock();
    if (m_bClosed || m_hKeyEvent == nullptr)
    {
        Unlock();
        return NO_KEY;
    }
    if (!m_script.AtEnd())
    {
        const unsigned char ch = m_script.NextKey();
        Unlock();
        Echo(ch);
        return ch;
    }
    const int nTicket = m_nNextTicket++;
    const int nSavedWaiter = m_nWaiterTicket;
    m_nWaiterTicket = nTicket;
    HANDLE hKeyEvent = m_hKeyEvent;
    Unlock();
    for (;;)
    {
        Sleep(KEY_POLL_MS);
        WaitForSingleObject(hKeyEvent, INFINITE);
        Lock();
        if (m_bClosed)
        {
            m_nWaiterTicket = nSavedWaiter;
            Unlock();
            return NO_KEY;
        }
        if (m_nWaiterTicket == nTicket && m_nKey != NO_KEY)
            break;
        Unlock();
    }
    const int nKey = m_nKey;
    m_nKey = NO_KEY;
    ResetEvent(hKeyEvent);
    m_nWaiterTicket = nSavedWaiter;
    ZorLibConsoleGrid::Effects effects;
    const char text[1] = {static_cast<char>(nKey)};
    WriteText(text, 1, &effects);
    Unlock();
    Refresh(effects.m_bViewMoved);
    return nKey;
}

// A line is stored without its line end, at most 11 characters; the rest of a longer line is
// dropped. A typed line that ends with Enter moves the cursor to the next row, as a scripted one
// does.
char* ZorLibConsole::GetStr(char* pszBuffer)
{
    if (pszBuffer == nullptr)
        return nullptr;
    Lock();
    if (m_bClosed)
    {
        Unlock();
        pszBuffer[0] = '\0';
        return pszBuffer;
    }
    if (!m_script.AtEnd())
    {
        m_script.NextLine(pszBuffer, LINE_SIZE);
        Unlock();
        Echo(LINE_FEED);
        return pszBuffer;
    }
    Unlock();
    size_t nStored = 0;
    int32_t nKey = NO_KEY;
    for (;;)
    {
        nKey = GetCh();
        if (nKey == NO_KEY || nKey == CARRIAGE_RETURN || nKey == LINE_FEED || nKey == 0)
            break;
        if (nStored + 1 < LINE_SIZE)
            pszBuffer[nStored++] = static_cast<char>(nKey);
    }
    pszBuffer[nStored] = '\0';
    if (nKey == CARRIAGE_RETURN)
        Echo(LINE_FEED);
    return pszBuffer;
}

void ZorLibConsole::Input(const char* pszScript)
{
    Lock();
    m_script.Set(pszScript);
    Unlock();
}

void ZorLibConsole::Exit()
{
    Lock();
    HWND hWnd = m_hWnd;
    Unlock();
    if (hWnd != nullptr)
        SendMessageW(hWnd, WM_CLOSE, 0, 0);
}

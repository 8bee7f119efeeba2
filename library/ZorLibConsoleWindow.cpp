// The console's window side: initialisation, the window and its procedure, the layout step,
// painting, the caret, scrolling, keys and the input panel. Runs on the shell's thread.
#include "library/ZorLibConsole.h"

#include "library/ZorLibConsoleRc.h"

#include <aygshell.h>

#include <algorithm>

namespace
{
const WCHAR CLASS_NAME[] = u"ZorConsoleAppClass";
const WCHAR WINDOW_TITLE[] = u"Zor Console";
constexpr LONG FONT_HEIGHT = 13;
constexpr int WINDOW_HEIGHT_CUT = 26;
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF WHITE = RGB(255, 255, 255);

// A fixed-pitch face is asked for because the console places text by cells: painting and the caret
// multiply a column by one cell width.
LOGFONTW ConsoleFont()
{
    LOGFONTW lf{};
    lf.lfHeight = FONT_HEIGHT;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    return lf;
}
} // namespace

ZOR_RESULT ZorLibConsole::Initialise(HINSTANCE hInstance, HINSTANCE hPrevious)
{
    m_hInstance = hInstance;
    m_bClosed = false;
    m_bFocus = false;
    m_script.Set("");
    if (hPrevious == nullptr)
    {
        WNDCLASSW wc{};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = hInstance;
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = CLASS_NAME;
        if (RegisterClassW(&wc) == 0)
            return ZOR_RC_CONSOLE_CLASS_NOT_REGISTERED;
    }
    // There is no window yet, so this run makes the grid, the font and the key event, measures the
    // font on the screen's device context and sets a view of 0 by 0 cells. It must come before
    // Clear(), which writes to the allocated cells.
    const ZOR_RESULT rc = Layout(nullptr);
    if (rc < 0)
    {
        Release();
        return rc;
    }
    Lock();
    m_grid.Clear();
    Unlock();
    return ZOR_S_OK;
}

// At the default place and size, then moved onto its own left and top, 26 pixels shorter.
ZOR_RESULT ZorLibConsole::CreateMainWindow()
{
    // WM_CREATE arrives inside this call, so m_hWnd is already set when it returns.
    HWND hWnd = CreateWindowExW(0, CLASS_NAME, WINDOW_TITLE, WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                                CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                m_hInstance, nullptr);
    if (hWnd == nullptr)
        return ZOR_RC_CONSOLE_WINDOW_NOT_CREATED;
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    MoveWindow(hWnd, rc.left, rc.top, rc.right, rc.bottom - WINDOW_HEIGHT_CUT, FALSE);
    return ZOR_S_OK;
}

void ZorLibConsole::ServeMessages()
{
    MSG msg{};
    // GetMessageW answers 0 for the WM_QUIT that OnDestroy() posts and -1 for an error; both end
    // the loop.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
    {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// The first run makes the grid, the font and the key event. A size change keeps the cursor and
// keeps the view inside the grid.
ZOR_RESULT ZorLibConsole::Layout(HWND hWnd)
{
    Lock();
    if (!m_grid.IsAllocated())
    {
        if (!m_grid.Allocate())
        {
            Unlock();
            return ZOR_RC_CONSOLE_GRID_NO_MEMORY;
        }
        const LOGFONTW lf = ConsoleFont();
        m_hFont = CreateFontIndirectW(&lf);
        if (m_hFont == nullptr)
        {
            Unlock();
            return ZOR_RC_CONSOLE_FONT_NOT_CREATED;
        }
        m_hKeyEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (m_hKeyEvent == nullptr)
        {
            Unlock();
            return ZOR_RC_CONSOLE_KEY_EVENT_NOT_CREATED;
        }
        m_nKey = NO_KEY;
        m_nWaiterTicket = -1;
    }
    HDC hDc = GetDC(hWnd);
    TEXTMETRICW tm{};
    SelectObject(hDc, m_hFont);
    GetTextMetricsW(hDc, &tm);
    ReleaseDC(hWnd, hDc);
    // At least 1 pixel, since the cell sizes are divisors below and in Paint().
    m_nCellHeight = std::max<int>(tm.tmHeight, 1);
    m_nCellWidth = std::max<int>(tm.tmMaxCharWidth, 1);
    RECT rcClient{0, 0, 0, 0};
    if (hWnd != nullptr)
        GetClientRect(hWnd, &rcClient);
    // Only whole cells count: a client width of 250 pixels with 8-pixel cells gives 31 columns.
    // Without a window both counts are 0.
    m_grid.SetVisible(rcClient.bottom / m_nCellHeight, rcClient.right / m_nCellWidth);
    const int nOriginRow = m_grid.OriginRow();
    const int nOriginColumn = m_grid.OriginColumn();
    Unlock();
    if (hWnd != nullptr)
        SetScrollBars(hWnd, nOriginRow, nOriginColumn, true);
    return ZOR_S_OK;
}

void ZorLibConsole::SetScrollBars(HWND hWnd, int nOriginRow, int nOriginColumn, bool bHorizontal)
{
    Lock();
    const UINT nVisibleRows = static_cast<UINT>(m_grid.VisibleRows());
    const UINT nVisibleColumns = static_cast<UINT>(m_grid.VisibleColumns());
    Unlock();
    SCROLLINFO si{sizeof(SCROLLINFO),
                  SIF_RANGE | SIF_PAGE | SIF_POS,
                  0,
                  ZorLibConsoleGrid::ROWS,
                  nVisibleRows,
                  nOriginRow,
                  0};
    SetScrollInfo(hWnd, SB_VERT, &si, TRUE);
    if (bHorizontal)
    {
        si = SCROLLINFO{sizeof(SCROLLINFO),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        ZorLibConsoleGrid::COLUMNS,
                        nVisibleColumns,
                        nOriginColumn,
                        0};
        SetScrollInfo(hWnd, SB_HORZ, &si, TRUE);
    }
}

LRESULT ZorLibConsole::WindowProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // Windows calls a plain function without an object, so the message is handed to the object
    // that Instance() answers.
    return Instance().OnMessage(hWnd, uMsg, wParam, lParam);
}

LRESULT ZorLibConsole::OnMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_CREATE:
        Lock();
        m_hWnd = hWnd;
        Unlock();
        return 0;
    case WM_PAINT:
        // The caret is off the screen while the cells under it are drawn. Windows adds up hides,
        // so this pair must balance; PlaceCaret() inside Paint() makes its own changes on top.
        HideCaret(hWnd);
        Paint(hWnd);
        ShowCaret(hWnd);
        return 0;
    case WM_SIZE:
        Layout(hWnd);
        return 0;
    case WM_SETFOCUS:
        Lock();
        // The focus flag comes first because PlaceCaret() does nothing without it. A new caret
        // starts hidden, so m_bCaretHidden is set to match, and PlaceCaret() then shows it if the
        // cursor is in view.
        m_bFocus = true;
        CreateCaret(hWnd, nullptr, m_nCellWidth, m_nCellHeight);
        m_bCaretHidden = true;
        PlaceCaret(hWnd);
        Unlock();
        SHSipPreference(hWnd, SIP_UP);
        return 0;
    case WM_KILLFOCUS:
        Lock();
        // With the flag cleared, PlaceCaret() does nothing until the focus returns and a new caret
        // exists.
        m_bFocus = false;
        Unlock();
        SHSipPreference(hWnd, SIP_DOWN);
        HideCaret(hWnd);
        DestroyCaret();
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETSIPINFO)
            OnInputPanel(hWnd);
        return 0;
    case WM_CHAR:
        OnKey(wParam);
        return 0;
    case WM_VSCROLL:
        OnScrollBar(hWnd, SB_VERT, wParam);
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case WM_HSCROLL:
        OnScrollBar(hWnd, SB_HORZ, wParam);
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    default:
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    }
}

// Each view row that meets the update rectangle is drawn from the column under its left edge to
// the one under its right edge (text cells only).
void ZorLibConsole::Paint(HWND hWnd)
{
    PAINTSTRUCT ps{};
    HDC hDc = BeginPaint(hWnd, &ps);
    Lock();
    SelectObject(hDc, m_hFont);
    SetTextColor(hDc, BLACK);
    SetBkColor(hDc, WHITE);
    if (m_grid.IsAllocated())
    {
        const int nOriginRow = m_grid.OriginRow();
        const int nOriginColumn = m_grid.OriginColumn();
        // The update rectangle is in client pixels, the columns in grid cells. Its right edge is
        // exclusive, hence the - 1. With 8-pixel cells, origin column 10 and a rectangle from 20
        // to 49, columns 12 to 16 are drawn, starting at pixel 16.
        const int nFirstColumn = nOriginColumn + std::max<int>(ps.rcPaint.left, 0) / m_nCellWidth;
        const int nLastColumn =
            std::min(nOriginColumn + (static_cast<int>(ps.rcPaint.right) - 1) / m_nCellWidth,
                     ZorLibConsoleGrid::COLUMNS - 1);
        for (int nViewRow = 0; nViewRow < m_grid.VisibleRows(); ++nViewRow)
        {
            const int nTop = nViewRow * m_nCellHeight;
            const int nRow = nOriginRow + nViewRow;
            // Rows run downwards, so the first one below the rectangle or the grid ends the loop,
            // while one above the rectangle is only skipped.
            if (nRow >= ZorLibConsoleGrid::ROWS || nTop >= ps.rcPaint.bottom)
                break;
            if (nTop + m_nCellHeight <= ps.rcPaint.top || nFirstColumn > nLastColumn)
                continue;
            ExtTextOutW(hDc, (nFirstColumn - nOriginColumn) * m_nCellWidth, nTop, 0, nullptr,
                        m_grid.Row(nRow) + nFirstColumn, static_cast<UINT>(nLastColumn - nFirstColumn + 1),
                        nullptr);
        }
    }
    PlaceCaret(hWnd);
    Unlock();
    EndPaint(hWnd, &ps);
}

// Under the lock, on the window's thread: the caret sits on the cursor cell, shown while that
// cell is in view.
void ZorLibConsole::PlaceCaret(HWND hWnd)
{
    if (!m_bFocus)
        return;
    SetCaretPos((m_grid.CursorColumn() - m_grid.OriginColumn()) * m_nCellWidth,
                (m_grid.CursorRow() - m_grid.OriginRow()) * m_nCellHeight);
    // Each hide needs its own ShowCaret. The flag remembers the last state, so a call is made only
    // when the visibility changes and hides do not pile up.
    const bool bVisible = m_grid.IsAllocated() && m_grid.CursorVisible();
    if (bVisible && m_bCaretHidden)
        ShowCaret(hWnd);
    else if (!bVisible && !m_bCaretHidden)
        HideCaret(hWnd);
    m_bCaretHidden = !bVisible;
}

// On the window's thread the view and the window's content move together under the lock, so
// that no output of the program's thread is invalidated in between.
void ZorLibConsole::ScrollRows(HWND hWnd, int nDelta)
{
    Lock();
    // The clamped change, not the request, drives the window: from origin 3 with 10 visible rows,
    // a delta of 25 ends at row 15, so nMoved is 12 and the content shifts up by 12 cells.
    const int nMoved = m_grid.MoveViewRows(nDelta);
    if (nMoved != 0)
    {
        HideCaret(hWnd);
        // A view moving down shifts the content up, hence the minus. The uncovered strip is left
        // to a later WM_PAINT.
        ScrollWindowEx(hWnd, 0, -nMoved * m_nCellHeight, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_ERASE);
        ShowCaret(hWnd);
    }
    const int nOriginRow = m_grid.OriginRow();
    const int nOriginColumn = m_grid.OriginColumn();
    Unlock();
    if (nMoved != 0)
        SetScrollBars(hWnd, nOriginRow, nOriginColumn, false);
}

void ZorLibConsole::ScrollColumns(HWND hWnd, int nDelta)
{
    Lock();
    const int nMoved = m_grid.MoveViewColumns(nDelta);
    const bool bScrollWindow = nMoved != 0 && m_bFocus;
    if (bScrollWindow)
        ScrollWindowEx(hWnd, -nMoved * m_nCellWidth, 0, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_ERASE);
    else if (nMoved != 0)
        InvalidateRect(hWnd, nullptr, TRUE);
    const int nOriginRow = m_grid.OriginRow();
    const int nOriginColumn = m_grid.OriginColumn();
    Unlock();
    if (bScrollWindow)
        SetScrollBars(hWnd, nOriginRow, nOriginColumn, true);
}

void ZorLibConsole::OnScrollBar(HWND hWnd, int nBar, WPARAM wParam)
{
    Lock();
    const int nVisible = nBar == SB_VERT ? m_grid.VisibleRows() : m_grid.VisibleColumns();
    const int nOrigin = nBar == SB_VERT ? m_grid.OriginRow() : m_grid.OriginColumn();
    Unlock();
    const int nSize = nBar == SB_VERT ? ZorLibConsoleGrid::ROWS : ZorLibConsoleGrid::COLUMNS;
    int nDelta = 0;
    // The left and right codes of the horizontal bar have the same values as these up and down
    // ones, so one switch serves both. Codes not listed, such as SB_THUMBTRACK, leave the view
    // alone: a dragged thumb acts when it is released.
    switch (LOWORD(wParam))
    {
    case SB_LINEUP:
        nDelta = -1;
        break;
    case SB_LINEDOWN:
        nDelta = 1;
        break;
    case SB_PAGEUP:
        // A page keeps one row or column of the old view: with 10 visible rows it moves by 9.
        nDelta = -(nVisible - 1);
        break;
    case SB_PAGEDOWN:
        nDelta = nVisible - 1;
        break;
    case SB_THUMBPOSITION:
        // The thumb reports an absolute position; less the origin it becomes a delta, so position
        // 12 from origin 5 moves by 7.
        nDelta = static_cast<int>(HIWORD(wParam)) - nOrigin;
        break;
    case SB_TOP:
        // At least as large as the longest possible move; MoveViewRows() or MoveViewColumns()
        // clamps it at the edge.
        nDelta = -nSize;
        break;
    case SB_BOTTOM:
        nDelta = nSize;
        break;
    default:
        return;
    }
    if (nBar == SB_VERT)
        ScrollRows(hWnd, nDelta);
    else
        ScrollColumns(hWnd, nDelta);
}

// A key shows the grid's last rows and goes into the key slot (its low 8 bits).
void ZorLibConsole::OnKey(WPARAM wParam)
{
    Lock();
    HWND hWnd = m_hWnd;
    Unlock();
    if (hWnd != nullptr)
        ScrollRows(hWnd, ZorLibConsoleGrid::ROWS);
    Lock();
    // There is one slot, so a second key replaces one not yet taken. The key is stored before the
    // event is set, so that a thread woken by the event finds it. 0x141 is stored as 0x41.
    m_nKey = static_cast<int>(wParam & 0xFF);
    if (m_hKeyEvent != nullptr)
        SetEvent(m_hKeyEvent);
    Unlock();
}

void ZorLibConsole::OnInputPanel(HWND hWnd)
{
    SIPINFO si{};
    si.cbSize = sizeof si;
    if (!SHSipInfo(SPI_GETSIPINFO, 0, &si, 0))
        return;
    // The visible desktop is the part the panel leaves free. MoveWindow takes a width and a
    // height, hence the differences; a changed size brings WM_SIZE, and Layout() then recounts the
    // visible cells.
    const RECT& rc = si.rcVisibleDesktop;
    MoveWindow(hWnd, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
}

// The window is gone: no more keys; a waiting reader wakes and answers that. The grid stays until
// the program's thread has returned.
void ZorLibConsole::OnDestroy()
{
    PostQuitMessage(0);
    Lock();
    // Set before the event, so that a woken reader can tell the closing from a key. The null
    // handle makes OnKey() skip its scroll.
    m_bClosed = true;
    m_hWnd = nullptr;
    if (m_hKeyEvent != nullptr)
        SetEvent(m_hKeyEvent);
    Unlock();
}

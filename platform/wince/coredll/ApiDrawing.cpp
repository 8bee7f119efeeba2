// Drawing contexts, the font and the caret of the headless windowing subsystem. Every font has
// the screen's one cell size; text goes into the window's frame of cells.
#include <windows.h>

#include "platform/wince/coredll/WindowManager.h"

#include <mutex>
#include <set>

namespace
{
// Passes drawing and caret calls on to the WindowManager singleton, which opens and closes
// contexts, draws text and handles the caret. Fonts are kept here instead: heap objects whose
// addresses serve as handles, listed in g_fonts under g_fontLock, and a handle counts as a font
// only while it is in that set. A context handle is the address of its DeviceContext, so selecting
// a font or changing a colour writes straight into the context.
struct FontObject
{
    LOGFONTW m_logFont;
};

// The stock objects are fixed addresses that DeleteObject leaves alone.
struct StockObject
{
    int m_nIndex;
};
StockObject g_stockWhiteBrush{WHITE_BRUSH};
StockObject g_stockBlackBrush{BLACK_BRUSH};

std::mutex g_fontLock;
std::set<FontObject*> g_fonts;

// Compares addresses without dereferencing the handle, so null or a stock brush gives null instead
// of being read as a font.
FontObject* FindFont(HGDIOBJ hObject)
{
    std::lock_guard<std::mutex> guard(g_fontLock);
    auto it = g_fonts.find(reinterpret_cast<FontObject*>(hObject));
    return it == g_fonts.end() ? nullptr : *it;
}

DeviceContext* ToDc(HDC hDc)
{
    // A plain cast with no lookup: callers must pass null or the address of an open context.
    return reinterpret_cast<DeviceContext*>(hDc);
}

// Sets one of the context's colours; answers the one it had.
COLORREF SwapColor(HDC hDc, COLORREF DeviceContext::*pColor, COLORREF color)
{
    DeviceContext* pDc = ToDc(hDc);
    // The 0 for a null context is also the value of black, so the result alone does not tell the
    // two apart.
    if (pDc == nullptr)
        return 0;
    const COLORREF previous = pDc->*pColor;
    pDc->*pColor = color;
    return previous;
}
} // namespace

HDC GetDC(HWND hWnd)
{
    return WindowManager::Instance().OpenDc(hWnd);
}

int ReleaseDC(HWND, HDC hDC)
{
    WindowManager::Instance().CloseDc(hDC);
    return 1;
}

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint)
{
    return WindowManager::Instance().BeginPaint(hWnd, lpPaint);
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint)
{
    // lpPaint must be the structure used with BeginPaint, since its hdc names the context to
    // close. A null one skips only the closing; the caret is still shown.
    if (lpPaint != nullptr)
        WindowManager::Instance().CloseDc(lpPaint->hdc);
    WindowManager::Instance().ShowCaret(hWnd, true);
    return TRUE;
}

HGDIOBJ GetStockObject(int nObject)
{
    switch (nObject)
    {
    case WHITE_BRUSH:
        return reinterpret_cast<HGDIOBJ>(&g_stockWhiteBrush);
    case BLACK_BRUSH:
        return reinterpret_cast<HGDIOBJ>(&g_stockBlackBrush);
    default:
        return nullptr;
    }
}

HGDIOBJ SelectObject(HDC hDC, HGDIOBJ hObject)
{
    DeviceContext* pDc = ToDc(hDC);
    // Only fonts can be selected. A stock brush is not in g_fonts, so it gives null and leaves the
    // context as it was.
    if (pDc == nullptr || FindFont(hObject) == nullptr)
        return nullptr;
    // Selecting transfers no ownership: the earlier font is handed back so that the caller can
    // restore or delete it.
    HGDIOBJ hPrevious = pDc->m_hFont;
    pDc->m_hFont = hObject;
    return hPrevious;
}

BOOL DeleteObject(HGDIOBJ hObject)
{
    FontObject* pFont = FindFont(hObject);
    if (pFont == nullptr)
        return FALSE;
    {
        std::lock_guard<std::mutex> guard(g_fontLock);
        // Erased before the delete, so that no later FindFont can hand out an address whose memory
        // is gone.
        g_fonts.erase(pFont);
    }
    delete pFont;
    return TRUE;
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf)
{
    if (lplf == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The LOGFONTW is copied, so the caller's structure need not outlive the call. The object
    // stays allocated until DeleteObject.
    FontObject* pFont = new FontObject{*lplf};
    std::lock_guard<std::mutex> guard(g_fontLock);
    g_fonts.insert(pFont);
    return reinterpret_cast<HFONT>(pFont);
}

BOOL GetTextMetricsW(HDC hDC, LPTEXTMETRICW lptm)
{
    // The context is only tested for null: the metrics are the same whichever font is selected.
    if (hDC == nullptr || lptm == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *lptm = TEXTMETRICW{};
    lptm->tmHeight = WindowFrame::CELL_HEIGHT;
    // Ascent and descent add up to tmHeight: a cell 16 high would give 13 and 3.
    lptm->tmAscent = WindowFrame::CELL_HEIGHT - 3;
    lptm->tmDescent = 3;
    lptm->tmAveCharWidth = WindowFrame::CELL_WIDTH;
    lptm->tmMaxCharWidth = WindowFrame::CELL_WIDTH;
    lptm->tmWeight = FW_NORMAL;
    lptm->tmPitchAndFamily = FF_MODERN;
    lptm->tmLastChar = 0xFFFF;
    lptm->tmDefaultChar = u'?';
    lptm->tmBreakChar = u' ';
    return TRUE;
}

COLORREF SetTextColor(HDC hDC, COLORREF color)
{
    return SwapColor(hDC, &DeviceContext::m_crText, color);
}

COLORREF SetBkColor(HDC hDC, COLORREF color)
{
    return SwapColor(hDC, &DeviceContext::m_crBack, color);
}

BOOL ExtTextOutW(HDC hDC, int x, int y, UINT, LPCRECT, LPCWSTR lpString, UINT c, const int*)
{
    // The options, the clipping rectangle and the spacing array are ignored, so characters follow
    // the cell grid.
    return WindowManager::Instance().DrawText(hDC, x, y, lpString, c);
}

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight)
{
    return WindowManager::Instance().CreateCaret(hWnd, nWidth, nHeight);
}

BOOL DestroyCaret(void)
{
    return WindowManager::Instance().DestroyCaret();
}

BOOL SetCaretPos(int x, int y)
{
    return WindowManager::Instance().SetCaretPos(x, y);
}

BOOL ShowCaret(HWND hWnd)
{
    return WindowManager::Instance().ShowCaret(hWnd, true);
}

BOOL HideCaret(HWND hWnd)
{
    return WindowManager::Instance().ShowCaret(hWnd, false);
}

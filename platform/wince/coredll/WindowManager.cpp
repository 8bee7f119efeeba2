// The headless windowing subsystem.
#include "platform/wince/coredll/WindowManager.h"

#include <algorithm>
#include <chrono>

namespace
{
// The screen holds an 80 by 25 console window below the task bar exactly.
constexpr int DEFAULT_SCREEN_WIDTH =
    80 * WindowFrame::CELL_WIDTH + 2 * WindowManager::BORDER + WindowManager::SCROLL_BAR;
// 25 rows of 13 pixels make 325 pixels of client height; the task bar, both borders and the
// horizontal scroll bar are added on top.
constexpr int DEFAULT_SCREEN_HEIGHT = WindowManager::TASK_BAR_HEIGHT + 25 * WindowFrame::CELL_HEIGHT +
                                      2 * WindowManager::BORDER + WindowManager::SCROLL_BAR;

bool IsEmpty(const RECT& rc)
{
    return rc.right <= rc.left || rc.bottom <= rc.top;
}

RECT Union(const RECT& a, const RECT& b)
{
    // An empty rectangle is left out, because {0, 0, 0, 0} would otherwise stretch the result to
    // the origin. Two real ones give their bounding box, which can also cover area that neither
    // held.
    if (IsEmpty(a))
        return b;
    if (IsEmpty(b))
        return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

RECT Intersect(const RECT& a, const RECT& b)
{
    RECT rc{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
    // Rectangles that do not meet come back as all zeros and not with their edges crossed.
    return IsEmpty(rc) ? RECT{0, 0, 0, 0} : rc;
}

int Clamp(int nValue, int nLow, int nHigh)
{
    return std::max(nLow, std::min(nValue, nHigh));
}

DeviceContext* ToDc(HDC hDc)
{
    // The handle is the address of a DeviceContext allocated by OpenDc or BeginPaint, so no table
    // is searched and null stays null.
    return reinterpret_cast<DeviceContext*>(hDc);
}
} // namespace

WindowManager& WindowManager::Instance()
{
    // Never destroyed: the terminal's threads may still read it while the process exits.
    static WindowManager* pManager = new WindowManager;
    return *pManager;
}

WindowManager::WindowManager() : m_nScreenWidth(DEFAULT_SCREEN_WIDTH), m_nScreenHeight(DEFAULT_SCREEN_HEIGHT)
{
}

void WindowManager::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Windows are dropped without WM_DESTROY or any other call to their procedures. m_nNextWindow
    // is not set back, so new windows do not take up the old handles.
    m_classes.clear();
    m_windows.clear();
    m_queues.clear();
    m_hFocus = nullptr;
    m_caret = Caret{};
    m_nScreenWidth = DEFAULT_SCREEN_WIDTH;
    m_nScreenHeight = DEFAULT_SCREEN_HEIGHT;
    Changed();
}

void WindowManager::SetScreenSize(int nWidth, int nHeight)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Windows that exist keep their rectangles; WorkArea reports the new size from now on.
    m_nScreenWidth = nWidth;
    m_nScreenHeight = nHeight;
}

RECT WindowManager::WorkArea()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return RECT{0, TASK_BAR_HEIGHT, m_nScreenWidth, m_nScreenHeight};
}

void WindowManager::Changed()
{
    // Call this with m_lock held, after the state has changed. Message loops, blocked senders and
    // WaitForChange share the one condition variable, so all are woken and each checks its own
    // condition.
    ++m_nChanges;
    m_changed.notify_all();
}

WindowManager::Window* WindowManager::Find(HWND hWnd)
{
    // Needs m_lock, and the pointer is good while the lock stays held: once it is released another
    // thread may erase the window. Code that calls a procedure therefore copies what it needs
    // first.
    auto it = m_windows.find(hWnd);
    return it == m_windows.end() ? nullptr : &it->second;
}

RECT WindowManager::ClientOf(const Window& window) const
{
    // The client size is worked out from the outer rectangle and the style on each call, so it
    // cannot fall out of step with them. A window smaller than its borders and bars gets an empty
    // client area, not a negative one.
    const int nBorder = (window.m_dwStyle & WS_BORDER) ? 2 * BORDER : 0;
    const int nWidth = window.m_rcWindow.right - window.m_rcWindow.left - nBorder -
                       ((window.m_dwStyle & WS_VSCROLL) ? SCROLL_BAR : 0);
    const int nHeight = window.m_rcWindow.bottom - window.m_rcWindow.top - nBorder -
                        ((window.m_dwStyle & WS_HSCROLL) ? SCROLL_BAR : 0);
    return RECT{0, 0, std::max(nWidth, 0), std::max(nHeight, 0)};
}

ATOM WindowManager::RegisterClass(const WNDCLASSW& wc)
{
    if (wc.lpszClassName == nullptr || wc.lpfnWndProc == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    // emplace leaves an existing entry alone, so registering a name twice fails and the first
    // procedure stays in force.
    const auto inserted = m_classes.emplace(wc.lpszClassName, WindowClass{wc.lpfnWndProc, wc.style});
    if (!inserted.second)
    {
        SetLastError(ERROR_ALREADY_EXISTS);
        return 0;
    }
    // The first class gets 1, since 0 means failure. Create finds classes by name and does not use
    // this number.
    return static_cast<ATOM>(m_classes.size());
}

HWND WindowManager::Create(LPCWSTR pszClass, LPCWSTR, DWORD dwStyle, RECT rcWindow, LPVOID lpParam)
{
    HWND hWnd = nullptr;
    WNDPROC pfnProc = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = pszClass == nullptr ? m_classes.end() : m_classes.find(pszClass);
        if (it == m_classes.end())
        {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        // The procedure is copied out because it must run without the lock: it may call back into
        // the manager, and a std::mutex cannot be locked twice by one thread.
        pfnProc = it->second.m_pfnProc;
        hWnd = reinterpret_cast<HWND>(m_nNextWindow++);
        Window window{
            pfnProc,          it->first, it->second.m_uStyle, dwStyle, std::this_thread::get_id(), rcWindow,
            RECT{0, 0, 0, 0}, false,     WindowFrame{},       {}};
        const RECT rcClient = ClientOf(window);
        // The frame holds whole cells, so a client area of 645 by 330 pixels gives 80 columns and
        // 25 rows.
        window.m_frame.Resize(rcClient.bottom / WindowFrame::CELL_HEIGHT,
                              rcClient.right / WindowFrame::CELL_WIDTH);
        // The window is entered before WM_CREATE, so its procedure can already use the handle, for
        // instance to ask for its client rectangle.
        m_windows.emplace(hWnd, window);
        m_queues[window.m_owner];
    }
    // A refused creation goes through Destroy, so the procedure still gets WM_DESTROY after it
    // answered -1.
    if (pfnProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(lpParam)) == -1)
    {
        Destroy(hWnd);
        return nullptr;
    }
    // A window created without WS_VISIBLE gets no WM_SIZE, no update rectangle and no focus from
    // here.
    if (dwStyle & WS_VISIBLE)
    {
        RECT rcClient{};
        ClientRect(hWnd, &rcClient);
        pfnProc(hWnd, WM_SIZE, SIZE_RESTORED, MAKELONG(rcClient.right, rcClient.bottom));
        Invalidate(hWnd, nullptr, TRUE);
        HWND hPrevious = nullptr;
        {
            // The focus changes before either window hears of it, so FocusWindow already names the
            // new one during both messages.
            std::lock_guard<std::mutex> guard(m_lock);
            hPrevious = m_hFocus;
            m_hFocus = hWnd;
        }
        // The previous window may belong to another thread, so Send is used and waits for that
        // thread to answer. The new window belongs to this thread and is called directly.
        if (hPrevious != nullptr)
            Send(hPrevious, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
        pfnProc(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(hPrevious), 0);
    }
    return hWnd;
}

BOOL WindowManager::Destroy(HWND hWnd)
{
    WNDPROC pfnProc = nullptr;
    bool bFocus = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Window* pWindow = Find(hWnd);
        // A window can be destroyed just by the thread that created it; any other thread gets
        // ERROR_INVALID_HANDLE.
        if (pWindow == nullptr || pWindow->m_owner != std::this_thread::get_id())
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        pfnProc = pWindow->m_pfnProc;
        bFocus = m_hFocus == hWnd;
    }
    // Both messages run while the window is still in the map, so its procedure can go on using the
    // handle until WM_DESTROY returns.
    if (bFocus)
    {
        pfnProc(hWnd, WM_KILLFOCUS, 0, 0);
    }
    pfnProc(hWnd, WM_DESTROY, 0, 0);
    std::lock_guard<std::mutex> guard(m_lock);
    m_windows.erase(hWnd);
    // The focus is not handed to another window. It is tested again here because the procedure ran
    // without the lock and may have changed it.
    if (m_hFocus == hWnd)
        m_hFocus = nullptr;
    if (m_caret.m_hWnd == hWnd)
        m_caret = Caret{};
    // This also wakes a thread in Send whose message was not taken yet; it finds the window gone
    // and answers 0.
    Changed();
    return TRUE;
}

BOOL WindowManager::Move(HWND hWnd, const RECT& rcWindow, BOOL bRepaint)
{
    bool bResized = false;
    RECT rcClient{};
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Window* pWindow = Find(hWnd);
        if (pWindow == nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // The old client size is taken before the rectangle is replaced, so a move that keeps the
        // size sends no WM_SIZE.
        const RECT rcOld = ClientOf(*pWindow);
        pWindow->m_rcWindow = rcWindow;
        rcClient = ClientOf(*pWindow);
        bResized = rcOld.right != rcClient.right || rcOld.bottom != rcClient.bottom;
        pWindow->m_frame.Resize(rcClient.bottom / WindowFrame::CELL_HEIGHT,
                                rcClient.right / WindowFrame::CELL_WIDTH);
        // A class that redraws on size changes gets its whole client area repainted.
        if (bRepaint || (bResized && (pWindow->m_uClassStyle & (CS_HREDRAW | CS_VREDRAW))))
            AddUpdate(*pWindow, rcClient, true);
        Changed();
    }
    // Sent after the lock is released. If another thread moves the window, it waits here until the
    // owner has handled the new size.
    if (bResized)
        Send(hWnd, WM_SIZE, SIZE_RESTORED, MAKELONG(rcClient.right, rcClient.bottom));
    return TRUE;
}

BOOL WindowManager::WindowRect(HWND hWnd, RECT* prc)
{
    return ReadRect(hWnd, prc, [](const Window& window) { return window.m_rcWindow; });
}

BOOL WindowManager::ClientRect(HWND hWnd, RECT* prc)
{
    return ReadRect(hWnd, prc, [this](const Window& window) { return ClientOf(window); });
}

// The read function runs under m_lock, so it must not call a method that takes the lock itself. A
// null prc is reported as an invalid handle too.
template <class Read> BOOL WindowManager::ReadRect(HWND hWnd, RECT* prc, Read read)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr || prc == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    *prc = read(*pWindow);
    return TRUE;
}

// Sent messages are served first, then posted ones, then the quit request, then painting.
BOOL WindowManager::GetMessage(MSG* pMsg)
{
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;)
    {
        // The queue is looked up on each pass, because the lock is given up in TakeSent and in the
        // wait, and Reset may have emptied m_queues meanwhile.
        Queue& queue = m_queues[std::this_thread::get_id()];
        // After a sent message everything is looked at afresh, since its procedure may have
        // posted, quit or destroyed windows.
        if (TakeSent(queue, lock))
            continue;
        if (!queue.m_posted.empty())
        {
            *pMsg = queue.m_posted.front();
            queue.m_posted.pop_front();
            return TRUE;
        }
        if (queue.m_bQuit)
        {
            // The request is used up, so WM_QUIT comes once and a later call waits again.
            queue.m_bQuit = false;
            *pMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.m_nQuitCode), 0, 0, {0, 0}};
            return FALSE;
        }
        for (auto& entry : m_windows)
        {
            // WM_PAINT is not queued but made up as long as an update rectangle is pending. A
            // handler has to call BeginPaint, which empties it, or the same message comes back on
            // the next call.
            if (entry.second.m_owner == std::this_thread::get_id() && !IsEmpty(entry.second.m_rcUpdate))
            {
                *pMsg = MSG{entry.first, WM_PAINT, 0, 0, 0, {0, 0}};
                return TRUE;
            }
        }
        // No condition is needed: the loop checks everything again after any wake-up, and changes
        // are made under the lock, so none slips in between the check and the wait.
        m_changed.wait(lock);
    }
}

// Runs one message that another thread sent to this thread's windows; a window that is gone
// answers 0 without its procedure.
bool WindowManager::TakeSent(Queue& queue, std::unique_lock<std::mutex>& lock)
{
    if (queue.m_sent.empty())
        return false;
    SentMessage* pSent = queue.m_sent.front();
    queue.m_sent.pop_front();
    // Once this is set the sender waits for m_bDone even if the window goes away, which keeps the
    // message on its stack alive while the procedure runs.
    pSent->m_bTaken = true;
    Window* pWindow = Find(pSent->m_msg.hwnd);
    if (pWindow != nullptr)
    {
        const WNDPROC pfnProc = pWindow->m_pfnProc;
        // The procedure runs unlocked because it may call the manager. The window may be gone
        // afterwards, so pWindow is not used again.
        lock.unlock();
        const LRESULT result =
            pfnProc(pSent->m_msg.hwnd, pSent->m_msg.message, pSent->m_msg.wParam, pSent->m_msg.lParam);
        lock.lock();
        pSent->m_result = result;
    }
    // When the lock is next released the sender may return and its message ceases to exist, so
    // pSent must not be touched after that.
    pSent->m_bDone = true;
    Changed();
    return true;
}

BOOL WindowManager::Post(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (hWnd == HWND_BROADCAST)
    {
        // Each window gets its own copy in its owner's queue. A broadcast succeeds even when there
        // are no windows.
        for (auto& entry : m_windows)
            m_queues[entry.second.m_owner].m_posted.push_back(
                MSG{entry.first, uMsg, wParam, lParam, 0, {0, 0}});
        Changed();
        return TRUE;
    }
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    m_queues[pWindow->m_owner].m_posted.push_back(MSG{hWnd, uMsg, wParam, lParam, 0, {0, 0}});
    Changed();
    return TRUE;
}

// On the owner's thread the procedure runs at once; from another thread the message waits in
// the owner's queue until its GetMessage serves it. A window that goes before its owner took the
// message answers 0.
LRESULT WindowManager::Send(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    std::unique_lock<std::mutex> lock(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    if (pWindow->m_owner == std::this_thread::get_id())
    {
        // The direct call is needed here: a message queued to the own thread would wait for a
        // GetMessage that cannot run.
        const WNDPROC pfnProc = pWindow->m_pfnProc;
        lock.unlock();
        return pfnProc(hWnd, uMsg, wParam, lParam);
    }
    // The message lives on this stack and the queue holds its address, so this call may not return
    // while the owner can still reach it.
    SentMessage sent{MSG{hWnd, uMsg, wParam, lParam, 0, {0, 0}}, 0, false, false};
    Queue& queue = m_queues[pWindow->m_owner];
    queue.m_sent.push_back(&sent);
    Changed();
    // The wait ends when the owner has finished, or when the window is gone and nobody took the
    // message. A message already taken must be waited out.
    m_changed.wait(lock, [&] { return sent.m_bDone || (!sent.m_bTaken && Find(hWnd) == nullptr); });
    // A message that was not taken has to be unlinked before this frame ends. Its result is still
    // the 0 it started with.
    if (!sent.m_bTaken)
    {
        queue.m_sent.erase(std::find(queue.m_sent.begin(), queue.m_sent.end(), &sent));
    }
    return sent.m_result;
}

LRESULT WindowManager::Dispatch(const MSG& msg)
{
    WNDPROC pfnProc = nullptr;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Window* pWindow = Find(msg.hwnd);
        // A posted message can outlive its window; it is then dropped with 0.
        if (pWindow == nullptr)
            return 0;
        pfnProc = pWindow->m_pfnProc;
    }
    return pfnProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
}

void WindowManager::PostQuit(int nExitCode)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Queue& queue = m_queues[std::this_thread::get_id()];
    // Quitting is a flag of the calling thread and not a queued message, so posted messages are
    // still served before it. A second call before it is served replaces the exit code.
    queue.m_bQuit = true;
    queue.m_nQuitCode = nExitCode;
    Changed();
}

LRESULT WindowManager::DefaultProc(HWND hWnd, UINT uMsg, WPARAM, LPARAM)
{
    switch (uMsg)
    {
    case WM_PAINT:
    {
        PAINTSTRUCT ps{};
        // Opening and closing the paint empties the update rectangle; without that GetMessage
        // would hand out WM_PAINT again and again. ShowCaret then undoes the hiding that
        // BeginPaint did.
        CloseDc(BeginPaint(hWnd, &ps));
        ShowCaret(hWnd, true);
        return 0;
    }
    case WM_CLOSE:
        Destroy(hWnd);
        return 0;
    default:
        return 0;
    }
}

void WindowManager::AddUpdate(Window& window, const RECT& rc, bool bErase)
{
    // The part outside the client area is cut off, and if nothing is left both the pending
    // rectangle and its erase flag stay as they were.
    const RECT rcPart = Intersect(rc, ClientOf(window));
    if (IsEmpty(rcPart))
        return;
    window.m_rcUpdate = Union(window.m_rcUpdate, rcPart);
    // One request to erase holds for the whole united rectangle until BeginPaint clears it.
    window.m_bErase = window.m_bErase || bErase;
}

BOOL WindowManager::Invalidate(HWND hWnd, const RECT* prc, BOOL bErase)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    AddUpdate(*pWindow, prc != nullptr ? *prc : ClientOf(*pWindow), bErase != FALSE);
    Changed();
    return TRUE;
}

BOOL WindowManager::Update(HWND hWnd)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Window* pWindow = Find(hWnd);
        if (pWindow == nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // With nothing to paint the call succeeds without sending WM_PAINT.
        if (IsEmpty(pWindow->m_rcUpdate))
            return TRUE;
    }
    // The block above has released the lock, which Send takes itself. The paint is finished when
    // this returns, also when another thread owns the window.
    Send(hWnd, WM_PAINT, 0, 0);
    return TRUE;
}

// The client area's content moves by whole cells; the strip it leaves, and the pending update
// moved with it, become the update rectangle.
BOOL WindowManager::Scroll(HWND hWnd, int dx, int dy, UINT uFlags)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Pixels become cells: dy -26 moves the text up by two rows. The cells left behind turn blank
    // at once, with or without SW_INVALIDATE.
    pWindow->m_frame.Shift(dy / WindowFrame::CELL_HEIGHT, dx / WindowFrame::CELL_WIDTH);
    RECT& rcUpdate = pWindow->m_rcUpdate;
    // Area that still waits for painting has to follow its content, or the stale part would be
    // missed. An empty rectangle is not moved.
    if (!IsEmpty(rcUpdate))
        rcUpdate = RECT{rcUpdate.left + dx, rcUpdate.top + dy, rcUpdate.right + dx, rcUpdate.bottom + dy};
    const RECT rcClient = ClientOf(*pWindow);
    if (uFlags & SW_INVALIDATE)
    {
        // Content that moves down frees a strip at the top, content that moves up one at the
        // bottom: dy -13 in a client area 325 high frees 312 to 325. The columns work the same
        // way.
        if (dy > 0)
            AddUpdate(*pWindow, RECT{0, 0, rcClient.right, dy}, uFlags & SW_ERASE);
        if (dy < 0)
            AddUpdate(*pWindow, RECT{0, rcClient.bottom + dy, rcClient.right, rcClient.bottom},
                      uFlags & SW_ERASE);
        if (dx > 0)
            AddUpdate(*pWindow, RECT{0, 0, dx, rcClient.bottom}, uFlags & SW_ERASE);
        if (dx < 0)
            AddUpdate(*pWindow, RECT{rcClient.right + dx, 0, rcClient.right, rcClient.bottom},
                      uFlags & SW_ERASE);
    }
    Changed();
    return TRUE;
}

int WindowManager::SetScroll(HWND hWnd, int nBar, const SCROLLINFO& si)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    // nBar is checked because it indexes m_scroll directly.
    if (pWindow == nullptr || (nBar != SB_HORZ && nBar != SB_VERT))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    SCROLLINFO& bar = pWindow->m_scroll[nBar];
    // Fields not named in fMask keep their earlier values.
    if (si.fMask & SIF_RANGE)
    {
        bar.nMin = si.nMin;
        bar.nMax = si.nMax;
    }
    if (si.fMask & SIF_PAGE)
        bar.nPage = si.nPage;
    if (si.fMask & SIF_POS)
        bar.nPos = si.nPos;
    // The last position shows the final page in full: range 0 to 99 with page 25 ends at 75. A
    // page of 0 counts as 1. If the page exceeds the range the limit falls below nMin and is
    // raised to it. The clamp runs on each call, so a smaller range also pulls in an old position.
    const int nLast = bar.nMax - std::max(static_cast<int>(bar.nPage) - 1, 0);
    bar.nPos = Clamp(bar.nPos, bar.nMin, std::max(nLast, bar.nMin));
    return bar.nPos;
}

bool WindowManager::ScrollPosition(HWND hWnd, int nBar, SCROLLINFO* pInfo)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr || (nBar != SB_HORZ && nBar != SB_VERT))
        return false;
    *pInfo = pWindow->m_scroll[nBar];
    return true;
}

// A context of a window draws into its client area; one of no window (the screen's) draws
// nowhere but answers the font's metrics.
HDC WindowManager::OpenDc(HWND hWnd)
{
    RECT rcClip{0, 0, 0, 0};
    if (hWnd != nullptr)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        Window* pWindow = Find(hWnd);
        if (pWindow == nullptr)
        {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        rcClip = ClientOf(*pWindow);
    }
    // The context is allocated here and has to be given back through CloseDc.
    return reinterpret_cast<HDC>(new DeviceContext{hWnd, rcClip, nullptr, RGB(0, 0, 0), RGB(255, 255, 255)});
}

// The caret is hidden while painting, as the device hides it between BeginPaint and EndPaint.
HDC WindowManager::BeginPaint(HWND hWnd, PAINTSTRUCT* pPaint)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr || pPaint == nullptr)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    *pPaint = PAINTSTRUCT{};
    pPaint->rcPaint = pWindow->m_rcUpdate;
    pPaint->fErase = pWindow->m_bErase ? FALSE : TRUE;
    // The cells are blanked before the update rectangle is cleared, since they are worked out from
    // it. A cell that the rectangle meets in part is blanked whole.
    if (pWindow->m_bErase)
        pWindow->m_frame.Fill(WindowFrame::CellsOf(pWindow->m_rcUpdate), u' ');
    // Clearing it now lets an Invalidate during painting start a new rectangle, which brings
    // another WM_PAINT.
    pWindow->m_rcUpdate = RECT{0, 0, 0, 0};
    pWindow->m_bErase = false;
    // Each BeginPaint on the caret's window adds one hiding, so it needs one ShowCaret afterwards
    // to balance it.
    if (m_caret.m_hWnd == hWnd)
        ++m_caret.m_nHide;
    // The clip is the area to be painted, so text drawn outside it leaves the frame unchanged.
    pPaint->hdc = reinterpret_cast<HDC>(
        new DeviceContext{hWnd, pPaint->rcPaint, nullptr, RGB(0, 0, 0), RGB(255, 255, 255)});
    Changed();
    return pPaint->hdc;
}

void WindowManager::CloseDc(HDC hDc)
{
    // Deleting null does nothing, so the failed result of OpenDc or BeginPaint may be passed. A
    // real handle is dead after this.
    delete ToDc(hDc);
}

BOOL WindowManager::DrawText(HDC hDc, int x, int y, LPCWSTR pszText, UINT nCount)
{
    DeviceContext* pDc = ToDc(hDc);
    if (pDc == nullptr || (pszText == nullptr && nCount > 0))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(pDc->m_hWnd);
    // A context of the screen, or of a window destroyed since, accepts the text and draws nothing.
    if (pWindow == nullptr)
        return TRUE;
    // The window may have shrunk since the context was opened, so its present client area limits
    // the clip as well.
    const RECT rcClip = Intersect(pDc->m_rcClip, ClientOf(*pWindow));
    for (UINT i = 0; i < nCount; ++i)
    {
        const int nLeft = x + static_cast<int>(i) * WindowFrame::CELL_WIDTH;
        const RECT rcCell{nLeft, y, nLeft + WindowFrame::CELL_WIDTH, y + WindowFrame::CELL_HEIGHT};
        // Clipping works by whole cells: with a clip from 4 to 20, text at x 0 writes the cells at
        // 0, 8 and 16.
        if (!IsEmpty(Intersect(rcCell, rcClip)))
            pWindow->m_frame.Put(y / WindowFrame::CELL_HEIGHT, nLeft / WindowFrame::CELL_WIDTH, pszText[i]);
    }
    Changed();
    return TRUE;
}

BOOL WindowManager::CreateCaret(HWND hWnd, int, int)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr || pWindow->m_owner != std::this_thread::get_id())
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // There is one caret for all windows, so this replaces whatever caret existed before. The size
    // arguments are not used.
    m_caret = Caret{hWnd, 1, 0, 0};
    Changed();
    return TRUE;
}

BOOL WindowManager::DestroyCaret()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_caret = Caret{};
    Changed();
    return TRUE;
}

BOOL WindowManager::SetCaretPos(int x, int y)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_caret.m_hWnd == nullptr)
        return FALSE;
    // The position is kept in pixels and Snapshot turns it into a cell. Scrolling the window does
    // not move it.
    m_caret.m_x = x;
    m_caret.m_y = y;
    Changed();
    return TRUE;
}

// Showing undoes one hiding; hWnd null means the caret's own window. EndPaint shows it again.
BOOL WindowManager::ShowCaret(HWND hWnd, bool bShow)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_caret.m_hWnd == nullptr || (hWnd != nullptr && hWnd != m_caret.m_hWnd))
        return FALSE;
    // The hide count cannot drop below zero, so extra calls to show the caret fail and are not
    // saved up against a later hiding. Two hidings need two showings.
    if (bShow && m_caret.m_nHide == 0)
        return FALSE;
    m_caret.m_nHide += bShow ? -1 : 1;
    Changed();
    return TRUE;
}

HWND WindowManager::FocusWindow()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_hFocus;
}

HWND WindowManager::FindWindowOfClass(LPCWSTR pszClass)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& entry : m_windows)
    {
        if (entry.second.m_className == pszClass)
            return entry.first;
    }
    return nullptr;
}

bool WindowManager::Snapshot(HWND hWnd, FrameSnapshot* pSnapshot)
{
    std::lock_guard<std::mutex> guard(m_lock);
    Window* pWindow = Find(hWnd);
    if (pWindow == nullptr)
        return false;
    pSnapshot->m_rows.clear();
    pSnapshot->m_cells.clear();
    for (int nRow = 0; nRow < pWindow->m_frame.Rows(); ++nRow)
    {
        pSnapshot->m_rows.push_back(pWindow->m_frame.RowText(nRow));
        pSnapshot->m_cells.push_back(pWindow->m_frame.RowCells(nRow));
    }
    // The caret's row and column are filled in even if it belongs to another window, so they mean
    // something for this one just when m_bCaretShown is set.
    pSnapshot->m_bCaretShown = m_caret.m_hWnd == hWnd && m_caret.m_nHide == 0;
    pSnapshot->m_nCaretRow = m_caret.m_y / WindowFrame::CELL_HEIGHT;
    pSnapshot->m_nCaretColumn = m_caret.m_x / WindowFrame::CELL_WIDTH;
    return true;
}

unsigned WindowManager::WaitForChange(unsigned nSeen, DWORD nMilliseconds)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Pass the value the last call returned: a change made in between ends the wait at once and is
    // not missed. After a time-out the result equals nSeen. Testing for unequal and not for
    // greater also copes with the counter wrapping round.
    m_changed.wait_for(lock, std::chrono::milliseconds(nMilliseconds), [&] { return m_nChanges != nSeen; });
    return m_nChanges;
}

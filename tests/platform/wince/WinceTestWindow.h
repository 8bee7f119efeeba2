// A window of the headless windowing subsystem on a thread of its own, for the stand-in's tests:
// its procedure records the messages it gets and paints every cell in its update rectangle with
// the current paint character (or, with RowDigits, the row's number).
#pragma once

#include <gtest/gtest.h>
#include <wince_test.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

class WinceTestWindow
{
public:
    static constexpr int kColumns = 10;
    static constexpr int kRows = 4;
    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 13;

    // The screen's work area holds a bordered window with both scroll bars and a client area of
    // kRows by kColumns cells.
    WinceTestWindow()
    {
        s_pCurrent = this;
        WinceTest::ResetWindows();
        WinceTest::SetScreenSize(kColumns * kCellWidth + 2 + 13, 26 + kRows * kCellHeight + 2 + 13);
        std::promise<HWND> created;
        m_thread = std::thread([this, &created] { Run(&created); });
        m_hWnd = created.get_future().get();
        Settle();
    }
    ~WinceTestWindow()
    {
        if (m_hWnd != nullptr)
            PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
        m_thread.join();
        WinceTest::ResetWindows();
        s_pCurrent = nullptr;
    }

    HWND Handle() const { return m_hWnd; }
    // Returns once the window's thread has finished every paint it had begun: a sent message is
    // served only between two others.
    void Settle() const
    {
        UpdateWindow(m_hWnd);
        Flush();
    }
    // Returns once the window's thread has finished the message it was serving: a paint that
    // thread began on its own (its update rectangle was not empty) is not over when
    // UpdateWindow, finding the rectangle empty, returns.
    void Flush() const { SendMessageW(m_hWnd, WM_CHAR, 0, 0); }
    std::thread::id ThreadId() const { return m_thread.get_id(); }
    void SetPaintCharacter(char16_t ch)
    {
        Flush();
        m_chPaint = ch;
    }
    void PaintRowDigits(bool bDigits)
    {
        Flush();
        m_bRowDigits = bDigits;
    }

    std::vector<std::string> Frame() const
    {
        Flush();
        WinceTest::WindowFrameText frame;
        EXPECT_TRUE(WinceTest::ReadWindowFrame(m_hWnd, &frame));
        return frame.rows;
    }

    // Waits (at most ten seconds) until the window got nCount messages of this kind.
    bool WaitForMessages(UINT uMsg, size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_received.wait_for(lock, std::chrono::seconds(10), [&] { return Count(uMsg) >= nCount; });
    }
    size_t MessageCount(UINT uMsg)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return Count(uMsg);
    }
    // The thread that ran the procedure for the last message of this kind.
    std::thread::id LastThread(UINT uMsg)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::thread::id id;
        for (const auto& record : m_messages)
            if (record.m_uMsg == uMsg)
                id = record.m_thread;
        return id;
    }
    WPARAM LastParameter(UINT uMsg)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        WPARAM wParam = 0;
        for (const auto& record : m_messages)
            if (record.m_uMsg == uMsg)
                wParam = record.m_wParam;
        return wParam;
    }

private:
    struct Record
    {
        UINT m_uMsg;
        WPARAM m_wParam;
        std::thread::id m_thread;
    };

    size_t Count(UINT uMsg) const
    {
        size_t n = 0;
        for (const auto& record : m_messages)
            n += record.m_uMsg == uMsg ? 1 : 0;
        return n;
    }

    void Run(std::promise<HWND>* pCreated)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.lpszClassName = u"WinceTestWindow";
        RegisterClassW(&wc);
        HWND hWnd = CreateWindowExW(
            0, u"WinceTestWindow", u"Test", WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL, CW_USEDEFAULT,
            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
        pCreated->set_value(hWnd);
        MSG msg{};
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
    }

    static LRESULT Proc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
    {
        WinceTestWindow* pSelf = s_pCurrent;
        {
            std::lock_guard<std::mutex> guard(pSelf->m_lock);
            pSelf->m_messages.push_back(Record{uMsg, wParam, std::this_thread::get_id()});
        }
        pSelf->m_received.notify_all();
        switch (uMsg)
        {
        case WM_PAINT:
            pSelf->Paint(hWnd);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_CHAR:
            return static_cast<LRESULT>(wParam + 1);
        default:
            return DefWindowProcW(hWnd, uMsg, wParam, lParam);
        }
    }

    void Paint(HWND hWnd)
    {
        PAINTSTRUCT ps{};
        HDC hDc = BeginPaint(hWnd, &ps);
        for (int nRow = 0; nRow < kRows; ++nRow)
        {
            const char16_t ch = m_bRowDigits ? static_cast<char16_t>(u'0' + nRow) : m_chPaint.load();
            const std::u16string text(kColumns, ch);
            ExtTextOutW(hDc, 0, nRow * kCellHeight, 0, nullptr, text.c_str(), kColumns, nullptr);
        }
        EndPaint(hWnd, &ps);
    }

    static inline WinceTestWindow* s_pCurrent = nullptr;
    std::thread m_thread;
    HWND m_hWnd = nullptr;
    std::atomic<char16_t> m_chPaint{u'.'};
    std::atomic<bool> m_bRowDigits{false};
    std::mutex m_lock;
    std::condition_variable m_received;
    std::vector<Record> m_messages;
};

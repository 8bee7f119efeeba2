// The library's console window on the headless screen: the test's thread is the shell's (it runs
// OsaWinCeConsoleMain until the window closes), the program is a function of the test run as
// main on the console's own thread. What the window shows is read from its frame of cells.
#pragma once

#include <gtest/gtest.h>

#include <aygshell_test.h>
#include <wince_test.h>
#include <windows.h>

#include <ZorHwDllConsole.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// Formatted output into the console, as the programs pass their own argument lists.
inline int ConsolePrint(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    const int nCount = OsaConsolePrintF(pszFormat, args);
    va_end(args);
    return nCount;
}

class OsaConsoleTest : public ::testing::Test
{
protected:
    using Program = std::function<int(int argc, char** argv)>;

    static constexpr int kCellWidth = 8;
    static constexpr int kCellHeight = 13;

    void SetUp() override
    {
        WinceTest::ResetWindows();
        WinceTest::ClearMessageRecords();
        WinceTest::SetMessageBoxQuiet(true);
        AygshellTest::Reset();
    }
    void TearDown() override
    {
        WinceTest::ResetWindows();
        AygshellTest::Reset();
        WinceTest::ClearMessageRecords();
    }

    // The screen whose work area holds a console window showing this many cells.
    static void SetScreenCells(int nColumns, int nRows)
    {
        WinceTest::SetScreenSize(nColumns * kCellWidth + 2 + 13, 26 + nRows * kCellHeight + 2 + 13);
    }

    // Runs the console with the program as main; answers the shell's result.
    static int RunConsole(Program program, char16_t* pszCommandLine = nullptr)
    {
        static char16_t empty[] = u"";
        static char szProgram[] = "\\Windows\\Probe.exe";
        static char szSwitch[] = "/TM";
        char* defaultArgv[] = {szProgram, szSwitch, nullptr};
        s_program = std::move(program);
        const int nResult = OsaWinCeConsoleMain(reinterpret_cast<HINSTANCE>(&s_program), nullptr,
                                                pszCommandLine != nullptr ? pszCommandLine : empty, SW_SHOW,
                                                defaultArgv, 3, Main);
        s_program = nullptr;
        return nResult;
    }

    // Runs a program that does its part, reads the frame and closes the console; answers the frame.
    static WinceTest::WindowFrameText FrameAfter(const std::function<void()>& part)
    {
        WinceTest::WindowFrameText frame;
        RunConsole(
            [&](int, char**)
            {
                part();
                frame = Frame();
                OsaConsoleExit();
                return 0;
            });
        return frame;
    }

    static HWND Window() { return WinceTest::FindWindowOfClass(u"ZorConsoleAppClass"); }

    // What the window shows once its thread has finished the paint it may have begun: a sent
    // message is served only between two others (the console leaves an unknown one to the default).
    static WinceTest::WindowFrameText Frame()
    {
        SendMessageW(Window(), kSettleMessage, 0, 0);
        WinceTest::WindowFrameText frame;
        EXPECT_TRUE(WinceTest::ReadWindowFrame(Window(), &frame));
        return frame;
    }

    // The first nRows rows of the frame, blanks at their ends cut.
    static std::vector<std::string> Rows(const WinceTest::WindowFrameText& frame, size_t nRows)
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < nRows && i < frame.rows.size(); ++i)
        {
            std::string row = frame.rows[i];
            row.erase(row.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
        return rows;
    }

    // Types the keys one at a time, each once the echo of the one before has changed the frame:
    // the console keeps one typed key until a reader takes it. Fails after ten seconds without echo.
    // The program must not print meanwhile.
    static void TypeEachAfterEcho(const std::string& keys)
    {
        for (char ch : keys)
        {
            // No paint of the window's own may be under way or pending while the echo is awaited.
            UpdateWindow(Window());
            SendMessageW(Window(), kSettleMessage, 0, 0);
            const WinceTest::WindowFrameText before = Snapshot();
            const char key[2] = {ch, '\0'};
            ASSERT_TRUE(WinceTest::TypeKeys(key));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (SameFrame(Snapshot(), before))
            {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no echo of key " << int(ch);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }

    // Waits until the console has laid itself out for a window of this many rows.
    static void WaitForVisibleRows(UINT nRows)
    {
        SCROLLINFO si{};
        while (WinceTest::ReadScrollBar(Window(), SB_VERT, &si) && si.nPage != nRows)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    static constexpr UINT kSettleMessage = 0x0400;

    static int Main(int argc, char** argv) { return s_program(argc, argv); }

    static WinceTest::WindowFrameText Snapshot()
    {
        WinceTest::WindowFrameText frame;
        WinceTest::ReadWindowFrame(Window(), &frame);
        return frame;
    }
    static bool SameFrame(const WinceTest::WindowFrameText& a, const WinceTest::WindowFrameText& b)
    {
        return a.cells == b.cells && a.bCaretShown == b.bCaretShown && a.nCaretRow == b.nCaretRow &&
               a.nCaretColumn == b.nCaretColumn;
    }

    static inline Program s_program;
};

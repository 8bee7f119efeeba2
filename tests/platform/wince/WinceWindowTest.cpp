// The headless windowing subsystem: messages on the window's own thread, painting clipped to the
// update rectangle, scrolling the frame, closing.
#include "tests/platform/wince/WinceTestWindow.h"

#include <windows.h>

namespace
{
// Drives a WinceTestWindow through Win32 calls and judges it by the text frame its painting
// leaves, one character per cell, and by the messages it logged. A test picks the paint character
// or row digits, invalidates or scrolls, and lets UpdateWindow or Settle finish the painting
// before it reads Frame(). The clip and scroll tests first paint a known frame, so that cells
// keeping their old character show where drawing did not reach.
const std::string kDots(WinceTestWindow::kColumns, '.');

TEST(WinceWindowTest, SentMessageRunsOnTheWindowsThreadAndAnswersItsResult)
{
    WinceTestWindow window;
    // The answer is derived from the character sent, 'a' + 1, so it can't be mistaken for a
    // default result of 0.
    EXPECT_EQ(SendMessageW(window.Handle(), WM_CHAR, 'a', 0), 'a' + 1);
    EXPECT_EQ(window.LastThread(WM_CHAR), window.ThreadId());
    EXPECT_NE(window.LastThread(WM_CHAR), std::this_thread::get_id());
}

TEST(WinceWindowTest, CreationSizesAndPaintsTheWholeClientArea)
{
    WinceTestWindow window;
    ASSERT_TRUE(UpdateWindow(window.Handle()));
    RECT rc{};
    ASSERT_TRUE(GetClientRect(window.Handle(), &rc));
    EXPECT_EQ(rc.right, WinceTestWindow::kColumns * WinceTestWindow::kCellWidth);
    EXPECT_EQ(rc.bottom, WinceTestWindow::kRows * WinceTestWindow::kCellHeight);
    EXPECT_EQ(window.Frame(), std::vector<std::string>(WinceTestWindow::kRows, kDots));
    EXPECT_EQ(window.MessageCount(WM_SIZE), 1u);
    EXPECT_EQ(window.MessageCount(WM_SETFOCUS), 1u);
    EXPECT_EQ(WinceTest::FocusWindow(), window.Handle());
}

struct ClipCase
{
    const char* m_pszName;
    RECT m_rcInvalid;
    std::vector<std::string> m_expected;
};

class WinceWindowClipTest : public ::testing::TestWithParam<ClipCase>
{
};

// Drawing reaches the cells that the update rectangle meets, and no other.
TEST_P(WinceWindowClipTest, PaintingReachesOnlyTheUpdateRectangle)
{
    WinceTestWindow window;
    // Lays down the dots first; an 'X' in the final frame then comes from the second paint alone.
    ASSERT_TRUE(UpdateWindow(window.Handle()));
    window.SetPaintCharacter(u'X');
    ASSERT_TRUE(InvalidateRect(window.Handle(), &GetParam().m_rcInvalid, FALSE));
    ASSERT_TRUE(UpdateWindow(window.Handle()));
    EXPECT_EQ(window.Frame(), GetParam().m_expected);
}

// The expected frames follow from cells 8 wide and 13 high. For PartsOfCellsCount, x from 20 up to
// 33 meets columns 20/8 = 2 to 32/8 = 4, and y from 20 up to 30 meets rows 20/13 = 1 to 29/13 = 2.
// Right and bottom edges are exclusive.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, WinceWindowClipTest,
    ::testing::Values(
        ClipCase{"OneCell", RECT{8, 13, 16, 26}, {"..........", ".X........", "..........", ".........."}},
        ClipCase{"PartsOfCellsCount",
                 RECT{20, 20, 33, 30},
                 {"..........", "..XXX.....", "..XXX.....", ".........."}},
        ClipCase{"BeyondTheClientIsCut",
                 RECT{72, 40, 200, 200},
                 {"..........", "..........", "..........", ".........X"}},
        ClipCase{"Nothing", RECT{0, 0, 0, 0}, {"..........", "..........", "..........", ".........."}}),
    [](const ::testing::TestParamInfo<ClipCase>& info) { return info.param.m_pszName; });

TEST(WinceWindowTest, ScrollingMovesTheFrameAndRepaintsTheStripItLeaves)
{
    WinceTestWindow window;
    window.PaintRowDigits(true);
    ASSERT_TRUE(InvalidateRect(window.Handle(), nullptr, FALSE));
    ASSERT_TRUE(UpdateWindow(window.Handle()));
    ASSERT_EQ(window.Frame()[0], std::string(WinceTestWindow::kColumns, '0'));
    // The content moves up a row; only the row it leaves is painted again, now with 'n'.
    window.PaintRowDigits(false);
    // Rows that were merely moved keep their old digits, while a repainted row shows 'n', so a
    // full repaint would not pass for a scroll.
    window.SetPaintCharacter(u'n');
    ASSERT_NE(ScrollWindowEx(window.Handle(), 0, -WinceTestWindow::kCellHeight, nullptr, nullptr, nullptr,
                             nullptr, SW_INVALIDATE | SW_ERASE),
              0);
    window.Settle();
    EXPECT_EQ(window.Frame(),
              (std::vector<std::string>{"1111111111", "2222222222", "3333333333", "nnnnnnnnnn"}));
}

TEST(WinceWindowTest, ClosingEndsTheMessageLoopAndAWindowThatIsGoneAnswersNothing)
{
    HWND hGone = nullptr;
    {
        WinceTestWindow window;
        // The handle's value is kept past the window's scope on purpose: the calls below need a
        // handle whose window has been destroyed.
        hGone = window.Handle();
    }
    WinceTest::WindowFrameText frame;
    EXPECT_FALSE(WinceTest::ReadWindowFrame(hGone, &frame));
    EXPECT_EQ(SendMessageW(hGone, WM_CHAR, 'a', 0), 0);
    EXPECT_FALSE(PostMessageW(hGone, WM_CHAR, 'a', 0));
    EXPECT_FALSE(UpdateWindow(hGone));
}
} // namespace

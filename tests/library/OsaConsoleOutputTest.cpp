// The console's output on the headless frame: the grid's rules, the cursor, scrolling, wrap, the
// view that follows the cursor, a resize, the bounded formatter and its %S.
#include "tests/library/OsaConsoleFixture.h"

namespace
{
// Builds the printed side of a case: labels of three characters parted by line feeds, so Lines(0,
// 2, false) gives "r00\nr01". Names() makes the same labels as separate rows, and the two have to
// keep the same format or the comparisons fail.
std::string Lines(int nFirst, int nCount, bool bLastLineFeed)
{
    std::string text;
    for (int i = nFirst; i < nFirst + nCount; ++i)
    {
        text += (i < 10 ? "r0" : "r") + std::to_string(i);
        // Without the last feed the cursor stays behind the last label, in column 3; with it the
        // cursor goes on to column 0 of the next row, which on a full grid causes a scroll.
        if (i + 1 < nFirst + nCount || bLastLineFeed)
            text += "\n";
    }
    return text;
}

// The expected side of Lines(): the same labels as a list, with no line feeds.
std::vector<std::string> Names(int nFirst, int nCount)
{
    std::vector<std::string> rows;
    for (int i = nFirst; i < nFirst + nCount; ++i)
        rows.push_back((i < 10 ? "r0" : "r") + std::to_string(i));
    return rows;
}

struct GridCase
{
    const char* m_pszName;
    std::string m_text;
    std::vector<std::string> m_rows; // the frame's first rows, trailing blanks cut
    int m_nCaretRow;
    int m_nCaretColumn;
};

// The list is taken by value, so the row is added to a copy and calls can be nested inside the
// case tables.
std::vector<std::string> WithLine(std::vector<std::string> rows, const std::string& line)
{
    rows.push_back(line);
    return rows;
}

// A row with nothing on it is expected as "", because the compared rows have their trailing blanks
// cut.
std::vector<std::string> WithBlank(std::vector<std::string> rows)
{
    return WithLine(std::move(rows), "");
}

// The grid is 80 columns by 25 rows. A tab at column 76 writes four blanks up to the edge, so the
// X lands on row 1 and the caret in column 1; the blanks are cut from the expected row. In the
// last case "r24" and 77 z fill exactly 80 cells, and the grid scrolls at once, without waiting
// for another character: r00 is gone and the caret is on a blank row 24, column 0.
const GridCase kGridCases[] = {
    {"PlainText", "abc", {"abc", ""}, 0, 3},
    {"LineFeedGoesToColumnZeroOfTheNextRow", "ab\ncd", {"ab", "cd"}, 1, 2},
    {"CarriageReturnGoesBackToColumnZero", "abc\rX", {"Xbc", ""}, 0, 1},
    {"TheEightyFirstCharacterWraps", std::string(80, 'a') + "b", {std::string(80, 'a'), "b"}, 1, 1},
    {"TabInColumnZeroWritesEightBlanks", "\tX", {"        X", ""}, 0, 9},
    {"TabNearTheRightEdgeWritesUpToIt", std::string(76, 'a') + "\tX", {std::string(76, 'a'), "X"}, 1, 1},
    {"BackspaceInColumnZeroChangesNothing", "\bA", {"A", ""}, 0, 1},
    {"BackspaceBlanksTheCellBeforeTheCursor", "AB\b", {"A", ""}, 0, 1},
    {"LineFeedOnTheLastRowMovesEveryRowUp", Lines(0, 25, true), WithBlank(Names(1, 24)), 24, 0},
    {"WrapOnTheLastRowMovesEveryRowUp", Lines(0, 25, false) + std::string(77, 'z'),
     WithBlank(WithLine(Names(1, 23), "r24" + std::string(77, 'z'))), 24, 0},
};

class OsaConsoleGridTest : public OsaConsoleTest, public ::testing::WithParamInterface<GridCase>
{
};

TEST_P(OsaConsoleGridTest, OutputFollowsTheGridsRules)
{
    const GridCase& c = GetParam();
    // No case expects -1, so the count check also fails if the lambda is never run.
    int nPrinted = -1;
    const WinceTest::WindowFrameText frame =
        FrameAfter([&] { nPrinted = ConsolePrint("%s", c.m_text.c_str()); });
    // The result counts characters taken from the text, not cells changed: "\tX" gives 2 although
    // the caret ends in column 9.
    EXPECT_EQ(nPrinted, static_cast<int>(c.m_text.size()));
    // A frame of 25 rows shows the grid's full height, so frame rows and grid rows are the same
    // here.
    ASSERT_EQ(frame.rows.size(), 25u);
    EXPECT_EQ(Rows(frame, c.m_rows.size()), c.m_rows);
    EXPECT_TRUE(frame.bCaretShown);
    EXPECT_EQ(frame.nCaretRow, c.m_nCaretRow);
    EXPECT_EQ(frame.nCaretColumn, c.m_nCaretColumn);
}

// The case name becomes part of the test's name, so GoogleTest needs it to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Texts, OsaConsoleGridTest, ::testing::ValuesIn(kGridCases),
                         [](const ::testing::TestParamInfo<GridCase>& info) { return info.param.m_pszName; });

// The view over a smaller window: it follows a cursor that leaves it, and the scroll bars show
// where it is.
struct ViewCase
{
    const char* m_pszName;
    std::string m_text;
    std::vector<std::string> m_rows;
    int m_nCaretRow;
    int m_nCaretColumn;
    // The grid row at the top of the window, as the vertical scroll bar reports it.
    int m_nVerticalPosition;
};

// 45 characters, five more than the window's 40 columns. It must stay above kViewCases, which
// reads it during its own initialisation: objects in one source file are initialised in the order
// of their definitions.
const std::string kLong = "0123456789012345678901234567890123456789abcde";

// Twelve lines leave the cursor on row 11; a window of 10 rows then starts at row 2 and has the
// caret on its row 9. After kLong the cursor is in column 45, so the view starts at column 6 to
// show it in its last column, 39; substr(6, 40) finds just 39 characters there. A line feed takes
// the cursor to column 0 and the view back with it.
const ViewCase kViewCases[] = {
    {"FollowsTheCursorDown", Lines(0, 12, false), Names(2, 10), 9, 3, 2},
    {"FollowsTheCursorRight", kLong, {kLong.substr(6, 40)}, 0, 39, 0},
    {"ComesBackForALineFeed", kLong + "\nX", {kLong.substr(0, 40), "X"}, 1, 1, 0},
    {"StaysWhereTheCursorIsShown", Lines(0, 5, false), Names(0, 5), 4, 3, 0},
};

class OsaConsoleViewTest : public OsaConsoleTest, public ::testing::WithParamInterface<ViewCase>
{
};

TEST_P(OsaConsoleViewTest, TheViewFollowsTheCursor)
{
    const ViewCase& c = GetParam();
    SetScreenCells(40, 10);
    WinceTest::WindowFrameText frame;
    SCROLLINFO vertical{};
    RunConsole(
        [&](int, char**)
        {
            ConsolePrint("%s", c.m_text.c_str());
            frame = Frame();
            // The position is read in the same state as the frame, before the console is told to
            // exit.
            WinceTest::ReadScrollBar(Window(), SB_VERT, &vertical);
            OsaConsoleExit();
            return 0;
        });
    ASSERT_EQ(frame.rows.size(), 10u);
    EXPECT_EQ(Rows(frame, c.m_rows.size()), c.m_rows);
    EXPECT_EQ(frame.nCaretRow, c.m_nCaretRow);
    EXPECT_EQ(frame.nCaretColumn, c.m_nCaretColumn);
    EXPECT_EQ(vertical.nPos, c.m_nVerticalPosition);
    // The page is the window's height in rows, while the end of the range follows the grid's 25
    // rows.
    EXPECT_EQ(vertical.nPage, 10u);
    EXPECT_EQ(vertical.nMax, 25);
}

INSTANTIATE_TEST_SUITE_P(Texts, OsaConsoleViewTest, ::testing::ValuesIn(kViewCases),
                         [](const ::testing::TestParamInfo<ViewCase>& info) { return info.param.m_pszName; });

// The input panel takes 10 rows' height while it is up (it goes up when the window gets the focus).
// When it goes down the window grows: the cursor stays where the output left it and the view is
// kept inside the grid, so the next output continues the last line.
TEST_F(OsaConsoleTest, AResizeKeepsTheCursorAndTheViewInsideTheGrid)
{
    // Ten rows for the panel leave 15 of the 25 visible.
    AygshellTest::SetPanelHeight(10 * kCellHeight);
    WinceTest::WindowFrameText small;
    WinceTest::WindowFrameText large;
    RunConsole(
        [&](int, char**)
        {
            // The output must not start before the window has shrunk, or the view would follow the
            // cursor in a taller window and r06 would not be its first row.
            WaitForVisibleRows(15);
            // Twenty lines fill rows 0 to 19 and "end" stands on row 20. With 15 rows visible the
            // view has to start at row 6, which puts the caret on window row 14.
            ConsolePrint("%send", Lines(0, 20, true).c_str());
            small = Frame();
            AygshellTest::ShowPanel(false);
            // With 25 rows visible the view can start nowhere but at row 0, so r00 is back at the
            // top of the frame.
            WaitForVisibleRows(25);
            // Printed after the resize to show where the cursor is: it must continue row 20 at
            // column 3 and give "end!", with the caret in column 4.
            ConsolePrint("!");
            large = Frame();
            OsaConsoleExit();
            return 0;
        });
    ASSERT_EQ(small.rows.size(), 15u);
    EXPECT_EQ(Rows(small, 1), std::vector<std::string>{"r06"});
    EXPECT_EQ(small.nCaretRow, 14);
    ASSERT_EQ(large.rows.size(), 25u);
    std::vector<std::string> expected = Names(0, 20);
    expected.push_back("end!");
    EXPECT_EQ(Rows(large, 21), expected);
    EXPECT_EQ(large.nCaretRow, 20);
    EXPECT_EQ(large.nCaretColumn, 4);
    EXPECT_EQ(AygshellTest::Preferences(), (std::vector<SIPSTATE>{SIP_UP, SIP_DOWN}));
}

// Characters 0x80-0xFF keep their own codes in the grid.
TEST_F(OsaConsoleTest, CharactersAbove127AreShownWithTheirOwnCodes)
{
    const WinceTest::WindowFrameText frame = FrameAfter([] { ConsolePrint("\x80\xE9\xFF"); });
    ASSERT_FALSE(frame.cells.empty());
    // A byte widened with its sign would show as 0xFF80 in place of 0x0080. The fourth cell checks
    // that nothing follows the three characters.
    EXPECT_EQ(frame.cells[0].substr(0, 4), (std::u16string{0x0080, 0x00E9, 0x00FF, u' '}));
}

TEST_F(OsaConsoleTest, ABellBeepsAndWritesNothing)
{
    const WinceTest::WindowFrameText frame = FrameAfter([] { ConsolePrint("a\ab"); });
    EXPECT_EQ(Rows(frame, 1), std::vector<std::string>{"ab"});
    // 0xFFFFFFFF is the simple beep of MessageBeep. Comparing the whole list also proves that
    // there was a single beep.
    EXPECT_EQ(WinceTest::MessageBeeps(), std::vector<UINT>{0xFFFFFFFFU});
}

// A case holds the complete call as a function, because the arguments of a variadic call differ in
// number and type and cannot be kept in a table.
struct FormatCase
{
    const char* m_pszName;
    std::function<int()> m_print;
    std::string m_shown;
};

// The wide texts are char16_t literals, so they are sixteen bits per character whatever the size
// of wchar_t. Width and precision count characters: %-6S pads "ab" to six and %.2S cuts "wxyz" to
// "wx". The two 64-bit values do not fit in 32 bits, so a formatter that reads too few bytes would
// show other digits.
const FormatCase kFormatCases[] = {
    {"WideTextIsSixteenBit", [] { return ConsolePrint("[%S]", u"wide"); }, "[wide]"},
    {"WideTextPaddedAndCut", [] { return ConsolePrint("[%-6S][%.2S][%5S]", u"ab", u"wxyz", u"r"); },
     "[ab    ][wx][    r]"},
    {"LongWideText", [] { return ConsolePrint("%ls|", u"long form"); }, "long form|"},
    {"NarrowText", [] { return ConsolePrint("%s|%-4s|%.1s", "narrow", "ab", "xyz"); }, "narrow|ab  |x"},
    {"Numbers",
     [] { return ConsolePrint("%d %5u %-3x| %#X %04d %ld", -7, 42u, 0xabu, 0xBEEFu, 12, -123456L); },
     "-7    42 ab | 0XBEEF 0012 -123456"},
    {"WidthFromTheArguments", [] { return ConsolePrint("[%*d][%-*d][%.*s]", 4, 1, 3, 2, 2, "abc"); },
     "[   1][2  ][ab]"},
    {"SixtyFourBit", [] { return ConsolePrint("%I64d %llx", 1099511627776LL, 0x123456789ULL); },
     "1099511627776 123456789"},
    {"CharacterAndPercent", [] { return ConsolePrint("%c%%%c", 'x', 'y'); }, "x%y"},
    {"NullTexts",
     [] {
         // The casts give both null arguments the pointer type that their conversion reads.
         return ConsolePrint("%s %S", static_cast<const char*>(nullptr),
                             static_cast<const char16_t*>(nullptr));
     },
     "(null) (null)"},
};

class OsaConsoleFormatTest : public OsaConsoleTest, public ::testing::WithParamInterface<FormatCase>
{
};

TEST_P(OsaConsoleFormatTest, FormatsLikeTheDevicesRuntime)
{
    int nPrinted = -1;
    const WinceTest::WindowFrameText frame = FrameAfter([&] { nPrinted = GetParam().m_print(); });
    EXPECT_EQ(Rows(frame, 1), std::vector<std::string>{GetParam().m_shown});
    // The result is the number of characters shown, for wide text too: "[wide]" gives 6.
    EXPECT_EQ(nPrinted, static_cast<int>(GetParam().m_shown.size()));
}

INSTANTIATE_TEST_SUITE_P(Conversions, OsaConsoleFormatTest, ::testing::ValuesIn(kFormatCases),
                         [](const ::testing::TestParamInfo<FormatCase>& info)
                         { return info.param.m_pszName; });

// A text longer than the print buffer is cut at 1607 characters (the buffer and its NUL).
TEST_F(OsaConsoleTest, ALongerOutputIsCutAtThePrintBuffer)
{
    const std::string text(2000, 'x');
    const std::u16string wide(2000, u'w');
    int nNarrow = -1;
    int nWide = -1;
    int nMixed = -1;
    WinceTest::WindowFrameText frame;
    RunConsole(
        [&](int, char**)
        {
            nNarrow = ConsolePrint("%s", text.c_str());
            nWide = ConsolePrint("%S", wide.c_str());
            // The two fields ask for 2000 characters, so the cut falls inside the second one,
            // after 607 of its 1000. The limit holds for the whole output, not for a single
            // conversion.
            nMixed = ConsolePrint("%1000s%1000d", "a", 5);
            ConsolePrint("\r\n");
            frame = Frame();
            OsaConsoleExit();
            return 0;
        });
    // A cut output still returns the number of characters kept, neither the full length nor an
    // error value.
    EXPECT_EQ(nNarrow, 1607);
    EXPECT_EQ(nWide, 1607);
    EXPECT_EQ(nMixed, 1607);
    ASSERT_EQ(frame.rows.size(), 25u);
}

// Two threads print whole lines at once: every row is one thread's line.
TEST_F(OsaConsoleTest, TwoThreadsPrintingDoNotTearALine)
{
    // The threads print 400 lines together, far more than the grid holds, so the check below sees
    // the last 24 of them.
    constexpr int kLines = 200;
    // Sixty characters stay below the 80 columns, so a line never wraps by itself and a row of any
    // other content means that two outputs were mixed.
    const std::string lineA(60, 'A');
    const std::string lineB(60, 'B');
    WinceTest::WindowFrameText frame;
    RunConsole(
        [&](int, char**)
        {
            std::thread other(
                [&]
                {
                    for (int i = 0; i < kLines; ++i)
                        ConsolePrint("%s\n", lineB.c_str());
                });
            for (int i = 0; i < kLines; ++i)
                ConsolePrint("%s\n", lineA.c_str());
            // The frame must wait for the other thread's last line; a std::thread still joinable
            // when it is destroyed would also end the program.
            other.join();
            frame = Frame();
            OsaConsoleExit();
            return 0;
        });
    const std::vector<std::string> rows = Rows(frame, 25);
    ASSERT_EQ(rows.size(), 25u);
    // Each line ends with a feed printed in the same call, so the last one leaves row 24 blank
    // with the cursor on it.
    for (size_t i = 0; i < 24; ++i)
        EXPECT_TRUE(rows[i] == lineA || rows[i] == lineB) << "row " << i << ": " << rows[i];
    EXPECT_EQ(rows[24], "");
}
} // namespace

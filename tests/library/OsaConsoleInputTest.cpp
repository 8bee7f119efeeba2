// The console's input: keys, line input, the script feeding both, closing while a program waits,
// and the shell: the argument vector, main's result, a failed start.
#include "tests/library/OsaConsoleFixture.h"

#include <atomic>

namespace
{
// The keys come from a second thread because OsaConsoleGetCh holds the program's thread until a
// key arrives.
TEST_F(OsaConsoleTest, AKeyIsAnsweredAndEchoed)
{
    int nFirst = 0;
    int nSecond = 0;
    WinceTest::WindowFrameText frame;
    RunConsole(
        [&](int, char**)
        {
            std::thread typist([] { TypeEachAfterEcho("k\xE9"); });
            nFirst = OsaConsoleGetCh();
            nSecond = OsaConsoleGetCh();
            typist.join();
            frame = Frame();
            OsaConsoleExit();
            return 0;
        });
    EXPECT_EQ(nFirst, 'k');
    // 0xE9 is above 0x7F: a key passed through a signed char would come back as -23.
    EXPECT_EQ(nSecond, 0xE9);
    ASSERT_FALSE(frame.cells.empty());
    EXPECT_EQ(frame.cells[0].substr(0, 3), (std::u16string{u'k', 0x00E9, u' '}));
}

// One typed line: the keys sent, the text expected in the buffer and the first two rows of the
// frame afterwards.
struct LineCase
{
    const char* m_pszName;
    std::string m_keys;
    std::string m_line;
    // The program prints "next" after the read, so the second row shows where Enter left the
    // cursor. For the long line, all 15 digits are echoed in the first row though only 11 are
    // stored.
    std::vector<std::string> m_rows;
};

// A backspace is stored like any other key (there is no line editing) while its echo moves the
// cursor back; Enter ends the line, which is stored without it, and moves to the next row.
const LineCase kLineCases[] = {
    {"Plain", "85\r", "85", {"85", "next"}},
    {"BackspaceIsStored", "ab\b1\r", "ab\b1", {"a1", "next"}},
    {"EmptyLine", "\r", "", {"", "next"}},
    {"LineFeedEndsTheLineToo", "x\n", "x", {"x", "next"}},
    {"TheRestOfALongLineIsDropped", "123456789012345\r", "12345678901", {"123456789012345", "next"}},
};

class OsaConsoleLineTest : public OsaConsoleTest, public ::testing::WithParamInterface<LineCase>
{
};

TEST_P(OsaConsoleLineTest, ALineIsReadFromTheKeys)
{
    const LineCase& c = GetParam();
    // The four extra characters are a guard behind the size the console may fill. They start as
    // '#' and must still be '#' after the read, also when 15 keys are typed.
    char buffer[OSA_CONSOLE_LINE_SIZE + 4];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    char* pszAnswer = nullptr;
    WinceTest::WindowFrameText frame;
    RunConsole(
        [&](int, char**)
        {
            std::thread typist([&] { TypeEachAfterEcho(c.m_keys); });
            pszAnswer = OsaConsoleGetStr(buffer);
            typist.join();
            ConsolePrint("next");
            frame = Frame();
            OsaConsoleExit();
            return 0;
        });
    EXPECT_EQ(pszAnswer, buffer);
    EXPECT_EQ(std::string(buffer), c.m_line);
    EXPECT_EQ(std::string(buffer + OSA_CONSOLE_LINE_SIZE, 4), "####");
    EXPECT_EQ(Rows(frame, 2), c.m_rows);
}

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Keys, OsaConsoleLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.m_pszName; });

// The script feeds keys ('k') and lines ('l') in the order the program reads them; once it is
// used up the keys come from the keyboard again.
struct ScriptCase
{
    const char* m_pszName;
    const char* m_pszScript;
    // One character for each read, in order: 'k' calls OsaConsoleGetCh, anything else
    // OsaConsoleGetStr.
    const char* m_pszReads;
    // One answer for each read; a key is held as a string of one character so that keys and lines
    // compare alike.
    std::vector<std::string> m_answers;
    std::string m_typed; // typed once the script is used up
    std::vector<std::string> m_rows;
};

// In the scripts '^' ends a line. The first two cases expect the same answers, so a '^' between a
// key and the line after it makes no difference. The rows show that a scripted key is echoed,
// while a scripted line leaves its text off the screen and only moves to the next row.
const ScriptCase kScriptCases[] = {
    {"KeyLineKey", "c^0xA5^q", "klk", {"c", "0xA5", "q"}, "", {"c", "q"}},
    {"KeyRightBeforeALine", "c0xA5^q", "klk", {"c", "0xA5", "q"}, "", {"c", "q"}},
    {"TwoLinesThenTheKeys", "1^2", "lll", {"1", "2", "3"}, "3\r", {"", "", "3"}},
    {"ALongLineKeepsElevenCharacters", "123456789012345^x", "lk", {"12345678901", "x"}, "", {"", "x"}},
    {"KeysThenTheKeyboard", "ab", "kkk", {"a", "b", "z"}, "z", {"abz"}},
};

class OsaConsoleScriptTest : public OsaConsoleTest, public ::testing::WithParamInterface<ScriptCase>
{
};

TEST_P(OsaConsoleScriptTest, TheScriptFeedsKeysAndLines)
{
    const ScriptCase& c = GetParam();
    std::vector<std::string> answers;
    WinceTest::WindowFrameText frame;
    RunConsole(
        [&](int, char**)
        {
            OsaConsoleInput(c.m_pszScript);
            std::thread typist;
            // Typed keys make up exactly one answer, the last. "TwoLinesThenTheKeys" has 3 answers
            // and typed keys, so 2 come from the script.
            size_t nScripted = c.m_answers.size() - (c.m_typed.empty() ? 0 : 1);
            for (const char* p = c.m_pszReads; *p != '\0'; ++p)
            {
                // The typist starts only when the script is used up: an echo of scripted input
                // during its wait would pass for the echo of its own key. Each turn adds one
                // answer, so the condition holds at most once and a running thread is never
                // assigned over.
                if (answers.size() == nScripted && !c.m_typed.empty())
                    typist = std::thread([&] { TypeEachAfterEcho(c.m_typed); });
                if (*p == 'k')
                {
                    answers.push_back(std::string(1, static_cast<char>(OsaConsoleGetCh())));
                    continue;
                }
                char buffer[OSA_CONSOLE_LINE_SIZE];
                answers.push_back(OsaConsoleGetStr(buffer));
            }
            // Cases without typed keys start no thread, and joining one that was never started
            // would throw.
            if (typist.joinable())
                typist.join();
            frame = Frame();
            OsaConsoleExit();
            return 0;
        });
    EXPECT_EQ(answers, c.m_answers);
    EXPECT_EQ(Rows(frame, c.m_rows.size()), c.m_rows);
}

INSTANTIATE_TEST_SUITE_P(Scripts, OsaConsoleScriptTest, ::testing::ValuesIn(kScriptCases),
                         [](const ::testing::TestParamInfo<ScriptCase>& info)
                         { return info.param.m_pszName; });

// The window closes while the program waits for a key: the waiting read answers -1, and so does
// every later read, at once; main's result is the shell's.
TEST_F(OsaConsoleTest, ClosingTheWindowWhileAProgramWaitsForAKeyAnswersMinusOne)
{
    // Holds the closer back until the program is about to read, so the window is not closed during
    // the setup before it.
    std::atomic<bool> bReading{false};
    int nWaiting = 0;
    int nLater = 0;
    // Filled beforehand, so the empty string expected below proves that the read after closing
    // cleared the buffer.
    char line[OSA_CONSOLE_LINE_SIZE] = "old";
    std::thread closer;
    const int nResult = RunConsole(
        [&](int, char**)
        {
            OsaConsoleInput("");
            closer = std::thread(
                [&]
                {
                    while (!bReading)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    // Posted rather than sent, so the closer does not wait for the window to
                    // handle it.
                    PostMessageW(Window(), WM_CLOSE, 0, 0);
                });
            bReading = true;
            nWaiting = OsaConsoleGetCh();
            nLater = OsaConsoleGetCh();
            OsaConsoleGetStr(line);
            // Input and output after the close have no result checked here; the point is that they
            // return and the program reaches its own end.
            OsaConsoleInput("s^t");
            ConsolePrint("after the window closed");
            // No OsaConsoleExit is needed, since the window is already closed. The 5 must come
            // back as RunConsole's result.
            return 5;
        });
    closer.join();
    EXPECT_EQ(nWaiting, OSA_CONSOLE_NO_KEY);
    EXPECT_EQ(nLater, OSA_CONSOLE_NO_KEY);
    EXPECT_STREQ(line, "");
    EXPECT_EQ(nResult, 5);
    EXPECT_EQ(Window(), nullptr);
}

struct ArgumentCase
{
    const char* m_pszName;
    std::u16string m_commandLine;
    // The whole vector, including the program path, which stays in front even when the command
    // line supplies the other words.
    std::vector<std::string> m_argv;
};

// An empty line keeps the fixture's own vector with its "/TM"; words on the line replace all but
// the path. In the last case U+0141 keeps only its low byte 0x41 and arrives as 'A'.
const ArgumentCase kArgumentCases[] = {
    {"EmptyGivesTheDefaultVector", u"", {"\\Windows\\Probe.exe", "/TM"}},
    {"WordsAtBlanksAndTabs", u"/TM  /B1\t/Zc^0xA5^q", {"\\Windows\\Probe.exe", "/TM", "/B1", "/Zc^0xA5^q"}},
    {"LeadingAndTrailingBlanks", u"  lead  ", {"\\Windows\\Probe.exe", "lead"}},
    {"NarrowedByTheLowByte", u"\u00e9t\u0141", {"\\Windows\\Probe.exe", "\xe9t\x41"}},
};

class OsaConsoleArgumentTest : public OsaConsoleTest, public ::testing::WithParamInterface<ArgumentCase>
{
};

TEST_P(OsaConsoleArgumentTest, MainGetsTheCommandLinesWords)
{
    // A copy, because RunConsole takes a pointer to writable characters and the parameter is
    // const. For the empty case &commandLine[0] points at the terminator, so the shell gets an
    // empty line and not a null pointer.
    std::u16string commandLine = GetParam().m_commandLine;
    std::vector<std::string> argv;
    bool bNullAfter = false;
    const int nResult = RunConsole(
        [&](int argc, char** ppszArgv)
        {
            // The words are copied into strings here, so the checks after RunConsole do not depend
            // on how long the argument vector lives.
            for (int i = 0; i < argc; ++i)
                argv.push_back(ppszArgv[i]);
            bNullAfter = ppszArgv[argc] == nullptr;
            OsaConsoleExit();
            // Carries argc out through the shell's result: two arguments give 102.
            return 100 + argc;
        },
        &commandLine[0]);
    EXPECT_EQ(argv, GetParam().m_argv);
    EXPECT_TRUE(bNullAfter);
    EXPECT_EQ(nResult, 100 + static_cast<int>(GetParam().m_argv.size()));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, OsaConsoleArgumentTest, ::testing::ValuesIn(kArgumentCases),
                         [](const ::testing::TestParamInfo<ArgumentCase>& info)
                         { return info.param.m_pszName; });

// The window class is registered once a process: a second shell that registers it again fails
// with its message box, without running main.
TEST_F(OsaConsoleTest, AShellThatCannotRegisterItsWindowClassAnswersOne)
{
    bool bRan = false;
    RunConsole(
        [](int, char**)
        {
            OsaConsoleExit();
            return 0;
        });
    // Drops whatever the first run recorded, so the single box counted below belongs to the
    // second.
    WinceTest::ClearMessageRecords();
    EXPECT_EQ(RunConsole(
                  [&](int, char**)
                  {
                      // Not expected to run, so it needs no OsaConsoleExit; bRan only records if
                      // it does.
                      bRan = true;
                      return 0;
                  }),
              1);
    EXPECT_FALSE(bRan);
    const auto boxes = WinceTest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Fatal Error");
    EXPECT_EQ(boxes[0].text, u"_OsaConsoleAppInit failed!");
}

// The argument comes back unchanged, negative values included, and no console needs to be running.
TEST_F(OsaConsoleTest, InitAnswersItsArgument)
{
    EXPECT_EQ(OsaConsoleInit(0), 0);
    EXPECT_EQ(OsaConsoleInit(-42), -42);
}
} // namespace

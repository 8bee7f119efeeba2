// The debug log, trace and assertion macros, and the driver's message box, in both
// configurations.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <wince_test.h>

#include "Osa/OsaTrace.h"
#include "tests/Osa/OsaTestThread.h"
#include "tests/Osa/OsaTestTime.h"

namespace
{

// Drives the debug log and the message box with the device's root mapped to a temporary directory
// and the clock fixed, so log contents and time stamps can be compared as exact text. In a
// diagnostic build, starting creates the log, traces, failed assertions and message boxes add to
// it, and stopping writes the last stamp and closes it. In the other build the same calls are
// accepted, but no file appears and the macros leave their arguments unevaluated. The message box
// tests at the top run in both builds.
constexpr WCHAR kLogName[] = u"\\ZorDbg.log";

class OsaTraceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WinceTest::ResetAll();
        WinceTest::UseVirtualTime(true);
        WinceTest::SetMessageBoxQuiet(true);
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dirTemplate[] = "/tmp/osa-trace-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_root = dirTemplate;
        WinceTest::SetCeRoot(m_root.c_str());
        WinceTest::SetSystemTime(MakeSystemTime(2004, 3, 5, 8, 7, 6));
        // One hour ahead of the 08:07:06 set above, so a stamp of 09:07:06 proves that the log
        // uses local time.
        WinceTest::SetLocalTimeOffsetSeconds(3600);
    }

    void TearDown() override
    {
        // Stopping comes first because some tests end with the log still open. The file then has
        // to go before its directory, as rmdir removes only empty ones.
        OsaStopDebugLog();
        std::remove(WinceTest::HostPath(kLogName).c_str());
        rmdir(m_root.c_str());
        WinceTest::ResetAll();
    }

    static std::string LogText() { return WinceTest::ReadFileText(kLogName); }

    static bool LogExists() { return access(WinceTest::HostPath(kLogName).c_str(), F_OK) == 0; }

    std::string m_root;
};

// Counts the calls of Evaluated, which shows whether and how often a macro evaluates its argument.
// It is shared between tests, so each user sets it to 0 first.
int g_nEvaluations = 0;

int Evaluated(int nValue)
{
    ++g_nEvaluations;
    return nValue;
}

TEST_F(OsaTraceTest, MessageBoxIsShownWithTheDriversCaptionInBothConfigurations)
{
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "Could not load %s!", "ceddk.dll");
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "%s", "Card Registration with Windows CE Card Services Failed");
    const std::vector<WinceTest::MessageBoxRecord> boxes = WinceTest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].uFlags, 16u);
    EXPECT_EQ(boxes[0].caption, u"ZOR Driver");
    EXPECT_EQ(boxes[0].text, u"Could not load ceddk.dll!");
    EXPECT_EQ(boxes[1].uFlags, 16u);
    EXPECT_EQ(boxes[1].text, u"Card Registration with Windows CE Card Services Failed");
}

TEST_F(OsaTraceTest, MessageIsCutAt511Characters)
{
    // 600 characters are formatted and 511 are shown: the overlong text is shortened, and the box
    // still appears.
    const std::string longText(600, 'm');
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "%s", longText.c_str());
    const std::vector<WinceTest::MessageBoxRecord> boxes = WinceTest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::u16string(511, u'm'));
}

TEST_F(OsaTraceTest, MessageBoxesOfTwoThreadsKeepTheirOwnTexts)
{
    const std::u16string first = u"LoadZorDriver : Start Board Failed.";
    const std::u16string second = u"CRITICAL ERROR : Unable to load the system Driver!";
    constexpr int kRounds = 200;
    {
        OsaTestThread a(
            []
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "%s", "LoadZorDriver : Start Board Failed.");
                }
            });
        OsaTestThread b(
            []
            {
                for (int i = 0; i < kRounds; ++i)
                {
                    // The two threads differ in format and in text length, so a message buffer
                    // shared between them would show up as a mixture of both.
                    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "%s : %s %s!", "CRITICAL ERROR",
                                  "Unable to load the system", "Driver");
                }
            });
    }
    const std::vector<WinceTest::MessageBoxRecord> boxes = WinceTest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u * kRounds);
    for (const WinceTest::MessageBoxRecord& box : boxes)
    {
        // The threads may interleave in any order, so each box has to match one of the two texts
        // as a whole, not a fixed sequence.
        ASSERT_TRUE(box.text == first || box.text == second) << WinceTest::ToUtf8(box.text.c_str());
    }
}

#if ZOR_DIAGNOSTIC

TEST_F(OsaTraceTest, LogHoldsStartStampLinesAndStopStampInOrder)
{
    ASSERT_EQ(OsaStartDebugLog(), 0);
    OSA_TRACE("VdFalc[%d]::WriteCmdr()  Timeout\n", 1);
    // The message box text also goes to the log, and since it has no line feed of its own, the log
    // adds one.
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "CRITICAL ERROR: Unable to get system version information!");
    OsaStopDebugLog();
    EXPECT_EQ(LogText(), "Started 2004.03.05 09:07:06\n"
                         "VdFalc[1]::WriteCmdr()  Timeout\n"
                         "CRITICAL ERROR: Unable to get system version information!\n"
                         "Stopped 2004.03.05 09:07:06\n");
    // Closed: later trace goes nowhere.
    EXPECT_EQ(OsaDbgPrint("after the stop\n"), 0);
    EXPECT_EQ(LogText().find("after the stop"), std::string::npos);
}

TEST_F(OsaTraceTest, EachStartReplacesTheLog)
{
    ASSERT_EQ(OsaStartDebugLog(), 0);
    OSA_TRACE("first run\n");
    OsaStopDebugLog();
    ASSERT_EQ(OsaStartDebugLog(), 0);
    OSA_TRACE("second run\n");
    OsaStopDebugLog();
    const std::string text = LogText();
    EXPECT_EQ(text.find("first run"), std::string::npos);
    EXPECT_NE(text.find("second run"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so the new log begins
    // with its own stamp and nothing is left in front of it.
    EXPECT_EQ(text.rfind("Started", 0), 0u);
}

TEST_F(OsaTraceTest, TraceWritesExactlyItsFormatWithoutAdditions)
{
    ASSERT_EQ(OsaStartDebugLog(), 0);
    // The result is the number of characters written, 12 here, with no line feed added.
    EXPECT_EQ(OsaDbgPrint("%s", "no line feed"), 12);
    // The indent macro leaves no mark in the log: the text before and after it joins directly in
    // the expected string below.
    OSA_TRACE_INDENT();
    OSA_TRACE(" then %d\n", 42);
    OSA_TRACE_INDENT();
    OSA_TRACE("first column\n");
    const std::string longLine(1500, 'L');
    // 1500 letters and the line feed make 1501: log lines are not subject to the 511-character
    // limit of the message box.
    EXPECT_EQ(OsaDbgPrint("%s\n", longLine.c_str()), 1501);
    OsaStopDebugLog();
    const std::string text = LogText();
    EXPECT_NE(text.find("\nno line feed then 42\nfirst column\n" + longLine + "\nStopped"),
              std::string::npos);
}

TEST_F(OsaTraceTest, ErrorTraceAndFailedAssertionNameTheirSourceLine)
{
    ASSERT_EQ(OsaStartDebugLog(), 0);
    // The macro has to stay on the very next line, since its reported line number is compared with
    // this one. The same holds for the assertion below.
    const int nErrorLine = __LINE__ + 1;
    OSA_TRACE_ERROR("OsaDoBoardSyncCall : Invalid External Device pointer supplied as function input\n");
    const void* pExternalDevice = nullptr;
    const int nAssertLine = __LINE__ + 1;
    OSA_ASSERT(pExternalDevice != nullptr);
    // Reached only if the failed assertion above lets execution go on; it reports and does not
    // stop the program.
    bool bContinued = true;
    OSA_ASSERT(bContinued); // a passing check writes nothing
    OsaStopDebugLog();
    const std::string text = LogText();
    const std::string file = __FILE__;
    EXPECT_NE(
        text.find(file + "(" + std::to_string(nErrorLine) +
                  ") : OsaDoBoardSyncCall : Invalid External Device pointer supplied as function input\n"),
        std::string::npos);
    EXPECT_NE(text.find(file + "(" + std::to_string(nAssertLine) +
                        ") : ASSERT(pExternalDevice != nullptr) FAILED\n"),
              std::string::npos);
    EXPECT_EQ(text.find("ASSERT(bContinued)"), std::string::npos);
}

TEST_F(OsaTraceTest, MacrosEvaluateTheirArgumentsOnce)
{
    g_nEvaluations = 0;
    ASSERT_EQ(OsaStartDebugLog(), 0);
    OSA_TRACE("%d\n", Evaluated(1));
    OSA_ASSERT(Evaluated(1) == 1);
    OSA_ASSERT_TEXT(Evaluated(1) == 1, "pDriverDevice");
    // One evaluation for each of the three macros. An assertion that evaluated its expression
    // again for the report, or a trace that formatted twice, would count more.
    EXPECT_EQ(g_nEvaluations, 3);
}

// A check whose expression is written differently from its report logs the given text.
TEST_F(OsaTraceTest, FailedAssertionWithItsOwnTextLogsThatText)
{
    ASSERT_EQ(OsaStartDebugLog(), 0);
    const void* pRegistry = nullptr;
    // The checked macro must remain directly below this line for the number to match.
    const int nAssertLine = __LINE__ + 1;
    OSA_ASSERT_TEXT(pRegistry != nullptr, "pDriverDevice");
    OSA_ASSERT_TEXT(pRegistry == nullptr, "pRegistry == nullptr"); // passes: nothing written
    OsaStopDebugLog();
    const std::string text = LogText();
    const std::string line =
        std::string(__FILE__) + "(" + std::to_string(nAssertLine) + ") : ASSERT(pDriverDevice) FAILED\n";
    EXPECT_NE(text.find(line), std::string::npos) << text;
    // Neither the failing expression nor the passing check may leave its name in the log; only the
    // given text is reported.
    EXPECT_EQ(text.find("pRegistry"), std::string::npos) << text;
}

TEST_F(OsaTraceTest, LogThatCannotBeCreatedMakesTraceANoOp)
{
    WinceTest::FailCall(WinceTest::Call::CreateFile, ERROR_ACCESS_DENIED);
    EXPECT_EQ(OsaStartDebugLog(), -1);
    // The failure is lifted before anything is traced, so the silence that follows comes from the
    // log not being open and not from a call that still fails.
    WinceTest::ClearFailures();
    EXPECT_EQ(OsaDbgPrint("lost %d\n", 1), 0);
    // With no log, a failed assertion has nowhere to report and execution simply goes on.
    OSA_ASSERT(false);
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "still shown");
    // Stopping a log that never started must neither fail nor create the file.
    OsaStopDebugLog();
    EXPECT_FALSE(LogExists());
    ASSERT_EQ(WinceTest::MessageBoxes().size(), 1u);
    EXPECT_EQ(WinceTest::MessageBoxes()[0].text, u"still shown");
}

#else

TEST_F(OsaTraceTest, ReleaseHasNoLogFile)
{
    // Starting reports success although no file is created, so callers need no separate path for
    // this build.
    EXPECT_EQ(OsaStartDebugLog(), 0);
    OSA_TRACE("VdFalc[%d]::WriteCmdr()  Timeout\n", 1);
    OsaMessageBox(OSA_MESSAGE_BOX_ERROR, "CRITICAL ERROR: Unable to get processor information!");
    OsaStopDebugLog();
    EXPECT_FALSE(LogExists());
    ASSERT_EQ(WinceTest::MessageBoxes().size(), 1u);
    EXPECT_EQ(WinceTest::MessageBoxes()[0].text, u"CRITICAL ERROR: Unable to get processor information!");
}

TEST_F(OsaTraceTest, ReleaseMacrosDoNotEvaluateTheirArguments)
{
    g_nEvaluations = 0;
    // Since no argument is evaluated in this build, an expression with a side effect inside these
    // macros would act differently in the two builds. Code that has to run belongs outside them.
    OSA_TRACE("%d\n", Evaluated(1));
    OSA_TRACE_ERROR("%d\n", Evaluated(2));
    // This condition would be false, since Evaluated(0) is not 1, and it is still neither computed
    // nor reported.
    OSA_ASSERT(Evaluated(0) == 1);
    OSA_ASSERT_TEXT(Evaluated(0) == 1, "pDriverDevice");
    EXPECT_EQ(g_nEvaluations, 0);
}

#endif

} // namespace

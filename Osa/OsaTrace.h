// Trace output into the debug log "\ZorDbg.log", assertion checks and the driver's message box.
//
// Trace and assertions exist only in the diagnostic configuration (ZOR_DIAGNOSTIC 1). In the
// release configuration the macros below compile to nothing: their arguments are not evaluated,
// only type-checked. Message boxes are shown in both configurations.
//
// Every trace line ends with a line feed written by its own format.
#pragma once

#include "Osa/OsaTypes.h"

#ifndef ZOR_DIAGNOSTIC
#error "ZOR_DIAGNOSTIC must be defined to 0 or 1"
#endif

#define OSA_PRINTF_FORMAT(nFormat, nFirstArg) __attribute__((format(printf, nFormat, nFirstArg)))

// Indentation depth of trace lines (4 columns each); nothing changes it from 0.
extern LONG g_nOsaNestingDepth;

// printf-style output straight into the log file; adds nothing (no prefix, no line feed).
// Answers the number of characters written; a no-op while the log is closed (and in release).
int OsaDbgPrint(const char* pszFormat, ...) OSA_PRINTF_FORMAT(1, 2);

// Writes "<file>(<line>) : ASSERT(<expression>) FAILED"; execution continues.
void OsaAssertFailed(const char* pszFile, int nLine, const char* pszExpression);

// Opens the log anew (replacing an earlier one) and stamps it "Started"; 0, or -1 when the file
// cannot be created (trace output then goes nowhere). Release: no log file, answers 0.
LONG OsaStartDebugLog();

// Stamps the log "Stopped" and closes it; nothing when it is closed.
void OsaStopDebugLog();

// Shows the formatted message (at most 511 characters) in a message box captioned "ZOR Driver"
// with the given flags, and traces it. Returns when the box is dismissed.
constexpr UINT OSA_MESSAGE_BOX_ERROR = 16; // error icon, one OK button
void OsaMessageBox(UINT nFlags, const char* pszFormat, ...) OSA_PRINTF_FORMAT(2, 3);

#if ZOR_DIAGNOSTIC

// One trace call: OSA_TRACE("VdFalc[%d]::WriteCmdr()  Timeout\n", m_nDeviceNumber);
#define OSA_TRACE(...) ((void)OsaDbgPrint(__VA_ARGS__))

// The indentation of a line at the present nesting depth.
#define OSA_TRACE_INDENT() ((void)OsaDbgPrint("%*s", 4 * (int)g_nOsaNestingDepth, ""))

// An error trace: the source location prefix "<file>(<line>) : ", then the text.
#define OSA_TRACE_ERROR(...)                                                                                 \
    ((void)OsaDbgPrint("%s(%d) : ", __FILE__, __LINE__), (void)OsaDbgPrint(__VA_ARGS__))

// A failed check writes its trace line and execution continues.
#define OSA_ASSERT(expression) ((expression) ? (void)0 : OsaAssertFailed(__FILE__, __LINE__, #expression))

// The same check reported with the given text, where the checked expression is written
// differently from the text the log is to show.
#define OSA_ASSERT_TEXT(expression, pszText)                                                                 \
    ((expression) ? (void)0 : OsaAssertFailed(__FILE__, __LINE__, (pszText)))

#else

#define OSA_TRACE(...) ((void)sizeof(OsaDbgPrint(__VA_ARGS__)))
#define OSA_TRACE_INDENT() ((void)0)
#define OSA_TRACE_ERROR(...) ((void)sizeof(OsaDbgPrint(__VA_ARGS__)))
#define OSA_ASSERT(expression) ((void)sizeof((expression) ? 1 : 0))
#define OSA_ASSERT_TEXT(expression, pszText)                                                                 \
    ((void)sizeof((expression) ? 1 : 0), (void)sizeof(static_cast<const char*>(pszText)))

#endif

/*
 * Writes formatted trace lines to a log file in the diagnostic configuration and does nothing in
 * the other one. OsaDbgPrint passes its arguments to FormatToLog, which hands the finished text to
 * WriteToLog; the shared atomic handle decides whether there is a log. Tracing before
 * OsaStartDebugLog or after OsaStopDebugLog writes nothing and returns 0.
 */
#include "Osa/OsaTrace.h"

LONG g_nOsaNestingDepth = 0;

#if ZOR_DIAGNOSTIC

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <new>

namespace
{

constexpr WCHAR kLogFileName[] = u"\\ZorDbg.log";
constexpr char kStartedText[] = "Started";
constexpr char kStoppedText[] = "Stopped";
// Most lines fit here; a longer one is formatted into a buffer of its own size.
constexpr int kLineBufferSize = 512;

// The open log, or null. Trace runs on several threads while the log opens and closes.
std::atomic<HANDLE> g_hLogFile(nullptr);

void WriteToLog(const char* pText, int nLength)
{
    const HANDLE hFile = g_hLogFile.load();
    if (hFile != nullptr && nLength > 0)
    {
        DWORD nWritten = 0;
        WriteFile(hFile, pText, static_cast<DWORD>(nLength), &nWritten, nullptr);
    }
}

int FormatToLog(const char* pszFormat, va_list args)
{
    char line[kLineBufferSize];
    va_list argsAgain;
    // The first vsnprintf uses up args, so the second pass for a long line needs its own copy.
    va_copy(argsAgain, args);
    int nLength = std::vsnprintf(line, sizeof(line), pszFormat, args);
    if (nLength < 0)
    {
        nLength = 0;
    }
    else if (nLength < kLineBufferSize)
    {
        WriteToLog(line, nLength);
    }
    else
    {
        // The reported length leaves out the ending zero: a 600-character line needs 601 bytes.
        // Without memory the line is dropped, yet its length is still returned.
        char* pLongLine = new (std::nothrow) char[nLength + 1];
        if (pLongLine != nullptr)
        {
            std::vsnprintf(pLongLine, nLength + 1, pszFormat, argsAgain);
            WriteToLog(pLongLine, nLength);
            delete[] pLongLine;
        }
    }
    va_end(argsAgain);
    return nLength;
}

void WriteStamp(const char* pszWhat)
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    OsaDbgPrint("%s %04d.%02d.%02d %02d:%02d:%02d\n", pszWhat, now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
}

} // namespace

int OsaDbgPrint(const char* pszFormat, ...)
{
    if (g_hLogFile.load() == nullptr)
    {
        return 0; // no log: trace goes nowhere
    }
    va_list args;
    va_start(args, pszFormat);
    const int nLength = FormatToLog(pszFormat, args);
    va_end(args);
    return nLength;
}

void OsaAssertFailed(const char* pszFile, int nLine, const char* pszExpression)
{
    OsaDbgPrint("%s(%d) : ASSERT(%s) FAILED\n", pszFile, nLine, pszExpression);
}

LONG OsaStartDebugLog()
{
    // An open log is closed first, so a second start does not lose the old handle and begins with
    // an emptied file.
    OsaStopDebugLog();
    const HANDLE hFile = CreateFileW(kLogFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE || hFile == nullptr)
    {
        return -1;
    }
    g_hLogFile.store(hFile);
    WriteStamp(kStartedText);
    return 0;
}

void OsaStopDebugLog()
{
    if (g_hLogFile.load() == nullptr)
    {
        return;
    }
    // The stamp goes through OsaDbgPrint, so it must be written while the handle is still in
    // place.
    WriteStamp(kStoppedText);
    // The exchange hands the handle to just one of two concurrent stops, so it is closed once.
    const HANDLE hFile = g_hLogFile.exchange(nullptr);
    if (hFile != nullptr)
    {
        FlushFileBuffers(hFile);
        CloseHandle(hFile);
    }
}

#else

// The release configuration has no trace and no log file.

int OsaDbgPrint(const char*, ...)
{
    return 0;
}

void OsaAssertFailed(const char*, int, const char*) {}

LONG OsaStartDebugLog()
{
    return 0;
}

void OsaStopDebugLog() {}

#endif

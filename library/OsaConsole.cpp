// The console window's exported functions, and its shell: the program's main on a thread of its
// own while the calling thread serves the window.
#include <windows.h>

#include <ZorHwDllConsole.h>

#include "library/ZorLibConsole.h"
#include "library/ZorLibConsoleArguments.h"
#include "library/ZorLibConsoleRc.h"

namespace
{
// Runs a program's main function behind a console window. OsaWinCeConsoleMain builds the
// arguments, initialises the one ZorLibConsole, creates its window, starts main through
// StartProgram and then serves messages. The two threads share a ProgramRun on the caller's stack,
// so the caller waits for the thread to end before it returns. The other exported functions
// forward to the same console instance, apart from OsaConsoleInit, which hands its argument back.
const WCHAR FATAL_CAPTION[] = u"Fatal Error";
const WCHAR OUT_OF_MEMORY_TEXT[] = u"Out of memory in WinMain()!";
const WCHAR INIT_FAILED_TEXT[] = u"_OsaConsoleAppInit failed!";
constexpr int32_t SHELL_FAILED = 1;
constexpr int PROGRAM_PRIORITY = THREAD_PRIORITY_NORMAL;

// What the program's thread runs and hands back.
struct ProgramRun
{
    OsaConsoleMainFunction m_pfnMain;
    int m_nArgc;
    char** m_ppszArgv;
    HANDLE m_hEnded;
    int m_nResult;
};

DWORD RunProgram(LPVOID pParameter)
{
    ProgramRun* pRun = static_cast<ProgramRun*>(pParameter);
    ResetEvent(pRun->m_hEnded);
    pRun->m_nResult = pRun->m_pfnMain(pRun->m_nArgc, pRun->m_ppszArgv);
    SetEvent(pRun->m_hEnded);
    return static_cast<DWORD>(pRun->m_nResult);
}

ZOR_RESULT StartProgram(ProgramRun* pRun, HANDLE* phThread)
{
    // Manual-reset and unsignalled: once main has returned, the event stays set, however late the
    // wait on it begins.
    pRun->m_hEnded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (pRun->m_hEnded == nullptr)
        return ZOR_RC_CONSOLE_END_EVENT_NOT_CREATED;
    *phThread = CreateThread(nullptr, 0, RunProgram, pRun, CREATE_SUSPENDED, nullptr);
    if (*phThread == nullptr)
    {
        CloseHandle(pRun->m_hEnded);
        return ZOR_RC_CONSOLE_THREAD_NOT_STARTED;
    }
    // The thread is still suspended here, so main never runs at another priority.
    SetThreadPriority(*phThread, PROGRAM_PRIORITY);
    ResumeThread(*phThread);
    return ZOR_S_OK;
}

int32_t Fail(const WCHAR* pszText)
{
    MessageBoxW(nullptr, pszText, FATAL_CAPTION, MB_OK | MB_ICONERROR);
    return SHELL_FAILED;
}
} // namespace

int32_t OsaWinCeConsoleMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, char16_t* pszCommandLine, int32_t,
                            char** ppszDefaultArgv, int32_t nDefaultArgc, OsaConsoleMainFunction pfnMain)
{
    ZorLibConsoleArguments arguments;
    if (pfnMain == nullptr || arguments.Build(pszCommandLine, ppszDefaultArgv, nDefaultArgc) < 0)
        return Fail(OUT_OF_MEMORY_TEXT);
    ZorLibConsole& console = ZorLibConsole::Instance();
    if (console.Initialise(hInstance, hPrevInstance) < 0)
        return Fail(INIT_FAILED_TEXT);
    if (console.CreateMainWindow() < 0)
    {
        console.Release();
        return Fail(INIT_FAILED_TEXT);
    }
    // SHELL_FAILED stands as the result until RunProgram overwrites it with main's own.
    ProgramRun run{pfnMain, arguments.Count(), arguments.Vector(), nullptr, SHELL_FAILED};
    HANDLE hThread = nullptr;
    if (StartProgram(&run, &hThread) < 0)
    {
        // The window already exists at this point, so the console is told to exit and its messages
        // are served before the release.
        console.Exit();
        console.ServeMessages();
        console.Release();
        return Fail(INIT_FAILED_TEXT);
    }
    console.ServeMessages();
    WaitForSingleObject(run.m_hEnded, INFINITE);
    // The event is set before RunProgram returns. This second wait covers its last steps, which
    // still read run and use the event handle closed below.
    WaitForSingleObject(hThread, INFINITE);
    CloseHandle(hThread);
    CloseHandle(run.m_hEnded);
    console.Release();
    return run.m_nResult;
}

int32_t OsaConsoleInit(int32_t nValue)
{
    return nValue;
}

int32_t OsaConsolePrintF(const char* pszFormat, va_list args)
{
    return ZorLibConsole::Instance().PrintF(pszFormat, args);
}

int32_t OsaConsoleGetCh(void)
{
    return ZorLibConsole::Instance().GetCh();
}

char* OsaConsoleGetStr(char* pszBuffer)
{
    return ZorLibConsole::Instance().GetStr(pszBuffer);
}

void OsaConsoleInput(const char* pszScript)
{
    ZorLibConsole::Instance().Input(pszScript);
}

void OsaConsoleExit(void)
{
    ZorLibConsole::Instance().Exit();
}

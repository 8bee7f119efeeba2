// The frame every sample program shares: the program entry that finds the program's folder and
// starts the console shell, the switches all programs take, the output to the console and the
// log file, the result check that names a failing call and offers to stop, the event thread of
// the programs that open devices, and the keys every program answers.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <windows.h>

#include <ZorHwDll.h>
#include <ZorResult.h>
#include <ZorHwDllConsole.h>

#define SAMPLE_PROGRAM_DIR_SIZE 255
#define SAMPLE_LOG_NAME_SIZE 256
// UTF-16 units of the module path, its NUL included.
#define SAMPLE_MODULE_PATH_UNITS 256

// The settings every program has, filled by the switch parser before anything else.
struct SampleSettings
{
    char* pszCommandString;                     // /Z<str>: input for the prompts
    int32_t bQuiet;                             // /Q: answer every error prompt with yes
    char szProgramDir[SAMPLE_PROGRAM_DIR_SIZE]; // the module path up to its last separator
    char szLogFileName[SAMPLE_LOG_NAME_SIZE];   // /L<fileName>, else folder + program log name
    int32_t bLogFileNameTooLong;                // the name did not fit: the open fails
    uint32_t nBoardNumber;                      // /B<boardNo>
};

extern SampleSettings g_sampleSettings;
extern FILE* g_pSampleLogFile;
extern int32_t g_nSampleUserEvent;
extern ZOR_HANDLE g_hSampleEventQueue;

typedef int (*SampleMainFunction)(int argc, char** argv);

// The program entry: the program's folder from its module path, then the console shell with the
// default argument vector {module path, pszDefaultSwitch, NULL} (no switch: {module path, NULL}).
int SampleWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand,
                  const char* pszDefaultSwitch, SampleMainFunction pfnMain);

// Formats once and writes the text to the console and, while it is open, to the log file.
void PrintMessage(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
// From now on every PrintMessage holds pMutex (initialised by the caller) around its console and
// log writes, so that the lines of two threads reach both in one order.
void SampleSerialiseOutput(CRITICAL_SECTION* pMutex);
// Nothing for a success; else the error line of the call that addressed hDevice (-1: no device)
// and PromptExit.
void ReportError(ZOR_HANDLE hDevice, ZOR_RESULT rc);
// Asks whether to stop (yes at once under /Q); on yes releases the library, closes the console
// and exits with code 1.
void PromptExit(void);
void CloseLogFile(void);
// Ends the process at once with nCode: closes the log and flushes the runtime's output first.
// The console shell and the event thread are still running, so the process ends without running
// the static destructors under them.
[[noreturn]] void SampleExitProcess(int nCode);

// The program's own switch letters: true when it took the (upper-cased) argument.
typedef bool (*SampleOwnSwitch)(char* pszArgument);
// The common switches from argv[1] on, the program's own through pfnOwnSwitch (may be NULL); an
// unknown switch prints its error line and pfnHelp's text, closes the console and exits with 1.
void SampleParseSwitches(int argc, char** argv, const char* pszLogName, SampleOwnSwitch pfnOwnSwitch,
                         void (*pfnHelp)(void));
// Hands a command string to the console, then opens the log file ("wt"); on failure prints
// "Couldn't open logfile", closes the console and exits with code -1.
void SampleStartLog(void);

// The event thread: waits for the program's user event and prints every record of its event
// queue with pfnPrintEvent until SampleStopEventThread.
void SampleStartEventThread(void (*pfnPrintEvent)(const EventRecord* pRecord));
// Asks the event thread to end, wakes it and waits at most 1 s for it to confirm; true when it
// did (or none runs).
bool SampleStopEventThread(void);

// The end of every main: releases the library, closes the log and the console; answers 0.
int SampleEndMain(void);
// Reads keys until the handler answers nonzero or the console is closed.
void SampleKeyLoop(int (*pfnHandleCommand)(signed char nKey));
// The keys every program answers: help, quit, '~' (sleep) and the unknown-key line; answers 1
// to quit.
int SampleHandleCommonKey(signed char nKey, void (*pfnHelp)(void));
// An unsigned or signed number with base detection (0x hexadecimal, 0 octal, else decimal).
uint32_t SampleParseUnsigned(const char* pszText);
int32_t SampleParseSigned(const char* pszText);

// The library's console window, in which console-style programs run: the program's WinMain hands
// its arguments and its main to OsaWinCeConsoleMain, which shows a text grid of 25 rows by 80
// columns, runs main on a thread of its own and serves the window until it is closed. The program
// writes with OsaConsolePrintF and reads keys and lines, optionally from a script of answers.
#ifndef ZOR_HW_DLL_CONSOLE_H
#define ZOR_HW_DLL_CONSOLE_H

#include <stdarg.h>
#include <stdint.h>

#include <ZorHwDll.h>

// The platform's program instance (windows.h).
struct HINSTANCE__;

typedef int (*OsaConsoleMainFunction)(int argc, char** argv);

#define OSA_CONSOLE_ROWS 25
#define OSA_CONSOLE_COLUMNS 80
// The entry field every caller gives OsaConsoleGetStr: 11 characters and the NUL.
#define OSA_CONSOLE_LINE_SIZE 12
// What OsaConsoleGetCh answers once the window is closed.
#define OSA_CONSOLE_NO_KEY (-1)

// Runs main(argc, argv) on a thread of its own at priority 3 and serves the console window until
// it is closed; answers main's result, or 1 when the console cannot be made. An empty command line
// gives main the default vector (which ends with its null entry, counted in nDefaultArgc) and
// argc = nDefaultArgc - 1; else argv[0] is the default vector's first entry and the command line's
// words, split at blanks and tabs, follow as 8-bit texts.
ZORHWDLL_API int32_t OsaWinCeConsoleMain(struct HINSTANCE__* hInstance, struct HINSTANCE__* hPrevInstance,
                                         char16_t* pszCommandLine, int32_t nShowCommand,
                                         char** ppszDefaultArgv, int32_t nDefaultArgc,
                                         OsaConsoleMainFunction pfnMain);
// A hook for the program's start; answers its argument and does nothing else.
ZORHWDLL_API int32_t OsaConsoleInit(int32_t nValue);
// Formats like vprintf (%S is a 16-bit wide text) into the console, at most 1607 characters;
// answers the number of characters written.
ZORHWDLL_API int32_t OsaConsolePrintF(const char* pszFormat, va_list args);
// Waits for one key (the latest waiter receives it), echoes it and answers its code 0-255;
// OSA_CONSOLE_NO_KEY once the window is closed.
ZORHWDLL_API int32_t OsaConsoleGetCh(void);
// Reads one line without its line end into the buffer (OSA_CONSOLE_LINE_SIZE bytes: the rest of a
// longer line is dropped); answers the buffer.
ZORHWDLL_API char* OsaConsoleGetStr(char* pszBuffer);
// From now on keys and lines come from the script ('^' ends each line) until it is used up. The
// text is not copied and must stay valid.
ZORHWDLL_API void OsaConsoleInput(const char* pszScript);
// Closes the console window.
ZORHWDLL_API void OsaConsoleExit(void);

#endif

// The argument vector that the console's shell gives main: the default vector when the command
// line is empty, else the program (the default vector's first entry) and the command line's words,
// split at blanks and tabs and narrowed to 8-bit texts, then a null entry.
#pragma once

#include <ZorHwDll.h>

class ZorLibConsoleArguments
{
public:
    ZorLibConsoleArguments() = default;
    ZorLibConsoleArguments(const ZorLibConsoleArguments&) = delete;
    ZorLibConsoleArguments& operator=(const ZorLibConsoleArguments&) = delete;
    ~ZorLibConsoleArguments();

    ZOR_RESULT Build(const char16_t* pszCommandLine, char** ppszDefaultArgv, int nDefaultArgc);
    int Count() const { return m_nArgc; }
    char** Vector() const { return m_ppszArgv; }

private:
    char** m_ppszArgv = nullptr;
    char* m_pszWords = nullptr;
    int m_nArgc = 0;
};

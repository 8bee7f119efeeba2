// The switches every program takes, the log file's opening and the numbers typed by the user.
#include "samples/SampleFrame/SampleFrame.h"

#include <stdlib.h>
#include <string.h>

namespace
{
// Copies pszText behind the first nUsed bytes of the log file name; false when it does not fit.
bool SetLogFileName(size_t nUsed, const char* pszText)
{
    const size_t nLength = strlen(pszText);
    if (nUsed + nLength >= SAMPLE_LOG_NAME_SIZE)
    {
        return false;
    }
    memcpy(g_sampleSettings.szLogFileName + nUsed, pszText, nLength + 1);
    return true;
}

void SetDefaultLogFileName(const char* pszLogName)
{
    g_sampleSettings.szLogFileName[0] = '\0';
    g_sampleSettings.bLogFileNameTooLong = !SetLogFileName(0, g_sampleSettings.szProgramDir) ||
                                           !SetLogFileName(strlen(g_sampleSettings.szProgramDir), pszLogName);
}

bool TakeCommonSwitch(char* pszArgument)
{
    switch (pszArgument[1])
    {
    case 'L':
        g_sampleSettings.szLogFileName[0] = '\0';
        g_sampleSettings.bLogFileNameTooLong = !SetLogFileName(0, pszArgument + 2);
        return true;
    case 'Q':
        g_sampleSettings.bQuiet = 1;
        return true;
    case 'B':
        g_sampleSettings.nBoardNumber = SampleParseUnsigned(pszArgument + 2);
        return true;
    default:
        return false;
    }
}
} // namespace

uint32_t SampleParseUnsigned(const char* pszText)
{
    return static_cast<uint32_t>(strtoul(pszText, nullptr, 0));
}

int32_t SampleParseSigned(const char* pszText)
{
    return static_cast<int32_t>(strtol(pszText, nullptr, 0));
}

void SampleParseSwitches(int argc, char** argv, const char* pszLogName, SampleOwnSwitch pfnOwnSwitch,
                         void (*pfnHelp)(void))
{
    SetDefaultLogFileName(pszLogName);
    for (int i = 1; i < argc; ++i)
    {
        char* pszArgument = argv[i];
        // The command string is taken as typed: its test comes before the upper-casing.
        if (pszArgument[0] != '\0' && pszArgument[1] == 'Z')
        {
            g_sampleSettings.pszCommandString = pszArgument + 2;
            continue;
        }
        // The log file's name is kept as typed: this host's file names are case-sensitive.
        if (pszArgument[0] != '\0' && (pszArgument[1] == 'l' || pszArgument[1] == 'L'))
        {
            pszArgument[1] = 'L';
        }
        else
        {
            (void)OsaStdStrUpr(pszArgument);
        }
        const bool bSwitch = pszArgument[0] == '-' || pszArgument[0] == '/';
        if (bSwitch &&
            (TakeCommonSwitch(pszArgument) || (pfnOwnSwitch != nullptr && pfnOwnSwitch(pszArgument))))
        {
            continue;
        }
        // The argument is the user's, of any length: the format bounds what reaches the console.
        PrintMessage("Error: Unknown command line switch %.200s\n", pszArgument);
        pfnHelp();
        OsaConsoleExit();
        SampleExitProcess(1);
    }
}

void SampleStartLog(void)
{
    if (g_sampleSettings.pszCommandString != nullptr)
    {
        OsaConsoleInput(g_sampleSettings.pszCommandString);
    }
    if (!g_sampleSettings.bLogFileNameTooLong)
    {
        g_pSampleLogFile = fopen(g_sampleSettings.szLogFileName, "wt");
    }
    if (g_pSampleLogFile == nullptr)
    {
        printf("Couldn't open logfile %s\n", g_sampleSettings.szLogFileName);
        OsaConsoleExit();
        SampleExitProcess(-1);
    }
}

// The program entry and the frame's process-wide state.
#include "samples/SampleFrame/SampleFrame.h"

#include <string.h>

SampleSettings g_sampleSettings;
FILE* g_pSampleLogFile = nullptr;
int32_t g_nSampleUserEvent = ZOR_USER_EVENT_NONE;
ZOR_HANDLE g_hSampleEventQueue = 0;

namespace
{
// The module path, first as UTF-16 and then narrowed in place; argv[0] of the default vector.
WCHAR s_awModulePath[SAMPLE_MODULE_PATH_UNITS];

// Keeps the low byte of every unit, in place: byte i is written after unit i has been read.
char* NarrowInPlace(WCHAR* pwText)
{
    char* pszText = reinterpret_cast<char*>(pwText);
    size_t i = 0;
    for (; pwText[i] != 0; ++i)
    {
        pszText[i] = static_cast<char>(pwText[i] & 0xFF);
    }
    pszText[i] = '\0';
    return pszText;
}

// The path up to and with its last separator; a path without one stays whole.
void CutAfterLastSeparator(char* pszPath)
{
    char* pLast = nullptr;
    for (char* p = pszPath; *p != '\0'; ++p)
    {
        if (*p == '\\' || *p == '/')
        {
            pLast = p;
        }
    }
    if (pLast != nullptr)
    {
        pLast[1] = '\0';
    }
}
} // namespace

int SampleWinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand,
                  const char* pszDefaultSwitch, SampleMainFunction pfnMain)
{
    const DWORD nUnits = GetModuleFileNameW(nullptr, s_awModulePath, SAMPLE_MODULE_PATH_UNITS);
    s_awModulePath[nUnits < SAMPLE_MODULE_PATH_UNITS ? nUnits : SAMPLE_MODULE_PATH_UNITS - 1] = 0;
    char* pszModulePath = NarrowInPlace(s_awModulePath);
    strncpy(g_sampleSettings.szProgramDir, pszModulePath, SAMPLE_PROGRAM_DIR_SIZE - 1);
    g_sampleSettings.szProgramDir[SAMPLE_PROGRAM_DIR_SIZE - 1] = '\0';
    CutAfterLastSeparator(g_sampleSettings.szProgramDir);

    static char* s_apszDefaultArgv[3];
    int32_t nDefaultArgc = 0;
    s_apszDefaultArgv[nDefaultArgc++] = pszModulePath;
    if (pszDefaultSwitch != nullptr)
    {
        s_apszDefaultArgv[nDefaultArgc++] = const_cast<char*>(pszDefaultSwitch);
    }
    s_apszDefaultArgv[nDefaultArgc++] = nullptr;
    return OsaWinCeConsoleMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, s_apszDefaultArgv,
                               nDefaultArgc, pfnMain);
}

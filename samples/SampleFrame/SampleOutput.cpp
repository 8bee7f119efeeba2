// Output to the console and the log file, and the check of every call's result.
#include "samples/SampleFrame/SampleFrame.h"

#include <stdarg.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>

#include <ZorAttributes.h>
#include <ZorResult.h>

namespace
{
// Longer than the console takes in one call, so the console's own bound is the one that cuts.
constexpr size_t kMessageSize = 2048;
constexpr uint32_t kResultTextSize = 256;
constexpr uint32_t kUnreadable = 999;

// Guards the log between the writers and its close: an exit from the event thread's prompt
// closes the log while the program thread may still be writing to it.
std::mutex s_logMutex;
// The program's output mutex, when it serialises whole messages.
CRITICAL_SECTION* s_pOutputMutex = nullptr;

void ConsoleWrite(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    (void)OsaConsolePrintF(pszFormat, args);
    va_end(args);
}

// A device attribute for the error line; 999 when it cannot be read.
uint32_t ReadForErrorLine(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nType = 0;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    uint32_t nValue = 0;
    if (ZorResultFailed(ZorDrvGetAttributeType(hDevice, nId, &nType, &nSize, &bReadOnly)) ||
        ZorResultFailed(ZorDrvGetAttributeValueUint32(hDevice, nId, &nValue)))
    {
        return kUnreadable;
    }
    return nValue;
}
} // namespace

void PrintMessage(const char* pszFormat, ...)
{
    char szText[kMessageSize];
    va_list args;
    va_start(args, pszFormat);
    (void)vsnprintf(szText, sizeof(szText), pszFormat, args);
    va_end(args);
    CRITICAL_SECTION* pOutputMutex = s_pOutputMutex;
    if (pOutputMutex != nullptr)
    {
        OsaMutexLock(pOutputMutex);
    }
    ConsoleWrite("%s", szText);
    {
        const std::lock_guard<std::mutex> lock(s_logMutex);
        // A detached log is skipped.
        if (g_pSampleLogFile != nullptr)
        {
            (void)fputs(szText, g_pSampleLogFile);
        }
    }
    if (pOutputMutex != nullptr)
    {
        OsaMutexUnlock(pOutputMutex);
    }
}

void SampleSerialiseOutput(CRITICAL_SECTION* pMutex)
{
    s_pOutputMutex = pMutex;
}

void CloseLogFile(void)
{
    FILE* pLogFile = nullptr;
    {
        // Flushed and detached under the lock, so no writer holds the stream once it closes.
        const std::lock_guard<std::mutex> lock(s_logMutex);
        pLogFile = g_pSampleLogFile;
        g_pSampleLogFile = nullptr;
        if (pLogFile != nullptr)
        {
            (void)fflush(pLogFile);
        }
    }
    if (pLogFile != nullptr)
    {
        (void)fclose(pLogFile);
    }
}

void PromptExit(void)
{
    if (!g_sampleSettings.bQuiet)
    {
        PrintMessage("Do you want to exit (Y/N) ");
        // A closed console (-1) answers no.
        const signed char nKey = static_cast<signed char>(OsaConsoleGetCh());
        if (nKey != 'y' && nKey != 'Y')
        {
            return;
        }
    }
    (void)ZorDrvReleaseLib();
    OsaConsoleExit();
    SampleExitProcess(1);
}

void SampleExitProcess(int nCode)
{
    CloseLogFile();
    (void)fflush(nullptr);
    _exit(nCode);
}

void ReportError(ZOR_HANDLE hDevice, ZOR_RESULT rc)
{
    if (ZorResultSucceeded(rc))
    {
        return;
    }
    if (hDevice == ZOR_HANDLE_NONE)
    {
        PrintMessage("ERROR(%#lX) \n", static_cast<unsigned long>(static_cast<uint32_t>(rc)));
        PromptExit();
        return;
    }
    const uint32_t nType = ReadForErrorLine(hDevice, ZOR_ATTR_DEVICE_TYPE);
    const uint32_t nNumber = ReadForErrorLine(hDevice, ZOR_ATTR_DEVICE_INDEX);
    char szText[kResultTextSize] = {};
    if (ZorResultFailed(ZorDrvResultCode2String(hDevice, rc, sizeof(szText), szText)))
    {
        snprintf(szText, sizeof(szText), "%s", "Cannot translate this result code.");
    }
    const ZorRc nCode = static_cast<ZorRc>(rc);
    PrintMessage("ERROR(%#lX [%d.%d]) Dev(%X,%d,%d): %s \n",
                 static_cast<unsigned long>(ZorRcWithoutPlace(nCode)), static_cast<int>(ZorRcGetFile(nCode)),
                 static_cast<int>(ZorRcGetLine(nCode)), static_cast<unsigned>(hDevice),
                 static_cast<int>(nType), static_cast<int>(nNumber), szText);
    PromptExit();
}

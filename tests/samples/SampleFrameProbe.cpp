// A program on the sample frame that shows its event thread and its result check: 'e' posts two
// event records into the program's own queue and waits until the event thread has printed them,
// 'r' makes a call on a handle that names no device, 'q' stops the event thread and quits.
#include <atomic>
#include <initializer_list>

#include <ZorDeviceTypes.h>

#include "samples/SampleFrame/SampleFrame.h"

namespace
{
constexpr ZOR_HANDLE kNoSuchDevice = 0x10FF00FFu;
constexpr uint32_t kPrintWaitMs = 5000;
constexpr uint32_t kPollMs = 10;

std::atomic<int> s_nPrinted{0};

void PrintEvent(const EventRecord* pRecord)
{
    PrintMessage("Event %d from source %d, parameter %d\n", static_cast<int>(pRecord->m_nEventCode),
                 static_cast<int>(pRecord->m_nEventSourceId), static_cast<int>(pRecord->m_nParam1));
    ++s_nPrinted;
}

void PrintHelp()
{
    PrintMessage("\nCommand line switches:\n /L<fileName> /Z<str> /Q /B<boardNo>\n");
}

void PostTwoEvents()
{
    const int nBefore = s_nPrinted.load();
    for (int32_t nCode : {7, 8})
    {
        ReportError(g_hSampleEventQueue,
                    ZorDrvSetEventData(g_hSampleEventQueue, ZOR_DEVICE_LI_T1E1, 1, 0, nCode, nCode * 10, 0));
    }
    // The event thread prints on its own; the next key waits until it has.
    for (uint32_t nWaited = 0; s_nPrinted.load() < nBefore + 2 && nWaited < kPrintWaitMs; nWaited += kPollMs)
    {
        OsaThreadSleep(kPollMs);
    }
}

int HandleCommand(signed char nKey)
{
    switch (nKey)
    {
    case 'e':
        PostTwoEvents();
        return 0;
    case 'r':
    {
        EventRecord record = {};
        ReportError(kNoSuchDevice, ZorDrvGetEventData(kNoSuchDevice, &record));
        PrintMessage("Going on after the error\n");
        return 0;
    }
    default:
        return SampleHandleCommonKey(nKey, PrintHelp);
    }
}

int ProbeMain(int argc, char** argv)
{
    (void)OsaConsoleInit(0);
    SampleParseSwitches(argc, argv, "SampleFrameProbe.log", nullptr, PrintHelp);
    SampleStartLog();
    ReportError(ZOR_HANDLE_NONE, ZorDrvConnectLib());
    ReportError(ZOR_HANDLE_NONE, ZorDrvCreateEvent(&g_nSampleUserEvent));
    ReportError(ZOR_HANDLE_NONE, ZorDrvCreateEventQueue(16, g_nSampleUserEvent, &g_hSampleEventQueue));
    SampleStartEventThread(PrintEvent);
    SampleKeyLoop(HandleCommand);
    PrintMessage("Event thread %s\n", SampleStopEventThread() ? "ended" : "still running");
    ReportError(ZOR_HANDLE_NONE, ZorDrvCloseEvent(g_nSampleUserEvent));
    return SampleEndMain();
}
} // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPWSTR pszCommandLine, int nShowCommand)
{
    return SampleWinMain(hInstance, hPrevInstance, pszCommandLine, nShowCommand, "/TM", ProbeMain);
}

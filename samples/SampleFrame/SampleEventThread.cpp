// The event thread of the programs that open devices: every record of the program's event queue
// goes to the program's printer.
#include "samples/SampleFrame/SampleFrame.h"

#include <atomic>

#include <ZorResult.h>

namespace
{
constexpr uint32_t kStopWaitMs = 1000;
constexpr uint32_t kStopPollMs = 10;

// Set before the thread starts, so the thread can read it without a lock.
void (*s_pfnPrintEvent)(const EventRecord* pRecord) = nullptr;
// Raised by the starter, not by the thread, so a stop requested right after the start still waits;
// the thread lowers it as its last step.
std::atomic<bool> s_bRunning{false};
std::atomic<bool> s_bStop{false};

// One wake-up may stand for several records, so reading goes on until a nonzero code.
void DrainQueue()
{
    for (;;)
    {
        EventRecord record = {};
        const ZOR_RESULT rc = ZorDrvGetEventData(g_hSampleEventQueue, &record);
        ReportError(g_hSampleEventQueue, rc);
        // Reason 1 (empty) and failures end the draining alike.
        if (ZorRcWithoutPlace(static_cast<ZorRc>(rc)) != 0)
        {
            return;
        }
        s_pfnPrintEvent(&record);
    }
}

void EventThread()
{
    while (!s_bStop.load())
    {
        (void)ZorDrvWaitForSingleEvent(g_nSampleUserEvent, ZOR_WAIT_INFINITE);
        // A stop wakes the wait too; testing here ends the thread without printing further
        // records.
        if (s_bStop.load())
        {
            break;
        }
        DrainQueue();
    }
    s_bRunning.store(false);
}
} // namespace

void SampleStartEventThread(void (*pfnPrintEvent)(const EventRecord* pRecord))
{
    s_pfnPrintEvent = pfnPrintEvent;
    s_bStop.store(false);
    s_bRunning.store(true);
    if (OsaThreadStart(EventThread) == 0)
    {
        s_bRunning.store(false);
    }
}

bool SampleStopEventThread(void)
{
    if (!s_bRunning.load())
    {
        return true;
    }
    // The flag goes up before the signal: otherwise the woken thread could find it clear and wait
    // again without end.
    s_bStop.store(true);
    (void)ZorDrvSignalEvent(g_nSampleUserEvent);
    for (uint32_t nWaited = 0; s_bRunning.load() && nWaited < kStopWaitMs; nWaited += kStopPollMs)
    {
        OsaThreadSleep(kStopPollMs);
    }
    return !s_bRunning.load();
}

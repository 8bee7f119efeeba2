#include "bench/BenchLineToWaiter.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>

namespace
{
using Clock = std::chrono::steady_clock;

constexpr int32_t kBoardSource = 31;
constexpr uint32_t kQueueRecords = 64;
constexpr uint32_t kRoundTimeoutMs = 2000;
// How long a waiter is left blocked before each round, so that it sleeps as an idle one does.
constexpr std::chrono::microseconds kWaiterBlocks(200);

double Microseconds(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
    {
        return 0;
    }
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}

double ProcessCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// One thread wakes another through a condition variable: the host's own cost of a wake-up,
// with the waiter left blocked for the same pause as in a line round.
std::vector<double> ThreadWakeUps(uint32_t nRounds)
{
    std::mutex mutex;
    std::condition_variable cv;
    uint32_t nSignalled = 0;
    uint32_t nSeen = 0;
    Clock::time_point signalledAt;
    std::vector<double> latencies;
    std::thread waiter(
        [&]
        {
            std::unique_lock<std::mutex> lock(mutex);
            for (uint32_t i = 0; i < nRounds; ++i)
            {
                cv.wait(lock, [&] { return nSignalled > i; });
                latencies.push_back(Microseconds(Clock::now() - signalledAt));
                nSeen = i + 1;
                cv.notify_all();
            }
        });
    for (uint32_t i = 0; i < nRounds; ++i)
    {
        std::this_thread::sleep_for(kWaiterBlocks);
        std::unique_lock<std::mutex> lock(mutex);
        signalledAt = Clock::now();
        nSignalled = i + 1;
        cv.notify_all();
        cv.wait(lock, [&] { return nSeen > i; });
    }
    waiter.join();
    return latencies;
}

// The board's card interrupt was left masked by the service of an absent card: a disable and
// an enable of the board bring it back.
bool ReArm(ZOR_HANDLE hBoard, ZOR_HANDLE hQueue)
{
    const bool bOk = ZorDrvDisable(hBoard, 0, 0) == 0 && ZorDrvEnable(hBoard, 0, 0) == 0;
    EventRecord record = {};
    while (ZorDrvGetEventData(hQueue, &record) == 0)
    {
    }
    return bOk;
}
} // namespace

bool MeasureLineToWaiter(uint32_t nRounds, LineToWaiterFigures* pFigures)
{
    ZorCard::SimCard& card = ZorCard::TheCard();
    int32_t nEvent = -1;
    ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    if (ZorDrvCreateEvent(&nEvent) != 0 || ZorDrvCreateEventQueue(kQueueRecords, nEvent, &hQueue) != 0 ||
        ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kBoardSource, hQueue,
                                 &hBoard) != 0 ||
        ZorDrvEnable(hBoard, 0, 0) != 0)
    {
        return false;
    }
    std::vector<double> latencies;
    bool bOk = true;
    for (uint32_t i = 0; i < nRounds && bOk; ++i)
    {
        // The auto-reset event may still be set by an earlier record: each round starts clear.
        (void)ZorDrvWaitForSingleEvent(nEvent, 0);
        Clock::time_point wokeAt;
        Clock::time_point raisedAt;
        std::thread waiter(
            [&]
            {
                bOk = ZorDrvWaitForSingleEvent(nEvent, kRoundTimeoutMs) == 0;
                wokeAt = Clock::now();
            });
        // Let the waiter block first, as an application's event thread is.
        std::this_thread::sleep_for(kWaiterBlocks);
        raisedAt = Clock::now();
        card.SetCardAbsent(true);
        waiter.join();
        card.SetCardAbsent(false);
        if (bOk)
        {
            latencies.push_back(Microseconds(wokeAt - raisedAt));
            bOk = ReArm(hBoard, hQueue);
        }
    }
    (void)ZorDrvClose(hBoard);
    (void)ZorDrvClose(hQueue);
    (void)ZorDrvCloseEvent(nEvent);
    pFigures->nRounds = static_cast<uint32_t>(latencies.size());
    pFigures->nMedianUs = Median(latencies);
    pFigures->nThreadWakeUs = Median(ThreadWakeUps(nRounds));
    return bOk;
}

double IdleProcessCpuMs(uint32_t nMilliseconds)
{
    const double nStart = ProcessCpuSeconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
    return (ProcessCpuSeconds() - nStart) * 1000;
}

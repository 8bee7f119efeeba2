#include "bench/BenchLineToWaiter.h"

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <wince_test.h>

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

// The user event of the library's index, opened by its name ("<index>UserEvent").
HANDLE OpenUserEvent(int32_t nEvent)
{
    const std::string name = std::to_string(nEvent) + "UserEvent";
    const std::u16string wide(name.begin(), name.end());
    return OpenEventW(EVENT_ALL_ACCESS, FALSE, wide.c_str());
}

// True once a thread is blocked in a wait on the event (false after kRoundTimeoutMs).
bool WaitUntilBlocked(HANDLE hEvent)
{
    const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kRoundTimeoutMs);
    while (WinceTest::WaiterCount(hEvent) == 0)
    {
        if (Clock::now() > giveUp)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

// The application's event thread: one thread for all rounds, that waits on the queue's user
// event once a round and notes when it woke.
class RoundWaiter
{
public:
    explicit RoundWaiter(int32_t nEvent) : m_nEvent(nEvent), m_thread([this] { Run(); }) {}
    ~RoundWaiter() { Stop(); }
    RoundWaiter(const RoundWaiter&) = delete;
    RoundWaiter& operator=(const RoundWaiter&) = delete;

    // Lets the thread start its wait.
    void BeginRound()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nBegun;
        m_cv.notify_all();
    }
    // Waits until the round's wait has ended; false when it did not end by the event.
    bool EndRound(Clock::time_point* pWokeAt)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [&] { return m_nEnded == m_nBegun; });
        *pWokeAt = m_wokeAt;
        return m_bSignalled;
    }
    void Stop()
    {
        if (!m_thread.joinable())
        {
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_bStop = true;
            m_cv.notify_all();
        }
        m_thread.join();
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;)
        {
            m_cv.wait(lock, [&] { return m_bStop || m_nBegun != m_nEnded; });
            if (m_bStop)
            {
                return;
            }
            lock.unlock();
            const bool bSignalled = ZorDrvWaitForSingleEvent(m_nEvent, kRoundTimeoutMs) == 0;
            const Clock::time_point wokeAt = Clock::now();
            lock.lock();
            m_wokeAt = wokeAt;
            m_bSignalled = bSignalled;
            m_nEnded = m_nBegun;
            m_cv.notify_all();
        }
    }

    const int32_t m_nEvent;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint32_t m_nBegun = 0;
    uint32_t m_nEnded = 0;
    bool m_bSignalled = false;
    bool m_bStop = false;
    Clock::time_point m_wokeAt;
    std::thread m_thread; // last: it starts once the state above is made
};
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
    // The kernel's own handle of the same event, to see the waiter blocked on it.
    const HANDLE hKernelEvent = OpenUserEvent(nEvent);
    RoundWaiter waiter(nEvent);
    std::vector<double> latencies;
    bool bOk = hKernelEvent != nullptr;
    for (uint32_t i = 0; i < nRounds && bOk; ++i)
    {
        // The auto-reset event may still be set by an earlier record: each round starts clear.
        (void)ZorDrvWaitForSingleEvent(nEvent, 0);
        waiter.BeginRound();
        // The waiter blocks first, as an application's event thread is, and has slept a while.
        bOk = WaitUntilBlocked(hKernelEvent);
        std::this_thread::sleep_for(kWaiterBlocks);
        const Clock::time_point raisedAt = Clock::now();
        card.SetCardAbsent(true);
        Clock::time_point wokeAt;
        bOk = waiter.EndRound(&wokeAt) && bOk;
        card.SetCardAbsent(false);
        if (bOk)
        {
            latencies.push_back(Microseconds(wokeAt - raisedAt));
            bOk = ReArm(hBoard, hQueue);
        }
    }
    waiter.Stop();
    if (hKernelEvent != nullptr)
    {
        CloseHandle(hKernelEvent);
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

// The standard card's stack in numbers, each figure beside its yardstick:
//  - the port accesses of the driver's open (the library's connect: driver load, board and chip
//    start-up) and close (release: board stop and unload), and of one open and close of a CT bus
//    and of the board, counted from the card's access log;
//  - the driver's heap with every device of the tree open, as the driver's release frees it;
//  - one attribute read through the whole stack (library, device manager, driver, root device
//    and back) and its heap allocations, beside a bare ioctl(2) on /dev/null;
//  - the time from the signal of a user event to its waiter running, with 0, 8, 32 and 100
//    other threads blocked on events of their own;
//  - one 128-word processor block download with 0 and 32 blocked threads, and its port accesses
//    per word;
//  - event records taken from a queue in batches of 1, 16 and 256 beside one at a time.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "bench/BenchBlockedThreads.h"
#include "bench/BenchHeapCounter.h"
#include "bench/BenchSummaryReporter.h"
#include "tests/integration/StdCardStack.h"

namespace
{
constexpr uint32_t kRootHiResTime = 11;
constexpr uint32_t kWaitForeverMs = 0xFFFFFFFFu;
constexpr uint32_t kBlockWords = 128;
constexpr uint32_t kBlockAddress = 0x3000;
constexpr uint32_t kBlockCommand = 0x0042;
constexpr uint32_t kQueueCapacity = 1024;
constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kCtBusTableMiB = 1.0;
constexpr ZOR_RESULT kReasonNotFound = 16;

StdCardStack g_stack;
BenchBlockedThreads g_blocked;
ZOR_HANDLE g_hProcessor = ZOR_HANDLE_NONE;
ZOR_HANDLE g_hQueue = ZOR_HANDLE_NONE;
double g_nPortAccessesPerWord = 0;

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The accesses of one call, counted from the card's access log.
template <typename TCall> size_t CountPortAccesses(TCall call, ZOR_RESULT* pRc)
{
    ZorCard::SimCard& card = ZorCard::TheCard();
    card.EnableAccessLog(true);
    card.ClearAccessLog();
    *pRc = call();
    const size_t nAccesses = card.AccessLogEntries().size();
    card.ClearAccessLog();
    card.EnableAccessLog(false);
    return nAccesses;
}

// The accesses of one open and close of a device.
void CountOpenAndClose(const char* pszName, int32_t nType, uint32_t nInstance)
{
    ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
    ZOR_RESULT rcOpen = 0;
    const size_t nOpen = CountPortAccesses(
        [&] {
            return ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, nType, nInstance, 1, ZOR_HANDLE_NONE,
                                            &hDevice);
        },
        &rcOpen);
    ZOR_RESULT rcClose = rcOpen;
    const size_t nClose = rcOpen == 0 ? CountPortAccesses([&] { return ZorDrvClose(hDevice); }, &rcClose) : 0;
    std::printf("%-24s open: %4zu port accesses (rc %#x), close: %4zu port accesses (rc %#x)\n", pszName,
                nOpen, (unsigned)rcOpen, nClose, (unsigned)rcClose);
}

// --- The whole tree ---------------------------------------------------------------------------

struct TreeDevice
{
    ZOR_HANDLE hHost;
    int32_t nType;
    uint32_t nInstance;
};

uint32_t Uint32Attribute(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nValue = 0;
    (void)ZorDrvGetAttributeValueUint32(hDevice, nId, &nValue);
    return nValue;
}

// Every device below hParent, parents before their children.
void Walk(ZOR_HANDLE hParent, std::vector<TreeDevice>* pDevices)
{
    int32_t typeIterator = 0;
    (void)ZorDrvIteratorBegin(&typeIterator);
    while (ZorDrvIsIteratorEnd(&typeIterator))
    {
        int32_t nType = 0;
        const ZOR_RESULT rc = ZorDrvEnumDeviceType(hParent, &typeIterator, &nType);
        if (rc != 0)
        {
            return; // no (more) children
        }
        int32_t deviceIterator = 0;
        (void)ZorDrvIteratorBegin(&deviceIterator);
        while (ZorDrvIsIteratorEnd(&deviceIterator))
        {
            ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
            if (ZorDrvEnumDevice(hParent, nType, &deviceIterator, &hDevice) != 0)
            {
                break;
            }
            pDevices->push_back(TreeDevice{hParent, nType, Uint32Attribute(hDevice, ZOR_ATTR_DEVICE_INDEX)});
            Walk(hDevice, pDevices);
        }
    }
}

// Opens every device of the tree; answers the handles of those that opened.
std::vector<ZOR_HANDLE> OpenWholeTree(size_t* pnDevices)
{
    std::vector<TreeDevice> devices;
    Walk(ZOR_HANDLE_DRIVER, &devices);
    *pnDevices = devices.size();
    std::vector<ZOR_HANDLE> opened;
    for (const TreeDevice& device : devices)
    {
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        if (ZorDrvOpenPhysicalDevice(device.hHost, device.nType, device.nInstance, 1, ZOR_HANDLE_NONE,
                                     &hDevice) == 0)
        {
            opened.push_back(hDevice);
        }
    }
    return opened;
}

// --- Processor requests -----------------------------------------------------------------------

void PutWord(std::vector<uint8_t>* pRequest, size_t nOffset, uint32_t nValue)
{
    std::memcpy(pRequest->data() + nOffset, &nValue, sizeof(nValue));
}

ZOR_RESULT SendProcessorRequest(uint32_t nCode, std::vector<uint8_t>& request)
{
    void* hDriver = nullptr;
    (void)ZorDrvGetHandle(&hDriver);
    uint8_t aReply[ZORDSP_RESULT_REPLY_CB] = {};
    uint32_t cbReturned = 0;
    if (!OsaDeviceIoControl(hDriver, nCode, request.data(), static_cast<uint32_t>(request.size()), aReply,
                            sizeof(aReply), &cbReturned))
    {
        return -1;
    }
    ZOR_RESULT rc = 0;
    std::memcpy(&rc, aReply + ZORDSP_REPLY_RESULT_OFFSET, sizeof(rc));
    return rc;
}

std::vector<uint8_t> ProcessorRequest(size_t cbRequest)
{
    std::vector<uint8_t> request(cbRequest, 0);
    PutWord(&request, 16, g_hProcessor);
    return request;
}

std::vector<uint8_t> BlockRequest()
{
    std::vector<uint8_t> request = ProcessorRequest(ZORDSP_DOWNLOAD_BLOCK_REQUEST_CB);
    PutWord(&request, ZORDSP_FIELD_1, kBlockCommand);
    PutWord(&request, ZORDSP_FIELD_2, kBlockWords);
    PutWord(&request, ZORDSP_FIELD_3, kBlockAddress);
    PutWord(&request, ZORDSP_FIELD_4, 0);
    for (uint32_t i = 0; i < kBlockWords; ++i)
    {
        const uint16_t nWord = static_cast<uint16_t>(0xB000 + i);
        std::memcpy(request.data() + ZORDSP_BLOCK_WORDS_OFFSET + 2 * i, &nWord, sizeof(nWord));
    }
    return request;
}

// Processor 0 with its kernel loaded, and the port accesses of one block.
bool PrepareProcessor()
{
    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    if (ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &hBoard) != 0 ||
        ZorDrvGetDeviceHandle(hBoard, ZOR_DEVICE_DSP, 0, &g_hProcessor) != 0)
    {
        std::printf("no processor on the card\n");
        return false;
    }
    std::vector<uint8_t> load = ProcessorRequest(ZORDSP_HANDLE_ONLY_REQUEST_CB);
    const ZOR_RESULT rcLoad = SendProcessorRequest(ZORDSP_IO_LOAD_KERNEL, load);
    std::vector<uint8_t> block = BlockRequest();
    ZOR_RESULT rcBlock = 0;
    const size_t nAccesses = CountPortAccesses(
        [&] { return SendProcessorRequest(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, block); }, &rcBlock);
    g_nPortAccessesPerWord = static_cast<double>(nAccesses) / kBlockWords;
    std::printf("%-24s kernel load rc %#x, one %u-word block: %zu port accesses (rc %#x)\n", "processor 0",
                (unsigned)rcLoad, (unsigned)kBlockWords, nAccesses, (unsigned)rcBlock);
    return rcLoad == 0 && rcBlock == 0;
}

// --- Benchmarks -------------------------------------------------------------------------------

// Every figure is the least of five runs: the machine's other load only ever adds time.
constexpr int kRepetitions = 5;

double Least(const std::vector<double>& values)
{
    double nLeast = values.empty() ? 0.0 : values.front();
    for (double nValue : values)
    {
        nLeast = nValue < nLeast ? nValue : nLeast;
    }
    return nLeast;
}

void LeastOfRuns(benchmark::internal::Benchmark* pBenchmark)
{
    pBenchmark->Repetitions(kRepetitions)->ComputeStatistics("min", &Least)->ReportAggregatesOnly(true);
}

void BM_AttributeReadThroughTheStack(benchmark::State& state)
{
    const uint64_t nAllocationsBefore = BenchHeapCounter::ThreadAllocations();
    for (auto _ : state)
    {
        int32_t bValue = 0;
        benchmark::DoNotOptimize(ZorDrvGetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, &bValue));
        benchmark::DoNotOptimize(bValue);
    }
    const double nAllocations =
        static_cast<double>(BenchHeapCounter::ThreadAllocations() - nAllocationsBefore);
    state.counters["allocs/read"] = benchmark::Counter(nAllocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AttributeReadThroughTheStack)->Apply(LeastOfRuns);

void BM_BareIoctlOnDevNull(benchmark::State& state)
{
    const int fd = open("/dev/null", O_RDONLY);
    for (auto _ : state)
    {
        int nBytes = 0;
        benchmark::DoNotOptimize(ioctl(fd, FIONREAD, &nBytes));
    }
    close(fd);
}
BENCHMARK(BM_BareIoctlOnDevNull)->Apply(LeastOfRuns);

// One thread waits on its user event; the benchmark signals it and takes the time until the
// waiter runs again. The waiter answers on a second event before the next round.
class WakeProbe
{
public:
    bool Start()
    {
        if (m_nWake < 0 && (ZorDrvCreateEvent(&m_nWake) != 0 || ZorDrvCreateEvent(&m_nAnswer) != 0))
        {
            return false;
        }
        m_bStopping = false;
        m_waiter = std::thread(
            [this]
            {
                while (ZorDrvWaitForSingleEvent(m_nWake, kWaitForeverMs) == 0 && !m_bStopping)
                {
                    m_nLatency = SecondsSince(m_signalled);
                    (void)ZorDrvSignalEvent(m_nAnswer);
                }
            });
        return true;
    }

    // Seconds from the signal to the waiter running.
    double Round()
    {
        m_signalled = Clock::now();
        (void)ZorDrvSignalEvent(m_nWake);
        (void)ZorDrvWaitForSingleEvent(m_nAnswer, kWaitForeverMs);
        return m_nLatency;
    }

    void Stop()
    {
        m_bStopping = true;
        (void)ZorDrvSignalEvent(m_nWake);
        m_waiter.join();
    }

private:
    int32_t m_nWake = -1;
    int32_t m_nAnswer = -1;
    std::thread m_waiter;
    std::atomic<bool> m_bStopping{false};
    Clock::time_point m_signalled;
    double m_nLatency = 0;
};

WakeProbe g_wakeProbe;

void BM_SignalToWake(benchmark::State& state)
{
    if (!g_blocked.Start(static_cast<uint32_t>(state.range(0))) || !g_wakeProbe.Start())
    {
        state.SkipWithError("no user events");
        return;
    }
    for (auto _ : state)
    {
        state.SetIterationTime(g_wakeProbe.Round());
    }
    g_wakeProbe.Stop();
    g_blocked.Stop();
}
BENCHMARK(BM_SignalToWake)
    ->Arg(0)
    ->Arg(8)
    ->Arg(32)
    ->Arg(100)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Apply(LeastOfRuns);

void BM_ProcessorBlockDownload(benchmark::State& state)
{
    if (!g_blocked.Start(static_cast<uint32_t>(state.range(0))))
    {
        state.SkipWithError("no user events");
        return;
    }
    std::vector<uint8_t> block = BlockRequest();
    for (auto _ : state)
    {
        if (SendProcessorRequest(ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, block) != 0)
        {
            state.SkipWithError("block refused");
            break;
        }
    }
    g_blocked.Stop();
}
BENCHMARK(BM_ProcessorBlockDownload)->Arg(0)->Arg(32)->Unit(benchmark::kMicrosecond)->Apply(LeastOfRuns);

void PostEvents(uint32_t nCount)
{
    for (uint32_t i = 0; i < nCount; ++i)
    {
        (void)ZorDrvSetEventData(g_hQueue, ZOR_DEVICE_DRIVER, 7, ZOR_HANDLE_DRIVER, 1,
                                 static_cast<int32_t>(i), 0);
    }
}

// Taking nBatch records with one request (the summary divides by nBatch).
void BM_GetEventDataExPerEvent(benchmark::State& state)
{
    const uint32_t nBatch = static_cast<uint32_t>(state.range(0));
    std::vector<EventRecord> records(nBatch);
    for (auto _ : state)
    {
        PostEvents(nBatch);
        uint32_t nTaken = 0;
        const Clock::time_point start = Clock::now();
        const ZOR_RESULT rc = ZorDrvGetEventDataEx(g_hQueue, records.data(), nBatch, &nTaken);
        const double nSeconds = SecondsSince(start);
        if (rc != 0 || nTaken != nBatch)
        {
            state.SkipWithError("batch not taken");
            break;
        }
        state.SetIterationTime(nSeconds);
    }
}
// The posting is not timed but takes time: a shorter timed total keeps the run short.
BENCHMARK(BM_GetEventDataExPerEvent)
    ->Arg(1)
    ->Arg(16)
    ->Arg(256)
    ->UseManualTime()
    ->MinTime(0.05)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(LeastOfRuns);

// Taking kEventRound records one request each (the summary divides by kEventRound).
constexpr uint32_t kEventRound = 16;

void BM_GetEventDataPerEvent(benchmark::State& state)
{
    constexpr uint32_t kRound = kEventRound;
    for (auto _ : state)
    {
        PostEvents(kRound);
        EventRecord record;
        const Clock::time_point start = Clock::now();
        for (uint32_t i = 0; i < kRound; ++i)
        {
            (void)ZorDrvGetEventData(g_hQueue, &record);
        }
        state.SetIterationTime(SecondsSince(start));
    }
}
BENCHMARK(BM_GetEventDataPerEvent)
    ->UseManualTime()
    ->MinTime(0.05)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(LeastOfRuns);

// --- Summary ----------------------------------------------------------------------------------

void PrintRow(const char* pszFigure, double nValue, const char* pszYardstick, double nYardstick)
{
    std::printf("%-46s %12.3f   %-34s %12.3f   %8.3f\n", pszFigure, nValue, pszYardstick, nYardstick,
                nYardstick != 0 ? nValue / nYardstick : 0.0);
}

void PrintSummary(const BenchSummaryReporter& report, double nHeapMiB, size_t nDevices, size_t nOpened)
{
    std::printf("\n%-46s %12s   %-34s %12s   %8s\n", "figure", "value", "yardstick", "value", "ratio");
    // Processor time of the calling thread: both run on it alone.
    PrintRow("attribute read through the stack, ns", report.CpuNanoseconds("BM_AttributeReadThroughTheStack"),
             "bare ioctl(2) on /dev/null, ns", report.CpuNanoseconds("BM_BareIoctlOnDevNull"));
    PrintRow("heap allocations per attribute read",
             report.Counter("BM_AttributeReadThroughTheStack", "allocs/read"), "none", 0.0);
    const double nWake0 = report.Nanoseconds("BM_SignalToWake/0") / 1000;
    for (int nOthers : {0, 8, 32, 100})
    {
        const std::string figure = "signal to wake, " + std::to_string(nOthers) + " others blocked, us";
        PrintRow(figure.c_str(), report.Nanoseconds("BM_SignalToWake/" + std::to_string(nOthers)) / 1000,
                 "no other thread blocked, us", nWake0);
    }
    const double nBlock0 = report.Nanoseconds("BM_ProcessorBlockDownload/0") / 1000;
    PrintRow("128-word block, 0 others blocked, us", nBlock0, "the same", nBlock0);
    PrintRow("128-word block, 32 others blocked, us",
             report.Nanoseconds("BM_ProcessorBlockDownload/32") / 1000, "0 others blocked, us", nBlock0);
    PrintRow("port accesses per block word", g_nPortAccessesPerWord, "two byte accesses a word", 2.0);
    const double nSingle = report.Nanoseconds("BM_GetEventDataPerEvent") / 1000 / kEventRound;
    for (int nBatch : {1, 16, 256})
    {
        const std::string figure = "event data in batches of " + std::to_string(nBatch) + ", us per event";
        PrintRow(figure.c_str(),
                 report.Nanoseconds("BM_GetEventDataExPerEvent/" + std::to_string(nBatch)) / 1000 / nBatch,
                 "one event a request, us per event", nSingle);
    }
    const std::string heap = "driver heap, tree open (" + std::to_string(nOpened) + " of " +
                             std::to_string(nDevices) + " devices), MiB";
    PrintRow(heap.c_str(), nHeapMiB, "CT-bus table, MiB", kCtBusTableMiB);
    if (!BenchHeapCounter::IsCounting())
    {
        std::printf("(this build does not count heap use: the heap figures read 0)\n");
    }
}
} // namespace

int main(int argc, char** argv)
{
    if (!g_stack.Start())
    {
        g_stack.Stop();
        return 1;
    }
    ZOR_RESULT rcConnect = 0;
    const size_t nConnect = CountPortAccesses([] { return ZorDrvConnectLib(); }, &rcConnect);
    std::printf("%-24s open: %4zu port accesses (rc %#x)\n", "driver (connect)", nConnect,
                (unsigned)rcConnect);
    if (rcConnect != 0)
    {
        g_stack.Stop();
        return 1;
    }
    // The driver's heap: what its release gives back with the whole tree open before.
    size_t nDevices = 0;
    std::vector<ZOR_HANDLE> opened = OpenWholeTree(&nDevices);
    const int64_t nHeapOpen = BenchHeapCounter::LiveBytes();
    for (ZOR_HANDLE hDevice : opened)
    {
        (void)ZorDrvClose(hDevice);
    }
    ZOR_RESULT rcRelease = 0;
    const size_t nRelease = CountPortAccesses([] { return ZorDrvReleaseLib(); }, &rcRelease);
    std::printf("%-24s close: %4zu port accesses (rc %#x)\n", "driver (release)", nRelease,
                (unsigned)rcRelease);
    const double nHeapMiB = static_cast<double>(nHeapOpen - BenchHeapCounter::LiveBytes()) / kMiB;

    if (ZorDrvConnectLib() != 0)
    {
        g_stack.Stop();
        return 1;
    }
    CountOpenAndClose("CT bus 0", ZOR_DEVICE_CT_BUS, 0);
    CountOpenAndClose("board", ZOR_DEVICE_BRAK_PCMCIA, 0);
    if (!PrepareProcessor() || ZorDrvCreateEventQueue(kQueueCapacity, -1, &g_hQueue) != 0)
    {
        (void)ZorDrvReleaseLib();
        g_stack.Stop();
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    BenchSummaryReporter report;
    benchmark::RunSpecifiedBenchmarks(&report);
    PrintSummary(report, nHeapMiB, nDevices, opened.size());
    benchmark::Shutdown();

    (void)ZorDrvClose(g_hQueue);
    (void)ZorDrvReleaseLib();
    g_stack.Stop();
    return 0;
}

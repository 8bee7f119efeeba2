// The standard card's stack in numbers:
//  - the port accesses of the driver's open (the library's connect: driver load, board and chip
//    start-up) and close (release: board stop and unload), and of one open and close of a CT bus
//    and of the board, counted from the card's access log;
//  - one attribute read through the whole stack (library, device manager, driver, root device
//    and back) beside a bare ioctl(2) on /dev/null, and their ratio.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "tests/integration/StdCardStack.h"

namespace
{
constexpr uint32_t kRootHiResTime = 11;

StdCardStack g_stack;

// The accesses of one call, counted from the card's access log.
template <typename TCall>
size_t CountPortAccesses(TCall call, ZOR_RESULT* pRc)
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
        [&] { return ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, nType, nInstance, 1, ZOR_HANDLE_NONE, &hDevice); },
        &rcOpen);
    ZOR_RESULT rcClose = rcOpen;
    const size_t nClose = rcOpen == 0 ? CountPortAccesses([&] { return ZorDrvClose(hDevice); }, &rcClose) : 0;
    std::printf("%-24s open: %4zu port accesses (rc %#x), close: %4zu port accesses (rc %#x)\n", pszName, nOpen,
                (unsigned)rcOpen, nClose, (unsigned)rcClose);
}

void BM_AttributeReadThroughTheStack(benchmark::State& state)
{
    for (auto _ : state)
    {
        int32_t bValue = 0;
        benchmark::DoNotOptimize(ZorDrvGetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, &bValue));
        benchmark::DoNotOptimize(bValue);
    }
}
BENCHMARK(BM_AttributeReadThroughTheStack);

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
BENCHMARK(BM_BareIoctlOnDevNull);

// One timed loop of each, in the same run, for the ratio line.
template <typename TCall>
double NanosecondsPerCall(TCall call, int nCalls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < nCalls; ++i)
    {
        call();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return std::chrono::duration<double, std::nano>(elapsed).count() / nCalls;
}

void PrintRatio()
{
    constexpr int kCalls = 20000;
    const int fd = open("/dev/null", O_RDONLY);
    const double nStack = NanosecondsPerCall(
        [] {
            int32_t bValue = 0;
            (void)ZorDrvGetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, &bValue);
        },
        kCalls);
    const double nBare = NanosecondsPerCall(
        [fd] {
            int nBytes = 0;
            (void)ioctl(fd, FIONREAD, &nBytes);
        },
        kCalls);
    close(fd);
    std::printf("attribute read through the stack: %.0f ns, bare ioctl(2): %.0f ns, ratio %.1f\n", nStack, nBare,
                nBare > 0 ? nStack / nBare : 0.0);
}
}  // namespace

int main(int argc, char** argv)
{
    if (!g_stack.Start())
    {
        g_stack.Stop();
        return 1;
    }
    ZOR_RESULT rcConnect = 0;
    const size_t nConnect = CountPortAccesses([] { return ZorDrvConnectLib(); }, &rcConnect);
    std::printf("%-24s open: %4zu port accesses (rc %#x)\n", "driver (connect)", nConnect, (unsigned)rcConnect);
    if (rcConnect != 0)
    {
        g_stack.Stop();
        return 1;
    }
    CountOpenAndClose("CT bus 0", ZOR_DEVICE_CT_BUS, 0);
    CountOpenAndClose("board", ZOR_DEVICE_BRAK_PCMCIA, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    PrintRatio();
    benchmark::Shutdown();
    ZOR_RESULT rcRelease = 0;
    const size_t nRelease = CountPortAccesses([] { return ZorDrvReleaseLib(); }, &rcRelease);
    std::printf("%-24s close: %4zu port accesses (rc %#x)\n", "driver (release)", nRelease, (unsigned)rcRelease);
    g_stack.Stop();
    return 0;
}

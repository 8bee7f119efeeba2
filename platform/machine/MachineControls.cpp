// The machine's controls (zor_machine.h) and its start with the process.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include <wince_test.h>

#include <zor_machine.h>
#include "platform/machine/SimMachine.h"
#include "platform/machine/core/MachineFile.h"

namespace ZorMachine
{

// A second boot while one stands fails and leaves the running machine alone. pError is written
// without a null check, so pass a real string.
bool Boot(const MachineConfig& config, std::string* pError)
{
    return SimMachine::Instance().Boot(config, pError);
}

void Shutdown()
{
    SimMachine::Instance().Shutdown();
}

bool IsBooted()
{
    return SimMachine::Instance().IsBooted();
}

bool LoadDriver()
{
    return SimMachine::Instance().LoadDriver();
}

void UnloadDriver()
{
    SimMachine::Instance().UnloadDriver();
}

bool PullCard()
{
    return SimMachine::Instance().PullCard();
}

bool PutCardIn(const MachineConfig& config)
{
    return SimMachine::Instance().PutCardIn(config);
}

// Does nothing while the card's clock runs in real time. Otherwise the kernel's time, if virtual,
// moves first and the card's frames follow.
void AdvanceMilliseconds(std::uint32_t nMilliseconds)
{
    SimMachine::Instance().AdvanceMilliseconds(nMilliseconds);
}

std::uint64_t ClockFrames()
{
    return SimMachine::Instance().Clock().Frames();
}

std::uint64_t DroppedFrames()
{
    return SimMachine::Instance().Clock().DroppedFrames();
}

std::uint32_t LargestBurstFrames()
{
    return SimMachine::Instance().Clock().LargestBurst();
}

// Answers 0 with no card in or an index out of range. With crossed wiring, 0 and 1 name the same
// line and give the same count.
std::uint64_t LineFrames(std::uint32_t nLine)
{
    return SimMachine::Instance().LineFrames(nLine);
}

MachineConfig Config()
{
    return SimMachine::Instance().Config();
}

// The models' lock is released on return, and a pull or shutdown clears the population, so ask
// again after either.
ZorCard::FalcChip* Framer(std::uint32_t nIndex)
{
    return SimMachine::Instance().Framer(nIndex);
}

ZorCard::DspChip* Dsp(std::uint32_t nIndex)
{
    return SimMachine::Instance().Dsp(nIndex);
}

} // namespace ZorMachine

namespace
{
constexpr char kFileVariable[] = "ZOR_MACHINE_FILE";
constexpr WCHAR kDefaultFile[] = u"\\Machine.txt";

bool FileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The process's end: the driver unloads, then the card leaves.
void ShutdownAtExit()
{
    ZorMachine::Shutdown();
}
} // namespace

extern "C" void ZorMachineProcessStart()
{
    ZorMachine::MachineConfig config;
    const char* pszNamed = std::getenv(kFileVariable);
    const std::string path =
        pszNamed != nullptr && pszNamed[0] != 0 ? pszNamed : WinceTest::HostPath(kDefaultFile);
    std::string error;
    // A named file skips the existence check, so a mistyped name is refused instead of booting the
    // defaults. A missing default file boots the default configuration.
    if ((pszNamed != nullptr && pszNamed[0] != 0) || FileExists(path))
    {
        if (!ZorMachine::MachineFile::Load(path, &config, &error))
        {
            std::fprintf(stderr, "machine file %s refused: %s; the machine is not booted\n", path.c_str(),
                         error.c_str());
            return;
        }
    }
    if (!ZorMachine::Boot(config, &error))
    {
        std::fprintf(stderr, "machine boot failed: %s\n", error.c_str());
        return;
    }
    // Registered only after a successful boot. An earlier explicit shutdown is harmless, as the
    // second finds nothing booted.
    std::atexit(ShutdownAtExit);
}

// libFuzzer's entry to the request fuzzer: the stack starts once, every input is one sequence of
// requests (RequestFuzzer.h), and a finding ends the process so that libFuzzer keeps the input.
// ZorDrv.dll stays mapped across the fuzzer's reloads of the driver: libFuzzer keeps writing the
// coverage counters of every library it has seen. ZOR_FUZZ_RELOAD_EVERY changes how many inputs
// run between reloads; ZOR_FUZZ_FIRMWARE=1 runs the firmware on the first processor with its
// devices for the inputs (FirmwareFuzzSession).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "tests/reliability/RequestFuzzer.h"

namespace
{
constexpr unsigned kDefaultReloadEvery = 256;

RequestFuzzer* s_pFuzzer = nullptr;

// A finding also goes to the file that ZOR_FUZZ_FINDINGS_LOG names: the workers of libFuzzer's
// fork mode keep no log of their own, and a finding of the last unload (at the exit) is kept as
// the last input, which alone does not show it.
void NoteFinding(const char* pszKind, const std::string& detail)
{
    const char* pszLog = std::getenv("ZOR_FUZZ_FINDINGS_LOG");
    if (pszLog == nullptr || pszLog[0] == 0)
    {
        return;
    }
    if (std::FILE* pFile = std::fopen(pszLog, "a"))
    {
        std::fprintf(pFile, "process %d: %s: %s\n", static_cast<int>(getpid()), pszKind, detail.c_str());
        std::fclose(pFile);
    }
}

// At the end of the run, while the stand-ins' statics (made during the start) still live: the
// last unload is checked like every reload.
void StopAtExit()
{
    s_pFuzzer->Stop();
    std::fprintf(stderr, "request fuzzer: %s\n", s_pFuzzer->Summary().c_str());
    delete s_pFuzzer;
    s_pFuzzer = nullptr;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("ZOR_LIB_DIR", ZOR_FUZZ_LIB_DIR, 0);
    RequestFuzzer::Options options;
    options.bKeepDriverMapped = true;
    const char* pszReload = std::getenv("ZOR_FUZZ_RELOAD_EVERY");
    options.nReloadEvery = pszReload != nullptr ? static_cast<unsigned>(std::strtoul(pszReload, nullptr, 0))
                                                : kDefaultReloadEvery;
    const char* pszFirmware = std::getenv("ZOR_FUZZ_FIRMWARE");
    options.bRunFirmware = pszFirmware != nullptr && std::strtoul(pszFirmware, nullptr, 0) != 0;
    s_pFuzzer = new RequestFuzzer(options,
                                  [](const char* pszKind, const std::string& detail)
                                  {
                                      std::fprintf(stderr, "request fuzzer finding: %s: %s\n", pszKind,
                                                   detail.c_str());
                                      NoteFinding(pszKind, detail);
                                      std::abort();
                                  });
    if (!s_pFuzzer->Start())
    {
        std::fprintf(stderr, "request fuzzer: the stack did not start\n");
        std::exit(1);
    }
    std::atexit(&StopAtExit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t cbData)
{
    s_pFuzzer->RunInput(pData, cbData);
    return 0;
}

// The carried firmware running on the standard card's first processor while the request fuzzer
// sends its requests, with one device of every kind that a started program hosts (the request
// table's kinds): through the library, connected on the fuzzer's stream open (the driver takes
// one open at a time), it opens the board and the processor, runs the firmware and creates,
// opens and enables the devices. The firmware answers only while the card's clock runs: every
// request goes through Run, which keeps the clock going while a request waits.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include <ZorHwDll.h>

#include "tests/integration/DspCardRunner.h"
#include "tests/reliability/HandlePool.h"

namespace ZorCard
{
class DspChip;
class DspLoadedProgram;
} // namespace ZorCard

class FirmwareFuzzSession
{
public:
    // With the library connected: the firmware started and the devices made; false (the step
    // printed to stderr) when the firmware did not start. A kind whose device the firmware does
    // not make is left out.
    bool Start();
    // Closes the devices, the processor and the board.
    void Stop();
    bool Started() const { return m_bStarted; }

    // The session's devices with their kinds, for the fuzzer's handle pool.
    const std::vector<PoolHandle>& Devices() const { return m_devices; }
    // Whether the object is the session's: its board, its processor or one of its devices.
    bool Holds(DWORD hDevice) const;

    // Whether the firmware still runs as it was started and the board and the processor still
    // work: an input may have reset, restarted, disabled or closed them.
    bool FirmwareRuns();
    // With the firmware running: every device that an input closed, disabled or reset made
    // again (*pbRemade then, with new handles); false when one could not be made.
    bool RemakeStoppedDevices(bool* pbRemade);

    // The call on an application thread while the card's clock runs.
    ZOR_RESULT Run(const std::function<ZOR_RESULT()>& fnCall);

private:
    bool Fail(const char* pszStep);
    bool Working(ZOR_HANDLE hDevice);
    // A device of the kind made and enabled; ZOR_HANDLE_NONE when the firmware does not make it.
    ZOR_HANDLE Make(RequestTarget kind);

    ZorCard::DspChip* m_pDsp = nullptr;
    ZorCard::DspLoadedProgram* m_pProgram = nullptr;
    DspCardRunner m_runner;
    bool m_bWatching = false;
    bool m_bStarted = false;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hDsp = ZOR_HANDLE_NONE;
    uint32_t m_nEntries = 0; // the program's entries after the start
    std::vector<PoolHandle> m_devices;
};

/*
 * Starts the firmware through the library and keeps a pool of enabled devices for the fuzzer.
 * Start opens the board, then the processor on it, runs the firmware, records its entry count and
 * fills the pool; FirmwareRuns later compares against that record. RemakeStoppedDevices replaces
 * stopped pool entries in place, and Stop closes the devices before the processor and the board.
 * Library calls that may wait for the card go through Run, while state queries go straight to the
 * driver.
 */
#include "tests/reliability/FirmwareFuzzSession.h"

#include <cstdio>

#include <wince_test.h>
#include <zor_machine.h>

#include <ZorDeviceTypes.h>
#include <ZorResult.h>
#include "platform/card/dsp/DspLoadedProgram.h"

namespace
{
constexpr uint32_t kProcessor = 0;
constexpr uint32_t kSelector = 0;
constexpr int32_t kEventSourceId = 0x46;
} // namespace

bool FirmwareFuzzSession::Fail(const char* pszStep)
{
    std::fprintf(stderr, "firmware fuzz session: %s\n", pszStep);
    return false;
}

ZOR_RESULT FirmwareFuzzSession::Run(const std::function<ZOR_RESULT()>& fnCall)
{
    return m_runner.Run(fnCall);
}

bool FirmwareFuzzSession::Start()
{
    m_devices.clear();
    // The chip and its program are looked up and watched once; a start after Stop reuses both
    // pointers and does not call Watch again.
    if (!m_bWatching)
    {
        m_pDsp = ZorMachine::Dsp(kProcessor);
        m_pProgram = ZorMachine::DspProgram(kProcessor);
        if (m_pDsp == nullptr || m_pProgram == nullptr)
        {
            return Fail("the card has no processor");
        }
        m_runner.Watch(m_pDsp, m_pProgram);
        m_bWatching = true;
    }
    // The chain ends at the first failure, so the processor is opened only on an enabled board.
    // Handles obtained before a failure stay in the members, where Stop finds them.
    if (Run(
            [this]
            {
                return ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kEventSourceId,
                                                ZOR_HANDLE_NONE, &m_hBoard);
            }) != ZOR_S_OK ||
        Run([this] { return ZorDrvEnable(m_hBoard, 0, 0); }) != ZOR_S_OK ||
        Run(
            [this]
            {
                return ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_DSP, kProcessor, kEventSourceId,
                                                ZOR_HANDLE_NONE, &m_hDsp);
            }) != ZOR_S_OK)
    {
        return Fail("opening the board and the processor");
    }
    if (Run([this] { return ZorDspRunSpm(m_hDsp, kSelector); }) != ZOR_S_OK || !m_pProgram->RunsFirmware())
    {
        return Fail("running the firmware");
    }
    // The baseline for FirmwareRuns: with 1 recorded here, a later count of 2 makes it return
    // false even while RunsFirmware() is true.
    m_nEntries = m_pProgram->Entries();
    for (int nKind = 0; nKind < static_cast<int>(RequestTarget::EveryDevice); ++nKind)
    {
        const RequestTarget kind = static_cast<RequestTarget>(nKind);
        if (!RequestTargetOnAStartedProgram(kind))
        {
            continue;
        }
        const ZOR_HANDLE hDevice = Make(kind);
        if (hDevice != ZOR_HANDLE_NONE)
        {
            m_devices.push_back(PoolHandle{hDevice, kind});
        }
    }
    m_bStarted = true;
    return true;
}

void FirmwareFuzzSession::Stop()
{
    // What an input left of them: closes that fail are of objects closed already.
    for (const PoolHandle& device : m_devices)
    {
        (void)Run([&] { return ZorDrvClose(device.hHandle); });
    }
    // The processor was opened through the board's handle, so it is closed first. Testing the
    // handles instead of m_bStarted also covers a Start that failed halfway.
    for (ZOR_HANDLE hDevice : {m_hDsp, m_hBoard})
    {
        if (hDevice != ZOR_HANDLE_NONE)
        {
            (void)Run([&] { return ZorDrvClose(hDevice); });
        }
    }
    m_bStarted = false;
    m_hBoard = ZOR_HANDLE_NONE;
    m_hDsp = ZOR_HANDLE_NONE;
    m_devices.clear();
}

bool FirmwareFuzzSession::Holds(DWORD hDevice) const
{
    if (hDevice == m_hBoard || hDevice == m_hDsp)
    {
        return true;
    }
    for (const PoolHandle& device : m_devices)
    {
        if (device.hHandle == hDevice)
        {
            return true;
        }
    }
    return false;
}

bool FirmwareFuzzSession::Working(ZOR_HANDLE hDevice)
{
    // The state is the driver's own: the request waits for nothing on the card.
    uint32_t nState = ZOR_DEVICE_CREATED;
    return ZorDrvGetState(hDevice, &nState) == ZOR_S_OK && nState == ZOR_DEVICE_WORKING;
}

ZOR_HANDLE FirmwareFuzzSession::Make(RequestTarget kind)
{
    ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
    if (Run(
            [&]
            {
                return ZorDrvCreateLogicalDevice(m_hDsp, StartedProgramDeviceType(kind), ZOR_HANDLE_NONE,
                                                 kEventSourceId, &hDevice);
            }) != ZOR_S_OK)
    {
        return ZOR_HANDLE_NONE;
    }
    // A device that was created but cannot be enabled is closed here, because the caller receives
    // no handle to close it with.
    if (Run([&] { return ZorDrvEnable(hDevice, 0, 0); }) != ZOR_S_OK)
    {
        (void)Run([&] { return ZorDrvClose(hDevice); });
        return ZOR_HANDLE_NONE;
    }
    return hDevice;
}

bool FirmwareFuzzSession::FirmwareRuns()
{
    // m_bStarted comes first because m_pProgram is null until a start has found it.
    return m_bStarted && m_pProgram->RunsFirmware() && m_pProgram->Entries() == m_nEntries &&
           Working(m_hBoard) && Working(m_hDsp);
}

bool FirmwareFuzzSession::RemakeStoppedDevices(bool* pbRemade)
{
    *pbRemade = false;
    for (PoolHandle& device : m_devices)
    {
        if (Working(device.hHandle))
        {
            continue;
        }
        // Closed already, or still open but disabled or reset: closed now and made again.
        (void)Run([&] { return ZorDrvClose(device.hHandle); });
        // The entry keeps its kind and takes the new handle, or ZOR_HANDLE_NONE on failure, which
        // ends the pass with the later devices unchecked.
        device.hHandle = Make(device.kind);
        *pbRemade = true;
        if (device.hHandle == ZOR_HANDLE_NONE)
        {
            return false;
        }
    }
    return true;
}

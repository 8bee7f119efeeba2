// The whole stack on the simulated standard card in virtual time, as the request fuzzer drives
// it: the driver loaded by the device manager, "ZOR1:" open, the driver's object tree
// enumerated, requests sent with DeviceIoControl. The driver can be unloaded and loaded again;
// what it and the stream open held must then be closed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/integration/StdCardStack.h"
#include "tests/reliability/FirmwareFuzzSession.h"
#include "tests/reliability/HandlePool.h"

class FuzzStack
{
public:
    // bKeepDriverMapped: ZorDrv.dll stays mapped across unloads (a coverage-guided fuzzer keeps
    // writing the counters of every library it has seen). bRunFirmware: after every load the
    // firmware runs on the first processor with its devices in the tree (FirmwareFuzzSession).
    explicit FuzzStack(bool bKeepDriverMapped, bool bRunFirmware = false)
        : m_bKeepDriverMapped(bKeepDriverMapped), m_bRunFirmware(bRunFirmware)
    {
    }
    ~FuzzStack() { Stop(); }
    FuzzStack(const FuzzStack&) = delete;
    FuzzStack& operator=(const FuzzStack&) = delete;

    // False, with the step printed to stderr, when the stack did not come up.
    bool Start();
    void Stop();

    // Unloads the driver; false with the problem when the unload left a kernel handle or
    // registry key open that was not open before the load.
    bool Unload(std::string* pProblem);
    // Unloads and loads the driver; false with the problem as Unload, or when the load failed.
    bool Reload(std::string* pProblem);

    BOOL Send(DWORD nCode, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut, DWORD* pcbReturned);
    // What the card's chip models logged since the last call, taken: the number of entries.
    size_t TakeChipViolations() { return m_stack.TakeChipViolations().size(); }

    bool RunsFirmware() const { return m_bRunFirmware; }
    // The firmware session's devices (none without the firmware).
    const std::vector<PoolHandle>& FirmwareDevices() const { return m_firmware.Devices(); }
    bool FirmwareHolds(DWORD hDevice) const { return m_firmware.Holds(hDevice); }

    // The tree as enumerated after the last load, and handles of objects closed right after it.
    const std::vector<PoolHandle>& Tree() const { return m_tree; }
    const std::vector<DWORD>& StaleAfterLoad() const { return m_stale; }

    // What the driver wrote to its log since the last call (empty in the release configuration).
    std::string NewLogText();

    // With the firmware: starts it again with new devices when an input stopped it or one of its
    // devices; true when the tree changed so. False when the firmware did not start again.
    bool KeepFirmwareRunning(bool* pbTreeChanged);
    // The firmware's and its functions' log entries since the last call, taken: the number.
    size_t TakeFirmwareViolations();

private:
    bool OpenDriver();
    bool StartFirmware();
    void PutFirmwareInTree();
    void CloseDriver();
    void Enumerate(DWORD hParent, int nDepth);
    DWORD CreateAndClose(DWORD nCode, DWORD cbRequest, DWORD nCapacity);

    StdCardStack m_stack;
    bool m_bKeepDriverMapped;
    bool m_bRunFirmware;
    FirmwareFuzzSession m_firmware;
    size_t m_nFirmwareViolationsSeen = 0;
    bool m_bStarted = false;
    HANDLE m_hDriver = INVALID_HANDLE_VALUE;
    void* m_pPinnedDriver = nullptr;
    DWORD m_nHandlesBefore = 0;
    DWORD m_nKeysBefore = 0;
    bool m_bCountedAfterUnload = false;
    std::vector<PoolHandle> m_tree;
    std::vector<DWORD> m_stale;
    size_t m_nLogRead = 0;
};

// The whole stack on the simulated standard card in virtual time, as the request fuzzer drives
// it: the driver loaded by the device manager, "ZOR1:" open, the driver's object tree
// enumerated, requests sent with DeviceIoControl. The driver can be unloaded and loaded again;
// what it and the stream open held must then be closed.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "tests/integration/StdCardStack.h"
#include "tests/reliability/HandlePool.h"

class FuzzStack
{
public:
    // bKeepDriverMapped: ZorDrv.dll stays mapped across unloads (a coverage-guided fuzzer keeps
    // writing the counters of every library it has seen).
    explicit FuzzStack(bool bKeepDriverMapped) : m_bKeepDriverMapped(bKeepDriverMapped) {}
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

    // The tree as enumerated after the last load, and handles of objects closed right after it.
    const std::vector<PoolHandle>& Tree() const { return m_tree; }
    const std::vector<DWORD>& StaleAfterLoad() const { return m_stale; }

    // What the driver wrote to its log since the last call (empty in the release configuration).
    std::string NewLogText();

private:
    bool OpenDriver();
    void CloseDriver();
    void Enumerate(DWORD hParent, int nDepth);
    DWORD CreateAndClose(DWORD nCode, DWORD cbRequest, DWORD nCapacity);

    StdCardStack m_stack;
    bool m_bKeepDriverMapped;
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

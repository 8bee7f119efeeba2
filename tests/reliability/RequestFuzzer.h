// The request fuzzer: one input is a sequence of requests to "ZOR1:" that the input's bytes
// choose (FuzzChoices.h): any code of the request table, codes that no class answers and codes
// off the table; request and reply sizes exact, 0, 1, one short, one over, large or null with a
// size, every buffer allocated at the size it is given with; handles from the driver's tree, from
// objects the input created, stale and forged; caller buffers that requests point to null,
// unmapped, exact or misaligned. After the input everything it opened is closed, and every few
// hundred inputs the driver is unloaded and loaded again.
//
// A finding is a reply that reports more bytes than its buffer holds, a request record the
// driver changed, a request the stream entry refused, an assertion in the driver's log, a
// message box, a kernel handle an input left open, or a handle or registry key left open by an
// unload. Crashes and memory errors are the sanitizers' findings.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "tests/reliability/FuzzInput.h"
#include "tests/reliability/FuzzStack.h"
#include "tests/reliability/HandlePool.h"
#include "tests/reliability/RequestBuffers.h"
#include "tests/reliability/RequestTable.h"

struct FuzzStats
{
    uint64_t nInputs = 0;
    uint64_t nRequests = 0;        // sent by the inputs
    uint64_t nAnswered = 0;        // of those, answered (not refused for size, not unsupported)
    uint64_t nCleanupRequests = 0; // closes sent after the inputs
    uint64_t nReloads = 0;
    uint64_t nFindings = 0;
    uint64_t nChipViolations = 0;     // entries the chip models logged (raw register requests)
    uint64_t nFirmwareViolations = 0; // entries the firmware logged (raw memory-window requests)
    uint64_t nFirmwareRestarts = 0;   // the firmware started again after an input stopped it
    std::set<DWORD> codesSent;
    std::set<DWORD> codesAnswered;
    // Table codes, by the kind of the object whose handle the request carried.
    std::set<std::pair<DWORD, RequestTarget>> answeredOnKinds;
};

class RequestFuzzer
{
public:
    // The kind of finding (one text per kind) and what was found.
    using FindingHandler = std::function<void(const char* pszKind, const std::string& detail)>;

    struct Options
    {
        unsigned nReloadEvery = 256;
        unsigned nMaxOperations = 64; // per input
        bool bKeepDriverMapped = false;
        // The firmware runs on the first processor with one device of each kind that it hosts
        // (FirmwareFuzzSession), started again after an input that stopped it.
        bool bRunFirmware = false;
    };

    RequestFuzzer(const Options& options, FindingHandler onFinding);

    bool Start();
    // Unloads the driver, checks what the unload left open, and stops the stack.
    void Stop();

    void RunInput(const uint8_t* pData, size_t cbData);

    const FuzzStats& Stats() const { return m_stats; }
    std::string Summary() const;

    // The kinds of the firmware session's devices (Options::bRunFirmware).
    std::set<RequestTarget> FirmwareDeviceKinds() const;

    // Whether the last request of the last input was answered.
    bool LastAnswered() const { return m_bLastAnswered; }
    // The kind of the object that the last request of the last input addressed, if a table row's
    // request was answered (EveryDevice otherwise).
    RequestTarget LastAnsweredKind() const { return m_lastAnsweredKind; }

private:
    // What one operation sends before its buffers are chosen.
    struct Plan
    {
        DWORD nCode;
        RequestTarget target;
        const RequestRow* pRow; // null for a code off the table
        DWORD cbRequest;        // the exact sizes
        DWORD cbReply;
    };

    struct SizeChoice
    {
        DWORD cb;
        bool bNull;
        DWORD nOffset;
    };

    Plan PlanOperation(FuzzInput& input);
    void RunOperation(FuzzInput& input);
    static SizeChoice ChooseSize(FuzzInput& input, DWORD cbExact);
    DWORD ChooseValue(FuzzInput& input) const;
    void FillRequest(FuzzInput& input, const Plan& plan, RequestBuffers& buffers,
                     std::vector<BYTE>* pContent) const;
    void PutCallerBuffer(FuzzInput& input, const CallerBufferField& field, RequestBuffers& buffers,
                         std::vector<BYTE>* pContent) const;
    void TakeReply(const Plan& plan, const std::vector<BYTE>& request, const BYTE* pReply, DWORD cbReply,
                   DWORD cbReturned);
    void CloseWhatTheInputOpened();
    void SendCleanupClose(DWORD hDevice);
    void CheckAfterInput(DWORD nHandlesBefore);
    void Report(const char* pszKind, const std::string& detail);

    Options m_options;
    FindingHandler m_onFinding;
    FuzzStack m_stack;
    HandlePool m_pool;
    FuzzStats m_stats;
    unsigned m_nInputsSinceReload = 0;
    bool m_bLastAnswered = false;
    RequestTarget m_lastAnsweredKind = RequestTarget::EveryDevice;
    bool m_bResynchronised = false; // the current input asked for a forced resynchronisation
    bool m_bOpenedPhysical = false; // the current input sent a physical device's open
    bool m_bStarted = false;
};

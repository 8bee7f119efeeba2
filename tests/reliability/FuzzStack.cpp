/*
 * Brings up the card, loads the driver, opens it and lists its objects as typed handles, so that
 * requests can be aimed at them. Start notes how many kernel handles and registry keys are open
 * before the load, and Unload compares against those counts. OpenDriver fills the tree, adds a
 * stale queue and pipe handle and, if asked, starts the firmware last, because that edits the
 * finished tree. Requests go through Send, those of the enumeration included, so each one moves
 * the virtual clock. Reload takes the same load path after an unload, even an unclean one.
 */
#include "tests/reliability/FuzzStack.h"

#include <dlfcn.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <wince_test.h>
#include <zor_machine.h>

#include <ZorDeviceTypes.h>
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include <ZorResult.h>
#include "platform/card/dsp/DspLoadedProgram.h"
#include "tests/reliability/RequestBuffers.h"

namespace
{
constexpr WCHAR kLogName[] = u"\\ZorDbg.log";
// What CreateAndClose returns on failure; Enumerate also skips a child with this value.
constexpr DWORD kNoHandle = 0xFFFFFFFFu;
// The next index in an enumeration reply that says nothing follows.
constexpr LONG kLastIndex = -1;
constexpr DWORD kQueueRecords = 16;
constexpr DWORD kPipeKbps = 64;
// Enumerate works at depths 0 to 3, so objects at most four levels below the driver are listed.
constexpr int kMaxTreeDepth = 4;
// At 20 µs a read, a poll with a 100 ms time-out ends after about 5000 reads.
constexpr DWORD kClockReadStepNs = 20000;
// What a request from an application costs on the device before the driver sees it (the trap,
// the device manager, the copies). In virtual time nothing else moves the clock between two
// requests, so a processor's reset asserted by one request would meet the next request's
// host-port access in the same microsecond, which no application on the device can do.
constexpr ULONGLONG kRequestCostUs = 10;
// With the firmware a wait is ended by the card's answer or by the runner (FirmwareFuzzSession),
// never by real time running out.
constexpr DWORD kFirmwareWaitGraceMs = 600000;

// Returns false in every case, so a caller can print the step and give up in one statement.
bool Fail(const char* pszStep)
{
    std::fprintf(stderr, "fuzz stack: %s\n", pszStep);
    return false;
}

RequestTarget KindOfType(LONG nType)
{
    switch (nType)
    {
    case ZOR_DEVICE_BRAK_PCMCIA:
        return RequestTarget::Board;
    case ZOR_DEVICE_CT_BUS:
        return RequestTarget::CtBus;
    case ZOR_DEVICE_LI_T1E1:
        return RequestTarget::Framer;
    case ZOR_DEVICE_DSP:
        return RequestTarget::Processor;
    case ZOR_DEVICE_EVENT_QUEUE:
        return RequestTarget::EventQueue;
    case ZOR_DEVICE_PIPE:
        return RequestTarget::Pipe;
    default:
        // Types below zero are logical devices. A positive type not listed above becomes
        // EveryDevice, which passes HandlePool's filter by kind only when any kind is wanted.
        return nType < 0 ? RequestTarget::LogicalDevice : RequestTarget::EveryDevice;
    }
}

// The low page that RequestBuffers::Unmapped points into must really be unmapped here.
bool LowPageUnmapped()
{
    const uintptr_t nPage = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    // mincore accepts only an address on a page boundary, so the low bits are cleared: with
    // 4096-byte pages the mask is ~0xFFF.
    const uintptr_t nAddress = reinterpret_cast<uintptr_t>(RequestBuffers::Unmapped(0)) & ~(nPage - 1);
    unsigned char residency = 0;
    // mincore fails for a range that holds unmapped memory, so a nonzero result is the good case
    // here. One page needs one byte of residency.
    return mincore(reinterpret_cast<void*>(nAddress), nPage, &residency) != 0;
}

// Copies instead of casting the pointer, since a byte buffer promises no alignment for a DWORD.
// The caller keeps nOffset + 4 within the buffer.
DWORD WordAt(const BYTE* pBytes, size_t nOffset)
{
    DWORD nValue = 0;
    std::memcpy(&nValue, pBytes + nOffset, sizeof(nValue));
    return nValue;
}

void PutWord(BYTE* pBytes, size_t nOffset, DWORD nValue)
{
    std::memcpy(pBytes + nOffset, &nValue, sizeof(nValue));
}
} // namespace

bool FuzzStack::Start()
{
    // Comes before anything is set up, so a failure here leaves Stop nothing to undo.
    if (!LowPageUnmapped())
    {
        return Fail("the low page is mapped: no address to serve as an unmapped caller pointer");
    }
    if (!m_stack.InsertCard())
    {
        return Fail("card");
    }
    // Set before the driver loads: if a later step fails, Stop (also run by the destructor) still
    // takes down what came up.
    m_bStarted = true;
    WinceTest::UseVirtualTime(true);
    // Coarser clock reads: a poll that waits out its time-out (a processor that never answers)
    // ends after some thousand reads rather than some hundred thousand.
    WinceTest::SetReadStep(kClockReadStepNs);
    // Must be read before StartDriver, or what the driver opens would count as open before the
    // load.
    m_nHandlesBefore = WinceTest::OpenHandleCount();
    m_nKeysBefore = WinceTest::OpenKeyCount();
    if (m_bKeepDriverMapped && m_pPinnedDriver == nullptr)
    {
        const char* pszLibDir = std::getenv("ZOR_LIB_DIR");
        const std::string path = std::string(pszLibDir != nullptr ? pszLibDir : ".") + "/libZorDrv.so";
        // RTLD_NODELETE keeps the library mapped whatever is closed later. The null test above
        // makes this happen once per object, not once per Start.
        m_pPinnedDriver = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (m_pPinnedDriver == nullptr)
        {
            return Fail(dlerror());
        }
    }
    if (m_bRunFirmware)
    {
        // Must precede the load, because OpenDriver already sends requests and starts the
        // firmware.
        WinceTest::SetWaitGrace(kFirmwareWaitGraceMs);
    }
    return m_stack.StartDriver() && OpenDriver();
}

void FuzzStack::Stop()
{
    if (!m_bStarted)
    {
        return;
    }
    // The stream is closed and the firmware stopped while the stack beneath them still stands.
    CloseDriver();
    (void)TakeChipViolations();
    m_stack.Stop();
    WinceTest::SetWaitGrace(0);
    m_bStarted = false;
}

bool FuzzStack::Unload(std::string* pProblem)
{
    CloseDriver();
    m_stack.StopDriver();
    const DWORD nHandles = WinceTest::OpenHandleCount();
    const DWORD nKeys = WinceTest::OpenKeyCount();
    if (m_bKeepDriverMapped && !m_bCountedAfterUnload)
    {
        // A driver that stays mapped keeps what its statics hold (the port lock goes only when
        // the library is unmapped): from the first unload on, nothing more may stay open.
        m_bCountedAfterUnload = true;
        // Example: 12 handles before the load and 13 after the first unload make 13 the new base,
        // so the first unload passes and a second one that leaves 14 is reported.
        m_nHandlesBefore = nHandles;
        m_nKeysBefore = nKeys;
    }
    // Tests for equality, so fewer open handles or keys than before are reported as well.
    if (nHandles == m_nHandlesBefore && nKeys == m_nKeysBefore)
    {
        return true;
    }
    *pProblem = "after the unload " + std::to_string(nHandles) + " kernel handles (" +
                WinceTest::OpenHandleKinds() + ") and " + std::to_string(nKeys) +
                " registry keys are open, " + std::to_string(m_nHandlesBefore) + " and " +
                std::to_string(m_nKeysBefore) + " before the load";
    return false;
}

bool FuzzStack::Reload(std::string* pProblem)
{
    // A leak does not stop the reload: the result is kept and returned at the end, so the caller
    // has a running driver again together with the problem text.
    const bool bClean = Unload(pProblem);
    // NewLogText reads from the start of the log file again after a reload.
    m_nLogRead = 0;
    if (!m_stack.StartDriver() || !OpenDriver())
    {
        *pProblem += bClean ? "the driver did not load again" : "; the driver did not load again";
        return false;
    }
    return bClean;
}

BOOL FuzzStack::Send(DWORD nCode, void* pIn, DWORD cbIn, void* pOut, DWORD cbOut, DWORD* pcbReturned)
{
    WinceTest::AdvanceTime(kRequestCostUs);
    if (!m_bRunFirmware)
    {
        return DeviceIoControl(m_hDriver, nCode, pIn, cbIn, pOut, cbOut, pcbReturned, nullptr);
    }
    // Run takes a call that yields a ZOR_RESULT, so the BOOL is cast on the way in and back on the
    // way out. OpenDriver enumerates through here before the session's Start, so Run must also
    // work with no firmware running.
    return static_cast<BOOL>(m_firmware.Run(
        [&]
        {
            return static_cast<ZOR_RESULT>(
                DeviceIoControl(m_hDriver, nCode, pIn, cbIn, pOut, cbOut, pcbReturned, nullptr));
        }));
}

bool FuzzStack::KeepFirmwareRunning(bool* pbTreeChanged)
{
    *pbTreeChanged = false;
    if (!m_bRunFirmware)
    {
        return true;
    }
    bool bStarted = true;
    if (!m_firmware.FirmwareRuns())
    {
        // A new start of the firmware costs a load: only when an input stopped it.
        *pbTreeChanged = true;
        m_firmware.Stop();
        bStarted = m_firmware.Start();
    }
    else if (!m_firmware.RemakeStoppedDevices(pbTreeChanged))
    {
        bStarted = false;
    }
    if (*pbTreeChanged)
    {
        // Also done when the start above failed; *pbTreeChanged is then true although the function
        // returns false.
        PutFirmwareInTree();
    }
    return bStarted;
}

void FuzzStack::PutFirmwareInTree()
{
    // The session's board and processor leave the inputs' reach: most requests to them stop the
    // firmware, whose start costs a load (without the firmware the fuzzer sends them all).
    for (auto it = m_tree.begin(); it != m_tree.end();)
    {
        // The condition covers both tests joined by ||, then chooses between erase, which returns
        // the next valid iterator, and a plain step.
        it = RequestTargetOnAStartedProgram(it->kind) || m_firmware.Holds(it->hHandle) ? m_tree.erase(it)
                                                                                       : it + 1;
    }
    // Added after the loop, which would otherwise apply its tests to the session's own devices
    // too.
    m_tree.insert(m_tree.end(), m_firmware.Devices().begin(), m_firmware.Devices().end());
}

size_t FuzzStack::TakeFirmwareViolations()
{
    ZorCard::DspLoadedProgram* pProgram = ZorMachine::DspProgram(0);
    if (!m_bRunFirmware || pProgram == nullptr)
    {
        return 0;
    }
    // The log starts again with each start of the program.
    const size_t nLogged = pProgram->Firmware().Violations().size();
    // With 5 entries seen, a log of 8 gives 3 new ones. A log of 2 is shorter than what was seen,
    // so it began again and both entries are new.
    const size_t nNew = nLogged >= m_nFirmwareViolationsSeen ? nLogged - m_nFirmwareViolationsSeen : nLogged;
    m_nFirmwareViolationsSeen = nLogged;
    return nNew;
}

bool FuzzStack::StartFirmware()
{
    if (!m_firmware.Start())
    {
        return false;
    }
    PutFirmwareInTree();
    return true;
}

std::string FuzzStack::NewLogText()
{
    std::ifstream log(WinceTest::HostPath(kLogName), std::ios::binary);
    // No log file gives an empty text and leaves the read position where it was.
    if (!log)
    {
        return std::string();
    }
    log.seekg(static_cast<std::streamoff>(m_nLogRead));
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The position counts bytes, which is why the file is opened as binary: after 300 bytes read,
    // a file of 420 gives 120 more and the position becomes 420.
    m_nLogRead += text.size();
    return text;
}

bool FuzzStack::OpenDriver()
{
    if (m_bRunFirmware)
    {
        // The firmware session's library calls share the one open of "ZOR1:".
        void* hDriver = INVALID_HANDLE_VALUE;
        if (ZorDrvConnectLib() != ZOR_S_OK || ZorDrvGetHandle(&hDriver) != ZOR_S_OK)
        {
            return Fail("connecting the library");
        }
        m_hDriver = hDriver;
    }
    else
    {
        m_hDriver =
            CreateFileW(u"ZOR1:", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    if (m_hDriver == INVALID_HANDLE_VALUE)
    {
        return Fail("open of ZOR1:");
    }
    // Handle 0 is the driver itself, the root that the enumeration starts from. It is always entry
    // one, so a tree of size 1 below means that no device was found.
    m_tree.assign(1, PoolHandle{0, RequestTarget::Driver});
    Enumerate(0, 0);
    m_stale.clear();
    // One queue and one pipe are made and closed again. A failed attempt only leaves its handle
    // out; it does not fail the open.
    for (DWORD hStale :
         {CreateAndClose(ZORDRV_IO_CREATE_EVENT_QUEUE, sizeof(ZorCreateEventQueueRequest), kQueueRecords),
          CreateAndClose(ZORDRV_IO_CREATE_PIPE, sizeof(ZorCreatePipeRequest), kPipeKbps)})
    {
        if (hStale != kNoHandle)
        {
            m_stale.push_back(hStale);
        }
    }
    if (m_tree.size() <= 1)
    {
        return Fail("enumeration found no device");
    }
    return !m_bRunFirmware || StartFirmware();
}

void FuzzStack::CloseDriver()
{
    if (m_hDriver == INVALID_HANDLE_VALUE)
    {
        return;
    }
    if (m_bRunFirmware)
    {
        // The session's calls go through the library, so it stops before the library is released.
        m_firmware.Stop();
        (void)ZorDrvReleaseLib();
    }
    else
    {
        CloseHandle(m_hDriver);
    }
    // Makes a second call do nothing, as when Stop follows Unload.
    m_hDriver = INVALID_HANDLE_VALUE;
}

// Walks depth first: collects the types found under hParent, then lists the devices of each type
// and descends into every new one.
void FuzzStack::Enumerate(DWORD hParent, int nDepth)
{
    if (nDepth >= kMaxTreeDepth)
    {
        return;
    }
    std::vector<LONG> types;
    // The limit of 64 types ends the loop even if the driver never answers with the last index.
    for (LONG nIndex = 0; nIndex != kLastIndex && types.size() < 64;)
    {
        BYTE request[ZOR_ENUM_DEVICE_TYPE_REQUEST_CB] = {};
        BYTE reply[ZOR_ENUM_DEVICE_TYPE_REPLY_CB] = {};
        PutWord(request, 16, hParent);
        PutWord(request, 20, static_cast<DWORD>(nIndex));
        DWORD cbReturned = 0;
        // The call can succeed while the driver's own result, at offset 16 of the reply, is a
        // failure, so the call, the reply size and that result are all checked.
        if (!Send(ZORDRV_IO_ENUM_DEVICE_TYPE, request, sizeof(request), reply, sizeof(reply), &cbReturned) ||
            cbReturned != sizeof(reply) || ZOR_FAILED(WordAt(reply, 16)))
        {
            break;
        }
        types.push_back(static_cast<LONG>(WordAt(reply, 8)));
        nIndex = static_cast<LONG>(WordAt(reply, 12));
    }
    for (LONG nType : types)
    {
        for (LONG nIndex = 0; nIndex != kLastIndex;)
        {
            BYTE request[ZOR_ENUM_DEVICE_REQUEST_CB] = {};
            BYTE reply[ZOR_ENUM_DEVICE_REPLY_CB] = {};
            PutWord(request, 16, hParent);
            PutWord(request, 20, static_cast<DWORD>(nType));
            PutWord(request, 24, static_cast<DWORD>(nIndex));
            DWORD cbReturned = 0;
            if (!Send(ZORDRV_IO_ENUM_DEVICE, request, sizeof(request), reply, sizeof(reply), &cbReturned) ||
                cbReturned != sizeof(reply) || ZOR_FAILED(WordAt(reply, 16)))
            {
                break;
            }
            const DWORD hChild = WordAt(reply, 8);
            nIndex = static_cast<LONG>(WordAt(reply, 12));
            bool bSeen = false;
            // An object reachable from two parents is listed once, and a cycle cannot be descended
            // into again, since each child is stored before the recursion.
            for (const PoolHandle& h : m_tree)
            {
                bSeen = bSeen || h.hHandle == hChild;
            }
            if (!bSeen && hChild != kNoHandle)
            {
                m_tree.push_back(PoolHandle{hChild, KindOfType(nType)});
                Enumerate(hChild, nDepth + 1);
            }
        }
    }
}

DWORD FuzzStack::CreateAndClose(DWORD nCode, DWORD cbRequest, DWORD nCapacity)
{
    std::vector<BYTE> request(cbRequest, 0);
    PutWord(request.data(), 16, nCapacity);
    if (nCode == ZORDRV_IO_CREATE_EVENT_QUEUE)
    {
        // Replaces the zero fill: the queue is asked for with user event -1.
        PutWord(request.data(), offsetof(ZorCreateEventQueueRequest, m_nUserEvent), static_cast<DWORD>(-1));
    }
    ZorHandleReply created = {};
    DWORD cbReturned = 0;
    if (!Send(nCode, request.data(), cbRequest, &created, sizeof(created), &cbReturned) ||
        cbReturned != sizeof(created) || ZOR_FAILED(created.m_rc))
    {
        return kNoHandle;
    }
    ZorHandleRequest close = {};
    close.m_hDevice = created.m_hDevice;
    ZorResultReply closed = {};
    // The handle is stale only if this close worked; otherwise the object may still be live and
    // the handle is not given out.
    if (!Send(ZORDRV_IO_CLOSE, &close, sizeof(close), &closed, sizeof(closed), &cbReturned) ||
        ZOR_FAILED(closed.m_rc))
    {
        return kNoHandle;
    }
    return created.m_hDevice;
}

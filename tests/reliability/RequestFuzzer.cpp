/*
 * Turns the bytes of an input into driver requests, sends them through the stack and reports what
 * goes wrong. For each operation RunOperation takes a plan, two sizes and the field values from
 * the input, sends the request, checks the reply and lets TakeReply record in the handle pool what
 * was opened or closed. RunInput repeats this, closes what is left open, and only then compares
 * kernel handles and searches the log. The pool must be given the stack's tree again whenever a
 * start, a firmware restart or a reload has changed it. Findings go through Report to the caller's
 * handler.
 */
#include "tests/reliability/RequestFuzzer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <wince_test.h>

#include <ZorDeviceTypes.h>
#include <ZorDriverIoctl.h>
#include <ZorResult.h>
#include <ZorT1E1Ioctl.h>
#include "tests/reliability/FuzzChoices.h"

namespace
{
using namespace FuzzChoices;

constexpr DWORD kOffTableRequestCb = 20; // exact sizes of a code off the table: these + 4 * byte % 8
constexpr DWORD kOffTableReplyCb = 12;
constexpr DWORD kOffTableSteps = 8;
constexpr DWORD kLargeBase = 0x1000;
constexpr DWORD kMisalignment = 2; // records need 2-byte alignment only
// Caller buffers above 1 MiB are not allocated; PutCallerBuffer gives an unmapped address in their
// place.
constexpr uint64_t kMaxCallerBuffer = 1u << 20;
constexpr BYTE kReplyFill = 0xCC;
constexpr DWORD kAnsweredAtLeast = 8; // an answered reply has its head and a result
constexpr DWORD kNoHandle = 0xFFFFFFFFu;
constexpr char kAssertionMark[] = "ASSERT(";
// The framer's bit operations report more than one bit, and still set or clear them; the forced
// resynchronisation of a T1 line passes two bits by design, so that report is no finding after
// an input that asked for one.
constexpr char kSingleBitAssertion[] = "ASSERT((((bit >> 0) & 0x01)";

// These texts are the kinds of finding that a handler can tell apart, so they stay constant;
// whatever varies by case goes into the detail string.
constexpr char kFindingReplyTooLong[] = "a reply reports more bytes than its buffer holds";
constexpr char kFindingRequestWritten[] = "the driver wrote into a request record";
constexpr char kFindingRefused[] = "the stream entry refused a request";
constexpr char kFindingCloseFailed[] = "closing what an input opened failed";
constexpr char kFindingInputLeft[] = "an input left kernel handles open";
constexpr char kFindingAssertion[] = "an assertion failed in the driver";
constexpr char kFindingMessageBox[] = "a message box was shown";
constexpr char kFindingUnloadLeft[] = "an unload left a kernel handle or registry key open";
constexpr char kFindingFirmwareLost[] = "the firmware did not start again after an input";

// Copies the bytes because a record offset need not be aligned for a DWORD. The caller must make
// sure that four bytes exist at nOffset.
DWORD WordAt(const BYTE* pBytes, size_t nOffset)
{
    DWORD nValue = 0;
    std::memcpy(&nValue, pBytes + nOffset, sizeof(nValue));
    return nValue;
}

// A value that does not fit is dropped whole, never cut: in a record of 20 bytes a word at 16 is
// written and one at 18 is not. Callers can thus pass table offsets without checking them against
// the size.
void PutBytes(std::vector<BYTE>* pContent, DWORD nAt, const void* pValue, size_t cbValue)
{
    if (nAt + cbValue <= pContent->size())
    {
        std::memcpy(pContent->data() + nAt, pValue, cbValue);
    }
}

void PutWord(std::vector<BYTE>* pContent, DWORD nAt, DWORD nValue)
{
    PutBytes(pContent, nAt, &nValue, sizeof(nValue));
}

std::string Hex(DWORD nValue)
{
    char text[16];
    std::snprintf(text, sizeof(text), "0x%lX", static_cast<unsigned long>(nValue));
    return text;
}

std::string SizeText(const void* pBuffer, DWORD cb)
{
    return std::to_string(cb) + (pBuffer == nullptr ? " bytes (null)" : " bytes");
}
} // namespace

RequestFuzzer::RequestFuzzer(const Options& options, FindingHandler onFinding)
    : m_options(options), m_onFinding(std::move(onFinding)),
      m_stack(options.bKeepDriverMapped, options.bRunFirmware)
{
}

bool RequestFuzzer::Start()
{
    // The pool gets its handles only after a successful start, since the tree comes from the
    // running stack.
    m_bStarted = m_stack.Start();
    if (m_bStarted)
    {
        m_pool.SetTree(m_stack.Tree(), m_stack.StaleAfterLoad());
    }
    return m_bStarted;
}

void RequestFuzzer::Stop()
{
    // Makes a second Stop, or one after a failed start, do nothing.
    if (!m_bStarted)
    {
        return;
    }
    std::string problem;
    // A failed unload is reported, but the stack is stopped all the same.
    if (!m_stack.Unload(&problem))
    {
        Report(kFindingUnloadLeft, problem);
    }
    m_stack.Stop();
    m_bStarted = false;
}

// Runs one input from a known state back to that state. The handle count is taken before the first
// request and compared after the cleanup, so that only what outlives the cleanup is a finding. The
// two flags reset here gather facts from the input's requests: whether a resynchronisation excuses
// an assertion, and whether tree devices may need closing.
void RequestFuzzer::RunInput(const uint8_t* pData, size_t cbData)
{
    ++m_stats.nInputs;
    m_bResynchronised = false;
    m_bOpenedPhysical = false;
    const DWORD nHandlesBefore = WinceTest::OpenHandleCount();
    FuzzInput input(pData, cbData);
    // At least one operation runs, even on an empty input, provided nMaxOperations is not 0; after
    // that the loop ends when the bytes or the allowed operations run out.
    for (unsigned n = 0; n < m_options.nMaxOperations && (n == 0 || !input.Empty()); ++n)
    {
        RunOperation(input);
    }
    CloseWhatTheInputOpened();
    bool bTreeChanged = false;
    if (!m_stack.KeepFirmwareRunning(&bTreeChanged))
    {
        Report(kFindingFirmwareLost, "see the stack's messages");
    }
    if (bTreeChanged)
    {
        ++m_stats.nFirmwareRestarts;
        m_pool.SetTree(m_stack.Tree(), m_stack.StaleAfterLoad());
    }
    // The firmware's objects, made again, need not hold the kernel handles that those the input
    // stopped held: the handles are counted from the next input on.
    CheckAfterInput(bTreeChanged ? WinceTest::OpenHandleCount() : nHandlesBefore);
    // The raw register requests reach the chips as written (that is what they are for), so an
    // input can drive a chip as no driver would: what the models log is counted, not a finding.
    // The same holds for the firmware, whose memory the memory-window requests write.
    m_stats.nChipViolations += m_stack.TakeChipViolations();
    m_stats.nFirmwareViolations += m_stack.TakeFirmwareViolations();
    // Reloading every nReloadEvery inputs tests the unload path as well: with 100, the reload
    // follows the 100th input and the count starts again. The tree is taken anew even if the
    // reload reported a problem.
    if (++m_nInputsSinceReload >= m_options.nReloadEvery)
    {
        m_nInputsSinceReload = 0;
        ++m_stats.nReloads;
        std::string problem;
        if (!m_stack.Reload(&problem))
        {
            Report(kFindingUnloadLeft, problem);
        }
        m_pool.SetTree(m_stack.Tree(), m_stack.StaleAfterLoad());
    }
}

// The first byte selects a band: a row of the table, a listed unanswered code, a neighbour of a
// table code, a code of the device class range or any word. Only the first band sets pRow;
// elsewhere it stays null, which tells the later steps that no field layout is known.
RequestFuzzer::Plan RequestFuzzer::PlanOperation(FuzzInput& input)
{
    const uint8_t nOp = input.Byte();
    const RequestRow* pRows = RequestRowsBegin();
    const size_t nRows = RequestRowCount();
    Plan plan = {};
    if (nOp < kFirstUnansweredOp)
    {
        plan.pRow = &pRows[nOp % nRows];
        plan.nCode = plan.pRow->nCode;
        plan.target = plan.pRow->target;
        plan.cbRequest = plan.pRow->cbRequest;
        plan.cbReply = plan.pRow->cbReply;
        if (plan.target == RequestTarget::EveryDevice)
        {
            // A row valid for every device needs a concrete kind to address, which costs one more
            // input byte.
            plan.target = kKinds[input.Byte() % std::size(kKinds)];
        }
        return plan;
    }
    if (nOp < kFirstNearCodeOp)
    {
        plan.nCode = kUnansweredCodes[(nOp - kFirstUnansweredOp) % kUnansweredCodeCount];
    }
    else if (nOp < kFirstClassCodeOp)
    {
        const DWORD nBase = pRows[input.Byte() % nRows].nCode;
        const int8_t nDelta = static_cast<int8_t>(input.Byte());
        // Codes are stepped by 4, and the conversion to DWORD makes negative steps wrap correctly:
        // byte 0xFF is -1 and gives nBase - 4. A step of 0 would give the table code itself, so it
        // becomes 1.
        plan.nCode = nBase + 4 * static_cast<DWORD>(nDelta != 0 ? nDelta : 1);
    }
    else if (nOp < kFirstRawCodeOp)
    {
        plan.nCode = ZOR_IO_FIRST_DEVICE_CLASS_CODE + 4 * static_cast<DWORD>(input.Byte());
    }
    else
    {
        plan.nCode = input.Word();
    }
    plan.target = kKinds[input.Byte() % std::size(kKinds)];
    // With no row to state the sizes they come from the input: 20 to 48 bytes for the request and
    // 12 to 40 for the reply, in steps of 4.
    plan.cbRequest = kOffTableRequestCb + 4 * (input.Byte() % kOffTableSteps);
    plan.cbReply = kOffTableReplyCb + 4 * (input.Byte() % kOffTableSteps);
    return plan;
}

// One byte decides everything about a buffer. The misalignment bit is independent of the size
// bits, so a buffer of the exact size can be misaligned too. cbExact is kept unless the off-exact
// bit is set.
RequestFuzzer::SizeChoice RequestFuzzer::ChooseSize(FuzzInput& input, DWORD cbExact)
{
    const uint8_t nByte = input.Byte();
    SizeChoice size = {cbExact, false, (nByte & kSizeMisaligned) != 0 ? kMisalignment : 0};
    if ((nByte & kSizeOffExact) == 0)
    {
        return size;
    }
    switch (nByte & (kSizeOffExact | kSizeChoiceMask))
    {
    case kSizeZero:
        size.cb = 0;
        break;
    case kSizeOne:
        size.cb = 1;
        break;
    case kSizeExactLess1:
        // Without the test, an exact size of 0 would wrap round to 0xFFFFFFFF.
        size.cb = cbExact > 0 ? cbExact - 1 : 0;
        break;
    case kSizeExactMore1:
        size.cb = cbExact + 1;
        break;
    case kSizeLarge:
        // Bits 4 and 5 pick the shift: 0x1000, 0x2000, 0x4000 or 0x8000 bytes.
        size.cb = kLargeBase << ((nByte >> 4) & 3);
        break;
    case kSizeNullWithSize:
        size.bNull = true;
        // At least 1, so that the null pointer always comes with a size that claims there is data.
        size.cb = std::max<DWORD>(cbExact, 1);
        break;
    default:
        break;
    }
    return size;
}

DWORD RequestFuzzer::ChooseValue(FuzzInput& input) const
{
    switch (input.Byte() % kValueChoices)
    {
    case kValueSmall:
        return input.Byte();
    case kValueMinusSmall:
        // Counts down from -1: byte 0 gives 0xFFFFFFFF and byte 255 gives 0xFFFFFF00.
        return static_cast<DWORD>(-1 - static_cast<LONG>(input.Byte()));
    case kValueWord:
        return input.Word();
    case kValueHandle:
        return m_pool.Pick(input, RequestTarget::EveryDevice);
    case kValueDeviceType:
        // Covers the device types from ZOR_DEVICE_LAST_LOGICAL to ZOR_DEVICE_LAST_PHYSICAL, both
        // included; the sum is done in signed arithmetic before the cast.
        return static_cast<DWORD>(
            static_cast<LONG>(input.Byte() % (ZOR_DEVICE_LAST_PHYSICAL - ZOR_DEVICE_LAST_LOGICAL + 1)) +
            ZOR_DEVICE_LAST_LOGICAL);
    case kValuePowerOfTwo:
        return 1u << (input.Byte() % 32);
    case kValueHalf:
        return input.Half();
    default:
        return 0xFFFFFFFFu;
    }
}

// Arbitrary words go in first, then the target handle, the other handles and the caller buffers
// over them. In this order the fields the row describes end up with values of the right sort, and
// the arbitrary ones survive only elsewhere. Moving the loop to the end would spoil many handles
// and pointers.
void RequestFuzzer::FillRequest(FuzzInput& input, const Plan& plan, RequestBuffers& buffers,
                                std::vector<BYTE>* pContent) const
{
    const DWORD nWords = std::max<DWORD>(plan.cbRequest / 4, 1);
    const unsigned nWrites = input.Byte() % kMaxFieldWrites;
    for (unsigned n = 0; n < nWrites; ++n)
    {
        // Offsets are whole words inside the planned record: 20 bytes give 0, 4, 8, 12 or 16.
        const DWORD nAt = 4 * (input.Byte() % nWords);
        PutWord(pContent, nAt, ChooseValue(input));
    }
    // A code off the table is assumed to carry its handle at the common offset. In a row, 0 means
    // that the request has no target field.
    const DWORD nTargetAt = plan.pRow != nullptr ? plan.pRow->nTargetAt : ZOR_IO_REQUEST_HANDLE_OFFSET;
    if (nTargetAt != 0)
    {
        PutWord(pContent, nTargetAt, m_pool.Pick(input, plan.target));
    }
    if (plan.pRow == nullptr)
    {
        return;
    }
    for (const HandleField& field : plan.pRow->aHandles)
    {
        // Offset 0 marks an unused slot of the row's fixed array, and consumes no input.
        if (field.nAt != 0)
        {
            PutWord(pContent, field.nAt, m_pool.Pick(input, field.kind));
        }
    }
    for (const CallerBufferField& field : plan.pRow->aBuffers)
    {
        if (field.nAddressAt != 0)
        {
            PutCallerBuffer(input, field, buffers, pContent);
        }
    }
}

// Chooses an element count and a pointer for one field pair of the record. The memory belongs to
// the caller's RequestBuffers, which must live until the request has been sent.
void RequestFuzzer::PutCallerBuffer(FuzzInput& input, const CallerBufferField& field, RequestBuffers& buffers,
                                    std::vector<BYTE>* pContent) const
{
    DWORD nCount = 0;
    switch (input.Byte() % kCountChoices)
    {
    case kCountSmall:
        nCount = 1 + input.Byte() % 64;
        break;
    case kCountHalf:
        nCount = input.Half();
        break;
    case kCountWord:
        nCount = input.Word();
        break;
    case kCountOne:
        nCount = 1;
        break;
    case kCountByte:
        nCount = input.Byte();
        break;
    default:
        break;
    }
    // Cut to what the field can hold before the size is worked out, so that the buffer matches the
    // count the driver reads: 0x12345 becomes 0x2345.
    if (field.cbCount == sizeof(WORD))
    {
        nCount &= 0xFFFF;
    }
    // Multiplied in 64 bits because a 32-bit product could wrap to a small size: 0x40000000
    // elements of 4 bytes would become 0.
    const uint64_t cbBuffer = static_cast<uint64_t>(nCount) * field.cbElement;
    void* pBuffer = nullptr;
    const uint8_t nPointer = input.Byte() % kPointerChoices;
    // Read even when the pointer choice does not use it, so that the bytes after it keep their
    // meaning if that choice changes.
    const uint8_t nUnmapped = input.Byte();
    // A buffer too large to give is pointed into nothing instead: never into memory the
    // harness does not own.
    if ((nPointer == kPointerExact || nPointer == kPointerMisaligned) && cbBuffer <= kMaxCallerBuffer)
    {
        pBuffer = buffers.Allocate(static_cast<DWORD>(cbBuffer), nPointer == kPointerMisaligned ? 1 : 0);
    }
    else if (nPointer != kPointerNull)
    {
        pBuffer = RequestBuffers::Unmapped(nUnmapped);
    }
    // Copies the first cbCount bytes of the DWORD, which are its low part on a little-endian
    // machine.
    PutBytes(pContent, field.nCountAt, &nCount, field.cbCount);
    PutWord(pContent, field.nAddressAt, static_cast<DWORD>(reinterpret_cast<uintptr_t>(pBuffer)));
}

// Carries out one request from plan to reply. The content vector stays behind as the reference
// copy: the driver gets its own buffer, and the comparison after the send shows whether it wrote
// there. The order in which bytes are taken from the input is part of the corpus format, so
// swapping two choices changes what existing seeds mean.
void RequestFuzzer::RunOperation(FuzzInput& input)
{
    const Plan plan = PlanOperation(input);
    const SizeChoice requestSize = ChooseSize(input, plan.cbRequest);
    const SizeChoice replySize = ChooseSize(input, plan.cbReply);
    RequestBuffers buffers;
    // The record is built whatever size is sent, so that the choices after the sizes mean the
    // same whatever the sizes are.
    std::vector<BYTE> content(std::max(plan.cbRequest, requestSize.cb), 0);
    FillRequest(input, plan, buffers, &content);

    // A null choice keeps its non-zero size in requestSize.cb, which is still what gets sent.
    BYTE* pRequest = requestSize.bNull ? nullptr : buffers.Allocate(requestSize.cb, requestSize.nOffset);
    BYTE* pReply = replySize.bNull ? nullptr : buffers.Allocate(replySize.cb, replySize.nOffset);
    if (pRequest != nullptr)
    {
        std::memcpy(pRequest, content.data(), requestSize.cb);
    }
    if (pReply != nullptr)
    {
        // Bytes that the driver leaves alone hold a fixed non-zero pattern and cannot pass for a
        // zero result.
        std::memset(pReply, kReplyFill, replySize.cb);
    }

    DWORD cbReturned = 0;
    const BOOL bDone = m_stack.Send(plan.nCode, pRequest, requestSize.cb, pReply, replySize.cb, &cbReturned);
    ++m_stats.nRequests;
    m_stats.codesSent.insert(plan.nCode);
    m_bResynchronised = m_bResynchronised || plan.nCode == ZORT1E1_IO_FORCE_RESYNCH;
    m_bOpenedPhysical = m_bOpenedPhysical || plan.nCode == ZORDRV_IO_OPEN_PHYSICAL_DEVICE ||
                        plan.nCode == ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX;
    // Answered means that a result came back, not that it was a success: a reply of 8 bytes
    // holding an error code counts.
    m_bLastAnswered = bDone && cbReturned >= kAnsweredAtLeast;
    m_lastAnsweredKind = RequestTarget::EveryDevice;

    const std::string what =
        std::string(plan.pRow != nullptr ? plan.pRow->pszName : Hex(plan.nCode).c_str()) + " on a " +
        RequestTargetName(plan.target) + ", request " + SizeText(pRequest, requestSize.cb) + ", reply " +
        SizeText(pReply, replySize.cb);
    if (!bDone)
    {
        // Nothing in the reply is looked at after a refusal.
        Report(kFindingRefused, what);
        return;
    }
    if (cbReturned > replySize.cb)
    {
        Report(kFindingReplyTooLong, what + ": the reply reports " + std::to_string(cbReturned) + " bytes");
    }
    // Only the bytes really sent are compared; content may be longer when a short size was chosen.
    if (pRequest != nullptr && std::memcmp(pRequest, content.data(), requestSize.cb) != 0)
    {
        Report(kFindingRequestWritten, what);
    }
    if (m_bLastAnswered)
    {
        ++m_stats.nAnswered;
        m_stats.codesAnswered.insert(plan.nCode);
        if (plan.pRow != nullptr)
        {
            // The kind actually addressed: a field that wants a kind the stack has none of gets
            // a handle of another kind.
            const DWORD nTargetAt = plan.pRow->nTargetAt;
            const RequestTarget addressed = nTargetAt != 0 && nTargetAt + sizeof(DWORD) <= content.size()
                                                ? m_pool.KindOf(WordAt(content.data(), nTargetAt))
                                                : plan.target;
            m_stats.answeredOnKinds.insert({plan.nCode, addressed});
            m_lastAnsweredKind = addressed;
        }
    }
    if (pRequest != nullptr && pReply != nullptr)
    {
        // The length is capped at the buffer while the reported one is passed beside it: 16 bytes
        // reported for a buffer of 12 arrive as 12 and 16, and TakeReply ignores the reply.
        TakeReply(plan, content, pReply, std::min(replySize.cb, cbReturned), cbReturned);
    }
}

// Keeps the pool in step with the driver: handles given out are added, and objects closed are
// marked. Later operations can then address them, and the cleanup knows what is still open.
void RequestFuzzer::TakeReply(const Plan& plan, const std::vector<BYTE>& request, const BYTE* pReply,
                              DWORD cbReply, DWORD cbReturned)
{
    // Goes on only for a table code whose reply has exactly the planned length, so that the fields
    // read below lie within the buffer.
    if (plan.pRow == nullptr || cbReturned != plan.cbReply || cbReply != plan.cbReply ||
        request.size() < plan.cbRequest)
    {
        return;
    }
    switch (plan.nCode)
    {
    case ZORDRV_IO_OPEN_PHYSICAL_DEVICE:
    case ZORDRV_IO_CREATE_LOGICAL_DEVICE:
    case ZORDRV_IO_CREATE_EVENT_QUEUE:
    case ZORDRV_IO_CREATE_PIPE:
    {
        // A queue whose user event failed stays open with its handle in the reply: take every
        // handle given, whatever the result.
        const DWORD hDevice = WordAt(pReply, offsetof(ZorHandleReply, m_hDevice));
        // Neither value names a new object: 0 is the root device and 0xFFFFFFFF is no handle.
        // Adding either would make the cleanup send a pointless close, or one for the driver
        // itself.
        if (hDevice == kNoHandle || hDevice == 0)
        {
            return;
        }
        RequestTarget kind = RequestTarget::LogicalDevice;
        if (plan.nCode == ZORDRV_IO_CREATE_EVENT_QUEUE)
        {
            kind = RequestTarget::EventQueue;
        }
        else if (plan.nCode == ZORDRV_IO_CREATE_PIPE)
        {
            kind = RequestTarget::Pipe;
        }
        else if (plan.nCode == ZORDRV_IO_OPEN_PHYSICAL_DEVICE)
        {
            // A physical device is part of the tree, so the pool is asked for its kind.
            kind = m_pool.KindOf(hDevice);
        }
        else if (plan.nCode == ZORDRV_IO_CREATE_LOGICAL_DEVICE)
        {
            // A framer's hosted device is a kind of its own: its class requests go to it.
            const LONG nType =
                static_cast<LONG>(WordAt(request.data(), offsetof(ZorCreateLogicalRequest, m_nDeviceType)));
            for (DWORD i = 0; i < kFramerHostedCount; ++i)
            {
                if (kFramerHostedTypes[i] == nType)
                {
                    // The index in kFramerHostedTypes is added to the first hosted kind: index 2
                    // gives the second kind after HdlcSender. The enumerators must keep the order
                    // of that array. A type not found there stays a plain LogicalDevice.
                    kind = static_cast<RequestTarget>(static_cast<int>(RequestTarget::HdlcSender) +
                                                      static_cast<int>(i));
                }
            }
        }
        m_pool.AddCreated(hDevice, kind);
        return;
    }
    case ZORDRV_IO_CLOSE:
        // A refused close leaves the object open, so it must stay in the pool for the cleanup to
        // try again.
        if (ZOR_SUCCESS(WordAt(pReply, offsetof(ZorResultReply, m_rc))))
        {
            m_pool.MarkClosed(WordAt(request.data(), offsetof(ZorHandleRequest, m_hDevice)));
        }
        return;
    case ZORDRV_IO_CLOSE_ALL:
        if (ZOR_SUCCESS(WordAt(pReply, offsetof(ZorResultReply, m_rc))))
        {
            m_pool.MarkAllClosed();
        }
        return;
    default:
        return;
    }
}

// Leaves nothing of the input open, in one of two ways. Without firmware the created objects are
// closed one by one and a close-all then sweeps up the rest. With firmware the close-all is left
// out, and the single closes have to do the whole work.
void RequestFuzzer::CloseWhatTheInputOpened()
{
    // A close-all would close the firmware session's objects as well, which share the open: the
    // tree's other objects are closed one by one instead after an input that may have opened
    // them. They go first: one opened with a queue of the input holds it, and the queue refuses
    // its close while it does.
    if (m_stack.RunsFirmware())
    {
        // If no request to open a physical device was sent, the loop runs over an empty list and
        // costs no requests.
        for (const PoolHandle& h : m_bOpenedPhysical ? m_pool.Tree() : std::vector<PoolHandle>())
        {
            // The firmware's own devices must stay open for it to go on running, and the driver
            // entry is the root, not something the input opened.
            if (h.kind != RequestTarget::Driver && !m_stack.FirmwareHolds(h.hHandle))
            {
                SendCleanupClose(h.hHandle);
            }
        }
    }
    // Newest first: a queue refuses its close while devices made on it are open.
    const std::vector<DWORD> created = m_pool.OpenCreated();
    for (auto it = created.rbegin(); it != created.rend(); ++it)
    {
        SendCleanupClose(*it);
    }
    if (m_stack.RunsFirmware())
    {
        m_pool.EndInput();
        return;
    }
    ZorHandleRequest closeAll = {};
    ZorResultReply closed = {};
    DWORD cbReturned = 0;
    const BOOL bDone =
        m_stack.Send(ZORDRV_IO_CLOSE_ALL, &closeAll, sizeof(closeAll), &closed, sizeof(closed), &cbReturned);
    ++m_stats.nCleanupRequests;
    // Unlike the single closes before it, this one has to succeed: a refusal, a reply of another
    // length or a failed result is a finding.
    if (!bDone || cbReturned != sizeof(closed) || ZOR_FAILED(closed.m_rc))
    {
        Report(kFindingCloseFailed, "result " + Hex(closed.m_rc));
    }
    m_pool.EndInput();
}

// Used for handles that may already be closed, so the outcome is dropped; only the number of
// requests is kept.
void RequestFuzzer::SendCleanupClose(DWORD hDevice)
{
    // A close that fails is of an object closed already (with its host, or by the input).
    ZorHandleRequest close = {};
    close.m_hDevice = hDevice;
    ZorResultReply closed = {};
    DWORD cbReturned = 0;
    (void)m_stack.Send(ZORDRV_IO_CLOSE, &close, sizeof(close), &closed, sizeof(closed), &cbReturned);
    ++m_stats.nCleanupRequests;
}

// Must run after the cleanup, or every object still open would look like a leak. It also consumes
// the new log text and the recorded message boxes, so that the next input is not blamed for them.
void RequestFuzzer::CheckAfterInput(DWORD nHandlesBefore)
{
    const DWORD nHandlesAfter = WinceTest::OpenHandleCount();
    if (nHandlesAfter != nHandlesBefore)
    {
        Report(kFindingInputLeft, std::to_string(nHandlesBefore) + " before, " +
                                      std::to_string(nHandlesAfter) + " after (" +
                                      WinceTest::OpenHandleKinds() + ")");
    }
    const std::string log = m_stack.NewLogText();
    for (size_t nAssert = log.find(kAssertionMark); nAssert != std::string::npos;
         nAssert = log.find(kAssertionMark, nAssert + 1))
    {
        // Passing over the tolerated assertion goes on with the search, so a different one later
        // in the same log is still found.
        if (m_bResynchronised &&
            log.compare(nAssert, std::strlen(kSingleBitAssertion), kSingleBitAssertion) == 0)
        {
            continue;
        }
        // Cuts out the whole line around the mark. If the log has no newline before it the line
        // starts at 0, and if none follows, substr stops at the end of the text.
        const size_t nLineStart = log.rfind('\n', nAssert);
        const size_t nFrom = nLineStart == std::string::npos ? 0 : nLineStart + 1;
        Report(kFindingAssertion, log.substr(nFrom, log.find('\n', nAssert) - nFrom));
        // One assertion per input is enough; the first that is not tolerated is reported.
        break;
    }
    const std::vector<WinceTest::MessageBoxRecord> boxes = WinceTest::MessageBoxes();
    if (!boxes.empty())
    {
        // Only the first box is quoted, but all records are cleared.
        Report(kFindingMessageBox, WinceTest::ToUtf8(boxes.front().text.c_str()));
        WinceTest::ClearMessageRecords();
    }
}

void RequestFuzzer::Report(const char* pszKind, const std::string& detail)
{
    // Counted before the handler is called, so the handler already sees the finding in the
    // statistics.
    ++m_stats.nFindings;
    m_onFinding(pszKind, detail);
}

std::set<RequestTarget> RequestFuzzer::FirmwareDeviceKinds() const
{
    std::set<RequestTarget> kinds;
    for (const PoolHandle& device : m_stack.FirmwareDevices())
    {
        kinds.insert(device.kind);
    }
    return kinds;
}

std::string RequestFuzzer::Summary() const
{
    // Rows are reduced to distinct codes, because the sets of sent and answered codes in the same
    // text hold each code once as well.
    const size_t nTableCodes = []
    {
        std::set<DWORD> codes;
        for (const RequestRow* pRow = RequestRowsBegin(); pRow != RequestRowsEnd(); ++pRow)
        {
            codes.insert(pRow->nCode);
        }
        return codes.size();
    }();
    return std::to_string(m_stats.nInputs) + " inputs, " + std::to_string(m_stats.nRequests) + " requests (" +
           std::to_string(m_stats.nAnswered) + " answered, " + std::to_string(m_stats.nCleanupRequests) +
           " closes after the inputs), " + std::to_string(m_stats.codesSent.size()) +
           " distinct codes sent, " + std::to_string(m_stats.codesAnswered.size()) + " answered (" +
           std::to_string(nTableCodes) + " table codes), " + std::to_string(m_stats.answeredOnKinds.size()) +
           " code-and-kind pairs answered, " + std::to_string(m_stats.nReloads) + " reloads, " +
           std::to_string(m_stats.nFindings) + " findings, " + std::to_string(m_stats.nChipViolations) +
           " chip-model log entries, " + std::to_string(m_stats.nFirmwareViolations) +
           " firmware log entries, " + std::to_string(m_stats.nFirmwareRestarts) + " firmware restarts";
}

/*
 * Models the program that runs on the processor and talks to the host through a mailbox and an
 * event ring. OnDspInterrupt takes a command part; Answer, at once or after a delay counted in
 * OnStep, runs a complete command and hands the mailbox back. Functions queue records through
 * Notify, and OnStep writes them to the ring once a start command has been accepted. The mailbox
 * state guards the exchange: a new part is taken only while it is Free. OnStart sets the bus that
 * the other methods use, and OnStop clears it.
 */
#include "platform/card/dsp/DspFirmware.h"

#include "platform/card/dsp/DspFirmwareProtocol.h"

#include <cstdio>

namespace ZorCard
{

using namespace DspFirmwareProtocol;

namespace
{

constexpr std::uint16_t kWordMask = 0xFFFF;

bool IsSystemHandle(std::uint16_t nHandle)
{
    return nHandle >= kSystemHandle;
}

} // namespace

DspFirmware::DspFirmware(const DspFirmwareMap& map)
    : m_builtMap(map), m_map(map), m_nStartReplyWords(kStartReplyWords)
{
}

void DspFirmware::SetUnanswered(std::uint16_t nCode, bool bUnanswered)
{
    if (bUnanswered)
    {
        m_unanswered.insert(nCode);
    }
    else
    {
        m_unanswered.erase(nCode);
    }
}

void DspFirmware::SetStartReply(std::uint16_t nResult, std::uint32_t nWords)
{
    m_nStartResult = nResult;
    // StartProgram builds the full reply and cuts it to this length, so a larger request is
    // limited to the full size; 0 gives an empty reply.
    m_nStartReplyWords = nWords < kStartReplyWords ? nWords : kStartReplyWords;
}

// --- Life cycle ----------------------------------------------------------------------------------

void DspFirmware::OnStart(DspProgramBus& bus, std::uint32_t nEntry)
{
    m_pBus = &bus;
    m_nEntry = nEntry;
    // Each start goes back to the map given at construction, and the ring is reset with that fresh
    // copy. The step count, command log, violations and answer settings are not cleared here.
    m_map = m_builtMap;
    m_bStarted = false;
    m_bTimerRunning = false;
    m_mailbox.Reset();
    m_eMailbox = MailboxState::Free;
    m_answerDelay.Cancel();
    m_bAnswerDue = false;
    m_ring.Reset(m_map);
    m_functions.CloseAll();
}

void DspFirmware::OnStop()
{
    // Without a bus, highway frames are ignored and Quiet reports true.
    m_pBus = nullptr;
    m_bStarted = false;
    m_bTimerRunning = false;
    m_eMailbox = MailboxState::Free;
    m_answerDelay.Cancel();
    m_functions.CloseAll();
}

// --- Mailbox --------------------------------------------------------------------------------------

void DspFirmware::OnDspInterrupt(DspProgramBus& bus)
{
    // A second interrupt before the answer takes no part. It is a violation only if the host has
    // also overwritten the free mark in the mailbox.
    if (m_eMailbox != MailboxState::Free)
    {
        if (bus.ReadWord(m_map.nMailboxAddress) != kMailboxFree)
        {
            Violation("DSPINT with a new part while part %04X was not handed back",
                      m_mailbox.Parts().back().nCodeWord);
        }
        return;
    }
    DspFirmwareCommand command;
    switch (m_mailbox.TakePart(bus, m_map, m_commandFraming, &command, &m_violations))
    {
    case DspFirmwareMailbox::Take::Nothing:
        return;
    case DspFirmwareMailbox::Take::MorePartsDue:
        // Answer will acknowledge this part with no result words. The function sees the part now,
        // before the command is complete; if no function has the handle, the part is only
        // acknowledged.
        m_bLastPartTaken = false;
        if (DspFirmwareFunction* pFunction = m_functions.Find(m_mailbox.LastHandle()))
        {
            const DspFirmwarePart& part = m_mailbox.Parts().back();
            pFunction->OnPart(part, *this);
            // A stream of data parts never ends a command: joined, it would outgrow the program.
            if (pFunction->TakesPartsAsPieces(static_cast<std::uint16_t>(part.nCodeWord & kCodeMask)))
            {
                m_mailbox.EndJoin();
            }
        }
        break;
    case DspFirmwareMailbox::Take::Complete:
        m_bLastPartTaken = true;
        m_taken = command;
        m_commands.push_back(command);
        break;
    case DspFirmwareMailbox::Take::Refused:
        // A refused command is not added to the log, so the command count reported to the host
        // leaves it out.
        m_bLastPartTaken = true;
        m_taken = DspFirmwareCommand();
        m_taken.nCode = 0; // answered with the bad-data result
        m_taken.nHandle = m_mailbox.LastHandle();
        m_taken.nTaskRef = m_mailbox.LastTaskRef();
        break;
    }
    // Set before Answer can run, because Answer moves the state on to Free or Unanswered.
    m_eMailbox = MailboxState::Answering;
    m_bAnswerDue = false;
    m_answerDelay.Arm(m_nAnswerDelay);
    // An armed delay of 0 would end only on the next step, so this case answers inside the
    // interrupt. While answers are held the delay stays armed for OnStep.
    if (m_nAnswerDelay == 0 && !m_bHoldAnswers)
    {
        m_answerDelay.Cancel();
        Answer();
    }
}

void DspFirmware::Answer()
{
    const std::uint16_t nHandle = m_mailbox.LastHandle();
    const std::uint16_t nTaskRef = m_mailbox.LastTaskRef();
    if (!m_bLastPartTaken)
    {
        DspFirmwareMailbox::HandBack(*m_pBus, m_map, nHandle, nTaskRef, {});
    }
    else if (m_unanswered.count(m_taken.nCode) != 0)
    {
        // The mailbox is not handed back and the host gets no interrupt. Later interrupts take no
        // part until OnStart or OnStop sets the state to Free.
        m_eMailbox = MailboxState::Unanswered;
        return;
    }
    else
    {
        // Dispatch runs before the hand-back, so the command has taken full effect when the host
        // sees its mailbox again.
        DspFirmwareMailbox::HandBack(*m_pBus, m_map, nHandle, nTaskRef, Dispatch(m_taken));
    }
    // Freed before the interrupt, so a host that reacts at once with its next part finds the
    // mailbox ready.
    m_eMailbox = MailboxState::Free;
    m_pBus->RaiseHostInterrupt();
}

void DspFirmware::OnHighwayFrame(DspHighwayFrame& frame)
{
    if (m_pBus != nullptr)
    {
        m_functions.ForEach([this, &frame](DspFirmwareFunction& function)
                            { function.OnFrame(frame, *this); });
    }
}

void DspFirmware::OnStep(DspProgramBus& bus)
{
    ++m_nSteps;
    // Functions step before the ring is written, so a record they queue here can still go out in
    // this step.
    m_functions.ForEach([this](DspFirmwareFunction& function) { function.OnStep(*this); });
    if (m_eMailbox == MailboxState::Answering)
    {
        // Step reports the end of the delay only once, so the flag keeps it. With a delay of 3 and
        // answers held until step 10, the answer goes out on step 10.
        m_bAnswerDue = m_answerDelay.Step() || m_bAnswerDue;
        if (m_bAnswerDue && !m_bHoldAnswers)
        {
            m_bAnswerDue = false;
            Answer();
        }
    }
    // One interrupt covers the whole batch of records written in this step.
    if (m_bStarted && m_ring.Write(bus, m_recordFraming, m_nSteps, kRecordsPerStep, &m_violations) > 0)
    {
        bus.RaiseHostInterrupt();
    }
}

bool DspFirmware::Quiet() const
{
    // A held answer counts as quiet, since further steps alone would not release it.
    if (m_eMailbox == MailboxState::Answering && !m_bHoldAnswers)
    {
        return false;
    }
    return !m_bStarted || m_pBus == nullptr || !m_ring.CanWrite(*m_pBus, m_recordFraming);
}

// --- Commands -------------------------------------------------------------------------------------

std::vector<std::uint16_t> DspFirmware::Dispatch(const DspFirmwareCommand& command)
{
    // Code 0 marks a refused command and is tested before the handle, so system and function
    // commands get the same result.
    if (command.nCode == 0)
    {
        return {kResultBadData};
    }
    return IsSystemHandle(command.nHandle) ? SystemCommand(command) : FunctionCommand(command);
}

std::vector<std::uint16_t> DspFirmware::SystemCommand(const DspFirmwareCommand& command)
{
    switch (command.nCode)
    {
    case kStartProgram:
        return StartProgram(command);
    case kInitTimer:
        m_bTimerRunning = true;
        // The timer is a mark on the step counter. kGetTiming returns the low 16 bits of the
        // distance, so 70000 steps read as 4464.
        m_nTimerStart = m_nSteps;
        return {kResultOk};
    case kInitBsp:
        ++m_nBspInits;
        return {kResultOk};
    case kGetAttribute:
        return {kResultOk, m_nSystemValue, 0, 0};
    case kSpmGetAttribute:
    {
        std::uint32_t nUnread = 0;
        std::uint32_t nFree = 0;
        (void)m_ring.Fill(*m_pBus, &nUnread, &nFree);
        return {kResultOk,
                static_cast<std::uint16_t>(nFree),
                static_cast<std::uint16_t>(m_ring.LeastFree()),
                static_cast<std::uint16_t>(m_ring.WrittenRecords() & kWordMask),
                static_cast<std::uint16_t>(m_ring.LostRecords() & kWordMask),
                static_cast<std::uint16_t>(m_commands.size() & kWordMask)};
    }
    case kDebugDump:
        return {kResultOk};
    case kGetTiming:
        return {kResultOk, static_cast<std::uint16_t>(m_bTimerRunning ? 1 : 0),
                static_cast<std::uint16_t>((m_nSteps - m_nTimerStart) & kWordMask)};
    default:
        return {kResultUnknownCommand};
    }
}

// The program begins its ring anew (the host has just prepared it) and tells its memory map.
std::vector<std::uint16_t> DspFirmware::StartProgram(const DspFirmwareCommand& command)
{
    const std::vector<std::uint16_t> words = command.Words();
    if (words.size() != kStartCommandWords)
    {
        return {kResultBadData};
    }
    // Word 0 is the clock mode, so the version words are compared from word 1. Both checks come
    // before any change, and a refused start leaves the program's state alone.
    for (std::uint32_t i = 0; i < kStartCommandWords - 1; ++i)
    {
        if (words[i + 1] != kInterfaceVersion[i])
        {
            return {kResultWrongVersion};
        }
    }
    m_nClockMode = words[0];
    m_bStarted = true;
    m_ring.Rewind();
    std::vector<std::uint16_t> reply(kStartReplyWords, 0);
    reply[0] = m_nStartResult;
    // Addresses are told in the host's units: a ring at 0x2000 with a scale of 2 is reported as
    // 0x4000. The lengths are not scaled.
    reply[1] = static_cast<std::uint16_t>(m_map.nEventRingStart * m_map.nHostAddressScale);
    reply[2] = m_map.nEventRingLength;
    reply[3] = static_cast<std::uint16_t>(m_map.nMailboxAddress * m_map.nHostAddressScale);
    reply[4] = m_map.nMailboxDataWords;
    reply.resize(m_nStartReplyWords);
    return reply;
}

std::vector<std::uint16_t> DspFirmware::FunctionCommand(const DspFirmwareCommand& command)
{
    // The function is opened before the lookup, so it receives its own open command through
    // OnCommand like any other.
    if (command.nCode == kOpen && !m_functions.Open(command.nHandle))
    {
        return {kResultNoFunction};
    }
    DspFirmwareFunction* pFunction = m_functions.Find(command.nHandle);
    if (pFunction == nullptr)
    {
        return {kResultNoFunction};
    }
    std::vector<std::uint16_t> reply = pFunction->OnCommand(command, *this);
    // Closed only after the function has answered; the reply is held by value and pFunction is not
    // used again.
    if (command.nCode == kClose)
    {
        m_functions.Close(command.nHandle);
    }
    return reply;
}

// --- Ring -----------------------------------------------------------------------------------------

void DspFirmware::Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                         const std::vector<std::uint16_t>& words, bool bOddBytes)
{
    // Only queues the record; the host can see it once OnStep has written it to the ring.
    DspFirmwareRecord record;
    record.nCode = nCode;
    record.nHandle = nHandle;
    record.nTaskRef = nTaskRef;
    record.words = words;
    record.bOddBytes = bOddBytes;
    (void)m_ring.Queue(record);
}

void DspFirmware::Violation(const char* pszFormat, unsigned nValue)
{
    char szText[160];
    // The format must take exactly one unsigned value. Text beyond 159 characters is cut.
    std::snprintf(szText, sizeof(szText), pszFormat, nValue);
    m_violations.push_back(szText);
}

} // namespace ZorCard

// A behavioural model of the maker's DSP programs as the host sees them through the host port:
// the start dialogue, the command mailbox and the event ring, with the table of the functions
// that the host opens by handle. It runs on a simulated processor (DspChip::AttachProgram) from
// the program's entry until the next reset.
//
// Start: the host prepares the ring (every word the empty mark, the read pointer at the ring's
// start) and frees the mailbox before it enters the program. The start command (system handle,
// the clock-mode value and the interface version) makes the program begin its ring and answer
// with its memory map; the timer command starts its timer.
//
// Mailbox: on DSPINT the program takes the part that the host wrote, and some steps later hands
// the mailbox back: with no reply words after a part that is not the last, with the command's
// reply after the last one. System commands carry a handle from 0xFF00 on; the other handles
// name functions, which an open command makes from the makers the program knows.
//
// Ring: records of the program and its functions wait in the program until the ring has room
// behind the host's read pointer; one record is written per step, each raising HINT.
//
// The program keeps no time of its own: it moves with the processor's steps (DspChip::Advance,
// and one step per host access). What a real program would mishandle goes to its violation log.
#pragma once

#include "platform/card/dsp/DspClass.h"
#include "platform/card/dsp/DspCountdown.h"
#include "platform/card/dsp/DspFirmwareCommand.h"
#include "platform/card/dsp/DspFirmwareContext.h"
#include "platform/card/dsp/DspFirmwareFunctionTable.h"
#include "platform/card/dsp/DspFirmwareMailbox.h"
#include "platform/card/dsp/DspFirmwareRing.h"
#include "platform/card/dsp/DspHighwayFrame.h"
#include "platform/card/dsp/DspProgram.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace ZorCard
{

class DspFirmware : public DspProgram, private DspFirmwareContext
{
public:
    static constexpr std::uint32_t kDefaultAnswerDelay = 4;
    static constexpr std::uint32_t kRecordsPerStep = 1;

    // A program built for the memory map of its processor class.
    explicit DspFirmware(const DspFirmwareMap& map);

    // DspProgram
    void OnStart(DspProgramBus& bus, std::uint32_t nEntry) override;
    void OnDspInterrupt(DspProgramBus& bus) override;
    void OnStep(DspProgramBus& bus) override;
    void OnStop() override;
    // One frame of the processor's first highway, handed to every open function while the
    // program runs.
    void OnHighwayFrame(DspHighwayFrame& frame);

    // The functions the host may open, and those open now.
    DspFirmwareFunctionTable& Functions() { return m_functions; }
    // A record for the ring, from the program itself (system handle) or for a function's handle.
    void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                const std::vector<std::uint16_t>& words, bool bOddBytes = false) override;

    // --- Knobs ----------------------------------------------------------------------------------
    // A program built for another memory map (used for its ring and mailbox from its next entry).
    void SetMemoryMap(const DspFirmwareMap& map) { m_builtMap = map; }
    // Steps from a DSPINT to the hand-back.
    void SetAnswerDelay(std::uint32_t nSteps) { m_nAnswerDelay = nSteps; }
    // Commands of this code are taken and never handed back.
    void SetUnanswered(std::uint16_t nCode, bool bUnanswered);
    // While held, a taken command waits for its hand-back; released, it goes on at the next step.
    void HoldAnswers(bool bHold) { m_bHoldAnswers = bHold; }
    // While held the program finds its ring full.
    void HoldRingFull(bool bHold) { m_ring.HoldFull(bHold); }
    void SetCommandFraming(const DspFirmwareFraming& framing) { m_commandFraming = framing; }
    void SetRecordFraming(const DspFirmwareFraming& framing) { m_recordFraming = framing; }
    // The start reply: its result word and how many of its words are written.
    void SetStartReply(std::uint16_t nResult, std::uint32_t nWords);
    // The value of the program's attribute command (word 1 of its reply).
    void SetSystemValue(std::uint16_t nValue) { m_nSystemValue = nValue; }

    // --- What the program saw and did -----------------------------------------------------------
    bool IsRunning() const { return m_pBus != nullptr; }
    bool IsStarted() const { return m_bStarted; }
    std::uint32_t Entry() const { return m_nEntry; }
    const DspFirmwareMap& Map() const { return m_map; }
    std::uint16_t ClockMode() const { return m_nClockMode; }
    bool TimerRunning() const { return m_bTimerRunning; }
    std::uint32_t BspInits() const { return m_nBspInits; }
    // Every whole command taken, and every part, in order.
    const std::vector<DspFirmwareCommand>& Commands() const { return m_commands; }
    const std::vector<DspFirmwarePart>& Parts() const { return m_mailbox.Parts(); }
    // A part taken and not yet handed back (also one that will never be).
    bool HoldsCommand() const { return m_eMailbox != MailboxState::Free; }
    // More steps would change nothing: no hand-back is due and no queued record can be written.
    bool Quiet() const;
    const DspFirmwareRing& Ring() const { return m_ring; }
    const std::vector<std::string>& Violations() const { return m_violations; }
    std::uint32_t Steps() const override { return m_nSteps; }

private:
    enum class MailboxState
    {
        Free,       // waiting for the host's next part
        Answering,  // a part taken, its hand-back counted down (or held)
        Unanswered, // a part taken that is never handed back
    };

    void Answer();
    std::vector<std::uint16_t> Dispatch(const DspFirmwareCommand& command);
    std::vector<std::uint16_t> SystemCommand(const DspFirmwareCommand& command);
    std::vector<std::uint16_t> StartProgram(const DspFirmwareCommand& command);
    std::vector<std::uint16_t> FunctionCommand(const DspFirmwareCommand& command);
    void Violation(const char* pszFormat, unsigned nValue);

    DspFirmwareMap m_builtMap;
    DspFirmwareMap m_map;
    DspProgramBus* m_pBus = nullptr; // while running
    std::uint32_t m_nEntry = 0;
    bool m_bStarted = false;
    std::uint32_t m_nSteps = 0;

    DspFirmwareMailbox m_mailbox;
    MailboxState m_eMailbox = MailboxState::Free;
    DspCountdown m_answerDelay;
    bool m_bAnswerDue = false;     // the countdown ended while answers were held
    bool m_bLastPartTaken = false; // the part taken completes m_taken
    DspFirmwareCommand m_taken;
    std::vector<DspFirmwareCommand> m_commands;

    DspFirmwareRing m_ring;
    DspFirmwareFunctionTable m_functions;
    DspFirmwareFraming m_commandFraming;
    DspFirmwareFraming m_recordFraming;

    std::uint32_t m_nAnswerDelay = kDefaultAnswerDelay;
    std::set<std::uint16_t> m_unanswered;
    bool m_bHoldAnswers = false;
    std::uint16_t m_nStartResult = 0;
    std::uint32_t m_nStartReplyWords;
    std::uint16_t m_nSystemValue = 0;

    std::uint16_t m_nClockMode = 0;
    bool m_bTimerRunning = false;
    std::uint32_t m_nTimerStart = 0;
    std::uint32_t m_nBspInits = 0;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

// Two signal processors running the maker's firmware on a card whose two E1 lines are wired to
// each other: a function on processor 0 feeds a time slot of line 0 through a pipe, and a pipe
// brings the same time slot of line 1 to a function on processor 1. Library calls that wait for
// the firmware run with the card's clock going (DspCardRunner); every device the test creates
// is closed at the end, last first.
#pragma once

#include <functional>
#include <vector>

#include <ZorHwDll.h>

#include "tests/integration/DspCardRunner.h"
#include "tests/integration/StdCardSession.h"

class DspLineLoopSession : public StdCardSession
{
protected:
    static constexpr uint32_t kProcessors = 2;
    static constexpr int32_t kLineHighway = 0;
    static constexpr int32_t kDspHighway = 0;
    // Advance runs the card this many milliseconds at a time.
    static constexpr uint32_t kStepMs = 5;
    // Frame alignment on both lines, waited for before the test starts.
    static constexpr uint32_t kLineSettleMs = 1000;

    void SetUp() override;
    void TearDown() override;

    // A library call that waits for the firmware, with the card running meanwhile.
    ZOR_RESULT Running(const std::function<ZOR_RESULT()>& fnCall) { return m_runner.Run(fnCall); }
    // Runs the card for this time, a few milliseconds at a time.
    void Advance(uint32_t nMilliseconds);

    ZOR_HANDLE CreateOn(uint32_t nDsp, int32_t nType, int32_t nSource);
    // The source's output onto slot nSlot of line 0, slot nSlot of line 1 into the sink.
    void Wire(ZOR_HANDLE hSource, ZOR_HANDLE hSink, uint32_t nSlot);
    // A pipe of one 64 kbit/s slot, closed after the test.
    ZOR_HANDLE CreatePipe();
    // The time-slot mask naming one slot.
    static std::vector<uint8_t> SlotMask(uint32_t nSlot);
    // Every event queued since the last call, in order.
    std::vector<EventRecord> TakeEvents();
    // The same, kept only those of the source.
    std::vector<EventRecord> TakeEventsOf(int32_t nSource);

    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_ahLine[kProcessors] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};
    ZOR_HANDLE m_ahDsp[kProcessors] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};

private:
    std::vector<ZOR_HANDLE> m_ahClose;
    DspCardRunner m_runner;
};

/*
 * Brings up a board with two framers and two signal processors, and carries one time slot from a
 * function on processor 0 over the lines to a function on processor 1. SetUp opens the hardware on
 * real time, then switches to virtual time, after which calls that wait for the firmware go
 * through Running. Tests create their functions with CreateOn, join them with Wire, let time pass
 * with Advance and collect results with TakeEvents. Handles made on the way gather in m_ahClose,
 * which TearDown empties from the back before it closes the hardware.
 */
#include "tests/integration/DspLineLoopSession.h"

#include <ZorDeviceTypes.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "tests/integration/FramerLine.h"

namespace
{
constexpr uint32_t kSelector = 0;
constexpr uint32_t kOneSlotKbps = 64;
constexpr uint32_t kSlotBytes = 32;
constexpr ZOR_RESULT kEmptyQueue = 1;
// Long enough that no wait of the driver runs out in real time before the card answers it.
constexpr DWORD kWaitGraceMs = 600000;
} // namespace

void DspLineLoopSession::SetUp()
{
    StdCardSession::SetUp();
    ASSERT_EQ(0, ZorDrvConnectLib());
    ASSERT_EQ(0, ZorDrvCreateEventQueue(1024, -1, &m_hQueue));
    ASSERT_EQ(0,
              ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, 0, m_hQueue, &m_hBoard));
    ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
    for (uint32_t i = 0; i < kProcessors; ++i)
    {
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, i, 0, m_hQueue, &m_ahLine[i]));
        ASSERT_EQ(0, FramerLine(m_ahLine[i]).SetUpE1());
        ASSERT_EQ(0, ZorDrvEnable(m_ahLine[i], 0, 0));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_DSP, i, 0, m_hQueue, &m_ahDsp[i]));
        // Both processors are watched before the first Running call below, which depends on the
        // runner.
        m_runner.Watch(ZorMachine::Dsp(i), ZorMachine::DspProgram(i));
    }
    WinceTest::UseVirtualTime(true);
    WinceTest::SetWaitGrace(kWaitGraceMs);
    for (ZOR_HANDLE hDsp : m_ahDsp)
    {
        ASSERT_EQ(0, Running([&] { return ZorDspRunSpm(hDsp, kSelector); }));
    }
    // Events raised while the lines settle are dropped, so a test starts with an empty queue.
    Advance(kLineSettleMs);
    (void)TakeEvents();
}

void DspLineLoopSession::TearDown()
{
    // Last first: pipes wired after their functions were created are closed before those
    // functions. This still needs virtual time, as the closes go through Running.
    for (auto it = m_ahClose.rbegin(); it != m_ahClose.rend(); ++it)
    {
        const ZOR_HANDLE hDevice = *it;
        EXPECT_EQ(0, Running([&] { return ZorDrvClose(hDevice); }));
    }
    WinceTest::SetWaitGrace(0);
    WinceTest::UseVirtualTime(false);
    for (ZOR_HANDLE hDsp : m_ahDsp)
    {
        EXPECT_EQ(0, ZorDrvClose(hDsp));
    }
    for (ZOR_HANDLE hLine : m_ahLine)
    {
        EXPECT_EQ(0, ZorDrvClose(hLine));
    }
    EXPECT_EQ(0, ZorDrvClose(m_hBoard));
    EXPECT_EQ(0, ZorDrvClose(m_hQueue));
    EXPECT_EQ(0, ZorDrvReleaseLib());
    StdCardSession::TearDown();
}

void DspLineLoopSession::Advance(uint32_t nMilliseconds)
{
    // Rounds up to whole steps: 12 ms runs three steps of 5, so 15 ms; 0 runs none.
    for (uint32_t i = 0; i < nMilliseconds; i += kStepMs)
    {
        ASSERT_TRUE(StdCardStack::AdvanceAndSettle(kStepMs));
    }
}

ZOR_HANDLE DspLineLoopSession::CreateOn(uint32_t nDsp, int32_t nType, int32_t nSource)
{
    ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
    EXPECT_EQ(
        0,
        Running([&] { return ZorDrvCreateLogicalDevice(m_ahDsp[nDsp], nType, m_hQueue, nSource, &hDevice); }))
        << nType;
    m_ahClose.push_back(hDevice);
    return hDevice;
}

ZOR_HANDLE DspLineLoopSession::CreatePipe()
{
    ZOR_HANDLE hPipe = ZOR_HANDLE_NONE;
    EXPECT_EQ(0, ZorDrvCreatePipe(kOneSlotKbps, &hPipe));
    m_ahClose.push_back(hPipe);
    return hPipe;
}

std::vector<uint8_t> DspLineLoopSession::SlotMask(uint32_t nSlot)
{
    std::vector<uint8_t> mask(kSlotBytes, 0);
    // One octet per slot, all eight bits taken: slot 9 sets mask[9]. nSlot must be below 32.
    mask[nSlot] = 0xFF;
    return mask;
}

// hSource must be on processor 0 and hSink on processor 1, since the pipe ends are fixed to those
// processors.
void DspLineLoopSession::Wire(ZOR_HANDLE hSource, ZOR_HANDLE hSink, uint32_t nSlot)
{
    const std::vector<uint8_t> mask = SlotMask(nSlot);
    const ZOR_HANDLE hOut = CreatePipe();
    const ZOR_HANDLE hIn = CreatePipe();
    ASSERT_EQ(0, ZorDrvConnectPipe(hOut, 0, m_ahDsp[0], kDspHighway, mask.data(), kSlotBytes));
    ASSERT_EQ(0, ZorDrvConnectPipe(hOut, 1, m_ahLine[0], kLineHighway, mask.data(), kSlotBytes));
    ASSERT_EQ(0, ZorDrvConnectPipe(hIn, 0, m_ahLine[1], kLineHighway, mask.data(), kSlotBytes));
    ASSERT_EQ(0, ZorDrvConnectPipe(hIn, 1, m_ahDsp[1], kDspHighway, mask.data(), kSlotBytes));
    ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hSource, -1, hOut, -1); }));
    ASSERT_EQ(0, Running([&] { return ZorDrvConnectLogicalDevice(hIn, -1, hSink, -1); }));
}

std::vector<EventRecord> DspLineLoopSession::TakeEvents()
{
    std::vector<EventRecord> records;
    EventRecord record = {};
    ZOR_RESULT rc = 0;
    while ((rc = ZorDrvGetEventData(m_hQueue, &record)) == 0)
    {
        records.push_back(record);
    }
    // Any nonzero result ends the loop, but only the empty-queue code passes; another code fails
    // the test.
    EXPECT_EQ(kEmptyQueue, rc);
    return records;
}

std::vector<EventRecord> DspLineLoopSession::TakeEventsOf(int32_t nSource)
{
    std::vector<EventRecord> records;
    // Drains the whole queue, so events of other sources are lost to later calls.
    for (const EventRecord& record : TakeEvents())
    {
        if (record.m_nEventSourceId == nSource)
        {
            records.push_back(record);
        }
    }
    return records;
}

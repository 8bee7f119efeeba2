// The two-line card's interrupt routine, deferred routine and interrupt service, with the fake
// chips' interrupt outputs and scripted pending values of the simulated card.
#include <wince_test.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "Osa/OsaMutex.h"
#include "Osa/OsaTrace.h"
#include "tests/Osa/OsaTestThread.h"

#include <ZorBoardAttributes.h>
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "tests/Sys/NicPcmcia/Brak2BoardFixture.h"

namespace
{
using ZorCard::PortAccess;

constexpr int kFramer0 = 0;
constexpr int kFramer1 = 1;
constexpr int kDsp0 = 2;
constexpr int kDsp1 = 3;
constexpr ULONGLONG kMicrosecondsPerMs = 1000;

class VdBrak2PcmciaIrqTest : public Brak2BoardFixture
{
protected:
    void SetUp() override
    {
        Brak2BoardFixture::SetUp();
        BuildBoard(new VdBrak2Pcmcia());
    }

    SeenEvent BoardEvent(LONG nCode, LONG nParam2 = 0) const
    {
        return {m_pBoard->GetHandle(), nCode, 0, nParam2};
    }
    SeenEvent ChipEvent(int nChip, LONG nCode, LONG nParam2) const
    {
        return {m_apChips[nChip]->GetHandle(), nCode, 0, nParam2};
    }
};

TEST_F(VdBrak2PcmciaIrqTest, InterruptOfAnotherDeviceChangesNothing)
{
    EXPECT_EQ(0u, m_pBoard->OnIsr());
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(ZorCard::VD_NICPC_CPI, 0x00)}), TakeLog());
    EXPECT_TRUE(CardInterruptEnabled());
    EXPECT_TRUE(TakeSeenEvents().empty());
}

TEST_F(VdBrak2PcmciaIrqTest, PendingFramerIsServedAndTheCardInterruptComesBack)
{
    m_models[kFramer0].m_nPending = 1;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    // Page 2 is selected since the start-up; the card interrupt is masked, the framer served
    // (its model drops its output), the register reads 0 and the card interrupt is set again.
    EXPECT_EQ((std::vector<PortAccess>{
                  CtrlRead(ZorCard::VD_NICPC_CPI, 0x01), CtrlRead(ZorCard::VD_NICPC_PAGE, 0x22),
                  CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x02), CtrlRead(ZorCard::VD_NICPC_CPI, 0x00),
                  CtrlRead(ZorCard::VD_NICPC_PAGE, 0x02), CtrlWrite(ZorCard::VD_NICPC_PAGE, 0x22)}),
              TakeLog());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ(0, m_apChips[kFramer1]->ServeCount() + m_apChips[kDsp0]->ServeCount() +
                     m_apChips[kDsp1]->ServeCount());
    EXPECT_TRUE(m_apChips[kFramer0]->ServedUnderDriverMutex());
    EXPECT_TRUE(TakeSeenEvents().empty());
}

TEST_F(VdBrak2PcmciaIrqTest, SourcesAreServedFramersFirstThenProcessorOneBeforeZero)
{
    for (FakeCardChip& model : m_models)
    {
        model.m_nPending = 1;
    }
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeOrder());
    EXPECT_EQ(2, m_apChips[kFramer1]->ServeOrder());
    EXPECT_EQ(3, m_apChips[kDsp1]->ServeOrder());
    EXPECT_EQ(4, m_apChips[kDsp0]->ServeOrder());
}

TEST_F(VdBrak2PcmciaIrqTest, RateEventAfterThe101stPass)
{
    struct Case
    {
        int nPasses;
        bool bRateEvent;
    };
    const Case cases[] = {{100, false}, {101, true}, {102, true}, {499, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPasses);
        m_models[kFramer0].m_nPending = c.nPasses;
        int nServedBefore = m_apChips[kFramer0]->ServeCount();
        EXPECT_EQ(1u, m_pBoard->OnIsr());
        EXPECT_EQ(c.nPasses, m_apChips[kFramer0]->ServeCount() - nServedBefore);
        std::vector<SeenEvent> expected;
        if (c.bRateEvent)
        {
            expected.push_back(BoardEvent(ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH));
        }
        EXPECT_EQ(expected, TakeSeenEvents());
        EXPECT_TRUE(CardInterruptEnabled());
    }
}

TEST_F(VdBrak2PcmciaIrqTest, FiveHundredPassesGiveUpWithTheCardInterruptMasked)
{
    m_models[kDsp1].m_nPending = 100000;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(500, m_apChips[kDsp1]->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{BoardEvent(ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH),
                                      BoardEvent(ZOR_BRD_EVENT_FATAL_ERROR)}),
              TakeSeenEvents());
    EXPECT_FALSE(CardInterruptEnabled());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pBoard->GetState());
}

// Timer bits and bit 6 belong to no chip: they neither claim the interrupt nor keep a pass going.
TEST_F(VdBrak2PcmciaIrqTest, PendingBitsThatNoChipServesAreIgnored)
{
    m_card.ScriptPending({0x70});
    EXPECT_EQ(0u, m_pBoard->OnIsr());
    EXPECT_TRUE(CardInterruptEnabled());

    m_card.ScriptPending({0x11, 0x30});
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_TRUE(CardInterruptEnabled());
    EXPECT_TRUE(TakeSeenEvents().empty());
}

TEST_F(VdBrak2PcmciaIrqTest, CardAbsentStopsTheRoutineAndLeavesTheInterruptMasked)
{
    m_models[kFramer0].m_nPending = 3;
    m_card.SetCardAbsent(true);
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(0, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{BoardEvent(ZOR_BRD_EVENT_INVALID_IRQ, 0)}), TakeSeenEvents());
    EXPECT_FALSE(CardInterruptEnabled());
}

TEST_F(VdBrak2PcmciaIrqTest, CardGoneDuringServiceIsReportedTwice)
{
    m_models[kFramer0].m_nPending = 5;
    m_apChips[kFramer0]->m_onServe = [this] { m_card.SetCardGone(true); };
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{BoardEvent(ZOR_BRD_EVENT_INVALID_IRQ, 1),
                                      BoardEvent(ZOR_BRD_EVENT_INVALID_IRQ, 0)}),
              TakeSeenEvents());
    m_card.SetCardGone(false);
    EXPECT_FALSE(CardInterruptEnabled());
}

TEST_F(VdBrak2PcmciaIrqTest, OverlongRunDisablesEveryBusiestSource)
{
    m_models[kFramer0].m_nPending = 100;
    m_models[kFramer1].m_nPending = 3;
    m_models[kDsp0].m_nPending = 100;
    FakeChip* pDsp0 = m_apChips[kDsp0];
    pDsp0->m_onServe = [pDsp0]
    {
        if (pDsp0->ServeCount() == 5)
        {
            WinceTest::AdvanceTime(300 * kMicrosecondsPerMs);
        }
    };
    EXPECT_EQ(1u, m_pBoard->OnIsr());

    // Counts framer 0 = 5, processor 0 = 5, framer 1 = 3 when the slice is exceeded.
    EXPECT_EQ(5, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ(3, m_apChips[kFramer1]->ServeCount());
    EXPECT_EQ(5, pDsp0->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{ChipEvent(kFramer0, VD_BRAK2_FALC_FATAL_EVENT, 16),
                                      ChipEvent(kDsp0, VD_BRAK2_DSP_FATAL_EVENT, 18)}),
              TakeSeenEvents());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_apChips[kFramer0]->GetState());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, pDsp0->GetState());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_apChips[kFramer1]->GetState());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_apChips[kDsp1]->GetState());
    // Their interrupt sources are off; the others stay on; the run ended normally.
    EXPECT_EQ(0x0A, m_card.PeekControlRegister(VD_NICPC_IER));
    EXPECT_TRUE(CardInterruptEnabled());
}

TEST_F(VdBrak2PcmciaIrqTest, SourceStillPendingIsDisabledOnlyOncePerRun)
{
    // The script keeps framer 1's bit up after its source is off.
    std::vector<std::uint8_t> script(10, 0x02);
    script.push_back(0x00);
    m_card.ScriptPending(script);
    FakeChip* pFramer1 = m_apChips[kFramer1];
    pFramer1->m_onServe = [] { WinceTest::AdvanceTime(300 * kMicrosecondsPerMs); };
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1, pFramer1->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{ChipEvent(kFramer1, VD_BRAK2_FALC_FATAL_EVENT, 17)}), TakeSeenEvents());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, pFramer1->GetState());

    // A new run counts afresh: the source is served again and, once busiest, disabled again.
    ASSERT_EQ(ZOR_S_OK, pFramer1->Enable());
    m_card.ScriptPending({0x02, 0x02, 0x00});
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(2, pFramer1->ServeCount());
    EXPECT_EQ((std::vector<SeenEvent>{ChipEvent(kFramer1, VD_BRAK2_FALC_FATAL_EVENT, 17)}), TakeSeenEvents());
}

TEST_F(VdBrak2PcmciaIrqTest, TimeSliceIsMeasuredAcrossATickCountWrap)
{
    struct Case
    {
        int nPending;
        bool bDisabled;
    };
    // 60 ms per service call; the slice is checked before each call: 4 x 60 = 240 ms is inside
    // the 250 ms slice, 5 x 60 = 300 ms is not.
    const Case cases[] = {{5, false}, {6, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nPending);
        ASSERT_EQ(ZOR_S_OK, m_apChips[kFramer0]->Enable());
        WinceTest::SetTickCount(0xFFFFFF80u); // 128 ms before the wrap
        m_models[kFramer0].m_nPending = c.nPending;
        m_apChips[kFramer0]->m_onServe = [] { WinceTest::AdvanceTime(60 * kMicrosecondsPerMs); };
        EXPECT_EQ(1u, m_pBoard->OnIsr());
        EXPECT_EQ(c.bDisabled ? ZOR_DEVICE_STOPPED : ZOR_DEVICE_WORKING, m_apChips[kFramer0]->GetState());
        EXPECT_EQ(c.bDisabled ? 1u : 0u, TakeSeenEvents().size());
        m_models[kFramer0].m_nPending = 0;
    }
}

// The slice is exceeded only once a run has lasted longer than it: a run of exactly the slice
// still serves on, one millisecond more disables the busiest source.
TEST_F(VdBrak2PcmciaIrqTest, TimeSliceFiresOnlyPastItsLimit)
{
    struct Case
    {
        DWORD nSliceMs;
        DWORD nElapsedMs;
        bool bDisabled;
    };
    const Case cases[] = {
        {VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS, VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS, false},
        {VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS, VD_BRAK2_DEFAULT_DPC_TIMESLICE_MS + 1, true},
        {40, 40, false},
        {40, 41, true},
    };
    // Clock reads take no time: only the service moves the clock, by whole milliseconds.
    WinceTest::SetReadStep(0);
    FakeChip* pFramer0 = m_apChips[kFramer0];
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "slice " << c.nSliceMs << " ms, run " << c.nElapsedMs << " ms");
        ASSERT_EQ(ZOR_S_OK, pFramer0->Enable());
        m_pBoard->SetMaxDpcTimeSliceMs(c.nSliceMs);
        // The first service call lets the time pass; the second pass checks the slice.
        m_models[kFramer0].m_nPending = 2;
        const int nFirstCall = pFramer0->ServeCount() + 1;
        pFramer0->m_onServe = [pFramer0, nFirstCall, c]
        {
            if (pFramer0->ServeCount() == nFirstCall)
            {
                WinceTest::AdvanceTime(c.nElapsedMs * kMicrosecondsPerMs);
            }
        };
        EXPECT_EQ(1u, m_pBoard->OnIsr());
        EXPECT_EQ(c.bDisabled ? ZOR_DEVICE_STOPPED : ZOR_DEVICE_WORKING, pFramer0->GetState());
        std::vector<SeenEvent> expected;
        if (c.bDisabled)
        {
            expected.push_back(ChipEvent(kFramer0, VD_BRAK2_FALC_FATAL_EVENT, 16));
        }
        EXPECT_EQ(expected, TakeSeenEvents());
        EXPECT_EQ(c.bDisabled ? 1 : 2, pFramer0->ServeCount() - nFirstCall + 1);
        m_models[kFramer0].m_nPending = 0;
    }
}

TEST_F(VdBrak2PcmciaIrqTest, DeferredRoutineOfADisabledBoardLeavesTheCardInterruptMasked)
{
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Disable());
    m_models[kFramer0].m_nPending = 1;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_FALSE(CardInterruptEnabled());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pBoard->GetState());
}

// The board's interrupt service runs under the driver-wide mutex: a disable from another thread
// changes neither an interrupt enable bit nor the state word until the holder lets go, for the
// board's own card interrupt as for a chip's source.
TEST_F(VdBrak2PcmciaIrqTest, DisableWaitsWhileAnotherThreadHoldsTheDriverMutex)
{
    struct Case
    {
        const char* m_pszName;
        VdDevice* m_pDevice;
        DWORD m_nRegister;
        BYTE m_nEnableBit;
    } aCases[] = {
        {"framer 0", m_apChips[kFramer0], VD_NICPC_IER, 0x01},
        {"board", m_pBoard, VD_NICPC_PAGE, VD_NICPC_PAGE_CARD_IRQ_ENABLE},
    };
    OsaMutex* pDriverMutex = m_registry.GetDriverMutex();
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.m_pszName);
        ASSERT_EQ(ZOR_DEVICE_WORKING, c.m_pDevice->GetState());
        ASSERT_NE(0, m_card.PeekControlRegister(c.m_nRegister) & c.m_nEnableBit);
        ASSERT_TRUE(pDriverMutex->Lock());
        std::atomic<bool> bDisabled{false};
        ZorRc rc = ZOR_S_FALSE;
        OsaTestThread disabler(
            [&]
            {
                rc = c.m_pDevice->Disable();
                bDisabled = true;
            });
        ASSERT_TRUE(disabler.Started());
        while (WinceTest::WaiterCount(pDriverMutex->GetHandle()) == 0 && !bDisabled.load())
        {
            std::this_thread::yield();
        }
        EXPECT_FALSE(bDisabled.load());
        EXPECT_NE(0, m_card.PeekControlRegister(c.m_nRegister) & c.m_nEnableBit);
        EXPECT_EQ(ZOR_DEVICE_WORKING, c.m_pDevice->GetState());
        EXPECT_TRUE(pDriverMutex->Unlock());
        disabler.Join();
        EXPECT_EQ(ZOR_S_OK, rc);
        EXPECT_EQ(0, m_card.PeekControlRegister(c.m_nRegister) & c.m_nEnableBit);
        EXPECT_EQ(ZOR_DEVICE_STOPPED, c.m_pDevice->GetState());
    }
}

TEST_F(VdBrak2PcmciaIrqTest, DebugDumpsSwitchAndRunTheDeferredRoutine)
{
    EXPECT_EQ(ZOR_S_OK, m_pBoard->DbgDump(VD_BRAK2_DUMP_DISABLE_DPC));
    m_models[kFramer0].m_nPending = 2;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    EXPECT_EQ(0, m_apChips[kFramer0]->ServeCount());
    EXPECT_FALSE(CardInterruptEnabled());

    EXPECT_EQ(ZOR_S_OK, m_pBoard->DbgDump(VD_BRAK2_DUMP_ENABLE_DPC));
    EXPECT_FALSE(CardInterruptEnabled());
    EXPECT_EQ(ZOR_S_OK, m_pBoard->DbgDump(VD_BRAK2_DUMP_REQUEST_DPC));
    EXPECT_EQ(2, m_apChips[kFramer0]->ServeCount());
    EXPECT_TRUE(CardInterruptEnabled());

#if ZOR_DIAGNOSTIC
    ASSERT_EQ(0, OsaStartDebugLog());
#endif
    EXPECT_EQ(ZOR_S_OK, m_pBoard->DbgDump(VD_BRAK2_DUMP_DSP_QUEUES));
#if ZOR_DIAGNOSTIC
    OsaStopDebugLog();
    const std::string log = WinceTest::ReadFileText(u"\\ZorDbg.log");
    EXPECT_NE(std::string::npos, log.find("::DbgDump (nCmd=4)\n"));
    EXPECT_NE(std::string::npos, log.find("::DbgDump DSP#0:GetVdIrpQueueSize()=0\n"));
    EXPECT_NE(std::string::npos, log.find("::DbgDump DSP#1:GetVdIrpQueueSize()=0\n"));
#endif
    ZorRc rc = m_pBoard->DbgDump(5);
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(6u, ZorRcGetReason(rc));
    EXPECT_TRUE(TakeSeenEvents().empty());
}

TEST_F(VdBrak2PcmciaIrqTest, SoftwareResetServesWhatIsPending)
{
    m_models[kDsp0].m_nPending = 2;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->Reset());
    EXPECT_EQ(2, m_apChips[kDsp0]->ServeCount());
    EXPECT_TRUE(CardInterruptEnabled());

    TakeLog();
    EXPECT_EQ(ZOR_S_OK, m_pBoard->Reset());
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(ZorCard::VD_NICPC_CPI, 0x00)}), TakeLog());
}

TEST_F(VdBrak2PcmciaIrqTest, PollServesFromTheLastPendingBitsWithAFreshTimeSlice)
{
    // Nothing pending: the poll returns at once.
    EXPECT_EQ(ZOR_S_FALSE, m_pBoard->OnServeIrqs());
    EXPECT_TRUE(TakeLog().empty());

    // Pending bits left by an interrupt that ran no deferred routine, read long ago.
    EXPECT_EQ(ZOR_S_OK, m_pBoard->DbgDump(VD_BRAK2_DUMP_DISABLE_DPC));
    m_models[kFramer0].m_nPending = 1;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    WinceTest::AdvanceTime(10000 * kMicrosecondsPerMs);

    EXPECT_EQ(ZOR_S_FALSE, m_pBoard->OnServeIrqs());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_apChips[kFramer0]->GetState());
    EXPECT_EQ(0, m_pBoard->GetCpi());
    EXPECT_TRUE(TakeSeenEvents().empty());
    EXPECT_TRUE(m_apChips[kFramer0]->ServedUnderDriverMutex());
}

TEST_F(VdBrak2PcmciaIrqTest, ChipEnableRunsUnderTheDriverWideMutex)
{
    // The fixture enabled every chip from this thread, which held no lock.
    for (FakeChip* pChip : m_apChips)
    {
        EXPECT_TRUE(pChip->EnabledUnderDriverMutex());
    }
    EXPECT_FALSE(OsaIsMutexLocked(m_registry.GetDriverMutex()));
    EXPECT_EQ(0x0F, m_card.PeekControlRegister(VD_NICPC_IER));
}
} // namespace

namespace
{
// A two-line card that notes, around the card's own interrupt service, whether the calling
// thread holds the driver-wide mutex. The service takes that mutex itself for a poll, so only a
// look from outside it tells whether the deferred routine holds it for its whole run.
class DriverMutexProbeBoard : public VdBrak2Pcmcia
{
public:
    explicit DriverMutexProbeBoard(const OsaMutex* pDriverMutex) : m_pDriverMutex(pDriverMutex) {}

    ZorRc OnServeIrqs() override
    {
        ++m_nCalls;
        m_bAlwaysHeld = m_bAlwaysHeld && OsaIsMutexLocked(m_pDriverMutex);
        const ZorRc rc = VdBrak2Pcmcia::OnServeIrqs();
        m_bAlwaysHeld = m_bAlwaysHeld && OsaIsMutexLocked(m_pDriverMutex);
        return rc;
    }

    void ClearNotes()
    {
        m_nCalls = 0;
        m_bAlwaysHeld = true;
    }

    int m_nCalls = 0;
    bool m_bAlwaysHeld = true;

private:
    const OsaMutex* m_pDriverMutex;
};

class VdBrak2PcmciaDpcLockTest : public Brak2BoardFixture
{
protected:
    void SetUp() override
    {
        Brak2BoardFixture::SetUp();
        m_pProbe = new DriverMutexProbeBoard(m_registry.GetDriverMutex());
        BuildBoard(m_pProbe);
    }

    DriverMutexProbeBoard* m_pProbe = nullptr;
};

// Both ways into the deferred routine from a thread that holds no lock: the card interrupt, and
// the debug dump that runs the routine with the pending bits of an interrupt it did not serve.
TEST_F(VdBrak2PcmciaDpcLockTest, DeferredRoutineHoldsTheDriverWideMutexForItsWholeRun)
{
    struct Case
    {
        const char* pszName;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"card interrupt", [this] { EXPECT_EQ(1u, m_pProbe->OnIsr()); }},
        {"debug dump",
         [this]
         {
             ASSERT_EQ(ZOR_S_OK, m_pProbe->DbgDump(VD_BRAK2_DUMP_DISABLE_DPC));
             ASSERT_EQ(1u, m_pProbe->OnIsr());
             ASSERT_EQ(ZOR_S_OK, m_pProbe->DbgDump(VD_BRAK2_DUMP_ENABLE_DPC));
             ASSERT_EQ(0, m_pProbe->m_nCalls);
             EXPECT_EQ(ZOR_S_OK, m_pProbe->DbgDump(VD_BRAK2_DUMP_REQUEST_DPC));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_pProbe->ClearNotes();
        m_models[kFramer0].m_nPending = 3;
        ASSERT_FALSE(OsaIsMutexLocked(m_registry.GetDriverMutex()));
        c.run();
        EXPECT_EQ(3, m_pProbe->m_nCalls);
        EXPECT_TRUE(m_pProbe->m_bAlwaysHeld);
        EXPECT_EQ(0, m_models[kFramer0].m_nPending);
        EXPECT_TRUE(CardInterruptEnabled());
        EXPECT_FALSE(OsaIsMutexLocked(m_registry.GetDriverMutex()));
    }
}
} // namespace

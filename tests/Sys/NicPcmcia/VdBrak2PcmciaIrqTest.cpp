// The two-line card's interrupt routine, deferred routine and interrupt service, with the fake
// chips' interrupt outputs and scripted pending values of the simulated card.
#include <wince_test.h>

#include <string>

#include "Osa/OsaTrace.h"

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

    SeenEvent BoardEvent(LONG nCode, LONG nParam2 = 0) const { return {m_pBoard->GetHandle(), nCode, 0, nParam2}; }
    SeenEvent ChipEvent(int nChip, LONG nCode, LONG nParam2) const
    {
        return {m_apChips[nChip]->GetHandle(), nCode, 0, nParam2};
    }
};

TEST_F(VdBrak2PcmciaIrqTest, InterruptOfAnotherDeviceChangesNothing)
{
    EXPECT_EQ(0u, m_pBoard->OnIsr());
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(6, 0x00)}), TakeLog());
    EXPECT_TRUE(CardInterruptEnabled());
    EXPECT_TRUE(TakeSeenEvents().empty());
}

TEST_F(VdBrak2PcmciaIrqTest, PendingFramerIsServedAndTheCardInterruptComesBack)
{
    m_models[kFramer0].m_nPending = 1;
    EXPECT_EQ(1u, m_pBoard->OnIsr());
    // Page 2 is selected since the start-up; the card interrupt is masked, the framer served
    // (its model drops its output), the register reads 0 and the card interrupt is set again.
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(6, 0x01), CtrlRead(12, 0x22), CtrlWrite(12, 0x02), CtrlRead(6, 0x00),
                                       CtrlRead(12, 0x02), CtrlWrite(12, 0x22)}),
              TakeLog());
    EXPECT_EQ(1, m_apChips[kFramer0]->ServeCount());
    EXPECT_EQ(0, m_apChips[kFramer1]->ServeCount() + m_apChips[kDsp0]->ServeCount() + m_apChips[kDsp1]->ServeCount());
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
    EXPECT_EQ((std::vector<SeenEvent>{BoardEvent(ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH), BoardEvent(ZOR_BRD_EVENT_FATAL_ERROR)}),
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
    EXPECT_EQ((std::vector<SeenEvent>{BoardEvent(ZOR_BRD_EVENT_INVALID_IRQ, 1), BoardEvent(ZOR_BRD_EVENT_INVALID_IRQ, 0)}),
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
    pDsp0->m_onServe = [pDsp0] {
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
        WinceTest::SetTickCount(0xFFFFFF80u);   // 128 ms before the wrap
        m_models[kFramer0].m_nPending = c.nPending;
        m_apChips[kFramer0]->m_onServe = [] { WinceTest::AdvanceTime(60 * kMicrosecondsPerMs); };
        EXPECT_EQ(1u, m_pBoard->OnIsr());
        EXPECT_EQ(c.bDisabled ? ZOR_DEVICE_STOPPED : ZOR_DEVICE_WORKING, m_apChips[kFramer0]->GetState());
        EXPECT_EQ(c.bDisabled ? 1u : 0u, TakeSeenEvents().size());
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
    EXPECT_EQ((std::vector<PortAccess>{CtrlRead(6, 0x00)}), TakeLog());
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
}  // namespace

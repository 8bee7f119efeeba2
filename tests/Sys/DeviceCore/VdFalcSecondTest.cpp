// What the framer's interrupt service does once a second, against the chip model on a line: the
// latched counters and the slips with their events, the errored second, layer 1 and the alarm
// states, the automatic forced resynchronisation and its budget, the register integrity check;
// and the check of the interrupt configuration with its self-reset budget.
#include <gtest/gtest.h>

#include <ZorT1E1Attributes.h>
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcLineFixture.h"

namespace
{
using ZorCard::FalcCounter;
using ZorCard::FalcReg;
using ZorCard::FalcBit::FMR1_XAIS;
using ZorCard::FalcBit::XPM2_XLT;

class VdFalcSecond : public FalcLineTest
{
protected:
    void SetAttribute(DWORD nId, DWORD nValue)
    {
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetAttributeValue(nId, &nValue, sizeof(nValue)));
    }
};

// Errors of one second: each counter read low byte first and posted with its count, the slips
// counted since the last second, then the errored second; the board gets the counters.
TEST_F(VdFalcSecond, CountersAndSlipsOfTheLastSecond)
{
    Settle();
    m_chip.InjectErrors(FalcCounter::FrameErrors, 5);
    m_chip.InjectErrors(FalcCounter::CodeViolations, 0x123);
    m_chip.InjectErrors(FalcCounter::CrcErrors, 2);
    m_chip.InjectErrors(FalcCounter::Sa6CrcAtT, 1);
    // Slips are counted by the service that sees them, one a service; the board hears of them
    // each time.
    m_chip.InjectReceiveSlip(true);
    m_chip.InjectReceiveSlip(false);
    m_line.Advance(1);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_EQ("status 0,0,0,0,0,1 counters 0,0,0,0,0,0,1,1", Log().back());
    m_chip.InjectReceiveSlip(true);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_EQ("status 0,0,0,0,0,1 counters 0,0,0,0,0,0,2,0", Log().back());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
    m_bus.ClearLog();

    m_line.Advance(FALC_FRAMES_PER_SECOND - 1);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG((FalcLog{
                        "R GIS=08",
                        "P ISR2=00,C0",
                        "R FMR1=4E",
                        "R FECL=05",
                        "R FECH=00",
                        "R CVCL=23",
                        "R CVCH=01",
                        "R EBCL=00",
                        "R EBCH=00",
                        "R CEC1L=02",
                        "R CEC1H=00",
                        "R CEC2L=00",
                        "R CEC2H=00",
                        "R CEC3L=01",
                        "R CEC3H=00",
                        "R FRS0=00", // slips: the signal is there
                        "R FRS0=00",
                        "R FMR1=4E", // the errored second: the counters were latched
                        "R FRS0=00", // the once-a-second step
                        "status 0,0,0,0,0,1 counters 5,291,0,2,0,1,0,0",
                    }),
                    Log());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_FRAME_ERROR_COUNT, 5},
                                   {ZOR_T1E1_EVENT_CODE_VIOLATION_COUNT, 0x123},
                                   {ZOR_T1E1_EVENT_CRC_ERROR_COUNT, 2},
                                   {ZOR_T1E1_EVENT_SA6_CRC_AT_T_COUNT, 1},
                                   {ZOR_T1E1_EVENT_RX_SLIP_POSITIVE, 2},
                                   {ZOR_T1E1_EVENT_RX_SLIP_NEGATIVE, 1},
                                   {ZOR_T1E1_EVENT_ERRORED_SECOND, 0}}),
                       TakeEvents());

    // A quiet second: no counts, no errored second; the board hears once that the counters are
    // zero again, and nothing in the second after.
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
    EXPECT_EQ("status 0,0,0,0,0,0 counters 0,0,0,0,0,0,0,0", Log().back());
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_EQ("R FRS0=00", Log().back());
}

// Slips mean nothing without a signal: the ones of that second go without an event, and are not
// reported later.
TEST_F(VdFalcSecond, SlipsWhileTheSignalIsLostAreDropped)
{
    Settle();
    SetFarBits(FalcReg::Xpm2, XPM2_XLT, true);
    m_line.Advance(1);
    m_chip.InjectReceiveSlip(true);
    m_chip.InjectReceiveSlip(false);
    ASSERT_EQ(ZOR_S_OK, Serve());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    for (const FalcEvent& event : TakeEvents())
    {
        EXPECT_NE(ZOR_T1E1_EVENT_RX_SLIP_POSITIVE, event.first);
        EXPECT_NE(ZOR_T1E1_EVENT_RX_SLIP_NEGATIVE, event.first);
        EXPECT_NE(ZOR_T1E1_EVENT_ERRORED_SECOND, event.first);
    }
}

// Layer 1, loss of signal and the alarm states are followed once a second from FRS0; the line's
// own interrupts have reported the frames already.
TEST_F(VdFalcSecond, LayerOneAndLossOfSignalOnceASecond)
{
    Settle();
    SetFarBits(FalcReg::Xpm2, XPM2_XLT, true);
    m_line.Advance(10);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_EVENTS(
        (FalcEvents{{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, 0}, {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0}}),
        TakeEvents());
    EXPECT_EQ(1u, m_pFalc->GetReportedLayer1Status());
    EXPECT_EQ(0u, m_pFalc->GetAlarmStatus().m_nLossOfSignal);

    m_bus.ClearLog();
    m_line.Advance(FALC_FRAMES_PER_SECOND - 10);
    ASSERT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_LAYER1_DEACTIVE, 0}, {ZOR_T1E1_EVENT_LOSS_OF_SIGNAL, 0}}),
                       TakeEvents());
    EXPECT_EQ("status 80,1,1,0,0,0 counters 0,0,0,0,0,0,0,0", Log().back());
    EXPECT_EQ(0u, m_pFalc->GetReportedLayer1Status());

    SetFarBits(FalcReg::Xpm2, XPM2_XLT, false);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0},
                                   {ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, 0},
                                   {ZOR_T1E1_EVENT_LAYER1_ACTIVE, 0},
                                   {ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY, 0}}),
                       TakeEvents());
    EXPECT_EQ(0u, m_pFalc->GetAlarmStatus().m_nLossOfSignal);
}

// A remote alarm from the far end: ISR2 reports it, the once-a-second step finds the state it
// left, and the board gets it in the alarm states.
TEST_F(VdFalcSecond, ARemoteAlarmReachesTheBoardsStates)
{
    Settle();
    SetFarBits(FalcReg::XswFmr4, ZorCard::FalcBit::XSW_XRA, true);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_REMOTE_ALARM, 0}}), TakeEvents());
    EXPECT_EQ("status 0,0,0,0,1,0 counters 0,0,0,0,0,0,0,0", Log().back());
    EXPECT_EQ(1u, m_pFalc->GetAlarmStatus().m_bRemoteAlarm);
}

TEST_F(VdFalcSecond, TheSecondEventWhenAskedFor)
{
    Settle();
    SetAttribute(ZOR_ATTR_T1E1_SECOND_EVENT, 1);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_SECOND, 0}, {ZOR_T1E1_EVENT_SECOND, 0}}), TakeEvents());
    SetAttribute(ZOR_ATTR_T1E1_SECOND_EVENT, 0);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
}

// Without the counters latched once a second, the chip's errored-second interrupt is the framer's
// cue: each counter pair is read in one access and started again with its DEC bit.
TEST_F(VdFalcSecond, TheErroredSecondWithoutLatchedCounters)
{
    Settle();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->ClrBitReg8(FA_FMR1, FA_FMR1_ECM));
    m_chip.InjectErrors(FalcCounter::EBitErrors, 3);
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_LOG((FalcLog{
                        "R GIS=08",      "P ISR2=00,C0",
                        "R FMR1=4A",                  // bit 6: no latched counters
                        "R FRS0=00",     "R FMR1=4A", // bit 7: signal, no latching
                        "P FECL=00,00",  "W RSA8.DEC=01", "P CVCL=00,00",  "W RSA8.DEC=02", "P EBCL=03,00",
                        "W RSA8.DEC=04", "P CEC1L=00,00", "W RSA8.DEC=08", "P CEC2L=00,00", "W RSA8.DEC=10",
                        "P CEC3L=00,00", "W RSA8.DEC=20", "W RSA8.DEC=00",
                        "R FRS0=00", // the slips
                        "R FRS0=00", // the once-a-second step
                    }),
                    Log());
    EXPECT_FALC_EVENTS(
        (FalcEvents{{ZOR_T1E1_EVENT_ERRORED_SECOND, 0}, {ZOR_T1E1_EVENT_E_BIT_ERROR_COUNT, 3}}),
        TakeEvents());
    EXPECT_EQ(0u, static_cast<DWORD>(ChipRegister("EBCL")));
}

// A line that keeps its signal but not its frames (the far end sends AIS) gets one forced
// resynchronisation a second, each posted with the budget left; the hundred-and-first second
// switches the feature off; frames found fill the budget again.
TEST_F(VdFalcSecond, TheAutomaticResynchronisationAndItsBudget)
{
    Settle();
    SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, 1);
    SetFarBits(FalcReg::Fmr1, FMR1_XAIS, true);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    const FalcLog log = Log();
    ASSERT_LE(4u, log.size());
    EXPECT_FALC_LOG((FalcLog{"R FRS0=62", "M FMR0 02:02", "M FMR0 02:00"}),
                    FalcLog(log.end() - 4, log.end() - 1));
    (void)TakeEvents();
    for (DWORD nSecond = 2; nSecond <= FA_RESYNC_BUDGET + 2; ++nSecond)
    {
        ASSERT_EQ(ZOR_S_OK, RunSecond());
    }
    FalcEvents expected;
    for (LONG nLeft = FA_RESYNC_BUDGET - 2; nLeft >= 0; --nLeft)
    {
        expected.emplace_back(ZOR_T1E1_EVENT_AUTOMATIC_RESYNC, nLeft);
    }
    expected.emplace_back(ZOR_T1E1_EVENT_AUTOMATIC_RESYNC, 0); // the feature switches itself off
    EXPECT_FALC_EVENTS(expected, TakeEvents());
    EXPECT_FALSE(m_pFalc->IsAutomaticForceResync());
    DWORD nValue = 1;
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, m_pFalc->GetAttributeValue(ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, &nValue, sizeof(nValue),
                                                   &cbReturned));
    EXPECT_EQ(0u, nValue);

    // Switched on again: a fresh budget; the frames back: the budget full again.
    SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, 1);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_EQ(FA_RESYNC_BUDGET - 2, m_pFalc->GetResyncBudget());
    SetFarBits(FalcReg::Fmr1, FMR1_XAIS, false);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_EQ(FA_RESYNC_BUDGET, m_pFalc->GetResyncBudget());
    EXPECT_TRUE(m_pFalc->IsAutomaticForceResync());
}

// A lost signal is no case for resynchronisation: the budget stays.
TEST_F(VdFalcSecond, NoResynchronisationWithoutASignal)
{
    Settle();
    SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, 1);
    SetFarBits(FalcReg::Xpm2, XPM2_XLT, true);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_EQ(FA_RESYNC_BUDGET, m_pFalc->GetResyncBudget());
    for (const FalcEvent& event : TakeEvents())
    {
        EXPECT_NE(ZOR_T1E1_EVENT_AUTOMATIC_RESYNC, event.first);
    }
}

// With the automatic reset on, a register that lost its value is found once a second, and the
// software reset writes it back. The chip fresh from its reset has not yet seen the line when the
// once-a-second step of the same service looks: layer 1 goes down, and up again a second later.
TEST_F(VdFalcSecond, TheIntegrityCheckResetsTheChip)
{
    Settle();
    SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESET, 1);
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
    m_chip.WriteRegister(OffsetOf("PCD"), 0x55); // what a glitch left
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_SELF_RESET, ZOR_T1E1_CAUSE_REGISTER_INTEGRITY},
                                   {ZOR_T1E1_EVENT_LAYER1_DEACTIVE, 0},
                                   {ZOR_T1E1_EVENT_LOSS_OF_SIGNAL, 0}}),
                       TakeEvents());
    EXPECT_EQ(0x0A, ChipRegister("PCD"));
    EXPECT_EQ(FA_RESET_BUDGET - 1, m_pFalc->GetResetBudget());
    ASSERT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0},
                                   {ZOR_T1E1_EVENT_LAYER1_ACTIVE, 0},
                                   {ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY, 0}}),
                       TakeEvents());
    EXPECT_EQ(FA_RESET_BUDGET - 1, m_pFalc->GetResetBudget());
}

struct ConfigurationCase
{
    const char* pszName;
    bool bActiveLow; // the board's pin polarity
    BYTE nStuckIpc;  // what IPC bits 1-0 read, or 0xFF for none stuck
    int nGis;        // what GIS reads, -1 for the chip's own
    LONG nCause;
};

// The interrupt configuration check, with the automatic reset on: a chip that shows another pin
// mode than written, or a GIS of all ones, is reset (event 47) while the budget lasts; on the
// 101st failure the framer posts event 46 and disables itself. VdFalc::Reset fills the budget.
// No interrupt bit of such a service is served.
TEST_F(VdFalcSecond, TheInterruptConfigurationCheckAndItsBudget)
{
    const ConfigurationCase cases[] = {
        {"pin mode lost, active high", false, 0x00, -1, ZOR_T1E1_CAUSE_IPC_ACTIVE_HIGH},
        {"pin mode lost, active low", true, 0x03, -1, ZOR_T1E1_CAUSE_IPC_ACTIVE_LOW},
        {"no chip answers", false, 0xFF, 0xFF, ZOR_T1E1_CAUSE_GIS},
    };
    Settle();
    for (const ConfigurationCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Reset());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
        m_pFalc->SetIntPinActiveLow(c.bActiveLow ? 1 : 0);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetInterruptPinMode());
        ASSERT_EQ(ZOR_S_OK, Serve()); // what the reset raised (the transmitter's pool ready)
        SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESET, 1);
        Chip()->SetStuckBits(OffsetOf("IPC"), c.nStuckIpc == 0xFF ? 0x00 : 0x03, c.nStuckIpc);
        Chip()->SetGisOverride(c.nGis);
        m_chip.InjectTransmitSlip(true); // pending, never served
        (void)TakeEvents();
        m_bus.ClearLog();

        EXPECT_EQ(VD_RC_FALC_IRQ_CONFIGURATION, Serve());
        const FalcLog log = Log();
        ASSERT_LE(3u, log.size());
        EXPECT_EQ(c.nGis < 0 ? "R GIS=10" : "R GIS=FF", log[0]);
        EXPECT_EQ(c.nGis < 0 ? "P ISR4=80,00" : "P ISR0=00,00", log[1]);
        EXPECT_EQ("reset-on", log[c.nGis < 0 ? 3 : 5]); // after the IPC read: the software reset
        for (DWORD nService = 2; nService <= FA_RESET_BUDGET; ++nService)
        {
            EXPECT_EQ(VD_RC_FALC_IRQ_CONFIGURATION, Serve());
        }
        EXPECT_EQ(0u, m_pFalc->GetResetBudget());
        EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
        m_bus.ClearLog();
        EXPECT_EQ(VD_RC_FALC_IRQ_CONFIGURATION, Serve());
        EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pFalc->GetState());
        EXPECT_EQ("irq-off", BusLog().back());
        EXPECT_EQ(0xFF, ChipRegister("IMR2"));
        FalcEvents expected(FA_RESET_BUDGET, FalcEvent(ZOR_T1E1_EVENT_SELF_RESET, c.nCause));
        expected.emplace_back(ZOR_T1E1_EVENT_FATAL_ERROR, c.nCause);
        EXPECT_FALC_EVENTS(expected, TakeEvents());

        // The reset request fills the budget: the next failure resets again.
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Reset());
        EXPECT_EQ(FA_RESET_BUDGET, m_pFalc->GetResetBudget());
        EXPECT_EQ(VD_RC_FALC_IRQ_CONFIGURATION, Serve());
        EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_SELF_RESET, c.nCause}}), TakeEvents());
        Chip()->SetStuckBits(OffsetOf("IPC"), 0x00, 0x00);
        Chip()->SetGisOverride(-1);
        SetAttribute(ZOR_ATTR_T1E1_AUTOMATIC_RESET, 0);
    }
}

// The check belongs to the automatic reset: off, a wrong pin mode is not looked at.
TEST_F(VdFalcSecond, NoConfigurationCheckWithoutTheAutomaticReset)
{
    Settle();
    Chip()->SetStuckBits(OffsetOf("IPC"), 0x03, 0x00);
    m_chip.InjectTransmitSlip(true);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG((FalcLog{"R GIS=10", "P ISR4=80,00"}), Log());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_TX_SLIP_POSITIVE, 0}}), TakeEvents());
}
} // namespace

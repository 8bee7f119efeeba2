// The framer's interrupt service against the chip model on a line: the interrupt status read
// through GIS, each ISR bit and what the framer makes of it, in golden register reads and in the
// events it posts.
#include <gtest/gtest.h>

#include <functional>

#include <ZorT1E1Attributes.h>
#include "Osa/windowsce/OsaDevice.h"
#include "Osa/windowsce/OsaResourceList.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcLineFixture.h"
#include "tests/support/TestBoard.h"

namespace
{
using ZorCard::FalcReg;
using ZorCard::FalcBit::FMR1_XAIS;
using ZorCard::FalcBit::FMR1_XFS;
using ZorCard::FalcBit::XPM2_XLT;
using ZorCard::FalcBit::XSP_XAP;
using ZorCard::FalcBit::XSW_XRA;

using VdFalcService = FalcLineTest;

// The counters of the last second, low byte first, in E1 with the two Sa6 counters.
const FalcLog QUIET_COUNTERS = {
    "R FECL=00",  "R FECH=00",  "R CVCL=00",  "R CVCH=00",  "R EBCL=00",  "R EBCH=00",
    "R CEC1L=00", "R CEC1H=00", "R CEC2L=00", "R CEC2H=00", "R CEC3L=00", "R CEC3H=00",
};

FalcLog Joined(std::initializer_list<FalcLog> parts)
{
    FalcLog log;
    for (const FalcLog& part : parts)
    {
        log.insert(log.end(), part.begin(), part.end());
    }
    return log;
}

// The first second on a line that came up: frame alignment found (ISR2), then the second (ISR3):
// the counters, the slips' look at FRS0, and the once-a-second step's own FRS0, which finds layer 1
// up and loss of signal gone. The board hears of the change; a quiet second after it is not told.
TEST_F(VdFalcService, OneSecondOnALineThatCameUp)
{
    EXPECT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_LOG(Joined({{"R GIS=0C", "P ISR2=84,40", "R FMR1=4E"},
                            QUIET_COUNTERS,
                            {"R FRS0=00", "R FRS0=00", "status 0,0,0,0,0,0 counters 0,0,0,0,0,0,0,0"}}),
                    Log());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0},
                                   {ZOR_T1E1_EVENT_LAYER1_ACTIVE, 0},
                                   {ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY, 0}}),
                       TakeEvents());
    EXPECT_EQ(1u, m_pFalc->GetReportedLayer1Status());

    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_FALC_LOG(
        Joined({{"R GIS=08", "P ISR2=00,40", "R FMR1=4E"}, QUIET_COUNTERS, {"R FRS0=00", "R FRS0=00"}}),
        Log());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
}

// What is pending when the far end sends AIS: the framer reads only the pair that GIS announces,
// looks at FRS0 for the AIS bit, and hands the board the new alarm states.
TEST_F(VdFalcService, AisFromTheFarEndInGoldenReads)
{
    Settle();
    SetFarBits(FalcReg::Fmr1, FMR1_XAIS, true);
    m_line.Advance(10);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG(
        (FalcLog{"R GIS=04", "P ISR2=58,00", "R FRS0=62", "status 0,1,1,1,0,0 counters 0,0,0,0,0,0,0,0"}),
        Log());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, 0},
                                   {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0},
                                   {ZOR_T1E1_EVENT_AIS, 0}}),
                       TakeEvents());
    const FalcAlarmStatus& status = m_pFalc->GetAlarmStatus();
    EXPECT_EQ(1u, status.m_bLossOfFrameAlignment);
    EXPECT_EQ(1u, status.m_bLossOfMultiframeAlignment);
    EXPECT_EQ(1u, status.m_bAlarmIndicationSignal);
}

struct IsrCase
{
    const char* pszName;
    std::function<void()> fnCause;
    DWORD nFrames;
    FalcEvents events;
};

// Every ISR bit that the line can raise, with the framer's reaction. All masks are open, as the
// signalling access may leave them; the multiframe bits this opens (ISR0 bit 4, ISR1 bit 3) belong
// to the signalling-bit devices and post nothing without them.
TEST_F(VdFalcService, EachInterruptBitAndTheFramersReaction)
{
    Settle();
    for (DWORD i = 0; i < FA_IMR_REGISTERS; ++i)
    {
        ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_IMR0 + i, 0x00));
    }
    ZorCard::FalcChip& near = m_chip;
    const IsrCase cases[] = {
        // ISR0 bit 5 after 8 ms without the multiframe, ISR2 bit 4 at once.
        {"multiframe lost",
         [&] { SetFarBits(FalcReg::Fmr1, FMR1_XFS, false); },
         100,
         {{ZOR_T1E1_EVENT_RX_TIMEOUT_8MS, 0}, {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0}}},
        {"multiframe back",
         [&] { SetFarBits(FalcReg::Fmr1, FMR1_XFS, true); },
         10,
         {{ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, 0}}},
        {"CRC error",
         [&] { near.InjectErrors(ZorCard::FalcCounter::CrcErrors, 1); },
         1,
         {{ZOR_T1E1_EVENT_RX_CRC_ERROR, 0}}},
        {"transmit line short",
         [&] { near.SetTransmitLineFault(true, false); },
         1,
         {{ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE, 0}, {ZOR_T1E1_EVENT_TX_LINE_SHORT, 0}}},
        {"transmit line open",
         [&] { near.SetTransmitLineFault(false, true); },
         1,
         {{ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE, 0}, {ZOR_T1E1_EVENT_TX_LINE_OPEN, 0}}},
        {"transmit line good",
         [&] { near.SetTransmitLineFault(false, false); },
         1,
         {{ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE, 0}}},
        {"AIS",
         [&] { SetFarBits(FalcReg::Fmr1, FMR1_XAIS, true); },
         10,
         {{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, 0},
          {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0},
          {ZOR_T1E1_EVENT_AIS, 0}}},
        {"AIS gone",
         [&] { SetFarBits(FalcReg::Fmr1, FMR1_XAIS, false); },
         10,
         {{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0},
          {ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, 0},
          {ZOR_T1E1_EVENT_AIS_RECOVERY, 0}}},
        {"remote alarm",
         [&] { SetFarBits(FalcReg::XswFmr4, XSW_XRA, true); },
         10,
         {{ZOR_T1E1_EVENT_REMOTE_ALARM, 0}}},
        {"remote alarm gone",
         [&] { SetFarBits(FalcReg::XswFmr4, XSW_XRA, false); },
         10,
         {{ZOR_T1E1_EVENT_REMOTE_ALARM_RECOVERY, 0}}},
        // ISR2 bit 2 has no reaction: loss of signal is followed once a second.
        {"signal lost",
         [&] { SetFarBits(FalcReg::Xpm2, XPM2_XLT, true); },
         10,
         {{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, 0}, {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0}}},
        {"signal back",
         [&] { SetFarBits(FalcReg::Xpm2, XPM2_XLT, false); },
         10,
         {{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0}, {ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, 0}}},
        {"auxiliary pattern",
         [&] { SetFarBits(FalcReg::XspFmr5, XSP_XAP, true); },
         10,
         {{ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, 0},
          {ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, 0},
          {ZOR_T1E1_EVENT_AUXILIARY_PATTERN, 0}}},
        {"auxiliary pattern gone",
         [&] { SetFarBits(FalcReg::XspFmr5, XSP_XAP, false); },
         10,
         {{ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, 0},
          {ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY, 0},
          {ZOR_T1E1_EVENT_AUXILIARY_PATTERN_RECOVERY, 0}}},
        {"time slot 16 multiframe lost",
         [&] { near.SetTimeSlot16Status(true, false, false); },
         1,
         {{ZOR_T1E1_EVENT_TS16_LOSS_OF_MULTIFRAME, 0}}},
        {"time slot 16 multiframe back, AIS and remote alarm",
         [&] { near.SetTimeSlot16Status(false, true, true); },
         1,
         {{ZOR_T1E1_EVENT_TS16_MULTIFRAME_RECOVERY, 0},
          {ZOR_T1E1_EVENT_TS16_AIS_CHANGE, 0},
          {ZOR_T1E1_EVENT_TS16_REMOTE_ALARM_CHANGE, 0}}},
        // Slips are counted now and reported with the second.
        {"receive slips",
         [&]
         {
             near.InjectReceiveSlip(true);
             near.InjectReceiveSlip(false);
         },
         1,
         {}},
        {"transmit slip positive",
         [&] { near.InjectTransmitSlip(true); },
         1,
         {{ZOR_T1E1_EVENT_TX_SLIP_POSITIVE, 0}}},
        {"transmit slip negative",
         [&] { near.InjectTransmitSlip(false); },
         1,
         {{ZOR_T1E1_EVENT_TX_SLIP_NEGATIVE, 0}}},
    };
    DWORD nFrames = 0;
    for (const IsrCase& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        c.fnCause();
        m_line.Advance(c.nFrames);
        nFrames += c.nFrames;
        EXPECT_EQ(ZOR_S_OK, Serve());
        EXPECT_FALC_EVENTS(c.events, TakeEvents());
    }
    ASSERT_LT(nFrames, FALC_FRAMES_PER_SECOND); // no second came in between
}

// ISR1 bit 6: the HDLC receiver had no room for what the far end sent. (Without an HDLC receiver
// device the pool-full bit of ISR0 goes to nobody.)
TEST_F(VdFalcService, ReceiveOverflow)
{
    Settle();
    // Time slot 1 both ways, the near end's receiver on; nothing drains it.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_RTR1, 0x40));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_CCR1, ZorCard::FalcBit::CCR1_EITS));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_MODE, ZorCard::FalcBit::MODE_HRAC));
    WriteFar(FalcReg::Ttr1, 0x40);
    WriteFar(FalcReg::Ccr1, ZorCard::FalcBit::CCR1_EITS);
    m_line.Advance(4); // idle flags: the receiver finds the flag before the frame
    for (int nBlock = 0; nBlock < 3; ++nBlock)
    {
        for (BYTE i = 0; i < 32; ++i)
        {
            WriteFar(FalcReg::Fifo, i);
        }
        WriteFar(FalcReg::Cmdr, ZorCard::FalcBit::CMDR_XHF);
        m_line.Advance(nBlock == 0 ? 0 : 40);
    }
    m_line.Advance(40);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_RX_DATA_OVERFLOW, 0}}), TakeEvents());
}

// A GIS of 0 reads no interrupt status register and reports nothing: not even the once-a-second
// step, though the ISR3 byte kept from the last second still has its bit 6.
TEST_F(VdFalcService, NothingPending)
{
    Settle();
    EXPECT_EQ(FA_ISR3_SEC, m_pFalc->GetIrqStatus()[FA_IRQ_STATUS_ISR0 + 3]);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG(FalcLog{"R GIS=00"}, Log());
    EXPECT_FALC_EVENTS(FalcEvents{}, TakeEvents());
}

// Without the automatic reset nobody doubts a GIS of 0xFF: all three pairs are read and served.
TEST_F(VdFalcService, AGisOfAllOnesWithoutTheAutomaticResetServesEveryRegister)
{
    Settle();
    m_chip.InjectTransmitSlip(true);
    m_chip.SetGisOverride(0xFF);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG((FalcLog{"R GIS=FF", "P ISR0=00,00", "P ISR2=00,00", "P ISR4=80,00"}), Log());
    EXPECT_FALC_EVENTS((FalcEvents{{ZOR_T1E1_EVENT_TX_SLIP_POSITIVE, 0}}), TakeEvents());
}

// The once-a-second step belongs to the service that read the one-second bit: an interrupt of
// another register in the same second does not run it again. Here it would spend a forced
// resynchronisation of the budget on every such interrupt.
TEST_F(VdFalcService, OnlyTheServiceOfTheSecondRunsTheOnceASecondStep)
{
    Settle();
    const DWORD bOn = 1;
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetAttributeValue(ZOR_ATTR_T1E1_AUTOMATIC_RESYNC, &bOn, sizeof(bOn)));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_IMR0 + 1, 0x00));
    SetFarBits(FalcReg::Fmr1, FMR1_XAIS, true); // frames lost, signal kept
    EXPECT_EQ(ZOR_S_OK, RunSecond());
    EXPECT_EQ(FA_RESYNC_BUDGET - 1, m_pFalc->GetResyncBudget());
    (void)TakeEvents();
    m_bus.ClearLog();

    m_chip.SetTransmitLineFault(true, false);
    EXPECT_EQ(ZOR_S_OK, Serve());
    EXPECT_FALC_LOG((FalcLog{"R GIS=02", "P ISR0=00,02", "R FRS1=02"}), Log());
    EXPECT_FALC_EVENTS(
        (FalcEvents{{ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE, 0}, {ZOR_T1E1_EVENT_TX_LINE_SHORT, 0}}),
        TakeEvents());
    EXPECT_EQ(FA_ISR3_SEC, m_pFalc->GetIrqStatus()[FA_IRQ_STATUS_ISR0 + 3] & FA_ISR3_SEC);
    EXPECT_EQ(FA_RESYNC_BUDGET - 1, m_pFalc->GetResyncBudget());
}
} // namespace

namespace
{
// --- The interrupt-synchronised enable and disable --------------------------------------------

const FalcLog MASKED = {"W IMR0=FF", "W IMR1=FF", "W IMR2=FF", "W IMR3=FF",
                        "W IMR4=FF", "W IMR5=FF", "irq-off"};

using VdFalcEnable = FalcModelTest;

// Before a line mode is set up the framer has no masks to open: the enable is refused untouched.
TEST_F(VdFalcEnable, AFramerWithoutALineModeRefusesTheEnable)
{
    EXPECT_EQ(VD_RC_FALC_ENABLE_NOT_SET_UP, m_pFalc->Enable());
    EXPECT_FALC_LOG(FalcLog{}, BusLog());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pFalc->GetState());
    EXPECT_EQ(FA_E_NOT_SET_UP, ZorRcGetReason(VD_RC_FALC_ENABLE_NOT_SET_UP));
}

// The disable keeps the masks in force, also those changed while the framer ran, and masks every
// interrupt before the framer's interrupt source goes off; the enable opens them in the reverse
// order.
TEST_F(VdFalcService, DisableKeepsTheMasksInForceForTheEnable)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_IMR0, 0x0C)); // as the Sa-bit access opens bit 4
    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Disable());
    EXPECT_FALC_LOG(MASKED, BusLog());
    EXPECT_EQ(0xFF, ChipRegister("IMR0"));
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pFalc->GetState());

    // Masked, the chip keeps the line's news to itself.
    SetFarBits(FalcReg::Fmr1, FMR1_XAIS, true);
    m_line.Advance(10);
    EXPECT_FALSE(m_chip.InterruptActive());

    m_bus.ClearLog();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
    EXPECT_FALC_LOG(
        (FalcLog{"W IMR0=0C", "W IMR1=0A", "W IMR2=00", "W IMR3=38", "W IMR4=00", "W IMR5=00", "irq-on"}),
        BusLog());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
}
} // namespace

namespace
{
// A framer on a board: its enable and disable run through the board's synchronised call, under
// the driver-wide mutex that the board's interrupt service holds, so that the masks never change
// in the middle of a service.
class VdFalcOnBoard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBoard = VdDevice::CreateUnder<TestBoard>(&m_root);
        ASSERT_NE(nullptr, m_pBoard);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_resources.m_bInterrupt = 0;
        ASSERT_EQ(0, m_pBoard->StartDevice(&m_record, &m_resources));
        FakeRegisterBus& bus = m_pBoard->Bus();
        bus.AttachModel(FALC_TEST_BASE, m_chip.RegisterCount(), &m_chip);
        bus.NameRegisters(FALC_TEST_BASE, FALC_LH_REGISTER_NAMES, 0x80);
        m_pFalc = static_cast<VdFalc*>(VdFalc::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pFalc);
        m_pFalc->SetInstance(0);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pFalc));
        m_pBoard->Carry(m_pFalc, "", &m_chip);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->StartUp(FALC_TEST_BASE, 0));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
        m_pFalc->StoreE1Config(FalcModelTest::SampleE1());
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
        bus.ClearLog();
    }
    void TearDown() override { WinceTest::ResetAll(); }

    FakeDeviceRegistry m_registry;
    ZorCard::FalcLhChip m_chip; // outlives the tree, whose framer reaches it
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    TestBoard* m_pBoard = nullptr;
    VdFalc* m_pFalc = nullptr;
    OsaDevice m_record;
    OsaResourceList m_resources;
};

TEST_F(VdFalcOnBoard, EnableAndDisableHoldTheDriverMutex)
{
    FakeRegisterBus& bus = m_pBoard->Bus();
    const int nUnlockedBefore = bus.UnlockedAccesses();
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Disable());
    EXPECT_EQ(nUnlockedBefore, bus.UnlockedAccesses());
    EXPECT_FALC_LOG(
        (FalcLog{"W IMR0=1C", "W IMR1=0A", "W IMR2=00", "W IMR3=38", "W IMR4=00", "W IMR5=00", "irq-on",
                 "W IMR0=FF", "W IMR1=FF", "W IMR2=FF", "W IMR3=FF", "W IMR4=FF", "W IMR5=FF", "irq-off"}),
        bus.Log());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pFalc->GetState());
}
} // namespace

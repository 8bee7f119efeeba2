// The framer's line options on the FALC-LH model: pulse shapes by line mode, termination and
// line length, the pulse mask, system time offsets, receive threshold, remote-alarm modes,
// clock mode and interrupt pin.
#include <gtest/gtest.h>

#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
using VdFalcLineOptions = FalcModelTest;

// Adds a route from line length to chip registers: a test stores records with its length, the
// line-mode set-up picks a row of the pulse table by that length, and the test reads back XPM0 to
// XPM2.
class VdFalcPulseShape : public FalcModelTest
{
protected:
    // Sets the framer up for the mode with the given line length.
    void SetUpLine(LONG nLiMode, uint16_t nLineLength)
    {
        // The order matters: the set-up ends by writing a table row to XPM0 to XPM2, so the tables
        // must be filled first, and SetLiMode refuses to run without a valid clock mode. Both
        // records get the length, so either line mode can follow.
        FillXpmTables();
        E1ConfigRecord e1 = SampleE1();
        e1.nLineLength = nLineLength;
        T1ConfigRecord t1 = SampleT1();
        t1.nLineLength = nLineLength;
        m_pFalc->StoreE1Config(e1);
        m_pFalc->StoreT1Config(t1);
        // A failing ASSERT here leaves only this helper; the calling test carries on with a framer
        // that is not set up.
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(nLiMode));
    }

    BYTE Xpm0() { return ChipRegister("XPM0"); }
};

// The board's termination change stores the mode and re-applies the pulse shape.
TEST_F(VdFalcPulseShape, E1TablesByTermination)
{
    struct Row
    {
        LONG nTermination;
        BYTE nXpm0;
    };
    // 120 ohm, 100 ohm and high impedance expect the same XPM0 value; only 75 ohm expects another.
    // The high-impedance row comes after the 75 ohm one, so its 0x21 has to be written anew and
    // cannot be left over.
    const Row rows[] = {
        {ZOR_T1E1_TERM_120_OHM, 0x21},
        {ZOR_T1E1_TERM_100_OHM, 0x21},
        {ZOR_T1E1_TERM_75_OHM, 0x41},
        {ZOR_T1E1_TERM_HIGHZ, 0x21},
    };
    // Length 100 lies in the second row of the E1 table, hence 0x21 and not the 0x11 of the first
    // row.
    SetUpLine(FA_LI_MODE_E1, 100);
    for (const Row& row : rows)
    {
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLineTermination(row.nTermination)) << row.nTermination;
        EXPECT_EQ(row.nTermination, m_pFalc->GetLineTerminationMode());
        EXPECT_EQ(row.nXpm0, Xpm0()) << row.nTermination;
        // The log was cleared for this row, so its first entry shows that the board switches the
        // termination before the pulse shape is written.
        EXPECT_EQ("termination " + std::to_string(row.nTermination), Log().front());
    }
    EXPECT_NE(ZOR_S_OK, m_pFalc->SetLineTermination(4));
    // The plain setter stores the mode unchecked, so the bad value gets as far as ApplyXpmTable,
    // which has to refuse it itself.
    m_pFalc->SetLineTerminationMode(4);
    EXPECT_EQ(VD_RC_FALC_XPM_TERMINATION, m_pFalc->ApplyXpmTable());
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(VD_RC_FALC_XPM_TERMINATION));
}

// The first row whose limit is not below the length; 0 takes the first, a long line the 0xFFFF row.
TEST_F(VdFalcPulseShape, RowsByLineLength)
{
    struct Row
    {
        LONG nLiMode;
        uint16_t nLength;
        BYTE nXpm0;
        BYTE nXpm1;
        BYTE nXpm2Low;
    };
    // The pairs 50/51 and 133/134 sit on either side of a row limit, and the limit itself still
    // belongs to the lower row. For E1, 50 gives 0x11 and 51 gives 0x21.
    const Row rows[] = {
        {FA_LI_MODE_E1, 0, 0x11, 0x12, 0x03},   {FA_LI_MODE_E1, 50, 0x11, 0x12, 0x03},
        {FA_LI_MODE_E1, 51, 0x21, 0x22, 0x04},  {FA_LI_MODE_E1, 0xFFFF, 0x31, 0x32, 0x05},
        {FA_LI_MODE_T1, 133, 0x51, 0x52, 0x07}, {FA_LI_MODE_T1, 134, 0x61, 0x62, 0x08},
        {FA_LI_MODE_T1, 400, 0x81, 0x82, 0x0A},
    };
    for (const Row& row : rows)
    {
        SetUpLine(row.nLiMode, row.nLength);
        EXPECT_EQ(row.nXpm0, Xpm0()) << row.nLength;
        EXPECT_EQ(row.nXpm1, ChipRegister("XPM1")) << row.nLength;
        EXPECT_EQ(row.nXpm2Low, ChipRegister("XPM2") & 0x0F) << row.nLength;
    }
}

// Covers both ways the row search can stop without a matching limit: at a row whose limit is 0,
// and at the end of the array.
TEST_F(VdFalcPulseShape, TablesEndAtAZeroLimitAndKeepTheHighNibbleOfXpm2)
{
    SetUpLine(FA_LI_MODE_T1, 100);
    // A table without the catch-all row: a length beyond it takes the zero row that ends it.
    m_pFalc->GetXpmT1()[3] = XpmTable{0, 0, 0, 0, 0};
    // The length is taken from the stored record, so the record is stored again and the set-up
    // repeated. 500 is beyond the three rows left in the table.
    m_pFalc->StoreT1Config(
        []
        {
            T1ConfigRecord r = SampleT1();
            r.nLineLength = 500;
            r.eTransmitPower = 1;
            return r;
        }());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    EXPECT_EQ(0x00, Xpm0());
    EXPECT_EQ(0x80, ChipRegister("XPM2")); // transmit power bit kept

    // Ten rows all below the length: the last row.
    for (DWORD i = 0; i < FA_MAX_XPM_VALUES; ++i)
    {
        // The limits start at 10 and rise by one, all below 500, and no zero limit ends the table.
        // XPM0 holds the row's index, so the value read back names the row that was used.
        m_pFalc->GetXpmT1()[i] = XpmTable{static_cast<uint16_t>(10 + i), static_cast<uint8_t>(i), 0, 0, 0};
    }
    EXPECT_EQ(ZOR_S_OK, m_pFalc->ApplyXpmTable());
    EXPECT_EQ(FA_MAX_XPM_VALUES - 1, Xpm0());
}

TEST_F(VdFalcLineOptions, PulseShapeNeedsALineMode)
{
    // No line mode has been set up on this framer, so there is no table to choose from; the call
    // fails before it touches a register.
    EXPECT_EQ(VD_RC_FALC_XPM_LI_MODE, m_pFalc->ApplyXpmTable());
    EXPECT_EQ(FA_E_INVALID_LI_MODE, ZorRcGetReason(VD_RC_FALC_XPM_LI_MODE));
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

// The mask is four values of 5 bits, packed into 20 bits with the first value lowest: XPM0 takes
// bits 0-7, XPM1 bits 8-15 and the low nibble of XPM2 bits 16-19.
TEST_F(VdFalcLineOptions, PulseMaskIsLaidOverXpm0To2)
{
    // Presets the high nibble of XPM2, which the mask must leave alone: 0xA0 becomes 0xAF and
    // later 0xA2.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_XPM2, 0xA0));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetTransmitPulseMask(31, 31, 31, 31));
    EXPECT_EQ(0xFF, ChipRegister("XPM0"));
    EXPECT_EQ(0xFF, ChipRegister("XPM1"));
    EXPECT_EQ(0xAF, ChipRegister("XPM2"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetTransmitPulseMask(1, 2, 3, 4));
    DWORD anValues[4] = {};
    EXPECT_EQ(ZOR_S_OK,
              m_pFalc->GetTransmitPulseMask(&anValues[0], &anValues[1], &anValues[2], &anValues[3]));
    EXPECT_EQ(1u, anValues[0]);
    EXPECT_EQ(2u, anValues[1]);
    EXPECT_EQ(3u, anValues[2]);
    EXPECT_EQ(4u, anValues[3]);
    // 1 | 2 << 5 | 3 << 10 | 4 << 15 = 0x20C41
    EXPECT_EQ(0x41, ChipRegister("XPM0"));
    EXPECT_EQ(0x0C, ChipRegister("XPM1"));
    EXPECT_EQ(0xA2, ChipRegister("XPM2"));

    m_bus.ClearLog();
    // 31 is the largest value that fits 5 bits. The last value is checked before the first
    // register is written, so a refusal leaves no half-written mask.
    EXPECT_EQ(VD_RC_FALC_PULSE_MASK_INVALID, m_pFalc->SetTransmitPulseMask(0, 0, 0, 32));
    EXPECT_EQ(VD_RC_FALC_PULSE_MASK_INVALID, m_pFalc->SetTransmitPulseMask(32, 0, 0, 0));
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

// k for the offsets, in the two pairs of registers: odd flag, k >> 3 and k & 7.
TEST_F(VdFalcLineOptions, SystemTimeOffsets)
{
    struct Row
    {
        WORD nValue;
        bool bTx;
        LONG k;
    };
    // The expected k follow (498 - value / 2) mod 512 for transmit and (5 - value / 2) mod 512 for
    // receive, with the halves rounded down. Transmit 998 gives -1, which wraps to 511; receive
    // 1008 gives 5 - 504 = -499, which wraps to 13.
    const Row rows[] = {
        {2, true, 497}, {997, true, 0},   {998, true, 511},  {999, true, 511}, {1023, true, 499},
        {0, true, 498}, {996, true, 0},   {1008, false, 13}, {4, false, 3},    {10, false, 0},
        {11, false, 0}, {12, false, 511}, {1023, false, 6},  {1, false, 5},
    };
    for (const Row& row : rows)
    {
        // The direction not under test gets a valid offset (2 or 1008), because SetSystemTval
        // programs both and fails if either is out of range.
        m_pFalc->SetSystemTvalValues(row.bTx ? row.nValue : 2, row.bTx ? 1008 : row.nValue);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetSystemTval()) << row.nValue;
        const BYTE nHigh = ChipRegister(row.bTx ? "XC1" : "RC1");
        const BYTE nLow = ChipRegister(row.bTx ? "XC0" : "RC0");
        // The odd flag is bit 7 of a different half in each direction: the high part XC1 for
        // transmit, the low part RC0 for receive.
        const BYTE nOdd = row.bTx ? nHigh : nLow;
        EXPECT_EQ(row.k, ((nHigh & 0x3F) << 3) | (nLow & 0x07)) << row.nValue << (row.bTx ? " tx" : " rx");
        EXPECT_EQ((row.nValue & 1) != 0, (nOdd & 0x80) != 0) << row.nValue;
    }
    m_bus.ClearLog();
    // Offsets end at 1023. Both are checked before the first write: a bad receive offset does not
    // let the transmit one through.
    m_pFalc->SetSystemTvalValues(1024, 4);
    EXPECT_EQ(VD_RC_FALC_TVAL_INVALID, m_pFalc->SetSystemTval());
    m_pFalc->SetSystemTvalValues(4, 1024);
    EXPECT_EQ(VD_RC_FALC_TVAL_INVALID, m_pFalc->SetSystemTval());
    EXPECT_FALC_LOG(FalcLog{}, Log());
}

// The board's offsets after start-up (4 and 4) as the register traffic shows them.
TEST_F(VdFalcLineOptions, SystemTimeOffsetsOfTheStandardBoard)
{
    m_pFalc->SetSystemTvalValues(4, 4);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetSystemTval());
    // Transmit 4 gives k = 496, so XC1 gets 0x3E and XC0 gets 0; receive 4 gives k = 3, so RC1
    // gets 0 and RC0 gets 3. Each write is masked, which keeps the other bits of these registers.
    EXPECT_FALC_LOG(
        (FalcLog{"M XC1 80:00", "M XC1 3F:3E", "M XC0 07:00", "M RC0 80:00", "M RC1 3F:00", "M RC0 07:03"}),
        Log());
}

TEST_F(VdFalcLineOptions, ReceiveInputThreshold)
{
    struct Row
    {
        DWORD nMillivolts;
        BYTE nCode;
        DWORD nReadBack;
    };
    // A request is rounded up to the next step the chip offers, and anything above 1200 gets 1200.
    // So 501 takes code 2 and reads back as 800.
    const Row rows[] = {
        {0, 5, 200},     {200, 5, 200},   {201, 4, 400},   {400, 4, 400},
        {500, 3, 500},   {501, 2, 800},   {800, 2, 800},   {1000, 1, 1000},
        {1001, 0, 1200}, {1200, 0, 1200}, {1201, 0, 1200}, {0xFFFFFFFF, 0, 1200},
    };
    // Sets bits on both sides of the threshold field, LIM1 bits 6-4, to show that they survive
    // every change: code 5 gives 0xD8.
    ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LIM1, 0x88));
    for (const Row& row : rows)
    {
        EXPECT_EQ(ZOR_S_OK, m_pFalc->SetReceiveInputThreshold(row.nMillivolts));
        EXPECT_EQ(0x88 | (row.nCode << 4), ChipRegister("LIM1")) << row.nMillivolts;
        DWORD nMillivolts = 0;
        EXPECT_EQ(ZOR_S_OK, m_pFalc->GetReceiveInputThreshold(&nMillivolts));
        EXPECT_EQ(row.nReadBack, nMillivolts) << row.nMillivolts;
    }
    for (BYTE nCode : {BYTE(6), BYTE(7)})
    {
        ASSERT_EQ(ZOR_S_OK, m_pFalc->WriteReg8(FA_LIM1, static_cast<BYTE>(nCode << 4)));
        // Starts at 1 so that the 0 expected for the unused codes 6 and 7 must come from the call.
        DWORD nMillivolts = 1;
        EXPECT_EQ(ZOR_S_OK, m_pFalc->GetReceiveInputThreshold(&nMillivolts));
        EXPECT_EQ(0u, nMillivolts);
    }
}

// A bad transmit mode changes nothing; a bad receive mode comes after the transmit one applied.
TEST_F(VdFalcLineOptions, RemoteAlarmModes)
{
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetRemoteAlarmModes(1, 1));
    EXPECT_EQ(VD_RC_FALC_TX_REMOTE_ALARM_INVALID, m_pFalc->SetRemoteAlarmModes(2, 0));
    EXPECT_EQ(VD_RC_FALC_RX_REMOTE_ALARM_INVALID, m_pFalc->SetRemoteAlarmModes(0, -1));
    // The last entry comes from the refused third call: transmit mode 0 is already on the chip
    // when receive mode -1 fails, and RC1 keeps its earlier setting.
    EXPECT_FALC_LOG((FalcLog{"M FMR0 04:04", "M RC1 40:40", "M FMR0 04:00"}), Log());
    EXPECT_EQ(FA_E_INVALID_TX_REMOTE_ALARM, ZorRcGetReason(VD_RC_FALC_TX_REMOTE_ALARM_INVALID));
    EXPECT_EQ(FA_E_INVALID_RX_REMOTE_ALARM, ZorRcGetReason(VD_RC_FALC_RX_REMOTE_ALARM_INVALID));
}

TEST_F(VdFalcLineOptions, ClockModeIsStoredEvenWhenRefused)
{
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    EXPECT_EQ(VD_RC_FALC_CLOCK_MODE_INVALID, m_pFalc->SetClockMode(0));
    // The refused value has replaced the slave mode in the framer while LIM0 still holds slave. A
    // line-mode set-up would now fail until a valid clock mode is set.
    EXPECT_EQ(FA_CLOCK_MODE_NONE, m_pFalc->GetClockMode());
    EXPECT_FALC_LOG((FalcLog{"M LIM0 01:01", "M LIM0 01:00"}), Log());
}

TEST_F(VdFalcLineOptions, InterruptPinPolarityAndOptions)
{
    // Only stores the polarity; SetInterruptPinMode writes it to IPC bits 1-0, as 01 for active
    // low and 11 otherwise. The option bit 2 has its own mask, so it outlasts the second polarity
    // change and IPC ends at 0x07.
    m_pFalc->SetIntPinActiveLow(1);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetInterruptPinMode());
    EXPECT_EQ(0x01, ChipRegister("IPC"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetIpcOptions());
    m_pFalc->SetIntPinActiveLow(0);
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetInterruptPinMode());
    EXPECT_EQ(0x07, ChipRegister("IPC"));
    EXPECT_FALC_LOG((FalcLog{"M IPC 03:01", "M IPC 04:04", "M IPC 03:03"}), Log());
}

// Idle channels: written only when they change; all in use while CAS is on.
TEST_F(VdFalcLineOptions, IdleChannelsFollowTheSignallingMode)
{
    // The first call brings the registers to the idle pattern, so the second finds nothing to
    // change and only reads.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteIdleChannels());
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteIdleChannels());
    EXPECT_FALC_LOG((FalcLog{"R XSP.FMR5=00", "R ICB1=FF", "R ICB2=FF", "R ICB3=FF", "R ICB4=FF"}), Log());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetBitReg8(FA_XSP, FA_XSP_CASEN));
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->WriteIdleChannels());
    EXPECT_FALC_LOG((FalcLog{"R XSP.FMR5=40", "R ICB1=FF", "W ICB1=00", "R ICB2=FF", "W ICB2=00", "R ICB3=FF",
                             "W ICB3=00", "R ICB4=FF", "W ICB4=00"}),
                    Log());
}

TEST_F(VdFalcLineOptions, OperationsTheFalcLhDoesNotHave)
{
    DWORD nValue = 0;
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(m_pFalc->SetMonitorMode(1)));
    EXPECT_EQ(ZOR_E_NOT_IMPLEMENTED, ZorRcGetReason(m_pFalc->SetReceiveSlicer(1)));
    EXPECT_EQ(ZOR_E_NOT_IMPLEMENTED, ZorRcGetReason(m_pFalc->InsertSingleBitDefect(0)));
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(m_pFalc->SetChipOption(1)));
    EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(m_pFalc->GetChipOption(&nValue)));
    // The rate is accepted without register traffic, and only its low byte is returned: 0x110
    // reads back as 0x10.
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetSystemClockRate(0x110));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetSystemDataRate(16));
    EXPECT_EQ(0x10, m_pFalc->GetSystemClockRate());
    EXPECT_EQ(16, m_pFalc->GetSystemDataRate());
    EXPECT_FALC_LOG(FalcLog{}, Log());
}
} // namespace

// The standard card's line services: termination and clock bits of the general-purpose register,
// the framers' clock modes, the pulse-shape tables of each line accessory and the accessory
// attribute.
#include <string.h>

#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorT1E1Config.h>
#include "tests/Osa/OsaTestThread.h"
#include "tests/Sys/NicPcmcia/VdBrak2PcmciaStdTest.h"

namespace
{
struct TerminationCase
{
    LONG nLine;
    LONG nMode;
    BYTE nBefore;
    BYTE nAfter;
};

// Each line's bits change alone; the other line's bits and the clock bits stay.
const TerminationCase s_aTerminations[] = {
    {0, ZOR_T1E1_TERM_120_OHM, 0x3D, 0x3E}, {0, ZOR_T1E1_TERM_100_OHM, 0x00, 0x02},
    {0, ZOR_T1E1_TERM_75_OHM, 0x20, 0x23},  {0, ZOR_T1E1_TERM_HIGHZ, 0x1F, 0x1C},
    {1, ZOR_T1E1_TERM_120_OHM, 0x37, 0x3B}, {1, ZOR_T1E1_TERM_100_OHM, 0x00, 0x08},
    {1, ZOR_T1E1_TERM_75_OHM, 0x13, 0x1F},  {1, ZOR_T1E1_TERM_HIGHZ, 0x3F, 0x33},
};

TEST_F(VdBrak2PcmciaStdTest, LineTerminationSetsTheLinesTwoBitsAndTellsTheFramer)
{
    StartAndOpen();
    for (const TerminationCase& c : s_aTerminations)
    {
        SCOPED_TRACE(testing::Message() << "line " << c.nLine << " mode " << c.nMode);
        SetGp(c.nBefore);
        EXPECT_EQ(ZOR_S_OK, m_pBoard->SetLineTermination(c.nLine, c.nMode));
        EXPECT_EQ(c.nAfter, Gp());
        // 120 and 100 ohm give the same register bits, 10, so only the framer's mode tells them
        // apart.
        EXPECT_EQ(c.nMode, Falc(c.nLine)->GetLineTerminationMode());
    }
}

TEST_F(VdBrak2PcmciaStdTest, LineTerminationRefusesABadModeOrLineAndKeepsTheRegister)
{
    StartAndOpen();
    SetGp(0x25);
    // The first two pairs have a bad mode on a good line, the last two a bad line with a good
    // mode, so each check is reached by itself.
    const LONG aBad[][2] = {{0, 4}, {1, -1}, {2, 0}, {-1, 1}};
    for (const auto& bad : aBad)
    {
        ZorRc rc = m_pBoard->SetLineTermination(bad[0], bad[1]);
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(rc));
        EXPECT_TRUE(ZOR_FAILED(rc));
        // 98 is the file number that the card's named result codes carry.
        EXPECT_EQ(98u, ZorRcGetFile(rc));
        EXPECT_EQ(0x25, Gp());
    }
}

// The two framers set their lines' termination from their own threads: each read-modify-write
// of the register must keep what the other line's last one wrote.
TEST_F(VdBrak2PcmciaStdTest, LineTerminationsFromTwoThreadsKeepEachOthersBits)
{
    StartAndOpen();
    m_card.EnableAccessLog(false);
    constexpr int kRounds = 1500;
    const BYTE anLineBits[] = {VD_STD_GP_TERM0_LOW | VD_STD_GP_TERM0_HIGH,
                               VD_STD_GP_TERM1_LOW | VD_STD_GP_TERM1_HIGH};
    // Each worker counts only in its own element, so the counters need no lock.
    int anLost[2] = {0, 0};
    auto worker = [&](LONG nLine)
    {
        // The wanted bits flip every round, so a write undone by the other thread leaves the
        // previous round's value and is noticed.
        for (int i = 0; i < kRounds; ++i)
        {
            // 75 ohm sets both bits of the line, high impedance clears them.
            const bool bBoth = (i % 2) == 0;
            (void)m_pBoard->SetLineTermination(nLine, bBoth ? ZOR_T1E1_TERM_75_OHM : ZOR_T1E1_TERM_HIGHZ);
            // Suppose the other worker read 0x00, this one then wrote 0x03, and the other wrote
            // back 0x0C: this line's bits would read 0 here and count as lost.
            const BYTE nBits = static_cast<BYTE>(Gp() & anLineBits[nLine]);
            // The comparison binds tighter than the outer conditional, so this adds 1 on a
            // mismatch and 0 otherwise.
            anLost[nLine] += nBits != (bBoth ? anLineBits[nLine] : 0) ? 1 : 0;
        }
    };
    {
        // Both thread objects go out of scope before the counters, which are plain ints, are read
        // below.
        OsaTestThread first([&] { worker(0); });
        OsaTestThread second([&] { worker(1); });
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(second.Started());
    }
    EXPECT_EQ(0, anLost[0]);
    EXPECT_EQ(0, anLost[1]);
}

struct ClockCase
{
    DWORD nSource;
    BYTE nClockBits;
    // The framer whose line supplies the clock is the slave and the other stays master. With an
    // internal or external clock both are masters.
    LONG nFalc0Mode;
    LONG nFalc1Mode;
};

// The order makes leftovers visible: framer 1 becomes slave, then must return to master as framer
// 0 becomes slave, and the external row must turn framer 0 back.
const ClockCase s_aClocks[] = {
    {ZOR_CLOCK_LINE1_RECEIVE, VD_STD_GP_CLOCK_LINE1, FA_CLOCK_MODE_MASTER, FA_CLOCK_MODE_SLAVE},
    {ZOR_CLOCK_LINE0_RECEIVE, VD_STD_GP_CLOCK_LINE0, FA_CLOCK_MODE_SLAVE, FA_CLOCK_MODE_MASTER},
    {ZOR_CLOCK_EXTERNAL, VD_STD_GP_CLOCK_EXTERNAL, FA_CLOCK_MODE_MASTER, FA_CLOCK_MODE_MASTER},
    {ZOR_CLOCK_INTERNAL, VD_STD_GP_CLOCK_INTERNAL, FA_CLOCK_MODE_MASTER, FA_CLOCK_MODE_MASTER},
};

TEST_F(VdBrak2PcmciaStdTest, ClockSourceSetsBitsFiveAndFourAndTheFramersModes)
{
    StartAndOpen();
    for (const ClockCase& c : s_aClocks)
    {
        SCOPED_TRACE(c.nSource);
        // This also clears the clock bits of the previous case, so the bits checked below come
        // from this call.
        SetGp(0x0F); // every termination bit set
        // The first argument is 7 here and 0 in the other tests; the expected outcome does not
        // depend on it.
        EXPECT_EQ(ZOR_S_OK, m_pBoard->SetClocks(7, c.nSource));
        EXPECT_EQ(0x0F | c.nClockBits, Gp());
        EXPECT_EQ(c.nFalc0Mode, Falc(0)->GetClockMode());
        EXPECT_EQ(c.nFalc1Mode, Falc(1)->GetClockMode());
    }
}

TEST_F(VdBrak2PcmciaStdTest, ClockSourcesOfThePlusCardsAreRefusedAndChangeNothing)
{
    StartAndOpen();
    // Starts from a state with a slave framer and a set clock bit, so a refused call that fell
    // back to the internal clock would show.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetClocks(0, ZOR_CLOCK_LINE1_RECEIVE));
    TakeLog();
    for (DWORD nSource : {1u, 9u, 13u, 14u, 15u, 16u})
    {
        SCOPED_TRACE(nSource);
        ZorRc rc = m_pBoard->SetClocks(0, nSource);
        EXPECT_TRUE(ZOR_FAILED(rc));
        EXPECT_EQ(ZOR_E_INVALID_ARG, ZorRcGetReason(rc));
    }
    // The source is checked before the card is accessed: a refused call leaves no entry in the
    // log.
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(VD_STD_GP_CLOCK_LINE1, Gp());
    EXPECT_EQ(FA_CLOCK_MODE_SLAVE, Falc(1)->GetClockMode());
}

// --- Pulse-shape tables --------------------------------------------------------------------------

std::vector<XpmTable> Rows(std::initializer_list<XpmTable> rows)
{
    std::vector<XpmTable> table(rows);
    // SameTable compares FA_MAX_XPM_VALUES rows, so the expected table must be that long. The zero
    // rows also demand that nothing is left from a longer table.
    table.resize(FA_MAX_XPM_VALUES, XpmTable{0, 0, 0, 0, 0});
    return table;
}

bool SameTable(const XpmTable* pTable, const std::vector<XpmTable>& expected)
{
    return memcmp(pTable, expected.data(), sizeof(XpmTable) * FA_MAX_XPM_VALUES) == 0;
}

struct DongleCase
{
    const char* pszDongle;
    std::vector<XpmTable> t1;
    std::vector<XpmTable> e1;
    std::vector<XpmTable> e1Term75;
};

// A row holds the upper line-length limit, then the values for XPM0, XPM1 and XPM2. The limit
// 0xFFFF in the last row takes every remaining 16-bit length.
const std::vector<XpmTable> s_standardT1 = Rows({{40, 0xD7, 0x1A, 0x01, 0},
                                                 {80, 0x19, 0x9F, 0x01, 0},
                                                 {120, 0x3A, 0x23, 0x01, 0},
                                                 {160, 0x9E, 0x23, 0x01, 0},
                                                 {0xFFFF, 0x9F, 0xB3, 0x01, 0}});
const std::vector<XpmTable> s_monitorT1 = Rows({{40, 0x74, 0x16, 0x01, 0},
                                                {80, 0xB6, 0x1A, 0x01, 0},
                                                {120, 0xD8, 0x22, 0x01, 0},
                                                {160, 0x1B, 0xAB, 0x01, 0},
                                                {0xFFFF, 0x3C, 0xB3, 0x01, 0}});
const std::vector<XpmTable> s_monitorE1 = Rows({{40, 0x94, 0x02, 0x00, 0},
                                                {80, 0x95, 0x06, 0x00, 0},
                                                {120, 0xB7, 0x0A, 0x00, 0},
                                                {160, 0xF9, 0x0E, 0x00, 0},
                                                {0xFFFF, 0x1C, 0x17, 0x00, 0}});

TEST_F(VdBrak2PcmciaStdTest, EachAccessoryFillsBothFramersTablesWithItsRows)
{
    StartAndOpen();
    // Monitor and standard accessories alternate, so each case has to replace the tables of the
    // one before. Going from five E1 rows to one also shows whether the old rows are cleared.
    const DongleCase cases[] = {
        {"QKM-1074-1-1.0", s_monitorT1, s_monitorE1, Rows({{0xFFFF, 0x31, 0x02, 0x00, 0}})},
        {"QKM-1021-1-1.0-P1", s_standardT1, Rows({{0xFFFF, 0xB5, 0x02, 0x00, 0}}),
         Rows({{0xFFFF, 0x73, 0x02, 0x00, 0}})},
        {"QKM-1074-1-1.0-P1", s_monitorT1, s_monitorE1, Rows({{0xFFFF, 0x31, 0x02, 0x00, 0}})},
        {"QKM-1021-1-1.0", s_standardT1, Rows({{0xFFFF, 0xB5, 0x02, 0x00, 0}}),
         Rows({{0xFFFF, 0x73, 0x02, 0x00, 0}})},
    };
    for (const DongleCase& c : cases)
    {
        SCOPED_TRACE(c.pszDongle);
        SetGp(0x05);
        EXPECT_EQ(ZOR_S_OK,
                  m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, c.pszDongle, strlen(c.pszDongle) + 1));
        EXPECT_TRUE(m_pBoard->GetDonglePartNumber().Equals(c.pszDongle));
        for (LONG i = 0; i < 2; ++i)
        {
            EXPECT_TRUE(SameTable(Falc(i)->GetXpmT1(), c.t1)) << "framer " << i;
            EXPECT_TRUE(SameTable(Falc(i)->GetXpmE1(), c.e1)) << "framer " << i;
            EXPECT_TRUE(SameTable(Falc(i)->GetXpmE1Term75(), c.e1Term75)) << "framer " << i;
        }
        // Neither the register nor the framers' XPM registers are written.
        EXPECT_EQ(0x05, Gp());
    }
}

struct LineLengthCase
{
    const char* pszDongle;
    LONG nLiMode;
    WORD nLineLength;
    BYTE nXpm0;
    BYTE nXpm1;
    BYTE nXpm2Nibble;
};

// The framer takes the first row whose limit is not below its line length: its line set-up
// writes that row into the chip.
TEST_F(VdBrak2PcmciaStdTest, FramerWritesTheAccessorysRowForItsLineLength)
{
    StartAndOpen();
    ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(Falc(0), nullptr));
    ASSERT_EQ(ZOR_S_OK, Falc(0)->Open(BOARD_TEST_OWNER, 1));
    // Limits are inclusive: length 40 takes the 40 row and 41 the 80 row. Length 100 passes 40 and
    // 80 and takes 120, giving 0xD8, 0x22; 161 falls through to 0xFFFF. The standard E1 table has
    // one row, so 0 and 3000 give the same values.
    const LineLengthCase cases[] = {
        {VD_STD_DONGLE_MONITOR, FA_LI_MODE_T1, 100, 0xD8, 0x22, 0x01},
        {VD_STD_DONGLE_MONITOR_P1, FA_LI_MODE_T1, 40, 0x74, 0x16, 0x01},
        {VD_STD_DONGLE_MONITOR, FA_LI_MODE_T1, 41, 0xB6, 0x1A, 0x01},
        {VD_STD_DONGLE_STANDARD, FA_LI_MODE_T1, 161, 0x9F, 0xB3, 0x01},
        {VD_STD_DONGLE_STANDARD, FA_LI_MODE_E1, 0, 0xB5, 0x02, 0x00},
        {VD_STD_DONGLE_STANDARD_P1, FA_LI_MODE_E1, 3000, 0xB5, 0x02, 0x00},
        {VD_STD_DONGLE_MONITOR, FA_LI_MODE_E1, 150, 0xF9, 0x0E, 0x00},
    };
    ZorCard::FalcChip* pChip = m_chips.Framer(0);
    for (const LineLengthCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.pszDongle << " mode " << c.nLiMode << " length " << c.nLineLength);
        ASSERT_EQ(ZOR_S_OK,
                  m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, c.pszDongle, strlen(c.pszDongle) + 1));
        // T1 and E1 keep separate records, so the length must go into the one that the mode set
        // below uses.
        if (c.nLiMode == FA_LI_MODE_T1)
        {
            T1ConfigRecord record = {};
            record.nLineLength = c.nLineLength;
            Falc(0)->StoreT1Config(record);
        }
        else
        {
            E1ConfigRecord record = {};
            record.nLineLength = c.nLineLength;
            Falc(0)->StoreE1Config(record);
        }
        // Must come last: this call writes the XPM registers from the table and length stored
        // above. Setting the accessory alone would leave the previous case's values in the chip.
        ASSERT_EQ(ZOR_S_OK, Falc(0)->SetLiMode(c.nLiMode));
        EXPECT_EQ(c.nXpm0, pChip->ReadRegister(pChip->OffsetOf(ZorCard::FalcReg::Xpm0)));
        EXPECT_EQ(c.nXpm1, pChip->ReadRegister(pChip->OffsetOf(ZorCard::FalcReg::Xpm1)));
        // Only the low four bits of XPM2 are compared with the row.
        EXPECT_EQ(c.nXpm2Nibble, pChip->ReadRegister(pChip->OffsetOf(ZorCard::FalcReg::Xpm2)) & 0x0F);
    }
    EXPECT_EQ(ZOR_S_OK, Falc(0)->Close());
}

// An accessory text counts only with its NUL inside the caller's buffer, and only as one of the
// four part numbers of this card; anything else leaves the text and the tables as they were.
TEST_F(VdBrak2PcmciaStdTest, AccessoryAttributeRefusesOtherTextsAndKeepsTheOldOne)
{
    StartAndOpen();
    // The monitor accessory differs from the standard one set by the open, so a refusal that reset
    // the card to its default would fail below. 15 is 14 characters and the NUL.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, "QKM-1074-1-1.0", 15));
    struct Bad
    {
        const char* pText;
        DWORD cbText;
        uint32_t nReason;
    };
    const char aNoNul[] = {'Q', 'K', 'M', '-', '1', '0', '2', '1', '-', '1', '-', '1', '.', '0'};
    const Bad bad[] = {
        {"QKM-1079-2-1.0", 15, ZOR_E_NOT_SUPPORTED},   // a Plus card's accessory
        {"QKM-1021-1-1.0-P", 17, ZOR_E_NOT_SUPPORTED}, // cut short
        {"qkm-1021-1-1.0", 15, ZOR_E_NOT_SUPPORTED},   // compared exactly
        {aNoNul, sizeof(aNoNul), ZOR_E_NOT_SUPPORTED}, // the NUL lies outside the buffer
        {"QKM-1021-1-1.0", 14, ZOR_E_NOT_SUPPORTED},   // the same: the size leaves the NUL out
        {"QKM", 3, ZOR_E_INVALID_ARG},                 // shorter than a word
    };
    for (const Bad& b : bad)
    {
        SCOPED_TRACE(b.cbText);
        ZorRc rc = m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, b.pText, b.cbText);
        EXPECT_TRUE(ZOR_FAILED(rc));
        EXPECT_EQ(b.nReason, ZorRcGetReason(rc));
        EXPECT_TRUE(m_pBoard->GetDonglePartNumber().Equals("QKM-1074-1-1.0"));
        EXPECT_TRUE(SameTable(Falc(0)->GetXpmT1(), s_monitorT1));
    }
}

TEST_F(VdBrak2PcmciaStdTest, EveryOpenSetsTheStandardAccessoryAndKeepsTheRegister)
{
    StartAndOpen();
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, "QKM-1074-1-1.0-P1", 18));
    // Together with the external clock this moves the register away from its start-up value, so a
    // reset by the close or the reopen would show.
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetLineTermination(1, ZOR_T1E1_TERM_75_OHM));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetClocks(0, ZOR_CLOCK_EXTERNAL));
    const BYTE nGp = Gp();
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Close());
    // Drops the entries up to and including the close, so the check at the end sees the reopen's
    // accesses.
    TakeLog();
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Open(BOARD_TEST_OWNER, 100, &m_queue));

    char aText[32] = {};
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeValue(ZOR_ATTR_BRD_DONGLE, aText, sizeof(aText), &cbReturned));
    EXPECT_STREQ(VD_STD_DONGLE_STANDARD, aText);
    EXPECT_EQ(strlen(VD_STD_DONGLE_STANDARD) + 1, cbReturned);
    EXPECT_TRUE(SameTable(Falc(1)->GetXpmT1(), s_standardT1));
    EXPECT_EQ(nGp, Gp());
    // The equal value above could hide a write of the same byte; the log rules that out, while
    // reads are allowed.
    for (const ZorCard::PortAccess& access : TakeLog())
    {
        EXPECT_FALSE(access.window == ZorCard::CardWindow::Control && access.offset == ZorCard::VD_NICPC_GP &&
                     access.direction == ZorCard::AccessDirection::Write);
    }
}

// The Plus cards' amplifier and clock-control attributes do not exist here; the time slice does.
TEST_F(VdBrak2PcmciaStdTest, AttributesOfThePlusCardsAreUnknownAndTheTimeSliceIsServed)
{
    StartAndOpen();
    for (DWORD nId : {20u, 21u, 24u})
    {
        SCOPED_TRACE(nId);
        DWORD nValue = 1;
        DWORD cbReturned = 99;
        EXPECT_EQ(ZOR_E_NOT_FOUND,
                  ZorRcGetReason(m_pBoard->GetAttributeValue(nId, &nValue, sizeof(nValue), &cbReturned)));
        EXPECT_EQ(0u, cbReturned);
        // The size is a full word, so the refusal comes from the id and not from the length.
        EXPECT_EQ(ZOR_E_NOT_FOUND, ZorRcGetReason(m_pBoard->SetAttributeValue(nId, &nValue, sizeof(nValue))));
    }
    const DWORD nSlice = 40;
    EXPECT_EQ(ZOR_S_OK, m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nSlice, sizeof(nSlice)));
    EXPECT_EQ(nSlice, m_pBoard->GetMaxDpcTimeSliceMs());
}
} // namespace

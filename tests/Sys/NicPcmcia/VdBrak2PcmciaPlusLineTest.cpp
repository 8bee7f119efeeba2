// The Plus cards' line services: termination bits of the general-purpose register by line
// accessory, the two amplifiers, the accessory attribute and the framers' pulse-shape tables, the
// clock sources of ZORBRD_IO_SET_CLOCKS with the framers' modes, and the clock-control attribute.
#include <string.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorT1E1Config.h>
#include "Osa/OsaIrp.h"
#include "Osa/windowsce/OsaShellState.h"
#include "tests/Osa/OsaTestThread.h"
#include "tests/Sys/NicPcmcia/VdBrak2PcmciaPlusTest.h"

namespace
{
using ZorCard::CardWindow;
using ZorCard::PortAccess;

// Drives a started Plus board over a simulated card and checks what its line services leave in two
// control registers and in the two framers. A typical test presets a whole register, makes one
// request through the board, then compares the register byte, the framers' state and the result
// code, so a bit moved by mistake shows as well as a missing one. Termination and amplifier
// switches share the general-purpose register, while clock sources and the clock-control attribute
// share the other. The accessory text decides which termination and amplifier requests are
// accepted, so it must be set before them. Most tests need a board that is already open, since
// opening resets the accessory and the general-purpose register.
constexpr LONG M = FA_CLOCK_MODE_MASTER;
constexpr LONG S = FA_CLOCK_MODE_SLAVE;

class VdBrak2PcmciaPlusLineTest : public VdBrak2PcmciaPlusTest
{
protected:
    // The processor kind is a global that one test changes per case, so it is put back here, or
    // the next test would start its board on the wrong processor.
    void TearDown() override
    {
        g_nProcessorKind = OSA_PROCESSOR_OTHER;
        VdBrak2PcmciaPlusTest::TearDown();
    }

    void SetDongle(const char* pszDongle)
    {
        // The length counts the terminating NUL, because the board refuses a text whose NUL lies
        // outside the buffer. A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(ZOR_S_OK, m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, pszDongle,
                                                        static_cast<DWORD>(strlen(pszDongle) + 1)));
    }

    ZorRc GetWord(DWORD nId, DWORD* pnValue, DWORD* pcbReturned)
    {
        *pnValue = 0xCCCCCCCCu;
        *pcbReturned = 0xCCu;
        // Both outputs are filled with a 0xCC pattern first, so an expected value or count of 0
        // proves that the board wrote it.
        return m_pBoard->GetAttributeValue(nId, pnValue, sizeof(*pnValue), pcbReturned);
    }

    ZorRc SetWord(DWORD nId, DWORD nValue)
    {
        return m_pBoard->SetAttributeValue(nId, &nValue, sizeof(nValue));
    }

    // ZORBRD_IO_SET_CLOCKS as the root hands it to the board; the board's answer.
    ZorRc SendSetClocks(DWORD nSource)
    {
        // Sends the request in the form a driver call takes, so handle, sizes and owner are all
        // filled in. Two answers come back: the packet's status, which must be "answered" even
        // when the source is refused, and the board's own code inside the reply, which is what the
        // caller gets.
        ZorBrdSetClocksRequest request = {};
        request.hBoard = m_pBoard->GetHandle();
        request.nFirstArgument = 0x5A5A5A5Au; // not read by these boards
        request.nClockSource = nSource;
        ZorBrdSetClocksReply reply = {};
        OsaIrp irp = {ZORBRD_IO_SET_CLOCKS, &request, &reply, sizeof(request),
                      sizeof(reply),        0,        0,      BOARD_TEST_OWNER};
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, m_pBoard->OnIoControl(&irp));
        EXPECT_EQ(sizeof(reply), irp.m_nBytesReturned);
        return reply.rc;
    }

    // The card's accesses to the clock-control register since the last TakeLog.
    std::vector<PortAccess> ClockAccesses()
    {
        std::vector<PortAccess> accesses;
        for (const PortAccess& access : TakeLog())
        {
            // Both the window and the offset must match, since an offset alone does not identify a
            // register. Reads and writes are both kept, so an empty result means the register was
            // not touched at all.
            if (access.window == CardWindow::Control && access.offset == ZorCard::VD_B2MP_CLKCTL)
            {
                accesses.push_back(access);
            }
        }
        return accesses;
    }
};

// Compares the file number and the reason, but not the rest of the code, so two refusals in the
// same file with the same reason look alike here. File 93 is the code shared by the variants; 94
// to 97 belong to a single variant each.
void ExpectFailure(ZorRc rc, DWORD nFile, DWORD nReason)
{
    EXPECT_TRUE(ZOR_FAILED(rc));
    EXPECT_EQ(nFile, ZorRcGetFile(rc));
    EXPECT_EQ(nReason, ZorRcGetReason(rc));
}

// --- Termination ------------------------------------------------------------------------------

struct TerminationCase
{
    const char* pszDongle;
    LONG nLine;
    LONG nMode;
    // Both bytes are the whole register, not just the line's bits.
    BYTE nBefore;
    BYTE nAfter;
};

// A line's low bit (0x01, 0x10) and high bit (0x08, 0x80) change alone; the other line's bits
// and the amplifier bits stay.
const TerminationCase s_aTerminations[] = {
    {VD_PLUS_DONGLE_GENERATOR, 0, ZOR_T1E1_TERM_120_OHM, 0xFF, 0xF6},
    {VD_PLUS_DONGLE_GENERATOR, 0, ZOR_T1E1_TERM_100_OHM, 0x09, 0x00},
    {VD_PLUS_DONGLE_GENERATOR, 0, ZOR_T1E1_TERM_75_OHM, 0x44, 0x4D},
    {VD_PLUS_DONGLE_GENERATOR, 1, ZOR_T1E1_TERM_120_OHM, 0xFF, 0x6F},
    {VD_PLUS_DONGLE_GENERATOR, 1, ZOR_T1E1_TERM_75_OHM, 0x00, 0x90},
    {VD_PLUS_DONGLE_MONITOR, 0, ZOR_T1E1_TERM_120_OHM, 0xFE, 0xF7},
    {VD_PLUS_DONGLE_MONITOR, 0, ZOR_T1E1_TERM_100_OHM, 0x08, 0x01},
    {VD_PLUS_DONGLE_MONITOR, 0, ZOR_T1E1_TERM_75_OHM, 0x00, 0x09},
    {VD_PLUS_DONGLE_MONITOR, 0, ZOR_T1E1_TERM_HIGHZ, 0xFF, 0xF6},
    {VD_PLUS_DONGLE_MONITOR, 1, ZOR_T1E1_TERM_100_OHM, 0x80, 0x10},
    {VD_PLUS_DONGLE_AMPLIFIER, 1, ZOR_T1E1_TERM_120_OHM, 0x44, 0x54},
    {VD_PLUS_DONGLE_AMPLIFIER, 1, ZOR_T1E1_TERM_75_OHM, 0x0D, 0x9D},
    {VD_PLUS_DONGLE_AMPLIFIER, 1, ZOR_T1E1_TERM_HIGHZ, 0xFF, 0x6F},
    {VD_PLUS_DONGLE_AMPLIFIER, 0, ZOR_T1E1_TERM_100_OHM, 0x44, 0x45},
};

TEST_F(VdBrak2PcmciaPlusLineTest, LineTerminationSetsTheLinesBitsByAccessoryAndTellsTheFramer)
{
    StartAndOpen(PlusVariantNamed("Cst"));
    for (const TerminationCase& c : s_aTerminations)
    {
        SCOPED_TRACE(testing::Message() << c.pszDongle << " line " << c.nLine << " mode " << c.nMode);
        SetDongle(c.pszDongle);
        SetGp(c.nBefore);
        EXPECT_EQ(ZOR_S_OK, m_pBoard->SetLineTermination(c.nLine, c.nMode));
        EXPECT_EQ(c.nAfter, Gp());
        // The board itself stores the accepted mode in the line's framer; the test never calls the
        // framer to set it.
        EXPECT_EQ(c.nMode, Falc(c.nLine)->GetLineTerminationMode());
    }
}

struct RefusedTermination
{
    const char* pszDongle;
    LONG nLine;
    LONG nMode;
    DWORD nReason;
};

TEST_F(VdBrak2PcmciaPlusLineTest, LineTerminationRefusalsKeepTheRegisterAndTheFramer)
{
    StartAndOpen(PlusVariantNamed("Pro"));
    // High impedance is refused only for the generator accessory. Lines other than 0 and 1 and
    // modes outside the known ones are invalid arguments, while an unknown accessory is "not
    // supported". The lower-case text is there because the comparison is case-sensitive.
    const RefusedTermination cases[] = {
        {VD_PLUS_DONGLE_GENERATOR, 0, ZOR_T1E1_TERM_HIGHZ, ZOR_E_NOT_SUPPORTED},
        {VD_PLUS_DONGLE_GENERATOR, 1, ZOR_T1E1_TERM_HIGHZ, ZOR_E_NOT_SUPPORTED},
        {VD_PLUS_DONGLE_MONITOR, 2, ZOR_T1E1_TERM_120_OHM, ZOR_E_INVALID_ARG},
        {VD_PLUS_DONGLE_MONITOR, -1, ZOR_T1E1_TERM_120_OHM, ZOR_E_INVALID_ARG},
        {VD_PLUS_DONGLE_AMPLIFIER, 0, 4, ZOR_E_INVALID_ARG},
        {VD_PLUS_DONGLE_AMPLIFIER, 1, -1, ZOR_E_INVALID_ARG},
        {"QKM-1079-2-1.0-P2", 0, ZOR_T1E1_TERM_75_OHM, ZOR_E_NOT_SUPPORTED},
        {"qkm-1079-2-1.0", 1, ZOR_T1E1_TERM_120_OHM, ZOR_E_NOT_SUPPORTED},
        {"", 0, ZOR_T1E1_TERM_100_OHM, ZOR_E_NOT_SUPPORTED},
    };
    for (const RefusedTermination& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << '"' << c.pszDongle << "\" line " << c.nLine << " mode " << c.nMode);
        // An accessory the card does not know can only be the board's text, not the attribute's.
        m_pBoard->SetDonglePartNumber(c.pszDongle);
        SetGp(0xA5);
        // Both framers start from a known mode, so a refused request for a different mode that had
        // already reached a framer would show as a change.
        Falc(0)->SetLineTerminationMode(ZOR_T1E1_TERM_100_OHM);
        Falc(1)->SetLineTerminationMode(ZOR_T1E1_TERM_100_OHM);
        ExpectFailure(m_pBoard->SetLineTermination(c.nLine, c.nMode), 93, c.nReason);
        EXPECT_EQ(0xA5, Gp());
        EXPECT_EQ(ZOR_T1E1_TERM_100_OHM, Falc(0)->GetLineTerminationMode());
        EXPECT_EQ(ZOR_T1E1_TERM_100_OHM, Falc(1)->GetLineTerminationMode());
    }
}

// A framer's own termination request reaches the board with the framer's line.
TEST_F(VdBrak2PcmciaPlusLineTest, FramersTerminationRequestSetsItsOwnLinesBits)
{
    StartAndOpen(PlusVariantNamed("Ex"));
    SetDongle(VD_PLUS_DONGLE_MONITOR);
    SetGp(0x00);
    EXPECT_EQ(ZOR_S_OK, Falc(1)->SetLineTermination(ZOR_T1E1_TERM_75_OHM));
    EXPECT_EQ(0x90, Gp());
    EXPECT_EQ(ZOR_S_OK, Falc(0)->SetLineTermination(ZOR_T1E1_TERM_120_OHM));
    EXPECT_EQ(0x91, Gp());
}

// --- Amplifiers -------------------------------------------------------------------------------

struct AmplifierCase
{
    DWORD nId;
    DWORD nValue;
    BYTE nBefore;
    BYTE nAfter;
    // Reads come back as 0 or 1 whatever non-zero value was written: 7 reads as 1. The value 0x100
    // also switches on, although its low byte is 0, so the whole DWORD has to be tested.
    DWORD nRead;
};

// A set bit is an amplifier that is on; only the attribute's own bit moves.
const AmplifierCase s_aAmplifiers[] = {
    {ZOR_ATTR_BRD_AMP_20DB_0, 0, 0xFF, 0xFB, 0},     {ZOR_ATTR_BRD_AMP_20DB_0, 1, 0x00, 0x04, 1},
    {ZOR_ATTR_BRD_AMP_20DB_0, 0x100, 0x40, 0x44, 1}, {ZOR_ATTR_BRD_AMP_20DB_1, 0, 0x44, 0x04, 0},
    {ZOR_ATTR_BRD_AMP_20DB_1, 7, 0x99, 0xD9, 1},     {ZOR_ATTR_BRD_AMP_20DB_1, 1, 0x40, 0x40, 1},
};

TEST_F(VdBrak2PcmciaPlusLineTest, AmplifierAttributesSwitchOnlyTheirBit)
{
    // No accessory is set here, because opening the board already selects the amplifier accessory,
    // the one that accepts these attributes.
    StartAndOpen(PlusVariantNamed("Cst"));
    for (const AmplifierCase& c : s_aAmplifiers)
    {
        SCOPED_TRACE(testing::Message() << "id " << c.nId << " value " << c.nValue);
        SetGp(c.nBefore);
        EXPECT_EQ(ZOR_S_OK, SetWord(c.nId, c.nValue));
        EXPECT_EQ(c.nAfter, Gp());
        DWORD nValue = 0;
        DWORD cbReturned = 0;
        EXPECT_EQ(ZOR_S_OK, GetWord(c.nId, &nValue, &cbReturned));
        EXPECT_EQ(c.nRead, nValue);
        EXPECT_EQ(4u, cbReturned);
    }
}

// The amplifiers belong to the amplifier accessory: with another one neither is read or written.
TEST_F(VdBrak2PcmciaPlusLineTest, AmplifiersAreRefusedWithAnotherAccessory)
{
    StartAndOpen(PlusVariantNamed("Cst"));
    for (const char* pszDongle : {VD_PLUS_DONGLE_MONITOR, VD_PLUS_DONGLE_GENERATOR})
    {
        SetDongle(pszDongle);
        for (DWORD nId : {ZOR_ATTR_BRD_AMP_20DB_0, ZOR_ATTR_BRD_AMP_20DB_1})
        {
            SCOPED_TRACE(testing::Message() << pszDongle << " id " << nId);
            // Both amplifier bits are on, so a write of 0 that slipped through would clear one of
            // them.
            SetGp(0x44);
            ExpectFailure(SetWord(nId, 0), 93, ZOR_E_WRONG_CONTEXT);
            EXPECT_EQ(0x44, Gp());
            DWORD nValue = 0;
            DWORD cbReturned = 0;
            ExpectFailure(GetWord(nId, &nValue, &cbReturned), 93, ZOR_E_WRONG_CONTEXT);
            // A refused read reports zero bytes returned rather than leaving the caller's count as
            // it was.
            EXPECT_EQ(0u, cbReturned);
        }
    }
    // A buffer under 4 bytes is refused by the variant before the accessory is looked at.
    SetGp(0x44);
    const BYTE nShort = 0;
    // The generator accessory is still set at this point, so checking the accessory first would
    // answer file 93 with "wrong context". File 95 shows that the size check in the variant came
    // first.
    ExpectFailure(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_AMP_20DB_0, &nShort, 1), 95, ZOR_E_INVALID_ARG);
    EXPECT_EQ(0x44, Gp());
}

// The framers' termination requests and the application's amplifier switches come on their own
// threads: each locked read-modify-write keeps the bits the other wrote.
TEST_F(VdBrak2PcmciaPlusLineTest, TerminationAndAmplifierChangesFromTwoThreadsKeepEachOthersBits)
{
    StartAndOpen(PlusVariantNamed("Cst"));
    m_card.EnableAccessLog(false);
    constexpr int kRounds = 1500;
    // Each counter is changed by one thread only and read after both thread objects are gone, so
    // neither needs a lock.
    int nLostTermination = 0;
    int nLostAmplifier = 0;
    auto terminations = [&]
    {
        for (int i = 0; i < kRounds; ++i)
        {
            const bool bBoth = (i % 2) == 0;
            (void)m_pBoard->SetLineTermination(1, bBoth ? ZOR_T1E1_TERM_75_OHM : ZOR_T1E1_TERM_HIGHZ);
            // Each thread looks only at the bits it has just written, which nobody else sets on
            // purpose. Without the lock, the amplifier thread could read 0x00, the termination
            // thread write 0x90, and the amplifier thread then write 0x04, losing the termination;
            // this check would count that.
            nLostTermination += (Gp() & 0x90) != (bBoth ? 0x90 : 0x00) ? 1 : 0;
        }
    };
    auto amplifiers = [&]
    {
        for (int i = 0; i < kRounds; ++i)
        {
            const DWORD nOn = static_cast<DWORD>(i % 2);
            (void)SetWord(ZOR_ATTR_BRD_AMP_20DB_0, nOn);
            nLostAmplifier += (Gp() & VD_PLUS_GP_AMP0) != (nOn != 0 ? VD_PLUS_GP_AMP0 : 0) ? 1 : 0;
        }
    };
    {
        // The inner scope matters: the thread objects end with it, and both bodies must have
        // finished before the counters are compared and the captured locals go away.
        OsaTestThread first(terminations);
        OsaTestThread second(amplifiers);
        ASSERT_TRUE(first.Started());
        ASSERT_TRUE(second.Started());
    }
    EXPECT_EQ(0, nLostTermination);
    EXPECT_EQ(0, nLostAmplifier);
}

// --- Accessory and pulse-shape tables ---------------------------------------------------------

std::vector<XpmTable> OneRow(XpmTable row)
{
    // The table has its full fixed length with zeros behind the first row, so leftovers in later
    // rows fail the comparison too.
    std::vector<XpmTable> table(FA_MAX_XPM_VALUES, XpmTable{0, 0, 0, 0, 0});
    table[0] = row;
    return table;
}

bool SameTable(const XpmTable* pTable, const std::vector<XpmTable>& expected)
{
    // Compares the full table memory, so the expected vector must hold at least FA_MAX_XPM_VALUES
    // rows, as OneRow provides.
    return memcmp(pTable, expected.data(), sizeof(XpmTable) * FA_MAX_XPM_VALUES) == 0;
}

// The same three rows are expected whatever the accessory: the choice of accessory changes the
// termination bits but not the pulse shapes.
void ExpectPlusTables(VdFalc* pFalc)
{
    EXPECT_TRUE(SameTable(pFalc->GetXpmT1(), OneRow({0xFFFF, 0x95, 0x22, 0x01, 0})));
    EXPECT_TRUE(SameTable(pFalc->GetXpmE1(), OneRow({0xFFFF, 0x73, 0x02, 0x00, 0})));
    EXPECT_TRUE(SameTable(pFalc->GetXpmE1Term75(), OneRow({0xFFFF, 0x31, 0x02, 0x00, 0})));
}

// Opening the board has already filled the tables with the expected rows, so they are overwritten
// to make sure a later match comes from a fresh fill.
void Scribble(VdFalc* pFalc)
{
    memset(pFalc->GetXpmT1(), 0x5A, sizeof(XpmTable) * FA_MAX_XPM_VALUES);
    memset(pFalc->GetXpmE1(), 0x5A, sizeof(XpmTable) * FA_MAX_XPM_VALUES);
    memset(pFalc->GetXpmE1Term75(), 0x5A, sizeof(XpmTable) * FA_MAX_XPM_VALUES);
}

TEST_F(VdBrak2PcmciaPlusLineTest, EachAccessoryRefillsBothFramersTablesWithTheOneRow)
{
    StartAndOpen(PlusVariantNamed("Ex"));
    for (const char* pszDongle : {VD_PLUS_DONGLE_GENERATOR, VD_PLUS_DONGLE_MONITOR, VD_PLUS_DONGLE_AMPLIFIER})
    {
        SCOPED_TRACE(pszDongle);
        Scribble(Falc(0));
        Scribble(Falc(1));
        // Setting the accessory does not convert a termination chosen earlier. The register keeps
        // its bits until the next termination request, even when the new accessory codes the same
        // mode differently.
        SetGp(0x81);
        SetDongle(pszDongle);
        EXPECT_TRUE(m_pBoard->GetDonglePartNumber().Equals(pszDongle));
        ExpectPlusTables(Falc(0));
        ExpectPlusTables(Falc(1));
        EXPECT_EQ(0x81, Gp()) << "the termination bits are not touched";
    }
}

TEST_F(VdBrak2PcmciaPlusLineTest, AccessoryAttributeRefusesOtherTextsAndKeepsTheOldOne)
{
    StartAndOpen(PlusVariantNamed("Cst"));
    SetDongle(VD_PLUS_DONGLE_GENERATOR);
    struct Refused
    {
        const char* pBytes;
        DWORD cbBytes;
    };
    // The sizes are part of each case. The text "QKM-1079-2-1.0" has 14 characters and needs 15
    // bytes, so with 14 its NUL is cut off and it is refused although the characters match.
    const Refused cases[] = {
        {"QKM-1021-1-1.0", 15},    // the standard card's accessory
        {"QKM-1079-2-1.0-P", 17},  // a prefix
        {"QKM-1079-2-1.0 ", 16},   // a longer text
        {"QKM-1079-2-1.0", 14},    // its NUL outside the buffer
        {"QKM-1079-2-1.0-P1", 17}, // the same
    };
    for (const Refused& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pBytes << " in " << c.cbBytes);
        ExpectFailure(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, c.pBytes, c.cbBytes), 93,
                      ZOR_E_NOT_SUPPORTED);
        EXPECT_TRUE(m_pBoard->GetDonglePartNumber().Equals(VD_PLUS_DONGLE_GENERATOR));
    }
    // Three bytes are under the 4-byte minimum that applies to every attribute, so the variant
    // answers with its own file number before the text is compared.
    ExpectFailure(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_DONGLE, "QKM", 3), 95, ZOR_E_INVALID_ARG);
    // An accessory the card does not know leaves the tables empty.
    m_pBoard->SetDonglePartNumber("QKM-1074-1-1.0");
    Scribble(Falc(0));
    // The table was overwritten just before, so finding zeros afterwards means the board clears it
    // first and only then reports the unknown accessory.
    ExpectFailure(m_pBoard->RegisterXpmValues(Falc(0)), 93, ZOR_E_NOT_SUPPORTED);
    EXPECT_TRUE(
        SameTable(Falc(0)->GetXpmT1(), std::vector<XpmTable>(FA_MAX_XPM_VALUES, XpmTable{0, 0, 0, 0, 0})));
}

TEST_F(VdBrak2PcmciaPlusLineTest, EveryOpenSetsTheAmplifierAccessoryAndTheOpenValue)
{
    StartAndOpen(PlusVariantNamed("Pro"));
    SetDongle(VD_PLUS_DONGLE_GENERATOR);
    ASSERT_EQ(ZOR_S_OK, m_pBoard->SetLineTermination(0, ZOR_T1E1_TERM_75_OHM));
    ASSERT_EQ(ZOR_S_OK, SetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, 1));
    EXPECT_EQ(0x4D, Gp());
    Scribble(Falc(1));
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Close());
    ASSERT_EQ(ZOR_S_OK, m_pBoard->Open(BOARD_TEST_OWNER, 100, &m_queue));
    EXPECT_TRUE(m_pBoard->GetDonglePartNumber().Equals(VD_PLUS_DONGLE_AMPLIFIER));
    EXPECT_EQ(VD_PLUS_GP_OPEN_VALUE, Gp());
    ExpectPlusTables(Falc(0));
    ExpectPlusTables(Falc(1));
    // Closing and reopening resets the general-purpose register but leaves the clock register
    // alone, so a clock-control bit set by one user is still set for the next.
    EXPECT_EQ(VD_PLUS_CLKCTL_CONTROL, ClkCtl()) << "the clock register is not the open's";
}

// --- Clocks -----------------------------------------------------------------------------------

struct ClockCase
{
    DWORD nSource;
    BYTE nBefore;
    BYTE nAfter;
    // A framer is slave when its own line supplies the clock and master otherwise. With an
    // external source both are master, and with both lines split both are slave.
    LONG nFalc0Mode;
    LONG nFalc1Mode;
};

// The plain sources keep bits 2, 3 and 5-7 and clear split operation; the split sources write
// 0x10 exactly.
const ClockCase s_aClocks[] = {
    {ZOR_CLOCK_INTERNAL, 0xFF, 0xEC, M, M},      {ZOR_CLOCK_LINE0_RECEIVE, 0x13, 0x02, S, M},
    {ZOR_CLOCK_LINE1_RECEIVE, 0xEC, 0xEF, M, S}, {ZOR_CLOCK_EXTERNAL, 0x04, 0x05, M, M},
    {ZOR_CLOCK_SPLIT_BOTH, 0xEF, 0x10, S, S},    {ZOR_CLOCK_SPLIT_LINE0, 0x04, 0x10, S, M},
    {ZOR_CLOCK_SPLIT_LINE1, 0x00, 0x10, M, S},   {ZOR_CLOCK_INTERNAL, 0x10, 0x00, M, M},
};

class VdBrak2PcmciaPlusClockTest : public VdBrak2PcmciaPlusLineTest,
                                   public ::testing::WithParamInterface<PlusVariant>
{
};

TEST_P(VdBrak2PcmciaPlusClockTest, SetClocksRequestSelectsTheSourceAndTheFramersModes)
{
    // The C549 card takes the same table on a firmware build with the extended clock path.
    StartAndOpen(GetParam(), 0x402, "2.0");
    for (const ClockCase& c : s_aClocks)
    {
        SCOPED_TRACE(testing::Message()
                     << "source " << c.nSource << " before " << std::hex << int(c.nBefore));
        SetClkCtl(c.nBefore);
        EXPECT_EQ(ZOR_S_OK, SendSetClocks(c.nSource));
        EXPECT_EQ(c.nAfter, ClkCtl());
        EXPECT_EQ(c.nFalc0Mode, Falc(0)->GetClockMode());
        EXPECT_EQ(c.nFalc1Mode, Falc(1)->GetClockMode());
    }
}

TEST_P(VdBrak2PcmciaPlusClockTest, SourcesOutsideTheTableWriteNothing)
{
    StartAndOpen(GetParam(), 0x402, "2.0");
    // An accepted request first gives the framers different modes, so a refused one that changed
    // or swapped them would be seen.
    ASSERT_EQ(ZOR_S_OK, SendSetClocks(ZOR_CLOCK_LINE1_RECEIVE));
    SetClkCtl(0xA7);
    // The preset itself writes the clock register, so the log is emptied after it; otherwise the
    // first case would find that write.
    TakeLog();
    const DWORD nFile = GetParam().nFile;
    for (DWORD nSource : {1u, 7u, 9u, 16u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(nSource);
        ExpectFailure(SendSetClocks(nSource), nFile, ZOR_E_INVALID_ARG);
        EXPECT_TRUE(ClockAccesses().empty());
        EXPECT_EQ(0xA7, ClkCtl());
        EXPECT_EQ(M, Falc(0)->GetClockMode());
        EXPECT_EQ(S, Falc(1)->GetClockMode());
    }
}

// Attribute 24 is bit 2 of the clock-control register; a split source clears it.
TEST_P(VdBrak2PcmciaPlusClockTest, ClockControlAttributeIsBitTwo)
{
    // Build "3.0" is needed because the C549 variant answers "not supported" for this attribute on
    // other builds.
    StartAndOpen(GetParam(), 0x402, "3.0");
    SetClkCtl(0x0B);
    EXPECT_EQ(ZOR_S_OK, SetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, 1));
    EXPECT_EQ(0x0F, ClkCtl());
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, GetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, &nValue, &cbReturned));
    EXPECT_EQ(1u, nValue);
    EXPECT_EQ(4u, cbReturned);
    // A split source writes the whole register as 0x10, so the attribute set above reads back as
    // 0. Anyone who needs both must set the attribute after choosing the source.
    EXPECT_EQ(ZOR_S_OK, SendSetClocks(ZOR_CLOCK_SPLIT_BOTH));
    EXPECT_EQ(ZOR_S_OK, GetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, &nValue, &cbReturned));
    EXPECT_EQ(0u, nValue);
    SetClkCtl(0xFF);
    EXPECT_EQ(ZOR_S_OK, SetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, 0));
    EXPECT_EQ(0xFB, ClkCtl());
    // A buffer under 4 bytes is refused for every id, and nothing is written.
    const WORD nShort = 1;
    EXPECT_TRUE(ZOR_FAILED(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_CLOCK_CONTROL, &nShort, sizeof(nShort))));
    EXPECT_TRUE(
        ZOR_FAILED(m_pBoard->SetAttributeValue(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nShort, sizeof(nShort))));
    EXPECT_EQ(0xFB, ClkCtl());
    DWORD nType = 0;
    DWORD nSize = 0;
    // Starts at 1 so that the expected 0 has to be written by the board.
    DWORD bReadOnly = 1;
    for (DWORD nId : {ZOR_ATTR_BRD_AMP_20DB_0, ZOR_ATTR_BRD_AMP_20DB_1, ZOR_ATTR_BRD_CLOCK_CONTROL})
    {
        SCOPED_TRACE(nId);
        EXPECT_EQ(ZOR_S_OK, m_pBoard->GetAttributeType(nId, &nType, &nSize, &bReadOnly));
        EXPECT_EQ(static_cast<DWORD>(ZOR_ATTR_TYPE_BOOL), nType);
        EXPECT_EQ(4u, nSize);
        EXPECT_EQ(0u, bReadOnly);
    }
    // The time slice reaches the board base.
    EXPECT_EQ(ZOR_S_OK, SetWord(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, 40));
    EXPECT_EQ(ZOR_S_OK, GetWord(ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nValue, &cbReturned));
    EXPECT_EQ(40u, nValue);
}

INSTANTIATE_TEST_SUITE_P(Variants, VdBrak2PcmciaPlusClockTest, ::testing::ValuesIn(PlusVariants()),
                         [](const ::testing::TestParamInfo<PlusVariant>& info)
                         { return info.param.pszName; });

// The C549 card's clock path by firmware build (and, for build "2", by processor).
struct C549BuildCase
{
    const char* pszBuild;
    DWORD nProcessorKind;
    // A build falls into one of three groups: the extended path takes plain and split sources, the
    // plain path refuses split ones as invalid, and the rest refuse every source as not supported.
    DWORD nSplitReason; // what source 13 answers: 0 (the extended path), 9 or 17
    DWORD nPlainReason; // what source 11 answers: 0 or 17
};

const C549BuildCase s_aC549Builds[] = {
    {"1.0", OSA_PROCESSOR_SA1110, ZOR_E_INVALID_ARG, 0},
    {"2.0", OSA_PROCESSOR_PXA250, 0, 0},
    {"3.0", OSA_PROCESSOR_OTHER, 0, 0},
    {"4.0", OSA_PROCESSOR_PXA250, 0, 0},
    {"3", OSA_PROCESSOR_PXA250, 0, 0},
    {"4", OSA_PROCESSOR_OTHER, 0, 0},
    {"2", OSA_PROCESSOR_SA1110, 0, 0},
    {"2", OSA_PROCESSOR_PXA250, ZOR_E_NOT_SUPPORTED, ZOR_E_NOT_SUPPORTED},
    {"5.0", OSA_PROCESSOR_SA1110, ZOR_E_NOT_SUPPORTED, ZOR_E_NOT_SUPPORTED},
    {"1", OSA_PROCESSOR_OTHER, ZOR_E_NOT_SUPPORTED, ZOR_E_NOT_SUPPORTED},
};

TEST_F(VdBrak2PcmciaPlusLineTest, C549ClockPathFollowsTheFirmwareBuild)
{
    for (const C549BuildCase& c : s_aC549Builds)
    {
        SCOPED_TRACE(testing::Message() << "build " << c.pszBuild << " processor " << c.nProcessorKind);
        // Every case needs a new board, because the build and the processor must be in place
        // before the start-up selects its clock. The pointer is cleared so that teardown cannot
        // delete the old board again if the start stops early.
        delete m_pBoard;
        m_pBoard = nullptr;
        g_nProcessorKind = c.nProcessorKind;
        // The start-up selects the internal clock: a build without a clock path fails it.
        const LONG nStart = Start(PlusVariantNamed("C549"), 0x420, c.pszBuild);
        if (c.nPlainReason != 0)
        {
            EXPECT_NE(0, nStart);
            // The failed start leaves the board unregistered, so the clock call is made directly
            // instead of through a request.
            ExpectFailure(m_pBoard->SetClocks(0, ZOR_CLOCK_LINE1_RECEIVE), 94, c.nPlainReason);
            continue;
        }
        ASSERT_EQ(0, nStart);
        ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(m_pBoard, nullptr));
        SetClkCtl(0x14);
        TakeLog();
        const ZorRc rcSplit = SendSetClocks(ZOR_CLOCK_SPLIT_BOTH);
        if (c.nSplitReason == 0)
        {
            EXPECT_EQ(ZOR_S_OK, rcSplit);
            EXPECT_EQ(0x10, ClkCtl());
            EXPECT_EQ(S, Falc(0)->GetClockMode());
            // The split source has overwritten the register, so the preset is restored to give
            // both paths the same starting value for source 11.
            SetClkCtl(0x14);
        }
        else
        {
            ExpectFailure(rcSplit, 94, c.nSplitReason);
            EXPECT_EQ(0x14, ClkCtl());
            EXPECT_TRUE(ClockAccesses().empty());
        }
        // Source 11 on the plain path keeps bits 2-7, split operation included; the extended
        // path clears split operation.
        EXPECT_EQ(ZOR_S_OK, SendSetClocks(ZOR_CLOCK_LINE1_RECEIVE));
        // From 0x14, source 11 sets the two low bits. The extended path also drops 0x10 and ends
        // at 0x07, while the plain path keeps it and ends at 0x17.
        EXPECT_EQ(c.nSplitReason == 0 ? 0x07 : 0x17, ClkCtl());
        EXPECT_EQ(M, Falc(0)->GetClockMode());
        EXPECT_EQ(S, Falc(1)->GetClockMode());
    }
}

// The C549 card reads and writes attribute 24 on every build, and answers reason 17 on a
// build other than "3.0".
TEST_F(VdBrak2PcmciaPlusLineTest, C549ClockControlAttributeAnswersNotSupportedOutsideBuildThree)
{
    StartAndOpen(PlusVariantNamed("C549"), 0x402, "2.0");
    SetClkCtl(0x00);
    ExpectFailure(SetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, 1), 94, ZOR_E_NOT_SUPPORTED);
    // The bit is already written when the failure is returned, so a caller must not take the error
    // as proof that the register is unchanged. The read below likewise delivers its value and size
    // along with the error.
    EXPECT_EQ(0x04, ClkCtl());
    DWORD nValue = 0;
    DWORD cbReturned = 0;
    ExpectFailure(GetWord(ZOR_ATTR_BRD_CLOCK_CONTROL, &nValue, &cbReturned), 94, ZOR_E_NOT_SUPPORTED);
    EXPECT_EQ(1u, nValue);
    EXPECT_EQ(4u, cbReturned);
}
} // namespace

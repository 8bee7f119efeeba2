// The line-mode set-ups of the FALC-LH framer against the chip model: golden register sequences
// of the E1 and T1 set-ups, the checks that come before any write, the record fields and the
// chip versions.
#include <gtest/gtest.h>

#include <algorithm>

#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/Sys/DeviceCore/VdFalcTestFixture.h"

namespace
{
using VdFalcLineSetup = FalcModelTest;

TEST_F(VdFalcLineSetup, E1SetUpProgramsTheChipInOrder)
{
    FillXpmTables();
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    m_bus.ClearLog();

    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    EXPECT_FALC_LOG(
        (FalcLog{
            "W IMR0=FF",        "W IMR1=FF",    "W IMR2=FF", // the disable masks every interrupt
            "W IMR3=FF",        "W IMR4=FF",    "W IMR5=FF",
            "M LIM0 01:01", // clock master
            "M LIM0 30:20", // line interface
            "R VSTR=13",
            "M XPM2 40:40", // transmit line off
            "M FMR1 90:00",     "M FMR1 04:04",
            "M FMR1 02:02", // FALC-LH, version 1.3
            "M LIM2 30:30",
            "M IPC 03:03", // interrupt pin, IPC options
            "M IPC 04:04",      "M LIM1 F8:80", "M FMR2 E0:00", "M XSW.FMR4 FF:9F", "W XSP.FMR5=00",
            "M XSP.FMR5 04:04", "W IDLE=7F",
            "R XSP.FMR5=04", // idle channels: all idle
            "R ICB1=00",        "W ICB1=FF",    "R ICB2=00",    "W ICB2=FF",        "R ICB3=00",
            "W ICB3=FF",        "R ICB4=00",    "W ICB4=FF",
            "M XC1 80:00", // time offsets Tx 2, Rx 1008
            "M XC1 3F:3E",      "M XC0 07:01",  "M RC0 80:00",  "M RC1 3F:01",      "M RC0 07:05",
            "M RC0 20:20", // the record's fields
            "M FMR1 40:40",     "M FMR0 04:04", "M FMR1 08:08", "M FMR2 C0:C0",     "M XSP.FMR5 03:03",
            "M XSW.FMR4 1F:15", "M FMR0 08:00", "M FMR2 01:01", "M FMR2 02:00",     "W PCD=0A",
            "W PCR=15",         "M XPM2 80:00", "M LIM0 08:08",
            "M FMR0 C0:C0", // HDB3 both ways
            "M FMR0 30:30",
            "M XPM2 40:00", // transmit line on
            "R SIS=40",         "W CMDR=51",    "W XPM0=21",    "W XPM1=22",
            "M XPM2 0F:04", // length 100: second row
        }),
        Log());
    EXPECT_EQ(FA_LI_MODE_E1, m_pFalc->GetLiMode());
    EXPECT_TRUE(m_pFalc->IsE1Active());
    const BYTE abImr[] = {0x1C, 0x0A, 0x00, 0x38, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(abImr, m_pFalc->GetImrSaved(), sizeof(abImr)));
    EXPECT_EQ(0xF4, ChipRegister("FMR0"));
    EXPECT_EQ(0x04, ChipRegister("XPM2"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->CheckRegisterIntegrity());
}

TEST_F(VdFalcLineSetup, T1SetUpProgramsTheChipInOrder)
{
    FillXpmTables();
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    m_bus.ClearLog();

    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    EXPECT_FALC_LOG(
        (FalcLog{
            "W IMR0=FF",        "W IMR1=FF",        "W IMR2=FF",     "W IMR3=FF",    "W IMR4=FF",
            "W IMR5=FF",
            "M LIM0 01:00", // clock slave
            "M LIM0 30:20",     "R VSTR=13",        "M XPM2 40:40",  "M FMR1 94:94", "M FMR1 02:02",
            "M LIM2 30:30",     "M IPC 03:03",      "M IPC 04:04",   "M LIM1 F8:A8", "M FMR2 E0:00",
            "W XSW.FMR4=00",    "W XSP.FMR5=00",    "W IDLE=54",
            "R XSP.FMR5=00", // T1: three idle-channel registers
            "R ICB1=00",        "W ICB1=FF",        "R ICB2=00",     "W ICB2=FF",    "R ICB3=00",
            "W ICB3=FF",        "M XC1 80:00",      "M XC1 3F:3E",   "M XC0 07:01",  "M RC0 80:00",
            "M RC1 3F:01",      "M RC0 07:05",
            "M RC0 20:00", // the record's fields
            "M FMR1 40:00",     "M XSW.FMR4 04:04", "M FMR0 C0:C0",  "M FMR0 30:30", "M FMR2 80:80",
            "M XSW.FMR4 03:02", // ESF with CRC
            "M FMR2 60:00",     "M FMR1 08:08",     "M FMR2 60:60",
            "M FMR0 04:04", // remote alarm modes
            "M RC1 40:00",      "R XSW.FMR4=06",    "W XSW.FMR4=1E", "M FMR2 02:02", "W PCD=0A",
            "W PCR=15",         "M XPM2 80:80",     "M LIM0 08:00",  "W PCD=0A",     "W XSA7.CCB1=80",
            "W XSA8.CCB2=C0",   "W FMR3.CCB3=01", // channels 1, 9, 10, 24
            "R SIS=40",         "W CMDR=51",        "M XPM2 40:00",  "W XPM0=71",    "W XPM1=72",
            "M XPM2 0F:09", // length 300: third row
        }),
        Log());
    EXPECT_EQ(FA_LI_MODE_T1, m_pFalc->GetLiMode());
    EXPECT_TRUE(m_pFalc->IsT1Active());
    const BYTE abImr[] = {0x1C, 0x8A, 0x00, 0x20, 0x00, 0x00};
    EXPECT_EQ(0, memcmp(abImr, m_pFalc->GetImrSaved(), sizeof(abImr)));
    EXPECT_EQ(0x00, ChipRegister("XSP.FMR5"));
    EXPECT_EQ(ZOR_S_OK, m_pFalc->CheckRegisterIntegrity());
}

// Channelized access chosen before the set-up survives FMR5 being cleared by it.
TEST_F(VdFalcLineSetup, T1SetUpKeepsChannelizedAccess)
{
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    m_pFalc->SetChannelizedAccess(1);
    m_bus.ClearLog();
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    const FalcLog log = Log();
    const auto itClear = std::find(log.begin(), log.end(), "W XSP.FMR5=00");
    ASSERT_NE(log.end(), itClear);
    EXPECT_EQ("M XSP.FMR5 08:08", *(itClear + 1));
    EXPECT_EQ(0x08, ChipRegister("XSP.FMR5") & 0x08);
}

TEST_F(VdFalcLineSetup, T1SetUpWithRobbedBitSignallingLeavesThePulseShape)
{
    FillXpmTables();
    T1ConfigRecord record = SampleT1();
    record.eSignallingMode = 2;
    m_pFalc->StoreT1Config(record);
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_ROB_BIT_NOT_IMPLEMENTED, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    const FalcLog log = Log();
    EXPECT_EQ("M XPM2 40:00", log.back());
    EXPECT_EQ(1, std::count(log.begin(), log.end(), "M FMR1 40:40"));
    EXPECT_TRUE(m_pFalc->IsT1Active());
}

// Nothing of the set-up is written before the mode, the stored record and the clock mode have
// passed; a mode that passes has first had the framer's interrupts masked by the disable.
TEST_F(VdFalcLineSetup, RefusalsBeforeAnyWrite)
{
    EXPECT_EQ(VD_RC_FALC_LI_MODE_INVALID, m_pFalc->SetLiMode(0));
    EXPECT_EQ(VD_RC_FALC_LI_MODE_INVALID, m_pFalc->SetLiMode(3));
    EXPECT_EQ(VD_RC_FALC_E1_NOT_STORED, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    EXPECT_EQ(VD_RC_FALC_T1_NOT_STORED, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    EXPECT_EQ(VD_RC_FALC_SETUP_CLOCK_MODE, m_pFalc->SetLiMode(FA_LI_MODE_E1)); // never set
    EXPECT_EQ(VD_RC_FALC_CLOCK_MODE_INVALID, m_pFalc->SetClockMode(3));
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_SETUP_CLOCK_MODE, m_pFalc->SetLiMode(FA_LI_MODE_T1)); // the bad one kept
    EXPECT_FALC_LOG((FalcLog{"W IMR0=FF", "W IMR1=FF", "W IMR2=FF", "W IMR3=FF", "W IMR4=FF", "W IMR5=FF"}),
                    Log());
    m_bus.ClearLog();
    EXPECT_EQ(VD_RC_FALC_LI_MODE_INVALID, m_pFalc->SetLiMode(0));
    EXPECT_FALC_LOG(FalcLog{}, Log());
    EXPECT_EQ(FA_LI_MODE_NONE, m_pFalc->GetLiMode());
    EXPECT_EQ(FA_E_INVALID_LI_MODE, ZorRcGetReason(VD_RC_FALC_LI_MODE_INVALID));
    EXPECT_EQ(FA_E_NOT_SET_UP, ZorRcGetReason(VD_RC_FALC_E1_NOT_STORED));
    EXPECT_EQ(FA_E_INVALID_CLOCK_MODE, ZorRcGetReason(VD_RC_FALC_SETUP_CLOCK_MODE));
}

// A bad mode changes nothing, not even the device state. (A framer is enabled only once a line
// mode was set up.)
TEST_F(VdFalcLineSetup, ABadModeLeavesAWorkingFramerWorking)
{
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
    ASSERT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
    EXPECT_EQ(VD_RC_FALC_LI_MODE_INVALID, m_pFalc->SetLiMode(7));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
    EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pFalc->GetState());
}

// The interrupt service keeps away from a framer that is being set up: its interrupts are masked
// and its interrupt source off before the first register write of the set-up, and the line mode's
// masks and the source on again after the last one when the framer was working.
TEST_F(VdFalcLineSetup, TheInterruptSourceIsOffDuringTheSetUp)
{
    const FalcLog masked = {"W IMR0=FF", "W IMR1=FF", "W IMR2=FF", "W IMR3=FF",
                            "W IMR4=FF", "W IMR5=FF", "irq-off"};
    const FalcLog opened = {"W IMR0=1C", "W IMR1=0A", "W IMR2=00", "W IMR3=38",
                            "W IMR4=00", "W IMR5=00", "irq-on"};
    m_pFalc->StoreE1Config(SampleE1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    for (bool bWorking : {false, true})
    {
        SCOPED_TRACE(bWorking);
        if (bWorking)
        {
            ASSERT_EQ(ZOR_S_OK, m_pFalc->Enable());
        }
        m_bus.ClearLog();
        EXPECT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
        const FalcLog log = BusLog();
        ASSERT_GT(log.size(), masked.size() + opened.size());
        EXPECT_FALC_LOG(masked, FalcLog(log.begin(), log.begin() + masked.size()));
        const FalcLog tail(log.end() - opened.size(), log.end());
        if (bWorking)
        {
            EXPECT_FALC_LOG(opened, tail);
        }
        EXPECT_EQ(bWorking ? 2 : 1, std::count_if(log.begin(), log.end(),
                                                  [](const std::string& line)
                                                  { return line == "irq-on" || line == "irq-off"; }));
    }
}

struct FieldCase
{
    const char* pszName;
    void (*pfnBreak)(E1ConfigRecord* pRecord);
    ZorRc rc;
    const char* pszLastWrite; // the last register change before the set-up ended
};

const FieldCase E1_FIELD_CASES[] = {
    {"resynchronization", [](E1ConfigRecord* p) { p->eResynchronization = 2; },
     VD_RC_FALC_BAD_RESYNCHRONIZATION, "M RC0 20:20"},
    {"ais", [](E1ConfigRecord* p) { p->eAisDetection = -1; }, VD_RC_FALC_BAD_AIS_DETECTION, "M FMR1 40:40"},
    {"tx frame", [](E1ConfigRecord* p) { p->eTxFrameFormat = 3; }, VD_RC_FALC_BAD_TX_FRAME_FORMAT,
     "M FMR0 04:04"},
    {"rx frame", [](E1ConfigRecord* p) { p->eRxFrameFormat = 3; }, VD_RC_FALC_BAD_RX_FRAME_FORMAT,
     "M FMR1 08:08"},
    {"hdb3", [](E1ConfigRecord* p) { p->eHdb3ErrorType = 5; }, VD_RC_FALC_BAD_HDB3_ERROR_TYPE,
     "M XSW.FMR4 1F:15"},
    {"regain", [](E1ConfigRecord* p) { p->eRegainMultiframe = 2; }, VD_RC_FALC_BAD_REGAIN_MULTIFRAME,
     "M FMR0 08:00"},
    {"remote alarm", [](E1ConfigRecord* p) { p->eRemoteAlarm = 2; }, VD_RC_FALC_BAD_REMOTE_ALARM,
     "M FMR2 01:01"},
    {"power", [](E1ConfigRecord* p) { p->eTransmitPower = 2; }, VD_RC_FALC_BAD_TRANSMIT_POWER, "W PCR=15"},
    {"equalizer", [](E1ConfigRecord* p) { p->eReceiverEqualizer = 2; }, VD_RC_FALC_BAD_RECEIVER_EQUALIZER,
     "M XPM2 80:00"},
    {"tx code", [](E1ConfigRecord* p) { p->eTxLineCode = 2; }, VD_RC_FALC_BAD_TX_LINE_CODE, "M LIM0 08:08"},
    {"rx code", [](E1ConfigRecord* p) { p->eRxLineCode = 2; }, VD_RC_FALC_BAD_RX_LINE_CODE, "M FMR0 C0:C0"},
};

// The first bad field ends the set-up; the fields before it stay written, the line stays off.
TEST_F(VdFalcLineSetup, E1FieldsAreCheckedInTheirOrder)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    for (const FieldCase& field : E1_FIELD_CASES)
    {
        E1ConfigRecord record = SampleE1();
        field.pfnBreak(&record);
        m_pFalc->StoreE1Config(record);
        m_bus.ClearLog();
        EXPECT_EQ(field.rc, m_pFalc->SetLiMode(FA_LI_MODE_E1)) << field.pszName;
        EXPECT_EQ(field.pszLastWrite, Log().back()) << field.pszName;
        EXPECT_EQ(FA_LI_MODE_NONE, m_pFalc->GetLiMode()) << field.pszName;
        EXPECT_EQ(0x40, ChipRegister("XPM2") & 0x40) << field.pszName;
    }
}

struct T1FieldCase
{
    const char* pszName;
    void (*pfnBreak)(T1ConfigRecord* pRecord);
    ZorRc rc;
};

const T1FieldCase T1_FIELD_CASES[] = {
    {"signalling", [](T1ConfigRecord* p) { p->eSignallingMode = 3; }, VD_RC_FALC_BAD_SIGNALLING_MODE},
    {"resynchronization", [](T1ConfigRecord* p) { p->eResynchronization = 2; },
     VD_RC_FALC_BAD_RESYNCHRONIZATION},
    {"tx code", [](T1ConfigRecord* p) { p->eTxLineCode = -1; }, VD_RC_FALC_BAD_TX_LINE_CODE},
    {"rx code", [](T1ConfigRecord* p) { p->eRxLineCode = 2; }, VD_RC_FALC_BAD_RX_LINE_CODE},
    {"frame", [](T1ConfigRecord* p) { p->eFrameFormat = 4; }, VD_RC_FALC_BAD_FRAME_FORMAT},
    {"tx remote alarm", [](T1ConfigRecord* p) { p->eTxRemoteAlarm = 2; }, VD_RC_FALC_TX_REMOTE_ALARM_INVALID},
    {"rx remote alarm", [](T1ConfigRecord* p) { p->eRxRemoteAlarm = 2; }, VD_RC_FALC_RX_REMOTE_ALARM_INVALID},
    {"remote alarm", [](T1ConfigRecord* p) { p->eRemoteAlarm = 2; }, VD_RC_FALC_BAD_REMOTE_ALARM},
    {"power", [](T1ConfigRecord* p) { p->eTransmitPower = 2; }, VD_RC_FALC_BAD_TRANSMIT_POWER},
    {"equalizer", [](T1ConfigRecord* p) { p->eReceiverEqualizer = 2; }, VD_RC_FALC_BAD_RECEIVER_EQUALIZER},
};

TEST_F(VdFalcLineSetup, T1FieldsRefuseTheirBadValues)
{
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    for (const T1FieldCase& field : T1_FIELD_CASES)
    {
        T1ConfigRecord record = SampleT1();
        field.pfnBreak(&record);
        m_pFalc->StoreT1Config(record);
        EXPECT_EQ(field.rc, m_pFalc->SetLiMode(FA_LI_MODE_T1)) << field.pszName;
        EXPECT_EQ(FA_LI_MODE_NONE, m_pFalc->GetLiMode()) << field.pszName;
        EXPECT_FALSE(m_pFalc->IsT1Active()) << field.pszName;
    }
}

// T1 frame formats and CRC: FMR4 bits 1-0 and FMR2 bits 6-5.
TEST_F(VdFalcLineSetup, T1FrameFormatsAndCrc)
{
    struct Row
    {
        int32_t eFrameFormat;
        int32_t bCrc;
        BYTE nFmr2Bits;
        BYTE nFmr1Crc;
    };
    const Row rows[] = {
        {0, 0, 0x00, 0x00}, {0, 1, 0x20, 0x08}, {1, 1, 0x00, 0x08}, {2, 0, 0x00, 0x00},
        {2, 1, 0x60, 0x08}, {3, 1, 0x20, 0x08}, {3, 0, 0x00, 0x00},
    };
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    for (const Row& row : rows)
    {
        T1ConfigRecord record = SampleT1();
        record.eFrameFormat = row.eFrameFormat;
        record.bCrc = row.bCrc;
        record.nFmr4Bits = 0;
        m_pFalc->StoreT1Config(record);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1)) << row.eFrameFormat;
        EXPECT_EQ(row.eFrameFormat, ChipRegister("XSW.FMR4") & 0x03) << row.eFrameFormat << "/" << row.bCrc;
        EXPECT_EQ(row.nFmr2Bits, ChipRegister("FMR2") & 0x60) << row.eFrameFormat << "/" << row.bCrc;
        EXPECT_EQ(row.nFmr1Crc, ChipRegister("FMR1") & 0x08) << row.eFrameFormat << "/" << row.bCrc;
    }
}

// The record's FMR4 bits are the synchronisation field, bits 4-3; the frame format (bits 1-0),
// the resynchronisation bit and the alarm bits are not the record's to set. Any other bit refuses
// the set-up before FMR4 is touched.
TEST_F(VdFalcLineSetup, T1Fmr4BitsReachOnlyTheSynchronisationField)
{
    struct Case
    {
        int32_t nFmr4Bits;
        ZorRc rc;
        FalcLog tail; // the log after the remote alarm modes: its start, or all of it when refused
    };
    const Case aCases[] = {
        {0x00, ZOR_S_OK, {"R XSW.FMR4=04", "W XSW.FMR4=04"}},
        {0x08, ZOR_S_OK, {"R XSW.FMR4=04", "W XSW.FMR4=0C"}},
        {0x10, ZOR_S_OK, {"R XSW.FMR4=04", "W XSW.FMR4=14"}},
        {0x18, ZOR_S_OK, {"R XSW.FMR4=04", "W XSW.FMR4=1C"}},
        {0x03, VD_RC_FALC_BAD_FMR4_BITS, {}}, // would turn F12 into F72
        {0x01, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {0x04, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {0x1B, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {0x20, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {0x80, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {0x118, VD_RC_FALC_BAD_FMR4_BITS, {}},
        {-1, VD_RC_FALC_BAD_FMR4_BITS, {}},
    };
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_SLAVE));
    for (const Case& c : aCases)
    {
        SCOPED_TRACE(c.nFmr4Bits);
        T1ConfigRecord record = SampleT1();
        record.eFrameFormat = 0; // F12
        record.nFmr4Bits = c.nFmr4Bits;
        m_pFalc->StoreT1Config(record);
        m_bus.ClearLog();
        const LONG nLiModeBefore = m_pFalc->GetLiMode();
        EXPECT_EQ(c.rc, m_pFalc->SetLiMode(FA_LI_MODE_T1));
        const FalcLog log = Log();
        const auto itAlarm = std::find(log.begin(), log.end(), "M RC1 40:00");
        ASSERT_NE(log.end(), itAlarm);
        const size_t nRest = static_cast<size_t>(log.end() - itAlarm - 1);
        const size_t nTail = ZOR_FAILED(c.rc) ? nRest : std::min(c.tail.size(), nRest);
        EXPECT_FALC_LOG(c.tail, FalcLog(itAlarm + 1, itAlarm + 1 + static_cast<std::ptrdiff_t>(nTail)));
        if (ZOR_FAILED(c.rc))
        {
            EXPECT_EQ(0x04, ChipRegister("XSW.FMR4"));
            EXPECT_EQ(nLiModeBefore, m_pFalc->GetLiMode()); // a failed set-up keeps the mode it found
        }
        else
        {
            EXPECT_EQ(0x04 | c.nFmr4Bits, ChipRegister("XSW.FMR4"));
            EXPECT_EQ(FA_LI_MODE_T1, m_pFalc->GetLiMode());
        }
    }
}

// The FALC-LH versions the set-ups accept; versions 1.2 and 1.3 also get LIM2 bits 5-4.
TEST_F(VdFalcLineSetup, ChipVersions)
{
    struct Row
    {
        BYTE nVersion;
        bool bAccepted;
        BYTE nLim2Bits;
    };
    const Row rows[] = {
        {0x10, true, 0x00},  {0x12, true, 0x30},  {0x13, true, 0x30},  {0x11, false, 0x00},
        {0x00, false, 0x00}, {0x05, false, 0x00}, {0x20, false, 0x00},
    };
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    for (const Row& row : rows)
    {
        for (LONG nMode : {LONG(FA_LI_MODE_E1), LONG(FA_LI_MODE_T1)})
        {
            // The line mode outlives an open; a refused set-up leaves the one before.
            const LONG nModeBefore = m_pFalc->GetLiMode();
            ASSERT_EQ(ZOR_S_OK, m_pFalc->Close());
            ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
            Chip()->SetVersion(row.nVersion);
            m_pFalc->StoreE1Config(SampleE1());
            m_pFalc->StoreT1Config(SampleT1());
            const ZorRc rc = m_pFalc->SetLiMode(nMode);
            EXPECT_EQ(row.bAccepted ? ZOR_S_OK : VD_RC_FALC_UNSUPPORTED_VERSION, rc)
                << int(row.nVersion) << " " << nMode;
            EXPECT_EQ(row.nLim2Bits, ChipRegister("LIM2") & 0x30) << int(row.nVersion) << " " << nMode;
            EXPECT_EQ(row.bAccepted ? nMode : nModeBefore, m_pFalc->GetLiMode());
        }
    }
    EXPECT_EQ(FA_E_UNSUPPORTED_VERSION, ZorRcGetReason(VD_RC_FALC_UNSUPPORTED_VERSION));
}

// E1 then T1: both active flags stay set; nothing clears the other.
TEST_F(VdFalcLineSetup, E1ThenT1LeavesBothActive)
{
    m_pFalc->StoreE1Config(SampleE1());
    m_pFalc->StoreT1Config(SampleT1());
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetClockMode(FA_CLOCK_MODE_MASTER));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_E1));
    ASSERT_EQ(ZOR_S_OK, m_pFalc->SetLiMode(FA_LI_MODE_T1));
    EXPECT_TRUE(m_pFalc->IsE1Active());
    EXPECT_TRUE(m_pFalc->IsT1Active());
    EXPECT_EQ(FA_LI_MODE_T1, m_pFalc->GetLiMode());
}
} // namespace

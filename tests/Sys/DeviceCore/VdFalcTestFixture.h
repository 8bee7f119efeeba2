// A framer on the model: a FALC-LH chip model at 0x2000 on the recording fake bus, and a VdFalc
// on that bus, started and opened, with helpers for the records and the golden logs. The bus logs
// every access with the FALC-LH register name of its offset:
//   "R VSTR=13"          byte read
//   "W XSP.FMR5=00"      byte write
//   "M LIM0 30:20"       read-modify-write: clear mask, then set bits
//   "P FECL=12,34"       16-bit pair read (low byte, high byte)
//   "WB XFIFO*3" "RB XFIFO*3"   buffer transfers through one register
//   "reset-on" "reset-off"      the chip's reset line
//   "termination 2"             the board's termination switches of the framer's line
// The bus also logs the enable and disable of the framer's interrupt source ("irq-on",
// "irq-off"); Log() leaves them out, so that the golden sequences hold the framer's own traffic,
// and BusLog() has them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <ZorT1E1Config.h>
#include <wince_test.h>
#include "Sys/DeviceCore/VdFalc.h"
#include "platform/card/falc/FalcLhChip.h"
#include "platform/machine/core/KernelChipClock.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/support/FakeRegisterBus.h"

using FalcLog = std::vector<std::string>;

constexpr DWORD FALC_TEST_BASE = 0x2000;
constexpr DWORD FALC_TEST_OWNER = 0x1234;

// FALC-LH register names by offset; a slash in the datasheet's sense is a dot here (E1.T1).
inline const char* const FALC_LH_REGISTER_NAMES[0x80] = {
    "XFIFO",     "XFIFO1",    "CMDR",      "MODE",
    "RAH1",      "RAH2",      "RAL1",      "RAL2", // 0x00
    "IPC",       "CCR1",      "CCR2",      "R0B",
    "RTR1",      "RTR2",      "RTR3",      "RTR4", // 0x08
    "TTR1",      "TTR2",      "TTR3",      "TTR4",
    "IMR0",      "IMR1",      "IMR2",      "IMR3", // 0x10
    "IMR4",      "IMR5",      "FMR0",      "FMR1",
    "FMR2",      "LOOP",      "XSW.FMR4",  "XSP.FMR5", // 0x18
    "XC0",       "XC1",       "RC0",       "RC1",
    "XPM0",      "XPM1",      "XPM2",      "TSWM", // 0x20
    "R28",       "IDLE",      "XSA4.XDL1", "XSA5.XDL2",
    "XSA6.XDL3", "XSA7.CCB1", "XSA8.CCB2", "FMR3.CCB3", // 0x28
    "ICB1",      "ICB2",      "ICB3",      "ICB4",
    "LIM0",      "LIM1",      "PCD",       "PCR", // 0x30
    "LIM2",      "LCR1",      "LCR2",      "LCR3",
    "SIC1",      "R3D",       "R3E",       "R3F", // 0x38
    "R40",       "R41",       "R42",       "R43",
    "R44",       "R45",       "R46",       "R47", // 0x40
    "R48",       "R49",       "R4A",       "R4B",
    "FRS0",      "FRS1",      "RSW.FRS2",  "RSP.FRS3", // 0x48
    "FECL",      "FECH",      "CVCL",      "CVCH",
    "CEC1L",     "CEC1H",     "EBCL",      "EBCH", // 0x50
    "CEC2L",     "CEC2H",     "CEC3L",     "CEC3H",
    "RSA4",      "RSA5",      "RSA6",      "RSA7", // 0x58
    "RSA8.DEC",  "R61",       "R62",       "R63",
    "SIS",       "RSIS",      "RBCL",      "RBCH", // 0x60
    "ISR0",      "ISR1",      "ISR2",      "ISR3",
    "ISR4",      "ISR5",      "GIS",       "VSTR", // 0x68
    "XS1",       "XS2",       "XS3",       "XS4",
    "XS5",       "XS6",       "XS7",       "XS8", // 0x70
    "XS9",       "XS10",      "XS11",      "XS12",
    "XS13",      "XS14",      "XS15",      "XS16", // 0x78
};

// The fixture over one chip model, one framer class and the framer's parent; FalcModelTest is
// the FALC-LH's.
template <class TChip, class TFalc, class TParent = TestDevice> class FalcModelTestOn : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_chip.SetClock(&m_chipTime);
        m_bus.AttachModel(FALC_TEST_BASE, m_chip.RegisterCount(), &m_chip);
        m_bus.NameRegisters(FALC_TEST_BASE, FALC_LH_REGISTER_NAMES, 0x80);
        m_bus.ScriptChip(VD_HW_TYPE_FRAMER, 0, "", &m_chip);
        m_bus.ScriptLineTermination([this](LONG nLine, LONG nMode)
                                    { return SetCardTermination(nLine, nMode); });
        m_pFalc = static_cast<TFalc*>(TFalc::Create(&m_root, 0));
        ASSERT_NE(nullptr, m_pFalc);
        m_pFalc->SetInstance(0);
        m_pFalc->SetRegisterBus(&m_bus);
        ASSERT_TRUE(m_root.RegisterChild(m_pFalc));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->StartUp(FALC_TEST_BASE, 0));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
        m_bus.ClearLog();
    }
    void TearDown() override { WinceTest::ResetAll(); }

    // As the card classes do: checks line and mode, stores the mode in the framer and applies
    // the framer's pulse shape.
    ZorRc SetCardTermination(LONG nLine, LONG nMode)
    {
        if (nMode < ZOR_T1E1_TERM_120_OHM || nMode > ZOR_T1E1_TERM_HIGHZ || nLine != m_pFalc->GetInstance())
        {
            return ZorMakeRc(90, 3, ZOR_E_INVALID_ARG);
        }
        m_pFalc->SetLineTerminationMode(nMode);
        (void)m_pFalc->ApplyXpmTable();
        return ZOR_S_OK;
    }

    ZorCard::FalcChip* Chip() { return &m_chip; }
    // The chip's register as the model shows it, by its name in the bus's log.
    DWORD OffsetOf(const char* pszName) const
    {
        const DWORD nAddress = m_bus.AddressOf(pszName);
        EXPECT_NE(FakeRegisterBus::NO_ADDRESS, nAddress) << pszName;
        return nAddress - FALC_TEST_BASE;
    }
    BYTE ChipRegister(const char* pszName) { return Chip()->ReadRegister(OffsetOf(pszName)); }
    FalcLog Log() const
    {
        FalcLog log;
        for (const std::string& line : m_bus.Log())
        {
            if (line != "irq-on" && line != "irq-off")
            {
                log.push_back(line);
            }
        }
        return log;
    }
    FalcLog BusLog() const { return m_bus.Log(); }

public:
    // Records that a set-up takes.
    static E1ConfigRecord SampleE1()
    {
        E1ConfigRecord record = {};
        record.eTxLineCode = 1; // HDB3
        record.eRxLineCode = 1;
        record.eTxFrameFormat = 1; // CRC4 multiframe
        record.eRxFrameFormat = 2;
        record.eAisDetection = 1;
        record.nSpareBits[0] = 0x03;
        record.nSpareBits[1] = 0x15;
        record.eHdb3ErrorType = 0;
        record.eRegainMultiframe = 1;
        record.eResynchronization = 1;
        record.bRc0Bit5 = 1;
        record.eRemoteAlarm = 0;
        record.nPcdValue = 0x0A;
        record.nPcrValue = 0x15;
        record.nLineLength = 100;
        record.eTransmitPower = 0;
        record.eReceiverEqualizer = 1;
        return record;
    }

    static T1ConfigRecord SampleT1()
    {
        T1ConfigRecord record = {};
        record.eSignallingMode = 0;
        record.eTxLineCode = 1; // B8ZS
        record.eRxLineCode = 1;
        record.eFrameFormat = 2; // ESF
        record.bCrc = 1;
        record.eTxRemoteAlarm = 1;
        record.eRxRemoteAlarm = 0;
        record.eResynchronization = 1;
        record.bRc0Bit5 = 0;
        record.nFmr4Bits = 0x18;
        record.eRemoteAlarm = 1;
        record.nPcdValue = 0x0A;
        record.nPcrValue = 0x15;
        record.nLineLength = 300;
        record.eTransmitPower = 1;
        record.eReceiverEqualizer = 0;
        record.nClearChannelMask = 0x00800301; // channels 1, 9, 10 and 24
        return record;
    }

protected:
    // Pulse-shape tables as a board registers them: two rows and the catch-all row.
    void FillXpmTables()
    {
        const XpmTable e1[] = {
            {50, 0x11, 0x12, 0x03, 0}, {200, 0x21, 0x22, 0x04, 0}, {0xFFFF, 0x31, 0x32, 0x05, 0}};
        const XpmTable e1Term75[] = {{0xFFFF, 0x41, 0x42, 0x06, 0}};
        const XpmTable t1[] = {{133, 0x51, 0x52, 0x07, 0},
                               {266, 0x61, 0x62, 0x08, 0},
                               {399, 0x71, 0x72, 0x09, 0},
                               {0xFFFF, 0x81, 0x82, 0x0A, 0}};
        std::copy(std::begin(e1), std::end(e1), m_pFalc->GetXpmE1());
        std::copy(std::begin(e1Term75), std::end(e1Term75), m_pFalc->GetXpmE1Term75());
        std::copy(std::begin(t1), std::end(t1), m_pFalc->GetXpmT1());
    }

    FakeDeviceRegistry m_registry;
    TParent m_root{"root", ZOR_DEVICE_DRIVER, 0};
    ZorMachine::KernelChipClock m_chipTime; // the card's time: the kernel's, which the driver waits on
    TChip m_chip;
    FakeRegisterBus m_bus;
    TFalc* m_pFalc = nullptr;
};

using FalcModelTest = FalcModelTestOn<ZorCard::FalcLhChip, VdFalc>;

// Prints a log as C++ string literals, for a failing golden comparison.
inline std::string FormatFalcLog(const FalcLog& log)
{
    std::string text;
    for (const std::string& line : log)
    {
        text += "    \"" + line + "\",\n";
    }
    return text;
}

#define EXPECT_FALC_LOG(expected, actual) EXPECT_EQ(expected, actual) << FormatFalcLog(actual)

// A framer on the model: a root device, a test board carrying a FALC-LH chip model at 0x2000 and
// a VdFalc started and opened on it, with helpers for the records and the golden logs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wince_test.h>
#include "Sys/DeviceCore/VdFalc.h"
#include "platform/card/falc/FalcLhChip.h"
#include "tests/Sys/Core/DeviceModelFakes.h"
#include "tests/Sys/DeviceCore/VdFalcTestBoard.h"

using FalcLog = std::vector<std::string>;

constexpr DWORD FALC_TEST_BASE = 0x2000;
constexpr DWORD FALC_TEST_OWNER = 0x1234;

class FalcModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pBoard = static_cast<VdFalcTestBoard*>(VdFalcTestBoard::Create(&m_root, 0));
        ASSERT_NE(nullptr, m_pBoard);
        m_pBoard->SetInstance(0);
        ASSERT_TRUE(m_root.RegisterChild(m_pBoard));
        m_pBoard->AttachChip(std::unique_ptr<ZorCard::FalcChip>(new ZorCard::FalcLhChip()), FALC_TEST_BASE, 0, 0);
        m_pFalc = static_cast<VdFalc*>(VdFalc::Create(m_pBoard, 0));
        ASSERT_NE(nullptr, m_pFalc);
        m_pFalc->SetInstance(0);
        ASSERT_TRUE(m_pBoard->RegisterChild(m_pFalc));
        m_pBoard->SetFramer(m_pFalc);
        ASSERT_EQ(ZOR_S_OK, m_pFalc->StartUp(FALC_TEST_BASE, 0));
        ASSERT_EQ(ZOR_S_OK, m_pFalc->Open(FALC_TEST_OWNER, -1));
        m_pBoard->ClearLog();
    }
    void TearDown() override { WinceTest::ResetAll(); }

    ZorCard::FalcChip* Chip() { return m_pBoard->Chip(); }
    // The chip's register as the model shows it, by its name in the board's log.
    static DWORD OffsetOf(const char* pszName)
    {
        const DWORD nOffset = VdFalcTestBoard::OffsetOfName(pszName);
        EXPECT_NE(0xFFFFu, nOffset) << pszName;
        return nOffset;
    }
    BYTE ChipRegister(const char* pszName) { return Chip()->ReadRegister(OffsetOf(pszName)); }
    FalcLog Log() const { return m_pBoard->Log(); }

    static E1ConfigRecord SampleE1()
    {
        E1ConfigRecord record = {};
        record.eTxLineCode = 1;        // HDB3
        record.eRxLineCode = 1;
        record.eTxFrameFormat = 1;     // CRC4 multiframe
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
        record.eTxLineCode = 1;        // B8ZS
        record.eRxLineCode = 1;
        record.eFrameFormat = 2;       // ESF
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
        record.nClearChannelMask = 0x00800301;   // channels 1, 9, 10 and 24
        return record;
    }

    // Pulse-shape tables as a board registers them: two rows and the catch-all row.
    void FillXpmTables()
    {
        const XpmTable e1[] = {{50, 0x11, 0x12, 0x03, 0}, {200, 0x21, 0x22, 0x04, 0}, {0xFFFF, 0x31, 0x32, 0x05, 0}};
        const XpmTable e1Term75[] = {{0xFFFF, 0x41, 0x42, 0x06, 0}};
        const XpmTable t1[] = {{133, 0x51, 0x52, 0x07, 0}, {266, 0x61, 0x62, 0x08, 0}, {399, 0x71, 0x72, 0x09, 0},
                               {0xFFFF, 0x81, 0x82, 0x0A, 0}};
        std::copy(std::begin(e1), std::end(e1), m_pFalc->GetXpmE1());
        std::copy(std::begin(e1Term75), std::end(e1Term75), m_pFalc->GetXpmE1Term75());
        std::copy(std::begin(t1), std::end(t1), m_pFalc->GetXpmT1());
    }

    FakeDeviceRegistry m_registry;
    TestDevice m_root{"root", ZOR_DEVICE_DRIVER, 0};
    VdFalcTestBoard* m_pBoard = nullptr;
    VdFalc* m_pFalc = nullptr;
};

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

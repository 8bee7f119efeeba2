// The CST, EX and PRO cards through the whole stack, each taken by its part number: the card put
// into the socket, the library connected, the board's tree enumerated, both framers set to E1
// and to T1 with the cards' pulse shapes reaching the chips, the clock sources switched, a
// carried program image loaded into each processor through its on-chip boot loader and
// started, and everything released with nothing left open.
#include <algorithm>
#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include <wince_test.h>
#include <zor_machine.h>
#include "library/DspImage/ZorLibDspSpmCatalog.h"
#include "platform/card/dsp/DspChip.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/falc/FalcRegisters.h"
#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/SimCard.h"
#include "tests/integration/DspCardRunner.h"
#include "tests/integration/FramerLine.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kEventSource = 41;
constexpr uint32_t kLines = 2;
constexpr uint32_t kDsps = 2;
// Long enough that no wait of the driver runs out in real time before the card answers it.
constexpr DWORD kWaitGraceMs = 600000;

// One row of the parameter table. nDeviceId is compared with the board's attribute and also forms
// the test name, nDspType picks the program image from the catalog, and eDspClass is what the chip
// model itself must report.
struct PlusCard
{
    const char* pszPartNumber;
    uint32_t nDeviceId;
    uint32_t nDspType;
    ZorCard::DspClassId eDspClass;
};

const PlusCard s_aCards[] = {
    {"QKB-1057", 1057, ZOR_DSP_TYPE_C54CST, ZorCard::DspClassId::C54Cst},
    {"QKB-1058", 1058, ZOR_DSP_TYPE_C5410A, ZorCard::DspClassId::C5410a},
    {"QKB-1060", 1060, ZOR_DSP_TYPE_C5416, ZorCard::DspClassId::C5416},
};

// Reads one attribute. EXPECT is used because a fatal ASSERT cannot stand in a function that
// returns a value. The result starts as 0xDEADBEEF, so a call that fails without writing it hands
// back a number that also fails the caller's comparison.
uint32_t Uint32Attribute(ZOR_HANDLE hDevice, uint32_t nId)
{
    uint32_t nValue = 0xDEADBEEF;
    EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hDevice, nId, &nValue)) << "attribute " << nId;
    return nValue;
}

// The children of a device by type, each type's devices counted.
std::vector<std::pair<int32_t, uint32_t>> ChildTypes(ZOR_HANDLE hParent)
{
    std::vector<std::pair<int32_t, uint32_t>> types;
    int32_t typeIterator = 0;
    EXPECT_EQ(0, ZorDrvIteratorBegin(&typeIterator));
    // Both loops go on while ZorDrvIsIteratorEnd returns nonzero, so here nonzero means that
    // entries remain, whatever the name suggests.
    while (ZorDrvIsIteratorEnd(&typeIterator))
    {
        int32_t nType = 0;
        if (ZorDrvEnumDeviceType(hParent, &typeIterator, &nType) != 0)
        {
            // A refused type enumeration ends the walk with the types found so far, so a device
            // without children gives an empty list.
            break;
        }
        uint32_t nCount = 0;
        int32_t deviceIterator = 0;
        EXPECT_EQ(0, ZorDrvIteratorBegin(&deviceIterator));
        while (ZorDrvIsIteratorEnd(&deviceIterator))
        {
            ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
            EXPECT_EQ(0, ZorDrvEnumDevice(hParent, nType, &deviceIterator, &hDevice));
            // The nth device of a type must carry index n, counted from 0. This holds for the
            // cards of this suite; the standard card lists its processors as 1 and then 0, so this
            // helper would report a mismatch there.
            EXPECT_EQ(nCount, Uint32Attribute(hDevice, ZOR_ATTR_DEVICE_INDEX));
            ++nCount;
        }
        types.emplace_back(nType, nCount);
    }
    return types;
}

// Runs each test once for each row of s_aCards. The base fixture starts the driver on the standard
// card; the card is then exchanged under the running driver, and the tests work on the board
// opened after that.
class PlusCardEndToEndTest : public StdCardSession, public ::testing::WithParamInterface<PlusCard>
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        // The exchange has to come before the library connects and the board is opened, so that
        // m_hBoard belongs to the card under test and not to the standard card.
        ASSERT_TRUE(m_stack.ReplaceCard(GetParam().pszPartNumber));
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kEventSource,
                                              ZOR_HANDLE_NONE, &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
    }

    void TearDown() override
    {
        // Closes in the order children, board, library. The base TearDown compares the open
        // handles and keys with those counted before the driver started, so all of this must be
        // done before it is called.
        for (ZOR_HANDLE hDevice : m_opened)
        {
            EXPECT_EQ(0, ZorDrvClose(hDevice));
        }
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        // Taken before the base TearDown, because StdCardStack::Stop reports each entry still in
        // the log as a failure of its own. The message with front() is evaluated only when the
        // expectation fails, so an empty list is never dereferenced.
        const std::vector<std::string> violations = m_stack.TakeChipViolations();
        EXPECT_TRUE(violations.empty()) << violations.front();
        StdCardSession::TearDown();
    }

    // Opens a child of the board and records the handle for TearDown. A failed open returns
    // ZOR_HANDLE_NONE and is not recorded, so TearDown does not try to close it.
    ZOR_HANDLE Open(int32_t nType, uint32_t nNumber)
    {
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        EXPECT_EQ(
            0, ZorDrvOpenPhysicalDevice(m_hBoard, nType, nNumber, kEventSource, ZOR_HANDLE_NONE, &hDevice));
        if (hDevice != ZOR_HANDLE_NONE)
        {
            m_opened.push_back(hDevice);
        }
        return hDevice;
    }

    // A framer register as the chip holds it.
    static uint8_t FramerRegister(uint32_t nLine, ZorCard::FalcReg reg)
    {
        uint8_t nValue = 0;
        ZorCard::FalcChip* pChip = ZorMachine::Framer(nLine);
        // The lambda writes nValue by reference, so the value returned relies on RunLocked having
        // run it before it returns. OffsetOf turns the register's name into the offset this chip
        // uses.
        ZorCard::TheCard().RunLocked([&] { nValue = pChip->ReadRegister(pChip->OffsetOf(reg)); });
        return nValue;
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    std::vector<ZOR_HANDLE> m_opened;
};

TEST_P(PlusCardEndToEndTest, ConnectsAndEnumeratesTheCardOfItsPartNumber)
{
    EXPECT_EQ(GetParam().nDeviceId, Uint32Attribute(m_hBoard, ZOR_ATTR_BRD_DEVICE_ID));
    EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_BRAK_PCMCIA), Uint32Attribute(m_hBoard, ZOR_ATTR_DEVICE_TYPE));
    const std::vector<std::pair<int32_t, uint32_t>> expected = {{ZOR_DEVICE_LI_T1E1, kLines},
                                                                {ZOR_DEVICE_DSP, kDsps}};
    std::vector<std::pair<int32_t, uint32_t>> types = ChildTypes(m_hBoard);
    // Sorting makes the comparison independent of the order in which the driver lists the types.
    // The expected list is not sorted, so its rows must stay in ascending order of type number.
    std::sort(types.begin(), types.end());
    EXPECT_EQ(expected, types);
    for (uint32_t i = 0; i < kDsps; ++i)
    {
        ASSERT_NE(nullptr, ZorMachine::Dsp(i));
        EXPECT_EQ(GetParam().eDspClass, ZorMachine::Dsp(i)->Class().eId);
    }
    // The open set the amplifier accessory: both amplifiers on.
    char aDongle[32] = {};
    uint32_t cbDongle = 0;
    EXPECT_EQ(0, ZorDrvGetAttributeValue(m_hBoard, ZOR_ATTR_BRD_DONGLE, aDongle, sizeof(aDongle), &cbDongle));
    EXPECT_STREQ("QKM-1079-2-1.0", aDongle);
    EXPECT_EQ(1u, Uint32Attribute(m_hBoard, ZOR_ATTR_BRD_AMP_20DB_0));
    EXPECT_EQ(1u, Uint32Attribute(m_hBoard, ZOR_ATTR_BRD_AMP_20DB_1));
    // 0x44 is the register's value with both amplifiers on; the line termination test starts from
    // the same value.
    EXPECT_EQ(0x44u, CardGpRegister());
}

// Both framers in E1 and in T1: the line mode and the card's pulse-shape row for the mode
// reach the chip.
TEST_P(PlusCardEndToEndTest, BothFramersTakeLineModesE1AndT1)
{
    struct ModeCase
    {
        uint32_t nLiMode;
        bool bT1;
        uint8_t nXpm0;
    };
    // E1 comes a second time so that the way back from T1 is covered as well: Xpm0 must go 0x73,
    // 0x95, 0x73, which fails if the T1 value stays in the chip.
    const ModeCase modes[] = {
        {FA_LI_MODE_E1, false, 0x73}, {FA_LI_MODE_T1, true, 0x95}, {FA_LI_MODE_E1, false, 0x73}};
    ZOR_HANDLE ahLine[kLines] = {Open(ZOR_DEVICE_LI_T1E1, 0), Open(ZOR_DEVICE_LI_T1E1, 1)};
    T1ConfigRecord t1 = {};
    t1.eTxLineCode = 1;
    t1.eRxLineCode = 1;
    t1.eFrameFormat = 2;
    t1.bCrc = 1;
    t1.eResynchronization = 1;
    t1.nLineLength = 100;
    const E1ConfigRecord e1 = FramerLine::SampleE1();
    // Both configurations are stored on both lines first, so the loop below changes nothing but
    // the line mode.
    for (uint32_t i = 0; i < kLines; ++i)
    {
        ASSERT_EQ(0, ZorE1SetConfiguration(ahLine[i], &e1));
        ASSERT_EQ(0, ZorT1SetConfiguration(ahLine[i], &t1));
    }
    for (const ModeCase& mode : modes)
    {
        for (uint32_t i = 0; i < kLines; ++i)
        {
            SCOPED_TRACE(testing::Message() << "line " << i << " mode " << mode.nLiMode);
            ASSERT_EQ(0, ZorT1E1SetLiMode(ahLine[i], mode.nLiMode));
            // The PMOD bit of Fmr1 tells the modes apart in the chip: set for T1, clear for E1.
            EXPECT_EQ(mode.bT1,
                      (FramerRegister(i, ZorCard::FalcReg::Fmr1) & ZorCard::FalcBit::FMR1_PMOD) != 0);
            EXPECT_EQ(mode.nXpm0, FramerRegister(i, ZorCard::FalcReg::Xpm0));
        }
    }
    // 75 ohm on line 1 in E1: both of its termination bits and the 75-ohm row.
    ASSERT_EQ(0, ZorT1E1SetLineTermination(ahLine[1], ZOR_T1E1_TERM_75_OHM));
    EXPECT_EQ(0x44u | 0x90u, CardGpRegister());
    EXPECT_EQ(0x31u, FramerRegister(1, ZorCard::FalcReg::Xpm0));
    EXPECT_EQ(0x73u, FramerRegister(0, ZorCard::FalcReg::Xpm0));
}

TEST_P(PlusCardEndToEndTest, ClockSourcesSwitchTheClockRegister)
{
    struct ClockCase
    {
        uint32_t nSource;
        unsigned nRegister;
    };
    const ClockCase cases[] = {{ZOR_CLOCK_LINE0_RECEIVE, 0x02},
                               {ZOR_CLOCK_SPLIT_LINE1, 0x10},
                               {ZOR_CLOCK_EXTERNAL, 0x01},
                               {ZOR_CLOCK_INTERNAL, 0x00}};
    for (const ClockCase& c : cases)
    {
        SCOPED_TRACE(c.nSource);
        EXPECT_EQ(0, ZorBrdSetClocks(m_hBoard, 0, c.nSource));
        EXPECT_EQ(c.nRegister, StdCardStack::CardControlRegister(ZorCard::VD_B2MP_CLKCTL));
    }
    // Source 5 is refused: the result is negative and its low byte holds the reason, 9. The
    // register must still hold 0x00, the value left by the last accepted source,
    // ZOR_CLOCK_INTERNAL.
    const ZOR_RESULT rc = ZorBrdSetClocks(m_hBoard, 0, 5);
    EXPECT_LT(rc, 0);
    EXPECT_EQ(9, rc & 0xFF);
    EXPECT_EQ(0x00u, StdCardStack::CardControlRegister(ZorCard::VD_B2MP_CLKCTL));
}

// The first carried firmware of the processor's type goes in through the on-chip boot loader (these
// processors have no kernel of the driver's) and runs at its entry.
TEST_P(PlusCardEndToEndTest, EachProcessorRunsAProgramLoadedThroughItsBootLoader)
{
    const ZorLibDspSpmEntry* pEntry = nullptr;
    for (const ZorLibDspSpmEntry& entry : ZOR_LIB_DSP_SPM_CATALOG)
    {
        // The null check keeps the first match; later entries for the same processor type are
        // passed over.
        if (entry.m_nDspType == GetParam().nDspType && pEntry == nullptr)
        {
            pEntry = &entry;
        }
    }
    ASSERT_NE(nullptr, pEntry);
    WinceTest::UseVirtualTime(true);
    WinceTest::SetWaitGrace(kWaitGraceMs);
    for (uint32_t i = 0; i < kDsps; ++i)
    {
        SCOPED_TRACE(i);
        ZorCard::DspChip* pDsp = ZorMachine::Dsp(i);
        ZorCard::DspLoadedProgram* pProgram = ZorMachine::DspProgram(i);
        ASSERT_NE(nullptr, pDsp);
        ASSERT_NE(nullptr, pProgram);
        // Checked before the load, since the rest of the loop is about processors started by their
        // boot loader.
        EXPECT_EQ(ZorCard::DspBootVariant::BootLoader, pDsp->Class().eBoot);
        const ZOR_HANDLE hDsp = Open(ZOR_DEVICE_DSP, i);
        // A new runner for each processor, told which chip and program to watch before Run issues
        // the load request.
        DspCardRunner runner;
        runner.Watch(pDsp, pProgram);
        ASSERT_EQ(0, runner.Run([&] { return ZorDspRunSpm(hDsp, pEntry->m_nSelector); }));
        EXPECT_EQ(ZorCard::DspCoreState::Running, pDsp->State());
        // Two independent views of the load must agree: the core runs at the catalog's entry
        // address, and the model recognises the loaded words as the firmware with the same
        // selector and processor type.
        EXPECT_EQ(pEntry->m_nEntry, pDsp->RunAddress());
        ASSERT_EQ(ZorCard::DspLoadedProgram::Recognition::Firmware, pProgram->LastRecognition());
        EXPECT_EQ(pEntry->m_nSelector, pProgram->Identity().nSelector);
        EXPECT_EQ(GetParam().nDspType, pProgram->Identity().nDspType);
        EXPECT_TRUE(pProgram->Firmware().IsStarted()) << "the start dialogue was answered";
        uint32_t nState = 0;
        EXPECT_EQ(0, ZorDrvGetState(hDsp, &nState));
        EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_WORKING), nState);
    }
    WinceTest::SetWaitGrace(0);
    WinceTest::UseVirtualTime(false);
}

// Names each instance from the device ID, for example QKB1057. The part number cannot be used as
// it is, because GoogleTest allows no hyphen in a parameter name.
INSTANTIATE_TEST_SUITE_P(PartNumbers, PlusCardEndToEndTest, ::testing::ValuesIn(s_aCards),
                         [](const ::testing::TestParamInfo<PlusCard>& info)
                         { return std::string("QKB") + std::to_string(info.param.nDeviceId); });
} // namespace

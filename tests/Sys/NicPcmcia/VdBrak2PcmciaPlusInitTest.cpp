// Start-up of the Plus cards: the control-register sequence, the chips each variant creates with
// their instances, highways, register bus, reset and interrupt bits and register bases, the
// processors' clocks and resets, and the class each card's device id selects.
#include <algorithm>

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusC549.h"
#include "Sys/NicPcmcia/VdBrak2PcmciaPlusEx.h"
#include "tests/Sys/NicPcmcia/BoardChips.h"
#include "tests/Sys/NicPcmcia/VdBrak2PcmciaPlusTest.h"

namespace
{
using ZorCard::AccessDirection;
using ZorCard::CardWindow;
using ZorCard::PortAccess;

bool IsControl(const PortAccess& access, DWORD nIndex)
{
    return access.window == CardWindow::Control && access.offset == nIndex;
}

// The first paged access to the chip whose page and offsets are given, as an index into the log.
size_t FirstPaged(const std::vector<PortAccess>& log, DWORD nPage, DWORD nLow, DWORD nHigh)
{
    auto it = std::find_if(log.begin(), log.end(),
                           [=](const PortAccess& a) {
                               return a.window == CardWindow::Paged && a.page == nPage && a.offset >= nLow &&
                                      a.offset <= nHigh;
                           });
    return static_cast<size_t>(it - log.begin());
}

class VdBrak2PcmciaPlusInitTest : public VdBrak2PcmciaPlusTest
{
};

// The CST card's start-up as the card sees it: the PCMCIA board's part, the walk over the
// general-purpose register with its read-backs and its open value, the two framers at 0x2000
// and 0x4000, the two processors, the internal clock in register 14 and the processors out of
// reset.
TEST_F(VdBrak2PcmciaPlusInitTest, GoldenStartUpOfTheCstCard)
{
    ASSERT_EQ(0, Start(PlusVariantNamed("Cst")));
    const std::vector<PortAccess> log = TakeLog();

    std::vector<PortAccess> gp;
    for (const PortAccess& access : log)
    {
        if (IsControl(access, ZorCard::VD_NICPC_GP))
        {
            gp.push_back(access);
        }
    }
    const std::vector<PortAccess> expectedGp = {
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x00), // the PCMCIA board clears it
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x01), CtrlRead(ZorCard::VD_NICPC_GP, 0x01),
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x02), CtrlRead(ZorCard::VD_NICPC_GP, 0x02),
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x00), CtrlRead(ZorCard::VD_NICPC_GP, 0x00),
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x44),
    };
    EXPECT_EQ(expectedGp, gp);

    // Order: the open value, framer 0 (page 8), framer 1 (page 16), processor 0 (page 4,
    // offsets 0-15), processor 1 (offsets 16-31), the clock register.
    const auto itOpenValue = std::find(log.begin(), log.end(), CtrlWrite(ZorCard::VD_NICPC_GP, 0x44));
    const size_t nOpenValue = static_cast<size_t>(itOpenValue - log.begin());
    const size_t nFramer0 = FirstPaged(log, 8, 0x00, 0x1F);
    const size_t nFramer1 = FirstPaged(log, 16, 0x00, 0x1F);
    const size_t nDsp0 = FirstPaged(log, 4, 0x00, 0x0F);
    const size_t nDsp1 = FirstPaged(log, 4, 0x10, 0x1F);
    EXPECT_LT(nOpenValue, nFramer0);
    EXPECT_LT(nFramer0, nFramer1);
    EXPECT_LT(nFramer1, nDsp0);
    EXPECT_LT(nDsp0, nDsp1);
    ASSERT_LT(nDsp1, log.size());

    std::vector<PortAccess> clock;
    size_t nFirstClock = log.size();
    for (size_t i = 0; i < log.size(); ++i)
    {
        if (IsControl(log[i], ZorCard::VD_B2MP_CLKCTL))
        {
            clock.push_back(log[i]);
            nFirstClock = std::min(nFirstClock, i);
        }
    }
    // One locked modify: bits 1-0 and 4 cleared, the others kept.
    const std::vector<PortAccess> expectedClock = {CtrlRead(ZorCard::VD_B2MP_CLKCTL, 0x00),
                                                   CtrlWrite(ZorCard::VD_B2MP_CLKCTL, 0x00)};
    EXPECT_EQ(expectedClock, clock);
    EXPECT_LT(nDsp1, nFirstClock);

    // After the clock, only the processors' resets move: both released, the framers' kept.
    std::vector<PortAccess> resetsAfterClock;
    for (size_t i = nFirstClock; i < log.size(); ++i)
    {
        if (IsControl(log[i], ZorCard::VD_NICPC_RST) && log[i].direction == AccessDirection::Write)
        {
            resetsAfterClock.push_back(log[i]);
        }
    }
    ASSERT_FALSE(resetsAfterClock.empty());
    EXPECT_EQ(0xF0u, resetsAfterClock.back().value);
    EXPECT_EQ(0xF0, m_card.PeekControlRegister(VD_NICPC_RST));
    EXPECT_EQ(VD_PLUS_GP_OPEN_VALUE, Gp());
}

class VdBrak2PcmciaPlusVariantTest : public VdBrak2PcmciaPlusTest,
                                     public ::testing::WithParamInterface<PlusVariant>
{
};

TEST_P(VdBrak2PcmciaPlusVariantTest, StartUpCreatesTheFourChipsOfTheVariant)
{
    const PlusVariant& variant = GetParam();
    ASSERT_EQ(0, Start(variant));
    const std::vector<ExpectedChip> expected = {
        {"VdFalc56", 0, VD_HW_TYPE_FRAMER, 0x2000, {0, 16}, 0},
        {"VdFalc56", 1, VD_HW_TYPE_FRAMER, 0x4000, {1, 17}, 1},
        {variant.pszDspClass, 0, VD_HW_TYPE_DSP_C54X, 0x1000, {0}, 2},
        {variant.pszDspClass, 1, VD_HW_TYPE_DSP_C54X, 0x1010, {1}, 3},
    };
    std::vector<VdDevice*> children = ExpectChildChips(m_pBoard, expected);
    ASSERT_EQ(4u, children.size());
    for (LONG i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(children[static_cast<size_t>(i)], m_pBoard->GetFalc(i));
        EXPECT_EQ(children[static_cast<size_t>(2 + i)], m_pBoard->GetDsp(i));
        EXPECT_EQ(variant.nDspType, static_cast<VdDsp*>(m_pBoard->GetDsp(i))->GetDspType());
        EXPECT_EQ(2, Falc(i)->GetSystemTvalTx());
        EXPECT_EQ(1, Falc(i)->GetSystemTvalRx());
        EXPECT_EQ(FA_CLOCK_MODE_MASTER, Falc(i)->GetClockMode());
    }
    EXPECT_EQ(variant.nDspClkIn, m_pBoard->GetDspClkInFrequency());
    EXPECT_EQ(variant.nDspMaxClk, m_pBoard->GetDspMaxFrequency());
    EXPECT_EQ(2, m_pBoard->GetFalcCount());
    EXPECT_EQ(2, m_pBoard->GetDspCount());
    EXPECT_EQ(VD_PLUS_GP_OPEN_VALUE, Gp());
    EXPECT_EQ(0x00, ClkCtl());
}

// The processors that boot from their on-chip loader leave the start-up out of reset; the
// C548/C549 processors, which the host boots through a kernel, stay held.
TEST_P(VdBrak2PcmciaPlusVariantTest, StartUpReleasesTheResetsOfLoaderBootedProcessorsOnly)
{
    const PlusVariant& variant = GetParam();
    ASSERT_EQ(0, Start(variant));
    const BYTE nDspResets =
        m_card.PeekControlRegister(VD_NICPC_RST) & (VD_NICPC_CPI_DSP0 | VD_NICPC_CPI_DSP1);
    EXPECT_EQ(variant.bReleasesDspResets ? 0x00 : 0x0C, nDspResets);
    EXPECT_EQ(0x00, m_card.PeekControlRegister(VD_NICPC_RST) & 0x03) << "the framers run";
}

TEST_P(VdBrak2PcmciaPlusVariantTest, DeviceIdSelectsTheVariantsClass)
{
    const PlusVariant& variant = GetParam();
    const VdBoardClassRow* pRow = VdBoardClassTable::Find(variant.nDeviceId);
    ASSERT_NE(nullptr, pRow);
    ASSERT_NE(nullptr, pRow->m_pClassInfo);
    EXPECT_EQ(std::string("VdBrak2PcmciaPlus") + variant.pszName, pRow->m_pClassInfo->m_pszClassName);
    EXPECT_EQ(&VdBrak2PcmciaPlus::s_ClassInfo, pRow->m_pClassInfo->m_pBaseClassInfo);
    EXPECT_EQ(&VdBrak2Pcmcia::s_ClassInfo, VdBrak2PcmciaPlus::s_ClassInfo.m_pBaseClassInfo);
    // The record's create function builds the class it names.
    VdDevice* pBoard = pRow->m_pClassInfo->m_pfnCreate(nullptr, 0);
    ASSERT_NE(nullptr, pBoard);
    EXPECT_EQ(pRow->m_pClassInfo, pBoard->GetClassInfo());
    delete pBoard;
    ASSERT_EQ(0, Start(variant));
    EXPECT_EQ(ZOR_DEVICE_BRAK_PCMCIA, m_pBoard->GetApiDeviceType());
}

INSTANTIATE_TEST_SUITE_P(Variants, VdBrak2PcmciaPlusVariantTest, ::testing::ValuesIn(PlusVariants()),
                         [](const ::testing::TestParamInfo<PlusVariant>& info)
                         { return info.param.pszName; });

// A device id that names no Plus card stops the start-up at the first processor: it is
// created and registered, the second is not.
TEST_F(VdBrak2PcmciaPlusInitTest, DeviceIdOfNoPlusCardStopsAtTheFirstProcessor)
{
    PlusVariant variant = PlusVariantNamed("Cst");
    variant.nDeviceId = 1012;
    EXPECT_NE(0, Start(variant));
    EXPECT_NE(nullptr, m_pBoard->GetFalc(1));
    EXPECT_NE(nullptr, m_pBoard->GetDsp(0));
    EXPECT_EQ(nullptr, m_pBoard->GetDsp(1));
    EXPECT_EQ(3u, Children(m_pBoard).size());
}

struct RevisionCase
{
    WORD nRevision;
    DWORD nMaxClock; // 0: the revision is refused
};

// The C549 card's maximum processor clock follows the board revision; an unknown revision
// fails before any chip is created.
TEST_F(VdBrak2PcmciaPlusInitTest, C549RevisionChoosesTheMaximumProcessorClock)
{
    const RevisionCase cases[] = {
        {0x401, 80000000}, {0x402, 120000000}, {0x420, 120000000}, {0x820, 120000000}, {0x410, 0}, {0x000, 0},
    };
    for (const RevisionCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.nRevision);
        if (c.nMaxClock == 0)
        {
            VdBrak2PcmciaPlusC549 board;
            board.SetRevision(c.nRevision);
            board.SetDeviceId(1043);
            const ZorRc rc = board.OnInit();
            EXPECT_EQ(ZOR_E_NOT_SUPPORTED, ZorRcGetReason(rc));
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(94u, ZorRcGetFile(rc));
            EXPECT_TRUE(Children(&board).empty());
            EXPECT_EQ(0u, board.GetDspMaxFrequency());
            continue;
        }
        delete m_pBoard;
        m_pBoard = nullptr;
        ASSERT_EQ(0, Start(PlusVariantNamed("C549"), c.nRevision));
        EXPECT_EQ(c.nMaxClock, m_pBoard->GetDspMaxFrequency());
        EXPECT_EQ(10000000u, m_pBoard->GetDspClkInFrequency());
    }
}

// An EX card whose second processor cannot be created.
class SecondDspFailsEx : public VdBrak2PcmciaPlusEx
{
public:
    VdDsp* CreateDsp() override { return m_nCreated++ == 0 ? VdBrak2PcmciaPlusEx::CreateDsp() : nullptr; }

private:
    int m_nCreated = 0;
};

// The failed start-up still releases the reset of the processor it created, and returns the
// failure.
TEST_F(VdBrak2PcmciaPlusInitTest, FailedStartUpStillReleasesTheResetOfTheCreatedProcessor)
{
    PlusVariant variant = PlusVariantNamed("Ex");
    variant.pfnNew = []() -> VdBrak2PcmciaPlus* { return new SecondDspFailsEx(); };
    EXPECT_NE(0, Start(variant));
    ASSERT_NE(nullptr, m_pBoard->GetDsp(0));
    EXPECT_EQ(nullptr, m_pBoard->GetDsp(1));
    const BYTE nResets = m_card.PeekControlRegister(VD_NICPC_RST);
    EXPECT_EQ(0x00, nResets & 0x04) << "processor 0 released";
    EXPECT_EQ(0x08, nResets & 0x08) << "processor 1's line still held";
}
} // namespace

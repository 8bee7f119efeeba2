// Start-up of the standard card: which chips it creates, in which order, with which instances,
// highways, register bus, reset and interrupt bits and register bases, and the control-register
// sequence.
#include <algorithm>

#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdDspC548C549.h"
#include "Sys/Driver/VdBoardClassTable.h"
#include "platform/card/falc/FalcLhChip.h"
#include "tests/Sys/NicPcmcia/BoardChips.h"
#include "tests/Sys/NicPcmcia/VdBrak2PcmciaStdTest.h"

namespace
{
using ZorCard::AccessDirection;
using ZorCard::CardWindow;
using ZorCard::PortAccess;

// The control-window writes of the reset and general-purpose registers.
std::vector<PortAccess> ResetAndGpWrites(const std::vector<PortAccess>& log)
{
    std::vector<PortAccess> writes;
    for (const PortAccess& access : log)
    {
        if (access.window == CardWindow::Control && access.direction == AccessDirection::Write &&
            (access.offset == ZorCard::VD_NICPC_RST || access.offset == ZorCard::VD_NICPC_GP))
        {
            writes.push_back(access);
        }
    }
    return writes;
}

TEST_F(VdBrak2PcmciaStdTest, StartUpCreatesTheFourChipsInOrder)
{
    ASSERT_EQ(0, Start());
    const std::vector<ExpectedChip> expected = {
        {"VdFalc", 0, VD_HW_TYPE_FRAMER, 0x2000, {0, 16}, 0},
        {"VdFalc", 1, VD_HW_TYPE_FRAMER, 0x3000, {1, 17}, 1},
        {"VdDspC548C549", 1, VD_HW_TYPE_DSP_C54X, 0x1010, {1}, 3},
        {"VdDspC548C549", 0, VD_HW_TYPE_DSP_C54X, 0x1000, {0}, 2},
    };
    std::vector<VdDevice*> children = ExpectChildChips(m_pBoard, expected);
    ASSERT_EQ(4u, children.size());
    EXPECT_EQ(children[0], m_pBoard->GetFalc(0));
    EXPECT_EQ(children[1], m_pBoard->GetFalc(1));
    EXPECT_EQ(children[3], m_pBoard->GetDsp(0));
    EXPECT_EQ(children[2], m_pBoard->GetDsp(1));
    for (LONG i = 0; i < 2; ++i)
    {
        EXPECT_EQ(1u, static_cast<VdDsp*>(m_pBoard->GetDsp(i))->GetDspType());
        EXPECT_EQ(4, Falc(i)->GetSystemTvalTx());
        EXPECT_EQ(4, Falc(i)->GetSystemTvalRx());
        EXPECT_EQ(FA_CLOCK_MODE_MASTER, Falc(i)->GetClockMode());
    }
    EXPECT_EQ(12352000u, m_pBoard->GetDspClkInFrequency());
    EXPECT_EQ(80000000u, m_pBoard->GetDspMaxFrequency());
    EXPECT_EQ(2, m_pBoard->GetFalcCount());
    EXPECT_EQ(2, m_pBoard->GetDspCount());
}

// Framer i: its own start-up pulses reset bit i, then the board pulses it once more; the
// processors follow (their kernel boot pulses bits 3 and 2 and leaves both held), and the
// internal clock is selected last.
TEST_F(VdBrak2PcmciaStdTest, StartUpPulsesEachFramerResetAfterItsStartAndSelectsTheClockLast)
{
    ASSERT_EQ(0, Start());
    std::vector<PortAccess> writes = ResetAndGpWrites(TakeLog());
    const std::vector<PortAccess> framerPart = {
        // the PCMCIA board, then this card
        CtrlWrite(ZorCard::VD_NICPC_RST, 0xFF), CtrlWrite(ZorCard::VD_NICPC_GP, 0x00),
        CtrlWrite(ZorCard::VD_NICPC_GP, 0x00),  CtrlWrite(ZorCard::VD_NICPC_RST, 0xFF),
        CtrlWrite(ZorCard::VD_NICPC_RST, 0xFE),                                         // framer 0 starts
        CtrlWrite(ZorCard::VD_NICPC_RST, 0xFF), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFE), // the board's pulse
        CtrlWrite(ZorCard::VD_NICPC_RST, 0xFE), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFC), // framer 1 starts
        CtrlWrite(ZorCard::VD_NICPC_RST, 0xFE), CtrlWrite(ZorCard::VD_NICPC_RST, 0xFC), // the board's pulse
    };
    ASSERT_GT(writes.size(), framerPart.size() + 1);
    const std::vector<PortAccess> firstWrites(writes.begin(), writes.begin() + framerPart.size());
    EXPECT_EQ(framerPart, firstWrites);

    // The processors' part: only bits 2 and 3 move, processor 1 comes out of reset first, and
    // both are held in reset at the end.
    std::vector<PortAccess> dspPart(writes.begin() + framerPart.size(), writes.end() - 1);
    ASSERT_FALSE(dspPart.empty());
    size_t nFirstDsp1Release = dspPart.size();
    size_t nFirstDsp0Release = dspPart.size();
    for (size_t i = 0; i < dspPart.size(); ++i)
    {
        ASSERT_EQ(ZorCard::VD_NICPC_RST, dspPart[i].offset);
        EXPECT_EQ(0xF0u, dspPart[i].value & 0xF3u) << i; // the framers stay out of reset
        if ((dspPart[i].value & 0x08u) == 0 && nFirstDsp1Release == dspPart.size())
        {
            nFirstDsp1Release = i;
        }
        if ((dspPart[i].value & 0x04u) == 0 && nFirstDsp0Release == dspPart.size())
        {
            nFirstDsp0Release = i;
        }
    }
    EXPECT_LT(nFirstDsp1Release, nFirstDsp0Release);
    EXPECT_LT(nFirstDsp0Release, dspPart.size());
    EXPECT_EQ(0xFCu, dspPart.back().value);
    EXPECT_EQ(CtrlWrite(ZorCard::VD_NICPC_GP, VD_STD_GP_CLOCK_INTERNAL), writes.back());
    EXPECT_EQ(0x00, Gp());
}

// Processor 1's host port (window offsets 0x10-0x1F of page 4) is reached before processor 0's.
TEST_F(VdBrak2PcmciaStdTest, StartUpBootsProcessorOneBeforeProcessorZero)
{
    ASSERT_EQ(0, Start());
    std::vector<PortAccess> log = TakeLog();
    auto firstOn = [&log](DWORD nLow, DWORD nHigh)
    {
        return std::find_if(log.begin(), log.end(),
                            [=](const PortAccess& a) {
                                return a.window == CardWindow::Paged && a.page == 4 && a.offset >= nLow &&
                                       a.offset <= nHigh;
                            });
    };
    auto dsp1 = firstOn(0x10, 0x1F);
    auto dsp0 = firstOn(0x00, 0x0F);
    ASSERT_NE(log.end(), dsp1);
    ASSERT_NE(log.end(), dsp0);
    EXPECT_LT(dsp1 - log.begin(), dsp0 - log.begin());
}

// The last reset pulse gives each framer its power-on registers back: the interrupt-pin mode
// written before it is gone from the chip (its output stays logical and quiet) until the
// framer's own open programs it again.
TEST_F(VdBrak2PcmciaStdTest, FramerHoldsItsPowerOnPinModeAfterStartUpUntilItsOpen)
{
    ASSERT_EQ(0, Start());
    ZorCard::FalcChip* pChip = m_chips.Framer(0);
    const std::uint32_t nIpc = pChip->OffsetOf(ZorCard::FalcReg::Ipc);
    ZorCard::FalcLhChip powerOn;
    EXPECT_EQ(powerOn.ReadRegister(nIpc), pChip->ReadRegister(nIpc));
    EXPECT_EQ(0x00, pChip->ReadRegister(nIpc) & 0x03);
    EXPECT_FALSE(pChip->InterruptActive());
    EXPECT_EQ(0, m_card.PeekControlRegister(VD_NICPC_CPI) & VD_NICPC_CPI_FRAMER0);

    ASSERT_EQ(ZOR_S_OK, m_registry.RegisterDeviceHandle(Falc(0), nullptr));
    ASSERT_EQ(ZOR_S_OK, Falc(0)->Open(BOARD_TEST_OWNER, 1));
    EXPECT_EQ(0x01, pChip->ReadRegister(nIpc) & 0x03); // push-pull, active low
    EXPECT_FALSE(pChip->InterruptActive());
    EXPECT_EQ(ZOR_S_OK, Falc(0)->Close());
}

TEST_F(VdBrak2PcmciaStdTest, DeviceIdOfTheStandardCardSelectsThisClass)
{
    const VdBoardClassRow* pRow = VdBoardClassTable::Find(STD_TEST_DEVICE_ID);
    ASSERT_NE(nullptr, pRow);
    EXPECT_EQ(&VdBrak2PcmciaStd::s_ClassInfo, pRow->m_pClassInfo);
    EXPECT_EQ(&VdBrak2PcmciaStd::Create, pRow->m_pClassInfo->m_pfnCreate);
    EXPECT_EQ(&VdBrak2Pcmcia::s_ClassInfo, pRow->m_pClassInfo->m_pBaseClassInfo);
    ASSERT_EQ(0, Start());
    EXPECT_EQ(ZOR_DEVICE_BRAK_PCMCIA, m_pBoard->GetApiDeviceType());
}
} // namespace

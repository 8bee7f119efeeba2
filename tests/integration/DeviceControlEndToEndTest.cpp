// Enable, disable, reset and the debug dump as driver-level requests on the standard card's live
// devices, through the library: what each request does to the device and to the card.
#include <cstdint>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "Sys/Core/VdDeviceBaseRc.h"
#include "Sys/DeviceCore/VdFalcRegisters.h"
#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "tests/integration/FramerLine.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr ZOR_RESULT kReasonNotImplemented = 6;
constexpr ZOR_RESULT kReasonNotSetUp = 49;
constexpr int32_t kEventSourceId = 21;

uint32_t State(ZOR_HANDLE hDevice)
{
    uint32_t nState = 0xDEADBEEF;
    EXPECT_EQ(0, ZorDrvGetState(hDevice, &nState));
    return nState;
}

class DeviceControlEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &m_hBoard));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    ZOR_HANDLE OpenFramer(uint32_t nInstance)
    {
        ZOR_HANDLE hFramer = ZOR_HANDLE_NONE;
        EXPECT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, nInstance, kEventSourceId,
                                              ZOR_HANDLE_NONE, &hFramer));
        return hFramer;
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
};

// A framer's interrupt source on the card follows its state; a CT bus has none. A framer is
// enabled once its line mode is set up.
TEST_F(DeviceControlEndToEndTest, EnableMakesADeviceWorkAndDisableStopsIt)
{
    struct Case
    {
        const char* pszName;
        int32_t nType;
        uint32_t nInstance;
        unsigned nInterruptBit; // in the card's interrupt-enable register; 0 for none
    };
    const Case cases[] = {
        {"framer 0", ZOR_DEVICE_LI_T1E1, 0, 0x01},
        {"framer 1", ZOR_DEVICE_LI_T1E1, 1, 0x02},
        {"CT bus 3", ZOR_DEVICE_CT_BUS, 3, 0x00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        const ZOR_HANDLE hHost = c.nType == ZOR_DEVICE_CT_BUS ? ZOR_HANDLE_DRIVER : m_hBoard;
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(hHost, c.nType, c.nInstance, kEventSourceId, ZOR_HANDLE_NONE,
                                              &hDevice));
        const unsigned nOtherSources = StdCardStack::CardControlRegister(VD_NICPC_IER) & ~c.nInterruptBit;
        EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_STOPPED), State(hDevice));
        EXPECT_EQ(nOtherSources, StdCardStack::CardControlRegister(VD_NICPC_IER));
        if (c.nType == ZOR_DEVICE_LI_T1E1)
        {
            const ZOR_RESULT rcRefused = ZorDrvEnable(hDevice, 0, 0);
            EXPECT_LT(rcRefused, 0);
            EXPECT_EQ(kReasonNotSetUp, rcRefused & 0xFF);
            EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_STOPPED), State(hDevice));
            EXPECT_EQ(nOtherSources, StdCardStack::CardControlRegister(VD_NICPC_IER));
            ASSERT_EQ(0, FramerLine(hDevice).SetUpE1());
        }

        EXPECT_EQ(0, ZorDrvEnable(hDevice, 0, 0));
        EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_WORKING), State(hDevice));
        EXPECT_EQ(nOtherSources | c.nInterruptBit, StdCardStack::CardControlRegister(VD_NICPC_IER));

        EXPECT_EQ(0, ZorDrvDisable(hDevice, 0, 0));
        EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_STOPPED), State(hDevice));
        EXPECT_EQ(nOtherSources, StdCardStack::CardControlRegister(VD_NICPC_IER));
        EXPECT_EQ(0, ZorDrvClose(hDevice));
    }
}

// The framer's reset pulses the chip and gives it back what was written since the open: a
// register that the chip lost comes back, and the framer keeps its state.
TEST_F(DeviceControlEndToEndTest, ResetRestoresWhatTheFramerChipLost)
{
    const ZOR_HANDLE hFramer = OpenFramer(0);
    ZorCard::FalcChip* pChip = m_stack.Framer(0);
    ASSERT_NE(nullptr, pChip);
    const std::uint32_t nFmr0 = pChip->OffsetOf(ZorCard::FalcReg::Fmr0);
    ASSERT_EQ(0, FramerLine(hFramer).SetUpE1());
    EXPECT_EQ(0, ZorDrvWriteReg8(hFramer, FA_FMR0, 0xA4));
    EXPECT_EQ(0, ZorDrvEnable(hFramer, 0, 0));
    ASSERT_EQ(0xA4, pChip->ReadRegister(nFmr0));
    pChip->WriteRegister(nFmr0, 0x5B);

    EXPECT_EQ(0, ZorDrvReset(hFramer));
    EXPECT_EQ(0xA4, pChip->ReadRegister(nFmr0));
    EXPECT_FALSE(pChip->ResetHeld());
    EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_WORKING), State(hFramer));
    EXPECT_EQ(0, ZorDrvClose(hFramer));
}

// The board answers its own dump commands and refuses others; a framer has no dump.
TEST_F(DeviceControlEndToEndTest, DebugDumpAnswersOfTheBoardAndAFramer)
{
    EXPECT_EQ(0, ZorDrvDbgDump(m_hBoard, VD_BRAK2_DUMP_DSP_QUEUES));
    EXPECT_EQ(0, ZorDrvDbgDump(m_hBoard, VD_BRAK2_DUMP_DISABLE_DPC));
    EXPECT_EQ(0, ZorDrvDbgDump(m_hBoard, VD_BRAK2_DUMP_ENABLE_DPC));
    const ZOR_RESULT rcUnknown = ZorDrvDbgDump(m_hBoard, VD_BRAK2_DUMP_DSP_QUEUES + 1);
    EXPECT_LT(rcUnknown, 0);
    EXPECT_EQ(kReasonNotImplemented, rcUnknown & 0xFF);

    const ZOR_HANDLE hFramer = OpenFramer(1);
    EXPECT_EQ(static_cast<ZOR_RESULT>(VD_RC_DEVICE_DBG_DUMP_NOT_IMPLEMENTED), ZorDrvDbgDump(hFramer, 0));
    EXPECT_EQ(0, ZorDrvClose(hFramer));
}
} // namespace

// A signal processor served by the board's interrupt service, through the library on the
// simulated standard card: an application enables the board, then opens and enables a processor
// whose bootstrap kernel has raised the host interrupt. The board's service runs the processor's
// event service, which acknowledges the interrupt: no storm of passes, no board events, and the
// card interrupt stays enabled for the framers' interrupts.
#include <string.h>

#include <chrono>
#include <thread>
#include <vector>

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include <cardserv_test.h>
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "tests/integration/FramerLine.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kEventSourceId = 12;
constexpr uint32_t kQueueRecords = 64;
constexpr uint32_t kMailboxAddress = 0x1000;
constexpr uint32_t kWindowWords = 16;
// How long the test waits for the card to settle; only a broken service needs it.
constexpr int kSettleChecks = 20000;

class DspInterruptEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEvent(&m_nEvent));
        ASSERT_EQ(0, ZorDrvCreateEventQueue(kQueueRecords, m_nEvent, &m_hQueue));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvClose(m_hQueue));
        EXPECT_EQ(0, ZorDrvCloseEvent(m_nEvent));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    ZOR_HANDLE Open(ZOR_HANDLE hHost, int32_t nType, uint32_t nInstance)
    {
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        EXPECT_EQ(0, ZorDrvOpenPhysicalDevice(hHost, nType, nInstance, kEventSourceId, m_hQueue, &hDevice));
        return hDevice;
    }

    // The processor's mailbox window read through the driver: the host accesses give the
    // processor model its steps, in which the kernel comes up after the open's reset.
    ZOR_RESULT ReadMailboxWindow(ZOR_HANDLE hDsp)
    {
        void* hDriver = nullptr;
        EXPECT_EQ(0, ZorDrvGetHandle(&hDriver));
        uint16_t aWords[kWindowWords] = {};
        uint8_t abRequest[ZORDSP_HPI_WINDOW_REQUEST_CB] = {};
        const uint32_t anFields[] = {hDsp, kMailboxAddress, kWindowWords,
                                     static_cast<uint32_t>(reinterpret_cast<uintptr_t>(aWords))};
        memcpy(abRequest + 16, anFields, sizeof(anFields));
        uint8_t abReply[ZORDSP_RESULT_REPLY_CB] = {};
        uint32_t cbReturned = 0;
        EXPECT_TRUE(OsaDeviceIoControl(hDriver, ZORDSP_IO_READ_HPI, abRequest, sizeof(abRequest), abReply,
                                       sizeof(abReply), &cbReturned));
        ZOR_RESULT rc = -1;
        memcpy(&rc, abReply + ZORDSP_REPLY_RESULT_OFFSET, sizeof(rc));
        return rc;
    }

    std::vector<EventRecord> Events()
    {
        std::vector<EventRecord> records;
        EventRecord record = {};
        while (ZorDrvGetEventData(m_hQueue, &record) == 0)
        {
            records.push_back(record);
        }
        return records;
    }
    static bool HasBoardEvent(const std::vector<EventRecord>& records, int32_t nCode)
    {
        for (const EventRecord& record : records)
        {
            if (record.m_nDeviceType == ZOR_DEVICE_BRAK_PCMCIA && record.m_nEventCode == nCode)
            {
                return true;
            }
        }
        return false;
    }

    int32_t m_nEvent = -1;
    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
};

TEST_F(DspInterruptEndToEndTest, AProcessorsHostInterruptIsServedByTheBoard)
{
    const ZOR_HANDLE hBoard = Open(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0);
    ASSERT_EQ(0, ZorDrvEnable(hBoard, 0, 0));
    const ZOR_HANDLE hFramer = Open(hBoard, ZOR_DEVICE_LI_T1E1, 0);
    // A framer is enabled once its line mode is set up.
    ASSERT_EQ(0, FramerLine(hFramer).SetUpE1());
    ASSERT_EQ(0, ZorDrvEnable(hFramer, 0, 0));
    const ZOR_HANDLE hDsp = Open(hBoard, ZOR_DEVICE_DSP, 0);
    ASSERT_EQ(0, ReadMailboxWindow(hDsp));
    ASSERT_EQ(0, ZorDrvEnable(hDsp, 0, 0));

    // Settled: the pending register read 0 with the card interrupt enabled, or the board gave up.
    std::vector<EventRecord> events;
    bool bSettled = false;
    for (int i = 0; i < kSettleChecks && !bSettled; ++i)
    {
        CardServicesTest::PokeInterruptLine();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        const std::vector<EventRecord> more = Events();
        events.insert(events.end(), more.begin(), more.end());
        const bool bCardIrqOn =
            (StdCardStack::CardControlRegister(VD_NICPC_PAGE) & VD_NICPC_PAGE_CARD_IRQ_ENABLE) != 0;
        bSettled = (StdCardStack::CardControlRegister(VD_NICPC_CPI) == 0 && bCardIrqOn) ||
                   HasBoardEvent(events, ZOR_BRD_EVENT_FATAL_ERROR);
    }
    ASSERT_TRUE(bSettled);
    EXPECT_FALSE(HasBoardEvent(events, ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH)) << "no storm of passes";
    EXPECT_FALSE(HasBoardEvent(events, ZOR_BRD_EVENT_FATAL_ERROR));
    EXPECT_EQ(0u, StdCardStack::CardControlRegister(VD_NICPC_CPI)) << "the host interrupt was acknowledged";
    // The framers' interrupts still reach the driver: the card interrupt and the framer's source
    // are enabled.
    EXPECT_NE(0u, StdCardStack::CardControlRegister(VD_NICPC_PAGE) & VD_NICPC_PAGE_CARD_IRQ_ENABLE);
    EXPECT_NE(0u, StdCardStack::CardControlRegister(VD_NICPC_IER) & VD_NICPC_CPI_FRAMER0);
    EXPECT_NE(0u, StdCardStack::CardControlRegister(VD_NICPC_IER) & VD_NICPC_CPI_DSP0);

    uint32_t nState = 0;
    EXPECT_EQ(0, ZorDrvGetState(hDsp, &nState));
    EXPECT_EQ(static_cast<uint32_t>(ZOR_DEVICE_WORKING), nState);
    EXPECT_EQ(0, ZorDrvClose(hDsp));
    EXPECT_EQ(0, ZorDrvClose(hFramer));
    EXPECT_EQ(0, ZorDrvClose(hBoard));
}
} // namespace

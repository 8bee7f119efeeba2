// The card pulled from the machine while a program works with it, and put back: the board's
// event reaches the program's queue, requests on the pulled card answer what the driver gives
// for a card that reads 0xFF, and a card put back gives a working device tree again.
#include <atomic>
#include <thread>
#include <vector>

#include <wince_test.h>
#include <zor_machine.h>

#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "Sys/DeviceCore/VdFalcRc.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kBoardSource = 77;
constexpr int32_t kFramerSource = 78;
constexpr uint32_t kQueueCapacity = 64;
// What every framer command gives on a card that reads 0xFF: the busy bit never drops.
constexpr ZOR_RESULT kCardGone = static_cast<ZOR_RESULT>(VD_RC_FALC_CMDR_BUSY_RAISED);

class MachineCardRemovalTest : public StdCardSession
{
protected:
    // Connects and opens the board and framer 0 with one event queue.
    void Open()
    {
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEvent(&m_nEvent));
        ASSERT_EQ(0, ZorDrvCreateEventQueue(kQueueCapacity, m_nEvent, &m_hQueue));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kBoardSource,
                                              m_hQueue, &m_hBoard));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 0, kFramerSource, m_hQueue,
                                              &m_hFramer));
    }

    void Release()
    {
        EXPECT_EQ(0, ZorDrvReleaseLib());
        EXPECT_EQ(0, ZorDrvCloseEvent(m_nEvent));
    }

    // The board's events in the queue, by their first parameter.
    std::vector<int32_t> BoardInvalidIrqEvents()
    {
        std::vector<int32_t> params;
        EventRecord record = {};
        while (ZorDrvGetEventData(m_hQueue, &record) == 0)
        {
            if (record.m_nEventSourceId == kBoardSource && record.m_nEventCode == ZOR_BRD_EVENT_INVALID_IRQ)
            {
                params.push_back(record.m_nParam1);
            }
        }
        return params;
    }

    // A working tree on the standard card: the board and its serial number.
    static void ExpectWorkingTree()
    {
        ASSERT_EQ(0, ZorDrvConnectLib());
        ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kBoardSource,
                                              ZOR_HANDLE_NONE, &hBoard));
        char szSerial[32] = {};
        EXPECT_EQ(0,
                  ZorDrvGetAttributeValueSz(hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, szSerial, sizeof(szSerial)));
        EXPECT_STREQ(STD_STACK_SERIAL_NUMBER, szSerial);
        ZOR_HANDLE hFramer = ZOR_HANDLE_NONE;
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(hBoard, ZOR_DEVICE_LI_T1E1, 0, kFramerSource, ZOR_HANDLE_NONE,
                                              &hFramer));
        EXPECT_EQ(0, ZorDrvReset(hFramer));
        EXPECT_EQ(0, ZorDrvReleaseLib());
    }

    int32_t m_nEvent = -1;
    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hFramer = ZOR_HANDLE_NONE;
};

TEST_F(MachineCardRemovalTest, PulledMidTrafficReportsTheCardGoneAndComesBackWhenPutIn)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(0, ZorDrvReset(m_hFramer));

    // Another thread of the program keeps the framer busy while the card leaves.
    std::atomic<bool> bStop{false};
    std::atomic<unsigned> nOtherCodes{0};
    std::thread traffic(
        [&]
        {
            while (!bStop)
            {
                const ZOR_RESULT rc = ZorDrvReset(m_hFramer);
                if (rc != 0 && rc != kCardGone)
                {
                    ++nOtherCodes;
                }
            }
        });
    const bool bPulled = m_stack.PullCard();
    bStop = true;
    traffic.join();
    ASSERT_TRUE(bPulled);
    EXPECT_EQ(0u, nOtherCodes);

    // The card's last interrupt found it absent; the next request meets a card that reads 0xFF.
    EXPECT_EQ(std::vector<int32_t>{0}, BoardInvalidIrqEvents());
    EXPECT_EQ(kCardGone, ZorDrvReset(m_hFramer));
    Release();

    ASSERT_TRUE(m_stack.PutCardIn("QKB-1012"));
    ExpectWorkingTree();
}

TEST_F(MachineCardRemovalTest, MachineFileRemovalFaultPullsAndPutsBackOnTheCardsClock)
{
    // The card with the fault: pulled 50 ms of card time after its insertion, back 20 ms later.
    ASSERT_TRUE(m_stack.PullCard());
    ZorMachine::MachineConfig config = StdCardStack::TestMachine("QKB-1012");
    config.nRemovalAtMs = 50;
    config.nReinsertionAfterMs = 20;
    ASSERT_TRUE(m_stack.PutCardIn(config));
    ASSERT_NO_FATAL_FAILURE(Open());

    ZorMachine::AdvanceMilliseconds(49);
    EXPECT_EQ(0, ZorDrvReset(m_hFramer));
    EXPECT_TRUE(BoardInvalidIrqEvents().empty());
    ZorMachine::AdvanceMilliseconds(1);
    EXPECT_EQ(std::vector<int32_t>{0}, BoardInvalidIrqEvents());
    EXPECT_EQ(kCardGone, ZorDrvReset(m_hFramer));
    Release();

    ZorMachine::AdvanceMilliseconds(20);
    ExpectWorkingTree();
}
} // namespace

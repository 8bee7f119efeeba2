// The card going wrong under the driver while three application threads keep sending requests
// through the library: pulled and put back, gone (every read 0xFF), an interrupt storm; a card
// pulled while the application lets go of the driver; and a hundred connections that end with
// their objects still open. Every request comes back, the driver takes up the card again, and
// when the driver is unloaded nothing it opened stays open.
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <cardserv_test.h>
#include <wince_test.h>
#include "platform/card/pcmcia/SimCard.h"

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorResult.h>
#include "Sys/NicPcmcia/VdNicPcmciaRegisters.h"
#include "tests/reliability/ConnectedCardSession.h"

namespace
{
constexpr unsigned kThreads = 3;
constexpr unsigned kRoundsPerThread = 60;
constexpr unsigned kRacingRounds = 10;
constexpr unsigned kConnectionsPerKind = 25;
constexpr uint32_t kQueueRecords = 64;
constexpr int32_t kBoardSourceId = 7;
constexpr size_t kStormReads = 700; // pending reads that stay set: past the service's give-up
constexpr uint32_t kStandardDeviceId = 1012;

bool Failed(ZOR_RESULT rc)
{
    return ZOR_FAILED(static_cast<ZorRc>(rc));
}

class CardFaultTest : public ConnectedCardSession
{
protected:
    void SetUp() override
    {
        ConnectedCardSession::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        FindDevices();
    }

    void TearDown() override
    {
        StopSenders();
        ConnectedCardSession::TearDown();
    }

    void FindDevices()
    {
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, &m_hBoard));
        ASSERT_EQ(ZOR_S_OK, ZorDrvGetDeviceHandle(m_hBoard, ZOR_DEVICE_LI_T1E1, 0, &m_hFramer));
    }

    // The board opened with a queue for its events, and enabled.
    void OpenBoardWithQueue()
    {
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEventQueue(kQueueRecords, ZOR_USER_EVENT_NONE, &m_hBoardQueue));
        ASSERT_EQ(ZOR_S_OK, ZorDrvOpenPhysicalDeviceEx(m_hBoard, kBoardSourceId, m_hBoardQueue));
        ASSERT_EQ(ZOR_S_OK, ZorDrvEnable(m_hBoard, 0, 0));
    }

    // Three threads, each with a queue of its own, sending a mix of requests; every call is
    // counted when it comes back. bPendingReads: the mix reads the card's pending register and
    // polls (each read takes a scripted pending value).
    void StartSenders(bool bPendingReads = true)
    {
        for (unsigned n = 0; n < kThreads; ++n)
        {
            m_senders.emplace_back([this, bPendingReads] { SendRequests(bPendingReads); });
        }
    }

    void StopSenders()
    {
        for (std::thread& sender : m_senders)
        {
            sender.join();
        }
        m_senders.clear();
    }

    void SendRequests(bool bPendingReads)
    {
        ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
        (void)ZorDrvCreateEventQueue(kQueueRecords, ZOR_USER_EVENT_NONE, &hQueue);
        for (unsigned n = 0; n < kRoundsPerThread; ++n)
        {
            uint32_t nValue = 0;
            EventRecord record = {};
            char szSerial[32] = {};
            uint8_t aTime[8] = {};
            (void)ZorDrvGetState(m_hBoard, &nValue);
            (void)ZorDrvGetAttributeValueUint32(m_hBoard, ZOR_ATTR_DEVICE_TYPE, &nValue);
            (void)ZorDrvGetAttributeValueSz(m_hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, szSerial, sizeof(szSerial));
            (void)ZorDrvReadReg8(m_hFramer, n % 0x80, &nValue);
            if (bPendingReads)
            {
                (void)ZorDrvReadReg8(m_hBoard, VD_NICPC_CPI, &nValue);
                (void)ZorDrvPollEvents(m_hBoard);
            }
            else
            {
                (void)ZorDrvReadReg8(m_hBoard, VD_NICPC_GP, &nValue);
                (void)ZorDrvGetState(m_hFramer, &nValue);
            }
            (void)ZorDrvSetEventData(hQueue, ZOR_DEVICE_USER_APPLICATION, 0, ZOR_HANDLE_NONE,
                                     static_cast<int32_t>(n), 0, 0);
            (void)ZorDrvGetEventData(hQueue, &record);
            (void)ZorDrvGetCurrentTime(aTime);
            m_nCallsBack += 9;
        }
        (void)ZorDrvClose(hQueue);
    }

    // The board's queue holds an event of the code from the board.
    bool BoardQueueHas(int32_t nCode)
    {
        bool bFound = false;
        EventRecord record = {};
        while (ZorDrvGetEventData(m_hBoardQueue, &record) == ZOR_S_OK)
        {
            bFound = bFound || (record.m_nEventCode == nCode && record.m_hSource == m_hBoard &&
                                record.m_nEventSourceId == kBoardSourceId);
        }
        return bFound;
    }

    // The library connected again finds the standard card with the stack's identity.
    void ExpectStandardCardInUse()
    {
        ZorDrvReleaseLib();
        ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
        FindDevices();
        uint32_t nDeviceId = 0;
        EXPECT_EQ(ZOR_S_OK, ZorDrvGetAttributeValueUint32(m_hBoard, ZOR_ATTR_BRD_DEVICE_ID, &nDeviceId));
        EXPECT_EQ(kStandardDeviceId, nDeviceId);
        char szSerial[32] = {};
        EXPECT_EQ(ZOR_S_OK, ZorDrvGetAttributeValueSz(m_hBoard, ZOR_ATTR_BRD_SERIAL_NUMBER, szSerial,
                                                      sizeof(szSerial)));
        EXPECT_STREQ(STD_STACK_SERIAL_NUMBER, szSerial);
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hFramer = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoardQueue = ZOR_HANDLE_NONE;
    std::vector<std::thread> m_senders;
    std::atomic<unsigned> m_nCallsBack{0};
};

TEST_F(CardFaultTest, RemovalAndReinsertionWhileThreeThreadsSendRequests)
{
    StartSenders();
    for (int nRound = 0; nRound < 2; ++nRound)
    {
        ASSERT_TRUE(m_stack.ReplaceCard("QKB-1012"));
    }
    StopSenders();
    EXPECT_EQ(kThreads * kRoundsPerThread * 9, m_nCallsBack.load());
    ExpectStandardCardInUse();
}

TEST_F(CardFaultTest, AGoneCardReadsAllOnesWhileThreeThreadsSendRequests)
{
    OpenBoardWithQueue();
    StartSenders();
    ZorCard::TheCard().SetCardGone(true);
    uint32_t nPending = 0;
    EXPECT_EQ(ZOR_S_OK, ZorDrvReadReg8(m_hBoard, VD_NICPC_CPI, &nPending));
    EXPECT_EQ(VD_NICPC_CPI_CARD_GONE, nPending);
    EXPECT_FALSE(Failed(ZorDrvPollEvents(m_hBoard)));
    ZorCard::TheCard().SetCardGone(false);
    StopSenders();
    EXPECT_EQ(kThreads * kRoundsPerThread * 9, m_nCallsBack.load());
    EXPECT_EQ(ZOR_S_OK, ZorDrvReadReg8(m_hBoard, VD_NICPC_CPI, &nPending));
    EXPECT_NE(VD_NICPC_CPI_CARD_GONE, nPending);
    ExpectStandardCardInUse();
}

TEST_F(CardFaultTest, AnInterruptStormIsCutOffWhileThreeThreadsSendRequests)
{
    OpenBoardWithQueue();
    // The senders leave the pending register to the interrupt service: every scripted value is
    // the service's.
    StartSenders(false);
    // The framer's pending bit never clears: the deferred routine reports the rate, then gives
    // up with the card interrupt masked.
    ZorCard::TheCard().ScriptPending(std::vector<std::uint8_t>(kStormReads, VD_NICPC_CPI_FRAMER0));
    CardServicesTest::PokeInterruptLine();
    StopSenders();
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ(kThreads * kRoundsPerThread * 9, m_nCallsBack.load());
    EXPECT_TRUE(BoardQueueHas(ZOR_BRD_EVENT_IRQ_RATE_TOO_HIGH));
    uint32_t nState = 0;
    EXPECT_EQ(ZOR_S_OK, ZorDrvGetState(m_hBoard, &nState));
    ExpectStandardCardInUse();
}

// What an open claimed from Card Services is given back at the release also when the card was
// pulled before: the card put back, before or after the release, is taken up again.
TEST_F(CardFaultTest, ACardPulledWhileOpenIsGivenBackAtTheReleaseAndTakenUpAgain)
{
    for (bool bPutBackFirst : {false, true})
    {
        SCOPED_TRACE(bPutBackFirst ? "put back before the release" : "put back after the release");
        OpenBoardWithQueue();
        ASSERT_TRUE(m_stack.PullCard());
        if (bPutBackFirst)
        {
            ASSERT_TRUE(m_stack.PutCardIn("QKB-1012"));
        }
        EXPECT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
        CARD_CONFIG_INFO config = {};
        EXPECT_FALSE(CardServicesTest::Configuration(&config));
        EXPECT_FALSE(CardServicesTest::InterruptGranted());
        if (!bPutBackFirst)
        {
            ASSERT_TRUE(m_stack.PutCardIn("QKB-1012"));
        }
        ExpectStandardCardInUse();
    }
}

TEST_F(CardFaultTest, ACardPulledWhileTheApplicationLetsGoLeavesNothingOpen)
{
    for (unsigned nRound = 0; nRound < kRacingRounds; ++nRound)
    {
        SCOPED_TRACE("round " + std::to_string(nRound));
        OpenBoardWithQueue();
        ZOR_HANDLE hPipe = ZOR_HANDLE_NONE;
        ASSERT_EQ(ZOR_S_OK, ZorDrvCreatePipe(64, &hPipe));
        std::atomic<bool> bGo{false};
        std::thread release(
            [&]
            {
                while (!bGo.load())
                {
                }
                EXPECT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
            });
        std::thread pull(
            [&]
            {
                while (!bGo.load())
                {
                }
                EXPECT_TRUE(m_stack.PullCard());
            });
        bGo.store(true);
        release.join();
        pull.join();
        ASSERT_TRUE(m_stack.PutCardIn("QKB-1012"));
        ExpectStandardCardInUse();
    }
}

// A hundred connections in four kinds of 25, each kind ending with other objects still open.
enum class LeftOpen
{
    QueuesAndPipes,
    BoardWithItsQueue,
    QueueWithUserEvent,
    Everything
};

class ConnectionCycleTest : public CardFaultTest, public ::testing::WithParamInterface<LeftOpen>
{
};

TEST_P(ConnectionCycleTest, ConnectionsEndingWithTheirObjectsOpenLeaveNothingBehind)
{
    const LeftOpen left = GetParam();
    const bool bEverything = left == LeftOpen::Everything;
    ZorDrvReleaseLib();
    const DWORD nHandlesReleased = WinceTest::OpenHandleCount();
    for (unsigned nRound = 0; nRound < kConnectionsPerKind; ++nRound)
    {
        SCOPED_TRACE("connection " + std::to_string(nRound));
        ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
        FindDevices();
        if (bEverything || left == LeftOpen::BoardWithItsQueue)
        {
            OpenBoardWithQueue();
        }
        if (bEverything || left == LeftOpen::QueuesAndPipes)
        {
            ZOR_HANDLE hPipe = ZOR_HANDLE_NONE;
            ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
            ASSERT_EQ(ZOR_S_OK, ZorDrvCreatePipe(64, &hPipe));
            ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEventQueue(kQueueRecords, ZOR_USER_EVENT_NONE, &hQueue));
            ASSERT_EQ(ZOR_S_OK,
                      ZorDrvSetEventData(hQueue, ZOR_DEVICE_USER_APPLICATION, 0, ZOR_HANDLE_NONE, 1, 2, 3));
        }
        int32_t nEvent = -1;
        if (bEverything || left == LeftOpen::QueueWithUserEvent)
        {
            ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
            ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEvent(&nEvent));
            ASSERT_EQ(ZOR_S_OK, ZorDrvCreateEventQueue(kQueueRecords, nEvent, &hQueue));
            ASSERT_EQ(ZOR_S_OK,
                      ZorDrvSetEventData(hQueue, ZOR_DEVICE_USER_APPLICATION, 0, ZOR_HANDLE_NONE, 4, 5, 6));
        }
        ASSERT_EQ(ZOR_S_OK, ZorDrvReleaseLib());
        // The user event is the application's: it lets go of it itself.
        if (nEvent != -1)
        {
            ASSERT_EQ(ZOR_S_OK, ZorDrvCloseEvent(nEvent));
        }
        ASSERT_EQ(nHandlesReleased, WinceTest::OpenHandleCount()) << WinceTest::OpenHandleKinds();
    }
    ASSERT_EQ(ZOR_S_OK, ZorDrvConnectLib());
    ExpectStandardCardInUse();
}

std::string LeftOpenName(const ::testing::TestParamInfo<LeftOpen>& info)
{
    switch (info.param)
    {
    case LeftOpen::QueuesAndPipes:
        return "QueuesAndPipes";
    case LeftOpen::BoardWithItsQueue:
        return "BoardWithItsQueue";
    case LeftOpen::QueueWithUserEvent:
        return "QueueWithUserEvent";
    case LeftOpen::Everything:
        break;
    }
    return "Everything";
}

INSTANTIATE_TEST_SUITE_P(FourKindsOf25, ConnectionCycleTest,
                         ::testing::Values(LeftOpen::QueuesAndPipes, LeftOpen::BoardWithItsQueue,
                                           LeftOpen::QueueWithUserEvent, LeftOpen::Everything),
                         LeftOpenName);
} // namespace

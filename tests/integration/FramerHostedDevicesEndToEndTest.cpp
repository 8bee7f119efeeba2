// The framers' hosted logical devices and pipes on the standard card, through the library: the
// card's two lines are crossed, so the signalling bits set through line 0's bit-access devices
// (E1 ABCD, Sa and Si; T1 robbed and DL bits) come out of line 1's framer, read there and
// reported as events of its device of the same kind; a pipe's time slots leave the idle
// code on line 0's chip; a pipe on the signalling highway selects the HDLC receiver's time slots
// until that pipe, not another, is disconnected.
#include <string.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllHdlc.h>
#include <ZorHwDllT1E1.h>
#include <ZorT1E1Attributes.h>
#include <ZorT1E1Ioctl.h>
#include <zor_machine.h>
#include "tests/integration/FramerLine.h"
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kLine0Source = 50;
constexpr int32_t kLine1Source = 51;
constexpr int32_t kLine0AbcdSource = 52;
constexpr int32_t kLine1AbcdSource = 53;
constexpr uint32_t kOneSecondMs = 1000;
constexpr ZOR_RESULT kEmptyQueue = 1;
// Shorter than the shortest multiframe (T1 F12, 1.5 ms).
constexpr uint32_t kServeStepMs = 1;
// FALC-LH chip offsets.
constexpr uint32_t kRs2Offset = 0x71;
constexpr uint32_t kRtr1Offset = 0x0C;
constexpr uint32_t kIcb1Offset = 0x30;
constexpr int32_t kLineHighway = 0;
constexpr int32_t kSignallingHighway = 16;

struct Event
{
    int32_t nCode;
    int32_t nParameter;
    bool operator==(const Event& other) const
    {
        return nCode == other.nCode && nParameter == other.nParameter;
    }
};

void PrintTo(const Event& event, std::ostream* pOut)
{
    *pOut << "{" << event.nCode << ", 0x" << std::hex << event.nParameter << std::dec << "}";
}

class FramerHostedDevicesEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEventQueue(1024, -1, &m_hQueue));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, 0, m_hQueue,
                                              &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 0, kLine0Source, m_hQueue,
                                              &m_ahLine[0]));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 1, kLine1Source, m_hQueue,
                                              &m_ahLine[1]));
        for (ZOR_HANDLE hLine : m_ahLine)
        {
            SetUpLine(hLine);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(0, ZorDrvEnable(hLine, 0, 0));
        }
        Advance(kOneSecondMs);
        (void)TakeEventsOf(kLine1Source);
    }
    // E1 with HDB3 and the CRC4 multiframe.
    virtual void SetUpLine(ZOR_HANDLE hLine)
    {
        const E1ConfigRecord record = FramerLine::SampleE1();
        ASSERT_EQ(0, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_120_OHM));
        ASSERT_EQ(0, ZorE1SetConfiguration(hLine, &record));
        ASSERT_EQ(0, ZorT1E1SetLiMode(hLine, FA_LI_MODE_E1));
    }
    void TearDown() override
    {
        for (ZOR_HANDLE hDevice : m_ahClose)
        {
            EXPECT_EQ(0, ZorDrvClose(hDevice));
        }
        for (ZOR_HANDLE hLine : m_ahLine)
        {
            EXPECT_EQ(0, ZorDrvClose(hLine));
        }
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvClose(m_hQueue));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    void Advance(uint32_t nMilliseconds)
    {
        ASSERT_TRUE(StdCardStack::AdvanceAndSettle(nMilliseconds));
        for (ZOR_HANDLE hLine : m_ahLine)
        {
            ASSERT_EQ(0, ZorDrvPollEvents(hLine));
        }
    }
    // The framers' multiframes pass with the host serving each one's interrupts before the
    // next begins, as a running system does: one advance runs all its frames before the
    // service, so a block queued for the multiframe interrupt would wait for the next advance.
    void AdvanceServed(uint32_t nMilliseconds)
    {
        for (uint32_t i = 0; i < nMilliseconds; i += kServeStepMs)
        {
            Advance(kServeStepMs);
        }
    }
    ZOR_HANDLE Create(int nLine, int32_t nType, int32_t nSource)
    {
        ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
        EXPECT_EQ(0, ZorDrvCreateLogicalDevice(m_ahLine[nLine], nType, m_hQueue, nSource, &hDevice)) << nType;
        m_ahClose.push_back(hDevice);
        return hDevice;
    }
    std::vector<Event> TakeEventsOf(int32_t nSource)
    {
        EventRecord record = {};
        ZOR_RESULT rc = 0;
        while ((rc = ZorDrvGetEventData(m_hQueue, &record)) == 0)
        {
            m_events.push_back({record.m_nEventSourceId, {record.m_nEventCode, record.m_nParam2}});
        }
        EXPECT_EQ(kEmptyQueue, rc);
        std::vector<Event> events;
        std::vector<std::pair<int32_t, Event>> rest;
        for (const auto& item : m_events)
        {
            (item.first == nSource ? events.push_back(item.second) : rest.push_back(item));
        }
        m_events.swap(rest);
        return events;
    }
    static std::vector<uint8_t> Slots(std::initializer_list<uint32_t> anSlots)
    {
        std::vector<uint8_t> mask(32, 0);
        for (uint32_t nSlot : anSlots)
        {
            mask[nSlot] = 0xFF;
        }
        return mask;
    }
    static uint8_t Line0Register(uint32_t nOffset) { return ZorMachine::Framer(0)->ReadRegister(nOffset); }

    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_ahLine[2] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};
    std::vector<ZOR_HANDLE> m_ahClose;
    std::vector<std::pair<int32_t, Event>> m_events;
};

TEST_F(FramerHostedDevicesEndToEndTest, AbcdBitsSentOnLineZeroAreReportedOnLineOne)
{
    const ZOR_HANDLE hNear = Create(0, ZOR_DEVICE_E1_ABCD_BIT_ACCESS, kLine0AbcdSource);
    const ZOR_HANDLE hFar = Create(1, ZOR_DEVICE_E1_ABCD_BIT_ACCESS, kLine1AbcdSource);
    ASSERT_EQ(0, ZorDrvEnable(hNear, 0, 0));
    ASSERT_EQ(0, ZorDrvEnable(hFar, 0, 0));
    Advance(4);
    EXPECT_TRUE(TakeEventsOf(kLine1AbcdSource).empty()) << "both send the idle bits";
    EXPECT_EQ(0x55, ZorMachine::Framer(1)->ReadRegister(kRs2Offset));
    for (uint32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(0x00, Line0Register(kIcb1Offset + i)) << "CAS: every time slot in use";
    }

    // Channel 1 gets A, B and D (1101), every other channel keeps B and D: plane A changes.
    const uint32_t anSent[4] = {0x00000001, 0x3FFFFFFF, 0, 0x3FFFFFFF};
    ASSERT_EQ(0, ZorE1SetABCDBit(hNear, anSent));
    AdvanceServed(8);
    EXPECT_EQ(0xD5, ZorMachine::Framer(1)->ReadRegister(kRs2Offset));
    EXPECT_EQ((std::vector<Event>{{ZOR_T1E1_EVENT_SIGNALLING_BITS, 0x00000001}}),
              TakeEventsOf(kLine1AbcdSource));
    EXPECT_TRUE(TakeEventsOf(kLine0AbcdSource).empty());
    uint32_t anRead[4] = {};
    ASSERT_EQ(0, ZorE1GetABCDBit(hFar, anRead));
    EXPECT_EQ(0x00000001u, anRead[0]);
    EXPECT_EQ(0x3FFFFFFFu, anRead[1]);
    EXPECT_EQ(0u, anRead[2]);
    EXPECT_EQ(0x3FFFFFFFu, anRead[3]);
}

TEST_F(FramerHostedDevicesEndToEndTest, SaAndSiBitsWrittenOnLineZeroAreReadOnLineOne)
{
    const ZOR_HANDLE hNear = Create(0, ZOR_DEVICE_E1_S_BIT_ACCESS, kLine0AbcdSource);
    const ZOR_HANDLE hFar = Create(1, ZOR_DEVICE_E1_S_BIT_ACCESS, kLine1AbcdSource);
    ASSERT_EQ(0, ZorDrvEnable(hNear, 0, 0));
    ASSERT_EQ(0, ZorDrvEnable(hFar, 0, 0));
    Advance(4);
    (void)TakeEventsOf(kLine1AbcdSource);
    ASSERT_EQ(0, ZorE1SetSaBit(hNear, 1, 0xA5)); // Sa5
    ASSERT_EQ(0, ZorE1SetSiBit(hNear, 0, 1));
    Advance(8);
    uint8_t nSa = 0;
    ASSERT_EQ(0, ZorE1GetSaBit(hFar, 1, &nSa));
    EXPECT_EQ(0xA5, nSa);
    EXPECT_EQ((std::vector<Event>{{ZOR_T1E1_EVENT_SA_BITS_CHANGED, (5 << 8) + 0xA5}}),
              TakeEventsOf(kLine1AbcdSource));
    uint8_t nSi1 = 0xEE;
    uint8_t nSi2 = 0xEE;
    ASSERT_EQ(0, ZorE1GetSiBit(hFar, &nSi1, &nSi2));
    EXPECT_EQ(0, nSi1);
    EXPECT_EQ(1, nSi2);
}

// Each of the six types once per framer; a second of a type waits for the first's close.
TEST_F(FramerHostedDevicesEndToEndTest, TheSixHostedTypesOnceEach)
{
    for (int32_t nType :
         {ZOR_DEVICE_HDLC_SENDER, ZOR_DEVICE_HDLC_RECEIVER, ZOR_DEVICE_T1_ROB_BIT_ACCESS,
          ZOR_DEVICE_E1_S_BIT_ACCESS, ZOR_DEVICE_E1_ABCD_BIT_ACCESS, ZOR_DEVICE_T1_DL_BIT_ACCESS})
    {
        const ZOR_HANDLE hDevice = Create(0, nType, 0);
        uint32_t nValue = 0;
        ASSERT_EQ(0, ZorDrvGetAttributeValue(hDevice, 2, &nValue, sizeof(nValue), nullptr)); // the type
        EXPECT_EQ(static_cast<uint32_t>(nType), nValue);
        ZOR_HANDLE hSecond = ZOR_HANDLE_NONE;
        EXPECT_NE(0, ZorDrvCreateLogicalDevice(m_ahLine[0], nType, m_hQueue, 0, &hSecond)) << nType;
    }
    ZOR_HANDLE hDevice = ZOR_HANDLE_NONE;
    EXPECT_NE(0, ZorDrvCreateLogicalDevice(m_ahLine[0], -26, m_hQueue, 0, &hDevice));
    ASSERT_EQ(0, ZorDrvClose(m_ahClose[3]));
    m_ahClose.erase(m_ahClose.begin() + 3);
    Create(0, ZOR_DEVICE_E1_S_BIT_ACCESS, 0);
    Create(1, ZOR_DEVICE_E1_S_BIT_ACCESS, 0);
}

TEST_F(FramerHostedDevicesEndToEndTest, PipesOnTheLineAndTheSignallingHighway)
{
    ZOR_HANDLE hPipe = ZOR_HANDLE_NONE;
    ASSERT_EQ(0, ZorDrvCreatePipe(64, &hPipe));
    m_ahClose.push_back(hPipe);
    const std::vector<uint8_t> ts5 = Slots({5});
    EXPECT_NE(0, ZorDrvConnectPipe(hPipe, 1, m_ahLine[0], kLineHighway, ts5.data(), 0));
    std::vector<uint8_t> beyond(33, 0);
    beyond[32] = 0xFF;
    EXPECT_NE(0, ZorDrvConnectPipe(hPipe, 1, m_ahLine[0], kLineHighway, beyond.data(), 33));
    EXPECT_EQ(0xFF, Line0Register(kIcb1Offset));
    ASSERT_EQ(0, ZorDrvConnectPipe(hPipe, 1, m_ahLine[0], kLineHighway, ts5.data(), 32));
    EXPECT_EQ(0xFB, Line0Register(kIcb1Offset)) << "time slot 5 in use once connected (auto-enable)";
    ASSERT_EQ(0, ZorDrvDisconnectPipe(hPipe, 1));
    EXPECT_EQ(0xFF, Line0Register(kIcb1Offset)) << "idle again";

    // The HDLC receiver on the signalling highway's time slots.
    const ZOR_HANDLE hReceiver = Create(0, ZOR_DEVICE_HDLC_RECEIVER, 0);
    ZOR_HANDLE hOther = ZOR_HANDLE_NONE;
    ASSERT_EQ(0, ZorDrvCreatePipe(64, &hOther));
    m_ahClose.push_back(hOther);
    const std::vector<uint8_t> ts3 = Slots({3});
    const std::vector<uint8_t> ts7 = Slots({7});
    ASSERT_EQ(0, ZorDrvConnectPipe(hPipe, 1, m_ahLine[0], kSignallingHighway, ts3.data(), 32));
    ASSERT_EQ(0, ZorDrvConnectPipe(hOther, 1, m_ahLine[0], kSignallingHighway, ts7.data(), 32));
    ASSERT_EQ(0, ZorDrvConnectLogicalDevice(hPipe, -1, hReceiver, -1));
    EXPECT_EQ(0x10, Line0Register(kRtr1Offset));
    EXPECT_NE(0, ZorDrvDisconnectLogicalDevice(hOther, -1, hReceiver, -1));
    EXPECT_EQ(0x10, Line0Register(kRtr1Offset)) << "another pipe's disconnect changes nothing";
    ASSERT_EQ(0, ZorDrvDisconnectPipe(hPipe, 1));
    EXPECT_EQ(0x00, Line0Register(kRtr1Offset));
}

// Line 0's HDLC sender and line 1's HDLC receiver on time slot 1 of the crossed lines, each on a
// pipe of its own, both with the device's FCS, enabled; frames are read as they arrive.
class FramerHdlcEndToEndTest : public FramerHostedDevicesEndToEndTest
{
protected:
    struct Frame
    {
        std::vector<uint8_t> octets;
        uint32_t nSequence;
        uint32_t nStatus;
        uint64_t nTimeStamp;
    };

    void SetUp() override
    {
        FramerHostedDevicesEndToEndTest::SetUp();
        m_hSender = Create(0, ZOR_DEVICE_HDLC_SENDER, 0);
        m_hReceiver = Create(1, ZOR_DEVICE_HDLC_RECEIVER, 0);
        const std::vector<uint8_t> ts1 = Slots({1});
        for (ZOR_HANDLE& hPipe : m_ahPipe)
        {
            ASSERT_EQ(0, ZorDrvCreatePipe(64, &hPipe));
            m_ahClose.push_back(hPipe);
        }
        ASSERT_EQ(0, ZorDrvConnectPipe(m_ahPipe[0], 0, m_ahLine[0], kSignallingHighway, ts1.data(), 32));
        ASSERT_EQ(0, ZorDrvConnectPipe(m_ahPipe[1], 1, m_ahLine[1], kSignallingHighway + 1, ts1.data(), 32));
        ASSERT_EQ(0, ZorDrvConnectLogicalDevice(m_hSender, -1, m_ahPipe[0], -1));
        ASSERT_EQ(0, ZorDrvConnectLogicalDevice(m_ahPipe[1], -1, m_hReceiver, -1));
        ASSERT_EQ(0, ZorHdlcSenderInit(m_hSender, 1, 1, 0, 0, 1, 0));
        ASSERT_EQ(0, ZorHdlcReceiverInit(m_hReceiver, 1, 1, 0, 0, 1, 0, 1));
        ASSERT_EQ(0, ZorDrvEnable(m_hSender, 0, 0));
        ASSERT_EQ(0, ZorDrvEnable(m_hReceiver, 0, 0));
        Advance(10);
    }
    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvDisconnectLogicalDevice(m_hSender, -1, m_ahPipe[0], -1));
        EXPECT_EQ(0, ZorDrvDisconnectLogicalDevice(m_ahPipe[1], -1, m_hReceiver, -1));
        FramerHostedDevicesEndToEndTest::TearDown();
    }

    // Runs the lines until a frame can be read, for up to nMaxMs; result 1 when none came. One
    // time slot carries 8 octets a millisecond. The framers serve their interrupts after each
    // step, and the receiver's FIFO holds 64 octets, a part block among them: a step of 2 ms
    // (16 octets) stays inside what the chip holds between two services.
    ZOR_RESULT ReadFrame(uint32_t nMaxMs, Frame* pFrame)
    {
        constexpr uint32_t kStepMs = 2;
        std::vector<uint8_t> buffer(2048);
        uint32_t cbRead = 0;
        uint8_t aTag[8] = {};
        ZOR_RESULT rc = 1;
        for (uint32_t nMs = 0; nMs < nMaxMs && rc == 1; nMs += kStepMs)
        {
            Advance(kStepMs);
            rc = ZorHdlcReadData(m_hReceiver, buffer.data(), 2048, &cbRead, &pFrame->nSequence,
                                 &pFrame->nStatus, aTag);
        }
        pFrame->octets.assign(buffer.begin(), buffer.begin() + (rc == 0 ? cbRead : 0));
        memcpy(&pFrame->nTimeStamp, aTag, sizeof(pFrame->nTimeStamp));
        return rc;
    }

    ZOR_HANDLE m_hSender = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hReceiver = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_ahPipe[2] = {ZOR_HANDLE_NONE, ZOR_HANDLE_NONE};
};

// Frames of one block and of many, up to the receiver's largest, sent by line 0's HDLC sender
// arrive at line 1's HDLC receiver, whole, numbered, time-stamped in the order they came, with
// their status; a 1-octet frame is under the controller's shortest frame and arrives flagged.
TEST_F(FramerHdlcEndToEndTest, HdlcFramesSentOnLineZeroAreReadOnLineOne)
{
    // The largest frame takes about 260 ms on the slot.
    constexpr uint32_t kFrameWaitMs = 600;
    uint32_t nExpectedSequence = 1;
    uint64_t nLastTimeStamp = 0;
    for (uint32_t cbFrame : {2u, 31u, 32u, 33u, 64u, 100u, 2048u, 1u})
    {
        SCOPED_TRACE(cbFrame);
        std::vector<uint8_t> frame(cbFrame);
        for (uint32_t i = 0; i < cbFrame; ++i)
        {
            frame[i] = static_cast<uint8_t>(cbFrame + 3 * i);
        }
        ASSERT_EQ(0, ZorHdlcSendData(m_hSender, frame.data(), cbFrame, cbFrame, 0));
        Frame received = {};
        ASSERT_EQ(0, ReadFrame(kFrameWaitMs, &received));
        EXPECT_EQ(nExpectedSequence++, received.nSequence);
        EXPECT_GT(received.nTimeStamp, nLastTimeStamp);
        nLastTimeStamp = received.nTimeStamp;
        if (cbFrame == 1)
        {
            EXPECT_NE(0u, received.nStatus & 0x01u) << "under four line octets: not a valid frame";
            continue;
        }
        EXPECT_EQ(0u, received.nStatus);
        EXPECT_EQ(frame, received.octets);
    }
}

// With the filter set through the library, repeated FISUs are dropped and every unit is counted;
// a changed FISU and the MSUs are kept, and the last kept FISU comes back in the status.
TEST_F(FramerHdlcEndToEndTest, TheSs7FilterDropsRepeatedFisusAndCountsTheUnits)
{
    constexpr uint32_t kUnitWaitMs = 40;
    constexpr uint32_t kDropRepeatedFisu = 0x01;
    ASSERT_EQ(0, ZorHdlcSS7SetFilter(m_hReceiver, kDropRepeatedFisu));
    const std::vector<uint8_t> fisu = {0x81, 0x82, 0x00};
    const std::vector<uint8_t> nextFisu = {0x83, 0x84, 0x00};
    const std::vector<uint8_t> msu = {0x83, 0x85, 0x04, 0x11, 0x22, 0x33, 0x44};
    const std::vector<uint8_t> lssu = {0x83, 0x84, 0x01, 0x02};
    const struct
    {
        const std::vector<uint8_t>* pUnit;
        bool bKept;
    } aUnits[] = {{&fisu, true},     {&fisu, false},     {&fisu, false}, {&msu, true},
                  {&nextFisu, true}, {&nextFisu, false}, {&lssu, true}};
    uint32_t nSequence = 0;
    for (const auto& unit : aUnits)
    {
        ++nSequence;
        SCOPED_TRACE(nSequence);
        const std::vector<uint8_t>& octets = *unit.pUnit;
        ASSERT_EQ(
            0, ZorHdlcSendData(m_hSender, octets.data(), static_cast<uint32_t>(octets.size()), nSequence, 0));
        Frame received = {};
        const ZOR_RESULT rc = ReadFrame(kUnitWaitMs, &received);
        if (!unit.bKept)
        {
            EXPECT_EQ(1, rc) << "dropped";
            continue;
        }
        ASSERT_EQ(0, rc);
        EXPECT_EQ(octets, received.octets);
        EXPECT_EQ(nSequence, received.nSequence) << "dropped units take their sequence numbers";
    }
    uint32_t coFisu = 0;
    uint32_t coLssu = 0;
    uint32_t coMsu = 0;
    uint8_t aStatus[4] = {};
    ASSERT_EQ(0, ZorHdlcSS7GetReceiveStatus(m_hReceiver, &coFisu, &coLssu, &coMsu, aStatus));
    EXPECT_EQ(5u, coFisu);
    EXPECT_EQ(1u, coLssu);
    EXPECT_EQ(1u, coMsu);
    EXPECT_EQ((std::vector<uint8_t>{0x83, 0x84, 0x00}), std::vector<uint8_t>(aStatus, aStatus + 3));
    uint32_t nFilter = 0;
    ASSERT_EQ(0, ZorHdlcSS7GetFilter(m_hReceiver, &nFilter));
    EXPECT_EQ(kDropRepeatedFisu, nFilter);
}

// Both lines in T1 with ESF, whose multiframe carries all four robbed-bit planes and two DL
// registers.
class FramerHostedDevicesT1EndToEndTest : public FramerHostedDevicesEndToEndTest
{
protected:
    void SetUpLine(ZOR_HANDLE hLine) override
    {
        T1ConfigRecord record = {};
        record.eTxLineCode = 1;
        record.eRxLineCode = 1;
        record.eFrameFormat = kEsf;
        record.nLineLength = 100;
        ASSERT_EQ(0, ZorT1E1SetLineTermination(hLine, ZOR_T1E1_TERM_100_OHM));
        ASSERT_EQ(0, ZorT1SetConfiguration(hLine, &record));
        ASSERT_EQ(0, ZorT1E1SetLiMode(hLine, FA_LI_MODE_T1));
    }
    void EnableOnBothLines(int32_t nType)
    {
        ASSERT_EQ(0, ZorDrvEnable(Create(0, nType, kLine0AbcdSource), 0, 0));
        ASSERT_EQ(0, ZorDrvEnable(Create(1, nType, kLine1AbcdSource), 0, 0));
        AdvanceServed(kSettleMs);
        (void)TakeEventsOf(kLine0AbcdSource);
        (void)TakeEventsOf(kLine1AbcdSource);
    }
    ZOR_HANDLE Near() const { return m_ahClose[0]; }
    ZOR_HANDLE Far() const { return m_ahClose[1]; }

    static constexpr int32_t kEsf = 2;
    // A few ESF multiframes (3 ms each).
    static constexpr uint32_t kSettleMs = 12;
};

// Each plane's word carries channels 1-24 in bits 23-0; read back, its plane number is in the
// top byte.
TEST_F(FramerHostedDevicesT1EndToEndTest, RobbedBitsSetOnLineZeroAreReadOnLineOne)
{
    EnableOnBothLines(ZOR_DEVICE_T1_ROB_BIT_ACCESS);
    const uint32_t anSent[4] = {0x00000001, 0x00800000, 0x00123456, 0x00FEDCBA};
    ASSERT_EQ(0, ZorT1SetRobBitData(Near(), anSent));
    AdvanceServed(kSettleMs);
    uint32_t anRead[4] = {};
    ASSERT_EQ(0, ZorT1GetRobBitData(Far(), anRead));
    for (uint32_t nPlane = 0; nPlane < 4; ++nPlane)
    {
        EXPECT_EQ(anSent[nPlane] | (nPlane << 24), anRead[nPlane]) << "plane " << nPlane;
    }
    EXPECT_EQ((std::vector<Event>{{ZOR_T1E1_EVENT_SIGNALLING_BITS, 0x03FEDCBA},
                                  {ZOR_T1E1_EVENT_SIGNALLING_BITS, 0x02123456},
                                  {ZOR_T1E1_EVENT_SIGNALLING_BITS, 0x01800000},
                                  {ZOR_T1E1_EVENT_SIGNALLING_BITS, 0x00000001}}),
              TakeEventsOf(kLine1AbcdSource));
    EXPECT_TRUE(TakeEventsOf(kLine0AbcdSource).empty()) << "line 1 sends what it sent before";
}

// The sender hears when its bits went out; the receiver hears the DL bits of every multiframe.
TEST_F(FramerHostedDevicesT1EndToEndTest, DlBitsSetOnLineZeroAreReceivedOnLineOne)
{
    EnableOnBothLines(ZOR_DEVICE_T1_DL_BIT_ACCESS);
    constexpr int32_t kSent = 0xA55C;
    ASSERT_EQ(0, ZorT1SetDlBitData(Near(), kSent));
    AdvanceServed(kSettleMs);
    std::vector<Event> sentEvents;
    for (const Event& event : TakeEventsOf(kLine0AbcdSource))
    {
        if (event.nCode != ZOR_T1E1_EVENT_DL_BITS_RECEIVED)
        {
            sentEvents.push_back(event);
        }
    }
    EXPECT_EQ((std::vector<Event>{{ZOR_T1E1_EVENT_DL_BITS_SENT, kSent}}), sentEvents);
    const std::vector<Event> received = TakeEventsOf(kLine1AbcdSource);
    ASSERT_FALSE(received.empty());
    for (const Event& event : received)
    {
        EXPECT_EQ(ZOR_T1E1_EVENT_DL_BITS_RECEIVED, event.nCode);
    }
    const Event kNewBits = {ZOR_T1E1_EVENT_DL_BITS_RECEIVED, kSent};
    EXPECT_TRUE(received.back() == kNewBits) << "last value " << received.back().nParameter;
    EXPECT_GE(std::count(received.begin(), received.end(), kNewBits), 2) << "repeated every multiframe";
}
} // namespace

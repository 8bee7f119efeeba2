// Transparent data across the card through the library: a raw-data sender of the firmware on
// processor 0 plays its pieces on a time slot of line 0 (E1), the line is looped to line 1 on the
// simulated card, and a raw-data receiver of the firmware on processor 1 gathers the same time slot
// of line 1 into blocks that the application reads. What the application sent appears whole and
// in order in what it reads, between the sender's idle octets; when the application stops
// reading, the receiver keeps the blocks it stored, drops only the newer ones and reports each.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllRawData.h>
#include <zor_machine.h>
#include "platform/card/dsp/DspLoadedProgram.h"
#include "tests/integration/DspLineLoopSession.h"

namespace
{
constexpr int32_t kSenderSource = 80;
constexpr int32_t kReceiverSource = 81;
constexpr uint32_t kSlot = 5;
constexpr uint32_t kDataFormat = 0;
// The octet the sender plays while it has no data.
constexpr uint8_t kIdleOctet = 0x2A;
// One octet of the slot per frame, 8000 frames a second.
constexpr uint32_t kOctetsPerMs = 8;
// Time for the sender's idle octets to reach the receiver before the data starts.
constexpr uint32_t kIdleLeadMs = 100;
constexpr uint32_t kAfterDataMs = 200;
constexpr uint32_t kReceiverAttrOctetsPerTimeslot = 8;
constexpr uint32_t kReadBufferCb = 8192;
constexpr ZOR_RESULT kNothingToRead = 1;
constexpr int32_t kSenderEventSent = 0;
constexpr int32_t kSenderEventDepleted = 1;
constexpr int32_t kReceiverEventOverrun = 1;
constexpr uint32_t kFirstTag = 0x5A10;

// Octets that look like nothing in particular, none of them the idle octet at either end.
std::vector<uint8_t> MakeData(size_t cbData)
{
    std::vector<uint8_t> data(cbData);
    uint32_t nState = 0x1234567u;
    for (uint8_t& octet : data)
    {
        nState = nState * 1103515245u + 12345u;
        octet = static_cast<uint8_t>(nState >> 16);
    }
    for (size_t i : {size_t{0}, cbData - 1})
    {
        if (data[i] == kIdleOctet)
        {
            data[i] = static_cast<uint8_t>(kIdleOctet + 1);
        }
    }
    return data;
}

size_t LeadingIdle(const std::vector<uint8_t>& stream)
{
    return static_cast<size_t>(
        std::find_if(stream.begin(), stream.end(), [](uint8_t n) { return n != kIdleOctet; }) -
        stream.begin());
}

class DspRawDataLineEndToEndTest : public DspLineLoopSession
{
protected:
    // Neither processor's firmware logged a misuse by the driver; looked at before the devices close.
    void TearDown() override
    {
        for (uint32_t i = 0; i < kProcessors; ++i)
        {
            ZorCard::DspLoadedProgram* pProgram = ZorMachine::DspProgram(i);
            if (pProgram != nullptr && pProgram->RunsFirmware())
            {
                EXPECT_EQ(std::vector<std::string>{}, pProgram->Firmware().Violations()) << "processor " << i;
            }
        }
        DspLineLoopSession::TearDown();
    }

    // Runs the card, reading everything the receiver holds after each step.
    void AdvanceReading(uint32_t nMilliseconds, std::vector<uint8_t>* pStream)
    {
        for (uint32_t i = 0; i < nMilliseconds; i += kStepMs)
        {
            ASSERT_TRUE(StdCardStack::AdvanceAndSettle(kStepMs));
            ReadAll(pStream);
        }
    }

    void ReadAll(std::vector<uint8_t>* pStream)
    {
        std::vector<uint8_t> buffer(kReadBufferCb);
        for (;;)
        {
            uint32_t cbOctets = 0;
            uint32_t bEndOfBlock = 0;
            const ZOR_RESULT rc =
                ZorRawDataReadData(m_hReceiver, buffer.data(), kReadBufferCb, &cbOctets, &bEndOfBlock);
            if (rc == kNothingToRead)
            {
                return;
            }
            ASSERT_EQ(0, rc);
            ASSERT_NE(0u, cbOctets);
            pStream->insert(pStream->end(), buffer.begin(), buffer.begin() + cbOctets);
        }
    }

    // The sender on processor 0 and the receiver on processor 1, each created, wired through the
    // looped lines, initialised and enabled; the receiver's FIFO gets nOctetsPerTimeslot, its
    // blocks nBlockOctets.
    void StartPair(uint32_t nOctetsPerTimeslot, uint32_t nBlockOctets)
    {
        m_hSender = CreateOn(0, ZOR_DEVICE_DATA_RAW_SENDER, kSenderSource);
        m_hReceiver = CreateOn(1, ZOR_DEVICE_DATA_RAW_RECEIVER, kReceiverSource);
        ASSERT_EQ(0, ZorDrvSetAttributeValueUint32(m_hReceiver, kReceiverAttrOctetsPerTimeslot,
                                                   nOctetsPerTimeslot));
        Wire(m_hSender, m_hReceiver, kSlot);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(0, Running([&] { return ZorRawDataSenderInit(m_hSender, kDataFormat, kIdleOctet, 0); }));
        ASSERT_EQ(
            0, Running([&] { return ZorRawDataReceiverInit(m_hReceiver, kDataFormat, 0, nBlockOctets, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(m_hReceiver, 0, 0); }));
        ASSERT_EQ(0, Running([&] { return ZorDrvEnable(m_hSender, 0, 0); }));
        // What the slot carried before the sender played its idle octet is not looked at.
        std::vector<uint8_t> before;
        AdvanceReading(kIdleLeadMs, &before);
    }

    // The data as send requests of the given lengths, tagged kFirstTag onwards.
    void Send(const std::vector<uint8_t>& data, const std::vector<uint32_t>& lengths)
    {
        size_t iOctet = 0;
        for (size_t i = 0; i < lengths.size(); ++i)
        {
            ASSERT_EQ(0, ZorRawDataSendData(m_hSender, data.data() + iOctet, lengths[i],
                                            kFirstTag + static_cast<uint32_t>(i), 0))
                << "request " << i;
            iOctet += lengths[i];
        }
        ASSERT_EQ(data.size(), iOctet);
    }

    ZOR_HANDLE m_hSender = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hReceiver = ZOR_HANDLE_NONE;
};

// Requests of lengths around the firmware's piece size (two half pieces, one piece, the piece
// size, several pieces) and of the longest the sender takes, more than 8 KiB in all; each last
// piece plays long enough for the next request's first piece to reach the firmware. The
// receiver's stream is the sender's idle octets, every octet sent in order with none missing or
// doubled, then idle octets again. Each request reports its end with its tag, in order, and the
// sender reports once that it ran out.
TEST_F(DspRawDataLineEndToEndTest, OctetsSentInPiecesArriveInOrderAndContiguousBetweenIdleFill)
{
    StartPair(4096, 64);
    ASSERT_FALSE(HasFatalFailure());
    (void)TakeEvents();
    const std::vector<uint32_t> lengths = {300, 255, 256, 257, 511, 600, 2048, 1500, 2048, 2048};
    uint32_t cbTotal = 0;
    for (uint32_t cb : lengths)
    {
        cbTotal += cb;
    }
    const std::vector<uint8_t> data = MakeData(cbTotal);
    Send(data, lengths);
    ASSERT_FALSE(HasFatalFailure());
    std::vector<uint8_t> stream;
    AdvanceReading(cbTotal / kOctetsPerMs + kAfterDataMs, &stream);
    ASSERT_FALSE(HasFatalFailure());

    const size_t cbLead = LeadingIdle(stream);
    ASSERT_LT(0u, cbLead) << "no idle octets before the data";
    ASSERT_LE(cbLead + data.size(), stream.size()) << "the data did not arrive whole";
    const std::vector<uint8_t> received(stream.begin() + static_cast<std::ptrdiff_t>(cbLead),
                                        stream.begin() + static_cast<std::ptrdiff_t>(cbLead + data.size()));
    const auto mismatch = std::mismatch(data.begin(), data.end(), received.begin());
    EXPECT_EQ(data.size(), static_cast<size_t>(mismatch.first - data.begin())) << "first octet that differs";
    const std::vector<uint8_t> tail(stream.begin() + static_cast<std::ptrdiff_t>(cbLead + data.size()),
                                    stream.end());
    EXPECT_FALSE(tail.empty());
    EXPECT_EQ(tail.size(), LeadingIdle(tail)) << "octets after the data that are not idle";

    std::vector<uint32_t> depletedTags;
    std::vector<int32_t> sentQueueLengths;
    for (const EventRecord& record : TakeEvents())
    {
        if (record.m_nEventSourceId != kSenderSource)
        {
            continue;
        }
        if (record.m_nEventCode == kSenderEventDepleted)
        {
            depletedTags.push_back(static_cast<uint32_t>(record.m_nParam1));
        }
        else if (record.m_nEventCode == kSenderEventSent)
        {
            EXPECT_EQ(lengths.size(), depletedTags.size()) << "ran out before the last request";
            sentQueueLengths.push_back(record.m_nParam2);
        }
    }
    std::vector<uint32_t> expectedTags;
    for (size_t i = 0; i < lengths.size(); ++i)
    {
        expectedTags.push_back(kFirstTag + static_cast<uint32_t>(i));
    }
    EXPECT_EQ(expectedTags, depletedTags);
    EXPECT_EQ(std::vector<int32_t>{0}, sentQueueLengths);
}

// The receiver's FIFO has room for 256 octets in blocks of 16 (one octet of the ring stays free,
// so 15 blocks fit). The application reads until the data has started, then stops reading for
// long enough to lose many blocks, then reads on: it gets the blocks stored before the FIFO
// filled, then the octets of the blocks received after it read again; what is missing between
// them is exactly the blocks reported lost, one overrun event per lost block with the count so far.
TEST_F(DspRawDataLineEndToEndTest, AnOverrunKeepsTheStoredBlocksAndReportsEachLostOne)
{
    constexpr uint32_t kFifoOctets = 256;
    constexpr uint32_t kBlockOctets = 16;
    constexpr uint32_t kStallMs = 200;
    StartPair(kFifoOctets, kBlockOctets);
    ASSERT_FALSE(HasFatalFailure());
    (void)TakeEvents();
    const std::vector<uint32_t> lengths = {2048, 2048, 2048};
    const std::vector<uint8_t> data = MakeData(6144);
    Send(data, lengths);
    ASSERT_FALSE(HasFatalFailure());

    std::vector<uint8_t> stream;
    while (LeadingIdle(stream) == stream.size())
    {
        ASSERT_LT(stream.size(), kLineSettleMs * kOctetsPerMs) << "the data never started";
        AdvanceReading(kStepMs, &stream);
        ASSERT_FALSE(HasFatalFailure());
    }
    const size_t cbLead = LeadingIdle(stream);
    const size_t cbBeforeStall = stream.size() - cbLead;
    Advance(kStallMs);
    ASSERT_FALSE(HasFatalFailure());
    AdvanceReading(static_cast<uint32_t>(data.size()) / kOctetsPerMs, &stream);
    ASSERT_FALSE(HasFatalFailure());

    std::vector<int32_t> lostCounts;
    for (const EventRecord& record : TakeEvents())
    {
        if (record.m_nEventSourceId == kReceiverSource && record.m_nEventCode == kReceiverEventOverrun)
        {
            lostCounts.push_back(record.m_nParam2);
        }
    }
    // The stall outlasts the FIFO by far more than one block.
    ASSERT_LT(10u, lostCounts.size());
    for (size_t i = 0; i < lostCounts.size(); ++i)
    {
        ASSERT_EQ(static_cast<int32_t>(i + 1), lostCounts[i]) << "event " << i;
    }
    const size_t cbLost = lostCounts.size() * kBlockOctets;
    const std::vector<uint8_t> received(stream.begin() + static_cast<std::ptrdiff_t>(cbLead), stream.end());
    ASSERT_LE(cbBeforeStall + kFifoOctets, received.size());
    // Where the received octets leave the data: the end of what the FIFO kept.
    const size_t cbKept = static_cast<size_t>(
        std::mismatch(data.begin(), data.end(), received.begin(), received.end()).first - data.begin());
    EXPECT_EQ(0u, (cbKept - cbBeforeStall) % kBlockOctets);
    EXPECT_LE(cbBeforeStall + kFifoOctets - kBlockOctets, cbKept) << "the FIFO kept less than it holds";
    EXPECT_GE(cbBeforeStall + kFifoOctets, cbKept);
    ASSERT_LT(cbKept + cbLost, data.size()) << "the data should outlast the stall";
    std::vector<uint8_t> expected(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cbKept));
    expected.insert(expected.end(), data.begin() + static_cast<std::ptrdiff_t>(cbKept + cbLost), data.end());
    ASSERT_LE(expected.size(), received.size());
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), received.begin());
    EXPECT_EQ(expected.size(), static_cast<size_t>(mismatch.first - expected.begin()))
        << "first octet that differs; " << cbKept << " kept, " << cbLost << " lost";
    EXPECT_EQ(received.size() - expected.size(),
              LeadingIdle(std::vector<uint8_t>(
                  received.begin() + static_cast<std::ptrdiff_t>(expected.size()), received.end())));
}

} // namespace

// The HDLC functions of the DSP program model over a looped line: the sender's slot comes back
// as the receiver's. Frames of many lengths sent in ping-pong pieces as the host sends them,
// the zero bits inserted on the raw line, repeated frames, signal units built from their
// trailer, the receiver's SS7 sorting and counters, and what either side does with a frame that
// goes wrong.
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspHdlcProtocol.h"
#include "platform/card/dsp/DspHdlcReceiverFunction.h"
#include "platform/card/dsp/DspHdlcSenderFunction.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/falc/FalcFcs.h"
#include "tests/platform/card/dsp/DspHdlcLoop.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspHdlcProtocol;

constexpr std::uint16_t kSenderHandle = 0x0203;
constexpr std::uint16_t kReceiverHandle = 0x0104;
constexpr std::uint32_t kSenderSlot = 5;
constexpr std::uint32_t kReceiverSlot = 17;
constexpr std::uint32_t kPingPong = 256;
const std::vector<std::uint16_t> kSenderInit = {kFillFlags, 0, 0, 1, 1};
const std::vector<std::uint16_t> kReceiverInit = {kFillFlags, 0, kLongestFrame, 1};

struct ReceivedFrame
{
    std::vector<std::uint8_t> octets;
    std::uint8_t nStatus;
    std::uint32_t nRecords;
};

// Frames as the host assembles them from the receive-data records.
std::vector<ReceivedFrame> FramesOf(const HdlcLoop& loop)
{
    std::vector<ReceivedFrame> frames;
    ReceivedFrame frame = {{}, 0, 0};
    for (const HdlcNotification& notification : loop.NotificationsOf(kNotifyData))
    {
        std::vector<std::uint8_t> bytes;
        for (const std::uint16_t nWord : notification.words)
        {
            bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
        }
        if (notification.bOddBytes && !bytes.empty())
        {
            bytes.pop_back();
        }
        if (bytes.empty())
        {
            continue;
        }
        frame.nStatus = static_cast<std::uint8_t>(frame.nStatus | bytes[0]);
        frame.octets.insert(frame.octets.end(), bytes.begin() + 1, bytes.end());
        ++frame.nRecords;
        if ((bytes[0] & kStatusEnd) != 0)
        {
            frames.push_back(frame);
            frame = {{}, 0, 0};
        }
    }
    return frames;
}

std::uint16_t Fcs(const std::vector<std::uint8_t>& octets)
{
    std::uint16_t nFcs = ZorCard::FalcFcsInitial;
    for (const std::uint8_t nOctet : octets)
    {
        nFcs = ZorCard::FalcFcsUpdate(nFcs, nOctet);
    }
    return static_cast<std::uint16_t>(ZorCard::FalcFcsOctet(nFcs, 0) | (ZorCard::FalcFcsOctet(nFcs, 1) << 8));
}

std::vector<std::uint8_t> WithFcs(std::vector<std::uint8_t> octets)
{
    const std::uint16_t nFcs = Fcs(octets);
    octets.push_back(static_cast<std::uint8_t>(nFcs & 0xFF));
    octets.push_back(static_cast<std::uint8_t>(nFcs >> 8));
    return octets;
}

// Octets that stuff often: runs of ones, flags and abort patterns among counting octets.
std::vector<std::uint8_t> Pattern(std::size_t nLength)
{
    static const std::uint8_t kAwkward[] = {0xFF, 0x7E, 0x3F, 0xFC, 0x7F, 0xFE, 0x1F};
    std::vector<std::uint8_t> octets;
    for (std::size_t i = 0; i < nLength; ++i)
    {
        octets.push_back(i % 3 == 0 ? kAwkward[(i / 3) % sizeof(kAwkward)]
                                    : static_cast<std::uint8_t>(i * 37));
    }
    return octets;
}

// The pieces the host makes of a frame for a ping-pong size: pieces of the buffer size while
// more than twice that remains, then half of what remains (rounded down) and the rest.
std::vector<std::size_t> PieceSizes(std::size_t nLength, std::size_t nBuffer)
{
    std::vector<std::size_t> sizes;
    std::size_t nLeft = nLength;
    while (nLeft > nBuffer)
    {
        const std::size_t nPiece = nLeft < 2 * nBuffer ? nLeft / 2 : nBuffer;
        sizes.push_back(nPiece);
        nLeft -= nPiece;
    }
    sizes.push_back(nLeft);
    return sizes;
}

// The host's side of a frame: the first piece now, each next one when the one before was taken.
class PieceFeeder
{
public:
    PieceFeeder(HdlcLoop& loop, const std::vector<std::uint8_t>& frame, std::uint16_t nTaskRef)
        : m_loop(loop), m_frame(frame), m_sizes(PieceSizes(frame.size(), kPingPong)), m_nTaskRef(nTaskRef)
    {
        m_nTaken = TakenCount();
        SendNext();
    }

    // After a frame: the host answers every piece taken with the next.
    void Serve()
    {
        while (TakenCount() > m_nTaken)
        {
            ++m_nTaken;
            SendNext();
        }
    }
    bool Done() const { return m_nNext == m_sizes.size() && TakenCount() == m_nTaken && m_bLastTaken; }
    std::size_t Pieces() const { return m_sizes.size(); }

private:
    std::size_t TakenCount() const { return m_loop.NotificationsOf(kNotifyPieceTaken).size(); }
    void SendNext()
    {
        if (m_nNext == m_sizes.size())
        {
            m_bLastTaken = true;
            return;
        }
        const std::vector<std::uint8_t> piece(m_frame.begin() + static_cast<std::ptrdiff_t>(m_nOffset),
                                              m_frame.begin() +
                                                  static_cast<std::ptrdiff_t>(m_nOffset + m_sizes[m_nNext]));
        m_nOffset += m_sizes[m_nNext];
        ++m_nNext;
        m_loop.Data(kSenderHandle, kSendData, piece, m_nNext == m_sizes.size(), m_nTaskRef);
    }

    HdlcLoop& m_loop;
    std::vector<std::uint8_t> m_frame;
    std::vector<std::size_t> m_sizes;
    std::uint16_t m_nTaskRef;
    std::size_t m_nNext = 0;
    std::size_t m_nOffset = 0;
    std::size_t m_nTaken = 0;
    bool m_bLastTaken = false;
};

// The receiver's status reply, each count as one number.
struct Status
{
    std::uint16_t nFilter;
    std::vector<std::uint8_t> lastFisu;
    std::uint32_t nFisus;
    std::uint32_t nLssus;
    std::uint32_t nMsus;
};

Status ReadStatus(HdlcLoop& loop)
{
    const std::vector<std::uint16_t> reply = loop.Command(kReceiverHandle, kGetStatus, {});
    EXPECT_EQ(reply.size(), kStatusReplyWords);
    if (reply.size() != kStatusReplyWords)
    {
        return {0xEEEE, {}, 0, 0, 0};
    }
    EXPECT_EQ(reply[0], kResultOk);
    return {reply[1],
            {static_cast<std::uint8_t>(reply[2]), static_cast<std::uint8_t>(reply[3]),
             static_cast<std::uint8_t>(reply[4])},
            reply[5] | (static_cast<std::uint32_t>(reply[6]) << 16),
            reply[7] | (static_cast<std::uint32_t>(reply[8]) << 16),
            reply[9] | (static_cast<std::uint32_t>(reply[10]) << 16)};
}

constexpr std::uint32_t kRunLimit = 4000;
constexpr std::uint32_t kSettle = 40;

class DspHdlcFunctionTest : public ::testing::Test
{
protected:
    void SetUp() override { m_loop.Start(kSenderHandle, kReceiverHandle, kSenderInit, kReceiverInit); }

    ZorCard::DspHdlcSenderFunction& Sender()
    {
        return *static_cast<ZorCard::DspHdlcSenderFunction*>(m_loop.Table().Find(kSenderHandle));
    }
    ZorCard::DspHdlcReceiverFunction& Receiver()
    {
        return *static_cast<ZorCard::DspHdlcReceiverFunction*>(m_loop.Table().Find(kReceiverHandle));
    }

    // Sends the frame as the host does and runs the line until the receiver has it (or it
    // is clear that it never will); frames of the line time for 3000 octets at most.
    void SendAndReceive(const std::vector<std::uint8_t>& frame, std::uint16_t nTaskRef,
                        std::size_t nFramesBefore)
    {
        PieceFeeder feeder(m_loop, frame, nTaskRef);
        (void)m_loop.RunUntil(kRunLimit,
                              [&]
                              {
                                  feeder.Serve();
                                  return feeder.Done() && FramesOf(m_loop).size() > nFramesBefore;
                              });
        m_nLastPieces = feeder.Pieces();
        // The line idles with flags again once the frame is out.
        (void)m_loop.RunUntil(kSettle, [] { return false; });
    }

    HdlcLoop m_loop{kSenderSlot, kReceiverSlot};
    std::size_t m_nLastPieces = 0;
};

TEST_F(DspHdlcFunctionTest, FramesOfEveryLengthCrossTheLoopInTheirPingPongPieces)
{
    const struct
    {
        std::size_t nLength; // octets on the line, FCS included
        std::size_t nPieces;
    } kCases[] = {{2, 1}, {3, 1}, {64, 1}, {256, 1}, {257, 2}, {272, 2}, {1000, 4}, {2048, 8}};
    std::size_t nFrames = 0;
    for (const auto& c : kCases)
    {
        SCOPED_TRACE("length " + std::to_string(c.nLength));
        const std::vector<std::uint8_t> frame = WithFcs(Pattern(c.nLength - 2));
        const std::size_t nTakenBefore = m_loop.NotificationsOf(kNotifyPieceTaken).size();
        SendAndReceive(frame, static_cast<std::uint16_t>(0x40 + nFrames), nFrames);
        const std::vector<ReceivedFrame> frames = FramesOf(m_loop);
        ASSERT_EQ(frames.size(), nFrames + 1);
        EXPECT_EQ(frames.back().octets, frame);
        EXPECT_EQ(frames.back().nStatus, kStatusEnd);
        EXPECT_EQ((frame.size() + 255) / 256, frames.back().nRecords); // records of at most 256 octets
        EXPECT_EQ(m_nLastPieces, c.nPieces);
        const std::vector<HdlcNotification> taken = m_loop.NotificationsOf(kNotifyPieceTaken);
        ASSERT_EQ(taken.size() - nTakenBefore, c.nPieces);
        EXPECT_EQ(taken.back().nTaskRef, 0x40 + nFrames);
        ++nFrames;
    }
    EXPECT_TRUE(m_loop.NotificationsOf(kNotifyUnderrun).empty());
    EXPECT_EQ(Sender().OversizedPieces(), 0u);
    EXPECT_EQ(Sender().FramesSent(), nFrames);
}

TEST_F(DspHdlcFunctionTest, AOneOctetFrameIsNotSentButItsPieceIsTaken)
{
    SendAndReceive({0x5A}, 7, 0);
    ASSERT_EQ(m_loop.NotificationsOf(kNotifyShortFrame).size(), 1u);
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyShortFrame)[0].nTaskRef, 7);
    ASSERT_EQ(m_loop.NotificationsOf(kNotifyPieceTaken).size(), 1u);
    EXPECT_TRUE(FramesOf(m_loop).empty());
    EXPECT_EQ(Sender().FramesSent(), 0u);
    // The next frame goes as usual.
    SendAndReceive(WithFcs({1, 2, 3}), 8, 0);
    ASSERT_EQ(FramesOf(m_loop).size(), 1u);
    EXPECT_EQ(FramesOf(m_loop)[0].octets, WithFcs({1, 2, 3}));
}

// The raw bits between the opening and closing flag: a zero after every five ones, octets
// least significant bit first, line octets most significant bit first.
TEST_F(DspHdlcFunctionTest, TheLineCarriesFlagsAndAZeroAfterEveryFiveOnes)
{
    const struct
    {
        std::vector<std::uint8_t> frame;
        std::string bits; // between the flags
    } kCases[] = {
        {{0xFF, 0xFF}, "1111101111101111101"},
        {{0x7E, 0x00}, "01111101000000000"},
        {{0x1F, 0xF8}, "111110000000111110"},
        {{0x3E, 0x3E}, "011111000011111000"},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.bits);
        const std::size_t nFrom = m_loop.Line().size();
        SendAndReceive(c.frame, 1, FramesOf(m_loop).size());
        std::string line;
        for (std::size_t i = nFrom; i < m_loop.Line().size(); ++i)
        {
            ASSERT_NE(m_loop.Line()[i], HdlcLoop::kNotSent);
            for (int nBit = 7; nBit >= 0; --nBit)
            {
                line += ((m_loop.Line()[i] >> nBit) & 1) != 0 ? '1' : '0';
            }
        }
        const std::string kFlag = "01111110";
        const std::size_t nAt = line.find(kFlag + c.bits + kFlag);
        EXPECT_NE(nAt, std::string::npos) << line;
        // Nowhere on the line do six ones follow one another outside a flag.
        EXPECT_EQ(line.find("1111111"), std::string::npos);
        ASSERT_FALSE(FramesOf(m_loop).empty());
        EXPECT_EQ(FramesOf(m_loop).back().octets, c.frame);
    }
}

TEST_F(DspHdlcFunctionTest, AllOnesFillBetweenFramesStillDelimitsThem)
{
    ASSERT_EQ(m_loop.Command(kSenderHandle, kInit, {kFillOnes, 0, 0, 1, 1}),
              std::vector<std::uint16_t>{kResultOk});
    (void)m_loop.RunUntil(kSettle, [] { return false; });
    EXPECT_EQ(m_loop.Line().back(), 0xFF);
    SendAndReceive(WithFcs(Pattern(40)), 1, 0);
    SendAndReceive(WithFcs(Pattern(9)), 2, 1);
    const std::vector<ReceivedFrame> frames = FramesOf(m_loop);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].octets, WithFcs(Pattern(40)));
    EXPECT_EQ(frames[1].octets, WithFcs(Pattern(9)));
    EXPECT_EQ(m_loop.Line().back(), 0xFF);
}

TEST_F(DspHdlcFunctionTest, ARepeatedFrameGoesOutUntilStoppedAndIsNeverReportedTaken)
{
    const std::vector<std::uint8_t> frame = WithFcs({0x81, 0x7E, 0xFF});
    m_loop.Data(kSenderHandle, kRepeatData, frame, true, 9);
    (void)m_loop.RunUntil(kRunLimit, [&] { return FramesOf(m_loop).size() >= 5; });
    ASSERT_GE(FramesOf(m_loop).size(), 5u);
    for (const ReceivedFrame& received : FramesOf(m_loop))
    {
        EXPECT_EQ(received.octets, frame);
    }
    EXPECT_TRUE(Sender().IsRepeating());
    EXPECT_TRUE(m_loop.NotificationsOf(kNotifyPieceTaken).empty());
    EXPECT_TRUE(m_loop.NotificationsOf(kNotifyRepeatStopped).empty());

    m_loop.Data(kSenderHandle, kRepeatData, {}, true, 0);
    ASSERT_TRUE(
        m_loop.RunUntil(kRunLimit, [&] { return !m_loop.NotificationsOf(kNotifyRepeatStopped).empty(); }));
    (void)m_loop.RunUntil(kSettle, [] { return false; });
    const std::size_t nStopped = FramesOf(m_loop).size();
    (void)m_loop.RunUntil(kSettle * 4, [] { return false; });
    EXPECT_EQ(FramesOf(m_loop).size(), nStopped);
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyRepeatStopped).size(), 1u);
    EXPECT_FALSE(Sender().IsRepeating());
    // A frame sent after the repeat goes once.
    SendAndReceive(WithFcs({4, 5}), 3, nStopped);
    ASSERT_EQ(FramesOf(m_loop).size(), nStopped + 1);
    EXPECT_EQ(FramesOf(m_loop).back().octets, WithFcs({4, 5}));
}

// A signal unit's payload: data, a pad octet when the end flag is set, the three header octets
// and their FCS.
std::vector<std::uint8_t> MsuPayload(const std::vector<std::uint8_t>& data,
                                     const std::vector<std::uint8_t>& header, bool bPad)
{
    std::vector<std::uint8_t> payload = data;
    if (bPad)
    {
        payload.push_back(0xA5);
    }
    const std::vector<std::uint8_t> trailer = WithFcs(header);
    payload.insert(payload.end(), trailer.begin(), trailer.end());
    return payload;
}

TEST_F(DspHdlcFunctionTest, ASignalUnitGoesOutAsItsHeaderDataAndAnFcsOverBoth)
{
    const std::vector<std::uint8_t> header = {0x85, 0x92, 0x3F};
    for (const std::size_t nData : {4u, 5u, 200u})
    {
        SCOPED_TRACE(nData);
        const bool bPad = nData % 2 != 0;
        const std::size_t nBefore = FramesOf(m_loop).size();
        m_loop.Data(kSenderHandle, kSendMsu, MsuPayload(Pattern(nData), header, bPad), bPad, 0x33);
        ASSERT_TRUE(m_loop.RunUntil(kRunLimit, [&] { return FramesOf(m_loop).size() > nBefore; }));
        std::vector<std::uint8_t> expected = header;
        const std::vector<std::uint8_t> data = Pattern(nData);
        expected.insert(expected.end(), data.begin(), data.end());
        EXPECT_EQ(FramesOf(m_loop).back().octets, WithFcs(expected));
        EXPECT_EQ(m_loop.NotificationsOf(kNotifyPieceTaken).back().nTaskRef, 0x33);
    }
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyPieceTaken).size(), 3u);
    EXPECT_EQ(Sender().RefusedUnits(), 0u);
}

TEST_F(DspHdlcFunctionTest, ASignalUnitWhoseHeaderFcsFailsIsDroppedButTaken)
{
    std::vector<std::uint8_t> payload = MsuPayload(Pattern(6), {0x01, 0x02, 0x03}, false);
    payload.back() ^= 0x10;
    m_loop.Data(kSenderHandle, kSendMsu, payload, false, 4);
    (void)m_loop.RunUntil(kSettle * 10, [] { return false; });
    EXPECT_TRUE(FramesOf(m_loop).empty());
    EXPECT_EQ(Sender().RefusedUnits(), 1u);
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyPieceTaken).size(), 1u);
}

// Signal units of each kind: the third octet's length indicator says which.
std::vector<std::uint8_t> Unit(std::uint8_t nBsn, std::uint8_t nFsn, std::uint8_t nIndicator,
                               const std::vector<std::uint8_t>& rest = {})
{
    std::vector<std::uint8_t> unit = {nBsn, nFsn, nIndicator};
    unit.insert(unit.end(), rest.begin(), rest.end());
    return WithFcs(unit);
}

TEST_F(DspHdlcFunctionTest, TheSs7FilterDropsAndCountsSignalUnits)
{
    const std::vector<std::vector<std::uint8_t>> units = {
        Unit(1, 1, 0),                  // FISU A
        Unit(1, 1, 0),                  // FISU A again
        Unit(2, 1, 0),                  // FISU B
        Unit(2, 1, 1, {0x03}),          // short LSSU
        Unit(2, 1, 1, {0x03}),          // the same short LSSU
        Unit(2, 1, 2, {0x03, 0x04}),    // long LSSU
        Unit(3, 2, 5, {9, 9, 9, 9, 9}), // MSU
    };
    const struct
    {
        std::uint16_t nFilter;
        std::vector<std::size_t> kept; // indexes into units
        std::uint32_t nFisus, nLssus, nMsus;
        std::vector<std::uint8_t> lastFisu;
    } kCases[] = {
        {0x00, {0, 1, 2, 3, 4, 5, 6}, 0, 0, 0, {0, 0, 0}},
        {0x01, {0, 2, 3, 4, 5, 6}, 3, 3, 1, {2, 1, 0}},
        {0x11, {3, 4, 5, 6}, 3, 3, 1, {0, 0, 0}},
        {0x03, {0, 2, 3, 5, 6}, 3, 3, 1, {2, 1, 0}},
        {0x6F, {0, 2}, 3, 3, 1, {2, 1, 0}},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE("filter " + std::to_string(c.nFilter));
        HdlcLoop loop(kSenderSlot, kReceiverSlot);
        loop.Start(kSenderHandle, kReceiverHandle, kSenderInit, kReceiverInit);
        ASSERT_EQ(loop.Command(kReceiverHandle, kSetFilter, {c.nFilter}),
                  std::vector<std::uint16_t>{kResultOk});
        for (const std::vector<std::uint8_t>& unit : units)
        {
            // One unit at a time, as the host sends them.
            const std::size_t nTaken = loop.NotificationsOf(kNotifyPieceTaken).size();
            loop.Data(kSenderHandle, kSendData, unit, true, 0);
            ASSERT_TRUE(loop.RunUntil(kRunLimit, [&]
                                      { return loop.NotificationsOf(kNotifyPieceTaken).size() > nTaken; }));
        }
        (void)loop.RunUntil(kSettle * 2, [] { return false; });
        std::vector<std::vector<std::uint8_t>> expected;
        for (const std::size_t nIndex : c.kept)
        {
            expected.push_back(units[nIndex]);
        }
        std::vector<std::vector<std::uint8_t>> received;
        for (const ReceivedFrame& frame : FramesOf(loop))
        {
            received.push_back(frame.octets);
        }
        EXPECT_EQ(received, expected);
        const Status status = ReadStatus(loop);
        EXPECT_EQ(status.nFilter, c.nFilter);
        EXPECT_EQ(status.lastFisu, c.lastFisu);
        EXPECT_EQ(status.nFisus, c.nFisus);
        EXPECT_EQ(status.nLssus, c.nLssus);
        EXPECT_EQ(status.nMsus, c.nMsus);
    }
}

TEST_F(DspHdlcFunctionTest, APieceThatComesTooLateAbortsItsFrameAndTheRestOfTheFrameIsDropped)
{
    const std::vector<std::uint8_t> frame = WithFcs(Pattern(598));
    const std::vector<std::size_t> sizes = PieceSizes(frame.size(), kPingPong); // 256, 171, 171
    ASSERT_EQ(sizes.size(), 3u);
    m_loop.Data(kSenderHandle, kSendData, std::vector<std::uint8_t>(frame.begin(), frame.begin() + 256),
                false, 5);
    ASSERT_TRUE(m_loop.RunUntil(kRunLimit, [&] { return !m_loop.NotificationsOf(kNotifyUnderrun).empty(); }));
    (void)m_loop.RunUntil(kSettle, [] { return false; });
    // The receiver saw the frame aborted.
    ASSERT_EQ(FramesOf(m_loop).size(), 1u);
    EXPECT_EQ(FramesOf(m_loop)[0].nStatus, kStatusEnd | kStatusAbort);
    // The late pieces are taken and dropped; nothing of them reaches the line as a frame.
    m_loop.Data(kSenderHandle, kSendData, std::vector<std::uint8_t>(frame.begin() + 256, frame.begin() + 427),
                false, 5);
    ASSERT_TRUE(
        m_loop.RunUntil(kRunLimit, [&] { return m_loop.NotificationsOf(kNotifyPieceTaken).size() == 2; }));
    m_loop.Data(kSenderHandle, kSendData, std::vector<std::uint8_t>(frame.begin() + 427, frame.end()), true,
                5);
    ASSERT_TRUE(
        m_loop.RunUntil(kRunLimit, [&] { return m_loop.NotificationsOf(kNotifyPieceTaken).size() == 3; }));
    (void)m_loop.RunUntil(kSettle * 10, [] { return false; });
    EXPECT_EQ(FramesOf(m_loop).size(), 1u);
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyUnderrun).size(), 1u);
    // The next frame goes whole.
    SendAndReceive(WithFcs(Pattern(30)), 6, 1);
    ASSERT_EQ(FramesOf(m_loop).size(), 2u);
    EXPECT_EQ(FramesOf(m_loop)[1].octets, WithFcs(Pattern(30)));
    EXPECT_EQ(FramesOf(m_loop)[1].nStatus, kStatusEnd);
}

TEST_F(DspHdlcFunctionTest, TheSenderReportsItsPingPongSizeAndCountsPiecesLargerThanIt)
{
    EXPECT_EQ(m_loop.Command(kSenderHandle, kGetPingPong, {}), (std::vector<std::uint16_t>{kResultOk, 256}));
    Sender().SetPingPongSize(0);
    EXPECT_EQ(m_loop.Command(kSenderHandle, kGetPingPong, {}), (std::vector<std::uint16_t>{kResultOk, 0}));
    Sender().SetPingPongSize(16);
    m_loop.Data(kSenderHandle, kSendData, WithFcs(Pattern(20)), true, 1);
    EXPECT_EQ(Sender().OversizedPieces(), 1u);
    // A repeated frame is not held to the buffer size.
    m_loop.Data(kSenderHandle, kRepeatData, WithFcs(Pattern(20)), true, 2);
    EXPECT_EQ(Sender().OversizedPieces(), 1u);
}

TEST_F(DspHdlcFunctionTest, DataCommandsHaveNoReplyWords)
{
    EXPECT_TRUE(m_loop.Data(kSenderHandle, kSendData, WithFcs({1, 2}), true, 1).empty());
    EXPECT_TRUE(m_loop.Data(kSenderHandle, kRepeatData, WithFcs({1, 2}), true, 1).empty());
    EXPECT_TRUE(m_loop.Data(kSenderHandle, kRepeatData, {}, true, 1).empty());
    EXPECT_TRUE(m_loop.Data(kSenderHandle, kSendMsu, MsuPayload({1, 2}, {1, 2, 0}, false), false, 1).empty());
    EXPECT_TRUE(m_loop.Data(kSenderHandle, kSendMsu, MsuPayload({1}, {1, 2, 0}, true), true, 1).empty());
    // The init still answers its result word.
    EXPECT_EQ(m_loop.Command(kSenderHandle, kInit, kSenderInit), std::vector<std::uint16_t>{kResultOk});
}

TEST_F(DspHdlcFunctionTest, InitBlocksOfTheWrongSizeOrFillAreRefused)
{
    const struct
    {
        std::uint16_t nHandle;
        std::vector<std::uint16_t> init;
        std::uint16_t nResult;
    } kCases[] = {
        {kSenderHandle, {kFillFlags, 0, 0, 1, 1}, kResultOk},
        {kSenderHandle, {kFillOnes, 7, 1, 100, 1}, kResultOk},
        {kSenderHandle, {0x55, 0, 0, 1, 1}, kResultBadData},
        {kSenderHandle, {kFillFlags, 0, 0, 1}, kResultBadData},
        {kReceiverHandle, {kFillFlags, 0, kLongestFrame, 1}, kResultOk},
        {kReceiverHandle, {kFillOnes, 3, 16, 1}, kResultOk},
        {kReceiverHandle, {0x00, 0, kLongestFrame, 1}, kResultBadData},
        {kReceiverHandle, {kFillFlags, 0, 0, 1}, kResultBadData},
        {kReceiverHandle, {kFillFlags, 0, kLongestFrame + 1, 1}, kResultBadData},
        {kReceiverHandle, {kFillFlags, 0, kLongestFrame, 1, 0}, kResultBadData},
        {kReceiverHandle, {}, kResultBadData},
    };
    for (const auto& c : kCases)
    {
        EXPECT_EQ(m_loop.Command(c.nHandle, kInit, c.init), std::vector<std::uint16_t>{c.nResult})
            << std::hex << c.nHandle << " " << c.init.size();
    }
    EXPECT_EQ(m_loop.Command(kReceiverHandle, kSetFilter, {1, 2}),
              std::vector<std::uint16_t>{kResultBadData});
    EXPECT_EQ(m_loop.Command(kReceiverHandle, kGetPingPong, {}),
              std::vector<std::uint16_t>{kResultUnknownCommand});
    EXPECT_EQ(m_loop.Command(kSenderHandle, kGetStatus, {}),
              std::vector<std::uint16_t>{kResultUnknownCommand});
}

// Raw line octets of a bit string (most significant bit first), flags and all-ones around.
std::vector<std::uint8_t> LineOctets(const std::string& bits)
{
    std::string all = "11111111" + bits + "0111111011111111";
    while (all.size() % 8 != 0)
    {
        all += '1';
    }
    std::vector<std::uint8_t> octets;
    for (std::size_t i = 0; i < all.size(); i += 8)
    {
        octets.push_back(static_cast<std::uint8_t>(std::stoul(all.substr(i, 8), nullptr, 2)));
    }
    return octets;
}

// The bits of octets sent least significant first, with a zero after five ones.
std::string FrameBits(const std::vector<std::uint8_t>& octets)
{
    std::string bits;
    int nOnes = 0;
    for (const std::uint8_t nOctet : octets)
    {
        for (int nBit = 0; nBit < 8; ++nBit)
        {
            const bool bOne = ((nOctet >> nBit) & 1) != 0;
            bits += bOne ? '1' : '0';
            nOnes = bOne ? nOnes + 1 : 0;
            if (nOnes == 5)
            {
                bits += '0';
                nOnes = 0;
            }
        }
    }
    return bits;
}

TEST_F(DspHdlcFunctionTest, TheReceiverTellsBadFramesFromGoodOnes)
{
    const std::string kFlag = "01111110";
    const struct
    {
        const char* pszName;
        std::string bits;
        std::vector<std::uint8_t> octets; // of the frame handed over
        std::uint8_t nStatus;
        std::size_t nProtocolErrors;
    } kCases[] = {
        {"good", kFlag + FrameBits({0x12, 0xFF, 0x34}) + kFlag, {0x12, 0xFF, 0x34}, kStatusEnd, 0},
        {"one octet", kFlag + FrameBits({0xA7}) + kFlag, {0xA7}, kStatusEnd, 0},
        {"flags sharing a zero",
         kFlag + FrameBits({0x01, 0x02}) + "011111101111110" + FrameBits({0x03, 0x04}) + kFlag,
         {0x03, 0x04},
         kStatusEnd,
         0},
        {"off boundary", kFlag + FrameBits({0x12, 0x34}) + "0101" + kFlag, {}, 0, 1},
        {"aborted", kFlag + FrameBits({0x55, 0x66}) + "01111111", {0x55, 0x66}, kStatusEnd | kStatusAbort, 0},
        {"aborted empty", kFlag + "1111111", {}, 0, 0},
        {"only flags", kFlag + kFlag + kFlag, {}, 0, 0},
    };
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        HdlcLoop loop(kSenderSlot, kReceiverSlot);
        loop.Start(kSenderHandle, kReceiverHandle, kSenderInit, kReceiverInit);
        loop.Inject(LineOctets(c.bits));
        (void)loop.RunUntil(kSettle, [] { return false; });
        const std::vector<ReceivedFrame> frames = FramesOf(loop);
        if (c.octets.empty())
        {
            EXPECT_TRUE(frames.empty());
        }
        else
        {
            ASSERT_FALSE(frames.empty());
            EXPECT_EQ(frames.back().octets, c.octets);
            EXPECT_EQ(frames.back().nStatus, c.nStatus);
        }
        EXPECT_EQ(loop.NotificationsOf(kNotifyProtocolError).size(), c.nProtocolErrors);
    }
}

TEST_F(DspHdlcFunctionTest, AFrameLongerThanTheInitsLongestKeepsItsFirstOctetsAndSaysSo)
{
    ASSERT_EQ(m_loop.Command(kReceiverHandle, kInit, {kFillFlags, 0, 15, 1}),
              std::vector<std::uint16_t>{kResultOk});
    Receiver().SetPieceOctets(4);
    const std::vector<std::uint8_t> frame = Pattern(21);
    SendAndReceive(frame, 1, 0);
    ASSERT_EQ(FramesOf(m_loop).size(), 1u);
    EXPECT_EQ(FramesOf(m_loop)[0].octets, std::vector<std::uint8_t>(frame.begin(), frame.begin() + 15));
    EXPECT_EQ(FramesOf(m_loop)[0].nStatus, kStatusEnd | kStatusTooLong);
    EXPECT_EQ(FramesOf(m_loop)[0].nRecords, 4u);
    // Only the last record ends the frame, and each record's odd-bytes flag fits its octets.
    const std::vector<HdlcNotification> records = m_loop.NotificationsOf(kNotifyData);
    ASSERT_EQ(records.size(), 4u);
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        EXPECT_EQ((records[i].words.at(0) & 0xFF) != 0, i == 3) << i;
        EXPECT_EQ(records[i].bOddBytes, i < 3) << i; // status and 4 octets, then status and 3
        EXPECT_EQ(records[i].nHandle, kReceiverHandle);
    }
}

TEST_F(DspHdlcFunctionTest, AResetMidFrameAbortsItOnTheLineAndTheReceiverStartsAfresh)
{
    m_loop.Data(kSenderHandle, kSendData, WithFcs(Pattern(200)), true, 1);
    (void)m_loop.RunUntil(60, [] { return false; });
    ASSERT_EQ(m_loop.Command(kSenderHandle, kReset, {}), std::vector<std::uint16_t>{kResultOk});
    (void)m_loop.RunUntil(kSettle * 10, [] { return false; });
    ASSERT_EQ(FramesOf(m_loop).size(), 1u);
    EXPECT_EQ(FramesOf(m_loop)[0].nStatus, kStatusEnd | kStatusAbort);
    EXPECT_EQ(Sender().FramesSent(), 1u); // it was begun
    // Half a frame on the receiver's side is forgotten by its reset.
    const std::vector<std::uint8_t> line = LineOctets("01111110" + FrameBits({1, 2, 3, 4, 5, 6}));
    m_loop.Inject(std::vector<std::uint8_t>(line.begin(), line.begin() + 4));
    (void)m_loop.RunUntil(4, [] { return false; });
    ASSERT_EQ(m_loop.Command(kReceiverHandle, kReset, {}), std::vector<std::uint16_t>{kResultOk});
    SendAndReceive(WithFcs(Pattern(12)), 2, 1);
    ASSERT_EQ(FramesOf(m_loop).size(), 2u);
    EXPECT_EQ(FramesOf(m_loop)[1].octets, WithFcs(Pattern(12)));
}

TEST_F(DspHdlcFunctionTest, NothingGoesOutOrComesInWhileDisabled)
{
    ASSERT_EQ(m_loop.Command(kSenderHandle, kDisable, {}), std::vector<std::uint16_t>{kResultOk});
    m_loop.Data(kSenderHandle, kSendData, WithFcs(Pattern(10)), true, 1);
    (void)m_loop.RunUntil(kSettle, [] { return false; });
    EXPECT_EQ(m_loop.Line().back(), HdlcLoop::kNotSent);
    EXPECT_TRUE(m_loop.NotificationsOf(kNotifyPieceTaken).empty());
    ASSERT_EQ(m_loop.Command(kSenderHandle, kEnable, {}), std::vector<std::uint16_t>{kResultOk});
    ASSERT_EQ(m_loop.Command(kReceiverHandle, kDisable, {}), std::vector<std::uint16_t>{kResultOk});
    (void)m_loop.RunUntil(kSettle, [] { return false; });
    EXPECT_EQ(m_loop.NotificationsOf(kNotifyPieceTaken).size(), 1u);
    EXPECT_TRUE(FramesOf(m_loop).empty());
}

TEST(DspHdlcFunctionsTest, TheFirmwareOfARecognisedImageMakesTheHdlcFunctions)
{
    const ZorCard::DspClass* pClass = nullptr;
    ASSERT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
    ZorCard::DspLoadedProgram program(*pClass);
    ZorCard::DspFirmwareFunctionTable& table = program.Firmware().Functions();
    ASSERT_TRUE(table.Open(kReceiverHandle));
    ASSERT_TRUE(table.Open(kSenderHandle));
    EXPECT_NE(dynamic_cast<ZorCard::DspHdlcReceiverFunction*>(table.Find(kReceiverHandle)), nullptr);
    EXPECT_NE(dynamic_cast<ZorCard::DspHdlcSenderFunction*>(table.Find(kSenderHandle)), nullptr);
}

} // namespace
} // namespace ZorCardTest

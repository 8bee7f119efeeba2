// The HDLC receiver on a started program: its init block word for word and the init refusals,
// frames assembled from the firmware's pieces and checked when read, the frame assembly cleared
// by init and reset, the FIFO's overrun, multi-frame reads and the SS7 status reply.
#include <ZorDeviceTypes.h>
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/SpmDevices/VdSpm1HdlcReceiver.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
// The three codes from here on are commands, used for scripted replies and for looking up what was
// sent; 135 is a notification that travels the other way, from the firmware to the receiver.
constexpr WORD INIT = 0x0105;
constexpr WORD SS7_STATUS = 0x0107;
constexpr WORD SS7_FILTER = 0x0106;
constexpr WORD RECEIVE_DATA = 135;
constexpr DWORD REASON_INVALID = 9;
constexpr DWORD REASON_NOT_IMPLEMENTED = 6;

class SpmHdlcReceiverTest : public SpmDeviceFixture
{
protected:
    // A fatal failure in the base's SetUp only returns from that function, so it has to be checked
    // here before a receiver is made on a fixture that did not start. A failed assertion at the
    // end likewise keeps the test body from running with a null receiver.
    void SetUp() override
    {
        SpmDeviceFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        m_pReceiver = MakeWorking<VdSpm1HdlcReceiver>(ZOR_DEVICE_HDLC_RECEIVER);
        ASSERT_NE(nullptr, m_pReceiver);
    }
    // The second argument of HdlcReceiverInit is fixed at 0, so no test here varies it.
    ZorRc Init(DWORD eFill, DWORD eFcsType, DWORD nOption, DWORD bDeviceFcs, DWORD bEventPerFrame)
    {
        return OnApp(
            [&] {
                return m_pReceiver->HdlcReceiverInit(eFill, 0, eFcsType, nOption, bDeviceFcs, bEventPerFrame);
            });
    }
    // One piece from the firmware: the status octet and the octets, packed two to a word after
    // the status word's first octet.
    void Piece(WORD nStatus, const std::vector<BYTE>& octets)
    {
        std::vector<WORD> words;
        // The status octet counts too, so an even number of octets leaves the last word half used.
        // Two octets make three bytes in two words, padded; seven make eight bytes in four words,
        // not padded. An empty piece is one padded word holding only the status.
        const bool bPadded = octets.size() % 2 == 0;
        // The status takes the low byte and the first octet the high byte, so nStatus must fit in
        // eight bits. Status 0 with 0x11, 0x22 gives 0x1100 and then 0x0022.
        words.push_back(static_cast<WORD>(nStatus | (octets.empty() ? 0 : octets[0] << 8)));
        for (size_t i = 1; i < octets.size(); i += 2)
        {
            const WORD nHigh = i + 1 < octets.size() ? octets[i + 1] : 0;
            words.push_back(static_cast<WORD>(octets[i] | nHigh << 8));
        }
        Notify(static_cast<WORD>(m_pReceiver->m_iLocalDevId), RECEIVE_DATA, 0, words, bPadded);
        RunCard();
    }
    struct Frame
    {
        ZorRc rc;
        std::vector<BYTE> octets;
        DWORD cbFrame;
        DWORD nSequence;
        DWORD nStatus;
    };
    // The tests take a result of 0 as a frame delivered and 1 as nothing stored. The starting
    // values here are placeholders that the call replaces.
    Frame Read(DWORD cbBuffer = 4096)
    {
        Frame frame = {1, std::vector<BYTE>(cbBuffer), 0, 0, 0};
        BYTE abTime[8] = {};
        frame.rc = OnApp(
            [&]
            {
                return m_pReceiver->ExtractFrame(frame.octets.data(), cbBuffer, &frame.cbFrame,
                                                 &frame.nSequence, &frame.nStatus, abTime);
            });
        // The reported length may exceed the buffer, so the smaller of the two is used; otherwise
        // the vector would grow with zeros that were never received.
        frame.octets.resize(std::min<DWORD>(frame.cbFrame, cbBuffer));
        return frame;
    }
    // Appends the FCS low octet first, the order in which the receiver's check accepts it, so the
    // result is two octets longer than the input. The argument is a copy, and the caller's octets
    // stay as they were.
    static std::vector<BYTE> WithFcs(std::vector<BYTE> octets)
    {
        const WORD nFcs = VdHdlcDevice::CalcFcs16(0xFFFF, octets.data(), static_cast<DWORD>(octets.size()));
        octets.push_back(static_cast<BYTE>(nFcs & 0xFF));
        octets.push_back(static_cast<BYTE>(nFcs >> 8));
        return octets;
    }
    // DeviceEvents hands over the pending events and empties the list, so events with other codes
    // are lost to later calls. Ask for one code per step.
    std::vector<EventRecord> FrameEvents(LONG nCode)
    {
        std::vector<EventRecord> events = DeviceEvents();
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [nCode](const EventRecord& e) { return e.m_nEventCode != nCode; }),
                     events.end());
        return events;
    }

    // Set in SetUp before each test body; this class does not delete it.
    VdSpm1HdlcReceiver* m_pReceiver = nullptr;
};

// An accepted init sends four words: one that follows from the fill (1 gives 0x7E, 2 gives 0xFF),
// the low half of the option (0x12345 becomes 0x2345), 2048 and 1. Fill 3 and FCS type 2 are
// invalid, whereas FCS type 1 is recognised but answered as not implemented.
TEST_F(SpmHdlcReceiverTest, InitBlockWordForWordAndRefusals)
{
    struct Case
    {
        DWORD eFill;
        DWORD eFcsType;
        DWORD nOption;
        DWORD nReason; // 0: accepted
        std::vector<WORD> block;
    };
    const Case aCases[] = {
        {1, 0, 0x12345, 0, {0x7E, 0x2345, 2048, 1}},
        {2, 0, 7, 0, {0xFF, 7, 2048, 1}},
        {3, 0, 0, REASON_INVALID, {}},
        {1, 2, 0, REASON_INVALID, {}},
        {1, 1, 0, REASON_NOT_IMPLEMENTED, {}},
    };
    for (const Case& c : aCases)
    {
        ForgetSent();
        const ZorRc rc = Init(c.eFill, c.eFcsType, c.nOption, 0, 1);
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc)) << "fill " << c.eFill << " fcs " << c.eFcsType;
        const std::vector<std::vector<WORD>> sent = SentOf(m_pReceiver->m_iLocalDevId, INIT);
        if (c.nReason == 0)
        {
            EXPECT_EQ(std::vector<std::vector<WORD>>{c.block}, sent);
        }
        else
        {
            EXPECT_TRUE(sent.empty()) << "a refused init sends nothing";
        }
    }
}

// Frames as the reader gets them: the FCS is checked, a removed FCS shortens the length, too
// short frames and aborted or overlong ones carry their status bits.
TEST_F(SpmHdlcReceiverTest, FramesAreAssembledAndChecked)
{
    const std::vector<BYTE> data = {0x11, 0x22, 0x33, 0x44, 0x55};
    std::vector<BYTE> bad = WithFcs(data);
    // Flips one bit in the second FCS octet and leaves the data intact, so only the check can
    // notice the difference.
    bad.back() ^= 0x01;
    struct Case
    {
        const char* pszName;
        DWORD bDeviceFcs;
        std::vector<std::vector<BYTE>> pieces; // the last one ends the frame
        WORD nLastStatus;
        std::vector<BYTE> expected;
        DWORD nStatus;
    };
    // Bit 0x01 of the last piece's status ends the frame; 0x03 is reported to the reader as 0x10
    // and 0x05 as 0x20. Indexes 5 and 6 in the two-piece case are the FCS octets behind the five
    // data octets. The single octet is too short to hold an FCS, so it keeps its length even with
    // removal switched on.
    const Case aCases[] = {
        {"good FCS kept", 0, {WithFcs(data)}, 0x01, WithFcs(data), 0},
        {"good FCS removed", 1, {WithFcs(data)}, 0x01, data, 0},
        {"two pieces",
         1,
         {{0x11, 0x22}, {0x33, 0x44, 0x55, WithFcs(data)[5], WithFcs(data)[6]}},
         0x01,
         data,
         0},
        {"wrong FCS", 0, {bad}, 0x01, bad, 0x04},
        {"one octet", 1, {{0x42}}, 0x01, {0x42}, 0x01},
        {"aborted", 0, {WithFcs(data)}, 0x03, WithFcs(data), 0x10},
        {"too long by the firmware", 0, {WithFcs(data)}, 0x05, WithFcs(data), 0x20},
    };
    for (const Case& c : aCases)
    {
        // A fresh init per case also restarts the sequence count, which is why each frame is
        // expected to be number 1.
        ASSERT_EQ(0u, Init(1, 0, 0, c.bDeviceFcs, 1));
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            // Pieces before the last carry status 0, which leaves the frame open for the next one.
            Piece(i + 1 == c.pieces.size() ? c.nLastStatus : 0, c.pieces[i]);
        }
        const Frame frame = Read();
        EXPECT_EQ(0u, frame.rc) << c.pszName;
        EXPECT_EQ(c.expected.size(), frame.cbFrame) << c.pszName;
        EXPECT_EQ(c.expected, frame.octets) << c.pszName;
        EXPECT_EQ(c.nStatus, frame.nStatus) << c.pszName;
        EXPECT_EQ(1u, frame.nSequence) << c.pszName << ": init starts the count again";
        EXPECT_EQ(1u, Read().rc) << c.pszName << ": one frame only";
    }
}

// The pieces add up to 2100 octets, so the last 52 have no room. The closing status is a plain
// 0x01, which means bit 0x20 must come from the receiver's own length check and not from the
// firmware. Only that bit is tested, leaving the other status bits open.
TEST_F(SpmHdlcReceiverTest, OverlongFrameKeepsItsFirst2048Octets)
{
    ASSERT_EQ(0u, Init(1, 0, 0, 0, 1));
    const std::vector<BYTE> block(1000, 0x5A);
    Piece(0, block);
    Piece(0, block);
    Piece(0x01, std::vector<BYTE>(100, 0x5A));
    const Frame frame = Read();
    EXPECT_EQ(0u, frame.rc);
    EXPECT_EQ(2048u, frame.cbFrame);
    EXPECT_EQ(0x20u, frame.nStatus & 0x20u);
}

// A piece left from before an init or a reset is not glued to the next frame.
TEST_F(SpmHdlcReceiverTest, InitAndResetDropAPartialFrame)
{
    const std::vector<BYTE> data = WithFcs({0x01, 0x02, 0x03});
    // The lambdas are only stored here; each runs in the loop, after a partial frame has been left
    // behind.
    const std::vector<std::function<ZorRc()>> clears = {
        [&] { return Init(1, 0, 0, 0, 1); },
        [&] { return OnApp([&] { return m_pReceiver->SwReset(); }); },
    };
    for (size_t i = 0; i < clears.size(); ++i)
    {
        ASSERT_EQ(0u, Init(1, 0, 0, 0, 1));
        // Status 0 leaves these three octets waiting. If they survived the clearing, the next
        // frame would come out with eight octets instead of five.
        Piece(0, {0xAA, 0xBB, 0xCC});
        EXPECT_EQ(0u, clears[i]()) << i;
        Piece(0x01, data);
        const Frame frame = Read();
        EXPECT_EQ(0u, frame.rc) << i;
        EXPECT_EQ(data, frame.octets) << i;
        EXPECT_EQ(0u, frame.nStatus) << i;
    }
}

// A full FIFO loses only the new frame and says so with event 3; the stored frames stay.
TEST_F(SpmHdlcReceiverTest, FullFifoDropsOnlyTheNewFrame)
{
    ASSERT_EQ(0u, Init(1, 0, 0, 0, 0));
    const std::vector<BYTE> frame = WithFcs(std::vector<BYTE>(1000, 0x33));
    // Integer division gives the number of whole 1002-octet frames that fit. The loop below runs
    // one time more than that, so exactly one frame is lost, provided the octet buffer is what
    // fills up first.
    const DWORD nFit = m_pReceiver->m_pHdlcDataFifo->GetOctetBufferSize() / static_cast<DWORD>(frame.size());
    for (DWORD i = 0; i <= nFit; ++i)
    {
        Piece(0x01, frame);
    }
    const std::vector<EventRecord> overruns = FrameEvents(VD_HDLC_RX_EVENT_OVERRUN);
    ASSERT_EQ(1u, overruns.size());
    EXPECT_EQ(1, overruns[0].m_nParam2);
    for (DWORD i = 0; i < nFit; ++i)
    {
        const Frame read = Read();
        EXPECT_EQ(0u, read.rc) << i;
        // The stored frames are still numbered from 1 without a gap.
        EXPECT_EQ(i + 1, read.nSequence);
    }
    EXPECT_EQ(1u, Read().rc) << "the lost frame was not stored";
}

// Without an event per frame, one event until a read finds the FIFO empty.
TEST_F(SpmHdlcReceiverTest, OneFrameEventUntilTheFifoIsReadEmpty)
{
    ASSERT_EQ(0u, Init(1, 0, 0, 0, 0));
    for (int i = 0; i < 3; ++i)
    {
        Piece(0x01, WithFcs({0x10}));
    }
    // Fetching the events also clears them, so the check after the next piece sees only what that
    // piece caused.
    EXPECT_EQ(1u, FrameEvents(VD_HDLC_RX_EVENT_FRAME).size());
    // Three frames are read and each read succeeds. The FIFO is empty afterwards, but no read has
    // yet found it so, and the next piece therefore still posts nothing.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(0u, Read().rc);
    }
    Piece(0x01, WithFcs({0x10}));
    EXPECT_TRUE(FrameEvents(VD_HDLC_RX_EVENT_FRAME).empty()) << "not re-armed before an empty read";
    EXPECT_EQ(0u, Read().rc);
    // This is the read that finds nothing and so allows the next frame to post an event again.
    EXPECT_EQ(1u, Read().rc);
    Piece(0x01, WithFcs({0x10}));
    EXPECT_EQ(1u, FrameEvents(VD_HDLC_RX_EVENT_FRAME).size());
}

// Each record is a 24-byte header followed by the octets. The tests look at the length at 0, the
// status at 8 and at 20 the offset of the next record, which is 0 in the last one.
TEST_F(SpmHdlcReceiverTest, MultiFrameReadChecksEachRecord)
{
    ASSERT_EQ(0u, Init(1, 0, 0, 1, 1));
    const std::vector<BYTE> good = WithFcs({1, 2, 3});
    std::vector<BYTE> bad = WithFcs({4, 5, 6, 7});
    bad[0] ^= 0xFF;
    Piece(0x01, good);
    Piece(0x01, bad);
    // Sized to the byte: 24 + 5 and 24 + 6 make 59. The 0xEE fill keeps a header field that was
    // not written from passing as 0.
    std::vector<BYTE> buffer(24 + good.size() + 24 + bad.size(), 0xEE);
    DWORD coFrames = 0;
    EXPECT_EQ(0u, OnApp(
                      [&] {
                          return m_pReceiver->ExtractFrames(buffer.data(), static_cast<DWORD>(buffer.size()),
                                                            8, 0, &coFrames);
                      }));
    ASSERT_EQ(2u, coFrames);
    // Copies the bytes because the second record starts at 29, which is not aligned for a DWORD.
    auto field = [&](size_t nAt)
    {
        DWORD n = 0;
        memcpy(&n, &buffer[nAt], sizeof(n));
        return n;
    };
    const size_t nSecond = 24 + good.size();
    EXPECT_EQ(3u, field(0)) << "length without the FCS";
    EXPECT_EQ(0u, field(8));
    EXPECT_EQ(nSecond, field(20)) << "the next record follows the octets as received";
    // Six octets were received, and the FCS is taken off the length even though it is wrong; the
    // status reports the error.
    EXPECT_EQ(4u, field(nSecond));
    EXPECT_EQ(0x04u, field(nSecond + 8));
    EXPECT_EQ(0u, field(nSecond + 20));

    // 24 bytes hold the header but not the five octets. The count still reads 2 from the call
    // before, so the 0 expected below shows that the failing call resets it.
    std::vector<BYTE> small(24);
    Piece(0x01, good);
    EXPECT_EQ(28u, ZorRcGetReason(
                       OnApp([&] { return m_pReceiver->ExtractFrames(small.data(), 24, 8, 0, &coFrames); })));
    EXPECT_EQ(0u, coFrames);
}

TEST_F(SpmHdlcReceiverTest, Ss7StatusReplyIsCheckedAndRead)
{
    // Word 0 is the result and word 1 the filter. The low bytes of words 2 to 4 form 0x030201,
    // first word lowest. Words 5 to 10 are three counts, low word first: 5 and 1 give 0x10005,
    // 0xFFFF and 2 give 0x2FFFF.
    m_script.replies[SS7_STATUS] = {0, 0x0041, 0x1101, 0x1102, 0x1103, 5, 1, 6, 0, 0xFFFF, 2};
    DWORD anCount[3] = {};
    BYTE abStatus[4] = {};
    EXPECT_EQ(
        0u,
        OnApp([&]
              { return m_pReceiver->Ss7GetReceiveStatus(&anCount[0], &anCount[1], &anCount[2], abStatus); }));
    EXPECT_EQ(0x10005u, anCount[0]);
    EXPECT_EQ(6u, anCount[1]);
    EXPECT_EQ(0x2FFFFu, anCount[2]);
    EXPECT_EQ(0x030201u, m_pReceiver->m_nLastFisu);
    DWORD nFilter = 0;
    // The filter is read from the same status reply, not through a command of its own, so the bad
    // replies below affect both calls.
    EXPECT_EQ(0u, OnApp([&] { return m_pReceiver->Ss7GetFilter(&nFilter); }));
    EXPECT_EQ(0x41u, nFilter);

    struct Case
    {
        std::vector<WORD> reply;
        DWORD nReason;
    };
    // A reply of three words is too short and gives 15. Replies of full length with a non-zero
    // result word give 13 whatever its value.
    const Case aCases[] = {
        {{0, 1, 2}, 15},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13},
        {{0x1A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 13},
    };
    for (const Case& c : aCases)
    {
        m_script.replies[SS7_STATUS] = c.reply;
        EXPECT_EQ(c.nReason, ZorRcGetReason(OnApp([&] { return m_pReceiver->Ss7GetFilter(&nFilter); })));
        EXPECT_EQ(c.nReason, ZorRcGetReason(OnApp(
                                 [&] {
                                     return m_pReceiver->Ss7GetReceiveStatus(&anCount[0], &anCount[1],
                                                                             &anCount[2], abStatus);
                                 })));
    }

    ForgetSent();
    // Only the low 16 bits of the filter are sent: 0x1234F goes out as 0x234F.
    EXPECT_EQ(0u, OnApp([&] { return m_pReceiver->Ss7SetFilter(0x1234F); }));
    EXPECT_EQ(std::vector<std::vector<WORD>>{{0x234F}}, SentOf(m_pReceiver->m_iLocalDevId, SS7_FILTER));
    m_script.replies[SS7_FILTER] = {3};
    EXPECT_EQ(13u, ZorRcGetReason(OnApp([&] { return m_pReceiver->Ss7SetFilter(1); })));
}
} // namespace

// The raw-data sender and receiver of the DSP program model over a looped line: what the sender
// puts out on its slots comes back as what the receiver's slots bring in. A small host of the
// test's own feeds the sender in pieces the way the driver does (a piece each time one is
// consumed, no larger than the ping-pong buffer) and reads back the receiver's data records.
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspRawDataProtocol.h"
#include "platform/card/dsp/DspRawDataReceiverFunction.h"
#include "platform/card/dsp/DspRawDataSenderFunction.h"
#include "platform/card/dsp/DspToneFunctions.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspRawDataProtocol;
using ZorCard::DspToneProtocol::kInit;

// Runs a raw-data sender and receiver against each other and plays the host between them. Commands
// and pieces go straight to the functions in the table, without a mailbox. In each frame the
// sender writes its slots, the looped frame hands those octets to the receiver's slots, and the
// host then answers the notifications, sending a further piece for each consumed one while a block
// has octets left. Notifications land in one record list, from which the tests rebuild the
// received stream and check task references and frame numbers. Start has to succeed before frames
// can run.
constexpr std::uint16_t kSenderHandle = 0x0F01;
constexpr std::uint16_t kReceiverHandle = 0x1002;
constexpr std::uint8_t kLineIdle = 0xD5; // what a slot that nobody writes carries back
constexpr std::uint8_t kIdleOctet = 0x7E;

// nFrame is the number of frames completed when the notification came, so one raised during the
// first frame carries 0.
struct RawRecord
{
    std::uint16_t nHandle;
    std::uint16_t nCode;
    std::uint16_t nTaskRef;
    std::vector<std::uint16_t> words;
    bool bOddBytes;
    std::uint32_t nFrame;
};

// A frame whose received slots carry back what was sent on the slots routed to them.
class LoopedFrame : public ZorCard::DspHighwayFrame
{
public:
    // A slot without a route, and a routed one whose sender slot was not written in this frame,
    // both bring in kLineIdle. That value differs from kIdleOctet, so a silent sender can be told
    // from one that fills with idle octets.
    std::uint8_t Received(std::uint32_t nSlot) const override
    {
        const auto it = m_route.find(nSlot);
        return it == m_route.end() || m_anSent[it->second] < 0
                   ? kLineIdle
                   : static_cast<std::uint8_t>(m_anSent[it->second]);
    }
    void Send(std::uint32_t nSlot, std::uint8_t nOctet) override { m_anSent[nSlot] = nOctet; }
    bool IsALaw() const override { return true; }

    // The mark is -1 because each value from 0 to 255 is a possible octet. Without clearing before
    // each frame, an octet of the frame before would come back as if it had been sent again.
    void Clear() { std::fill(std::begin(m_anSent), std::end(m_anSent), -1); }

    std::map<std::uint32_t, std::uint32_t> m_route; // received slot -> sent slot
    std::int32_t m_anSent[kSlots] = {};
};

// The context base is private, so only this class can pass itself to the functions as their
// context; tests go through Command, Piece and Run.
class RawLoop : private ZorCard::DspFirmwareContext
{
public:
    RawLoop() { ZorCard::DspToneFunctions::Register(m_table); }

    // Makes the function in the table and then sends it kOpen. The result is null if either step
    // fails or if the handle's function is of another type than asked for, so callers assert on
    // it.
    template <typename Function> Function* Open(std::uint16_t nHandle)
    {
        if (!m_table.Open(nHandle) || ReplyOf(Command(nHandle, kOpen, {})) != kResultOk)
        {
            return nullptr;
        }
        return dynamic_cast<Function*>(m_table.Find(nHandle));
    }

    std::vector<std::uint16_t> Command(std::uint16_t nHandle, std::uint16_t nCode,
                                       const std::vector<std::uint16_t>& words, std::uint16_t nTaskRef = 0)
    {
        ZorCard::DspFirmwareFunction* pFunction = m_table.Find(nHandle);
        return pFunction == nullptr
                   ? std::vector<std::uint16_t>{kResultNoFunction}
                   : pFunction->OnCommand(MakeCommand(nHandle, nCode, words, nTaskRef), *this);
    }

    // A reply that is empty or longer than one word becomes 0xEEEE, so that it cannot pass for
    // kResultOk.
    static std::uint16_t ReplyOf(const std::vector<std::uint16_t>& reply)
    {
        return reply.size() == 1 ? reply[0] : 0xEEEE;
    }

    // A data piece as the host writes it: one part without the last-part flag.
    void Piece(std::uint16_t nTaskRef, const std::vector<std::uint8_t>& octets)
    {
        // Without the last-part flag the piece goes to OnPart and brings no reply; the sender's
        // answer is a later notification. The sender must have been opened, because the table's
        // result is used directly.
        ZorCard::DspFirmwarePart part;
        part.nCodeWord = static_cast<std::uint16_t>(kSendData | (octets.size() % 2 != 0 ? kCodeOddBytes : 0));
        part.nHandle = kSenderHandle;
        part.nTaskRef = nTaskRef;
        part.nBytes = static_cast<std::uint32_t>(octets.size());
        part.bytes = octets;
        m_table.Find(kSenderHandle)->OnPart(part, *this);
    }

    // Opens, connects, initialises and enables the sender on its slots and the receiver on
    // its own, the receiver first (it sees the sender's line from the sender's start).
    bool Start(const std::vector<std::uint32_t>& senderSlots, const std::vector<std::uint32_t>& receiverSlots,
               std::uint16_t nFormat, std::uint16_t nBlockOctets)
    {
        m_pReceiver = Open<ZorCard::DspRawDataReceiverFunction>(kReceiverHandle);
        m_pSender = Open<ZorCard::DspRawDataSenderFunction>(kSenderHandle);
        for (std::size_t i = 0; i < receiverSlots.size(); ++i)
        {
            // Slots are paired by position: senders {1, 2, 5} and receivers {10, 11, 12} loop 1 to
            // 10, 2 to 11 and 5 to 12. The sender list must be at least as long as the receiver
            // list.
            m_frame.m_route[receiverSlots[i]] = senderSlots[i];
        }
        // The chain stops at the first command that is refused, and each function is connected,
        // then initialised, then enabled. The receiver is enabled ahead of the sender, and no
        // frame runs in between, so the stream begins with the sender's first octet.
        return m_pReceiver != nullptr && m_pSender != nullptr &&
               ReplyOf(Command(kReceiverHandle, kConnect, ConnectRecord(0, receiverSlots))) == kResultOk &&
               ReplyOf(Command(kSenderHandle, kConnect, ConnectRecord(1, senderSlots))) == kResultOk &&
               ReplyOf(Command(kReceiverHandle, kInit, {0, nBlockOctets, 0, nFormat})) == kResultOk &&
               ReplyOf(Command(kSenderHandle, kInit, {kIdleOctet, 0, nFormat})) == kResultOk &&
               ReplyOf(Command(kReceiverHandle, kEnable, {0xFFFF}, 0x21)) == kResultOk &&
               ReplyOf(Command(kSenderHandle, kEnable, {0xFFFF}, 0x22)) == kResultOk;
    }

    // Runs frames: the sender's octets, the loop, the receiver's; after each frame the host
    // answers the notifications of that frame.
    void Run(std::uint32_t nFrames)
    {
        // The order inside a frame matters: clear, sender, receiver. With the receiver first it
        // would find only cleared slots. The frame is counted before the host answers, so a piece
        // sent in answer is first played in the next frame.
        for (std::uint32_t i = 0; i < nFrames; ++i)
        {
            m_frame.Clear();
            m_pSender->OnFrame(m_frame, *this);
            m_pReceiver->OnFrame(m_frame, *this);
            ++m_nFrames;
            while (m_nAnswered < m_records.size())
            {
                // The record is copied because answering it may add records, and a growing vector
                // would leave a reference dangling. m_nAnswered carries over between runs, so no
                // record is answered twice.
                const RawRecord record = m_records[m_nAnswered++];
                if (record.nCode == kNotifyPieceConsumed)
                {
                    OnPieceConsumed();
                }
            }
        }
    }

    // The driver's way with blocks: they queue, one is current; it goes in pieces of the buffer
    // size (the last two halves of what is left when that is less than two buffers), the next
    // piece once the one before is consumed; the consumed notice that finds nothing left ends
    // the block, and the next queued block sends its first piece.
    void SendBlock(std::uint16_t nTaskRef, const std::vector<std::uint8_t>& octets)
    {
        // A block needs at least one octet. The sender drops an empty piece without a consumed
        // notice, and the queue moves on only with that notice.
        m_blocks.push_back({nTaskRef, octets});
        if (!m_bCurrent)
        {
            StartNextBlock();
        }
    }

    // The octets of the receiver's data records, header taken off, and their status octets.
    std::vector<std::uint8_t> Received(std::uint16_t nFormat,
                                       std::vector<std::uint8_t>* pStatus = nullptr) const
    {
        std::vector<std::uint8_t> octets;
        for (const RawRecord& record : m_records)
        {
            if (record.nCode != kNotifyData)
            {
                continue;
            }
            // Words are taken apart low byte first. A three-octet block in format 0 arrives as
            // 0x0000, 0x2211, 0x0033 with the odd flag: the last byte is padding and goes, the
            // first two are the header, and 0x11, 0x22, 0x33 remain.
            std::vector<std::uint8_t> bytes;
            for (const std::uint16_t nWord : record.words)
            {
                bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
                bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
            }
            if (record.bOddBytes)
            {
                bytes.pop_back();
            }
            if (pStatus != nullptr)
            {
                pStatus->push_back(bytes[0]);
            }
            octets.insert(octets.end(), bytes.begin() + (nFormat == kOneOctetHeaderFormat ? 1 : 2),
                          bytes.end());
        }
        return octets;
    }

    // The matches keep the order in which they were notified, which the tests rely on when they
    // index them.
    std::vector<RawRecord> RecordsOf(std::uint16_t nCode) const
    {
        std::vector<RawRecord> found;
        std::copy_if(m_records.begin(), m_records.end(), std::back_inserter(found),
                     [nCode](const RawRecord& record) { return record.nCode == nCode; });
        return found;
    }

    // Both pointers are set by Start alone. A test that only uses Open has to keep the pointer
    // Open returned, and must not call Run.
    ZorCard::DspRawDataSenderFunction* Sender() { return m_pSender; }
    ZorCard::DspRawDataReceiverFunction* Receiver() { return m_pReceiver; }
    std::uint32_t Frames() const { return m_nFrames; }

private:
    void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                const std::vector<std::uint16_t>& words, bool bOddBytes) override
    {
        m_records.push_back({nHandle, nCode, nTaskRef, words, bOddBytes, m_nFrames});
    }
    std::uint32_t Steps() const override { return m_nFrames; }

    // Makes the oldest queued block current and sends its first piece at once. With nothing
    // queued, m_bCurrent falls to false, and the next SendBlock starts its block directly.
    void StartNextBlock()
    {
        m_bCurrent = !m_blocks.empty();
        if (m_bCurrent)
        {
            m_nBlockTaskRef = m_blocks.front().first;
            m_pending = m_blocks.front().second;
            m_blocks.pop_front();
            SendNextPiece();
        }
    }

    // Pieces handed over by a test itself belong to no block, so their notices end at the first
    // check. The notice comes when a piece starts to play, so the next piece, or the next block's
    // first, is waiting before the current one ends and the stream has no gap.
    void OnPieceConsumed()
    {
        if (!m_bCurrent)
        {
            return;
        }
        if (m_pending.empty())
        {
            StartNextBlock();
            return;
        }
        SendNextPiece();
    }

    void SendNextPiece()
    {
        // Pieces never exceed the buffer size, since the sender drops longer ones. With buffers of
        // 160, a block of 1000 goes as five pieces of 160, and the remaining 200, being less than
        // 320, as 100 and 100. An odd rest puts the larger half last: 17 octets with buffers of 16
        // go as 8 and 9.
        const std::size_t nBuffer = m_pSender->PingPongOctets();
        std::size_t nPiece = m_pending.size();
        if (nPiece > nBuffer)
        {
            nPiece = nPiece < 2 * nBuffer ? nPiece / 2 : nBuffer;
        }
        Piece(m_nBlockTaskRef, std::vector<std::uint8_t>(m_pending.begin(), m_pending.begin() + nPiece));
        m_pending.erase(m_pending.begin(), m_pending.begin() + nPiece);
    }

    ZorCard::DspFirmwareFunctionTable m_table;
    LoopedFrame m_frame;
    ZorCard::DspRawDataSenderFunction* m_pSender = nullptr;
    ZorCard::DspRawDataReceiverFunction* m_pReceiver = nullptr;
    std::vector<RawRecord> m_records;
    std::size_t m_nAnswered = 0;
    std::uint32_t m_nFrames = 0;
    std::deque<std::pair<std::uint16_t, std::vector<std::uint8_t>>> m_blocks;
    bool m_bCurrent = false;
    std::vector<std::uint8_t> m_pending;
    std::uint16_t m_nBlockTaskRef = 0;
};

// Octets that never equal the idle octets.
std::vector<std::uint8_t> TestOctets(std::size_t nCount, std::uint8_t nSeed)
{
    std::vector<std::uint8_t> octets;
    for (std::size_t i = 0; i < nCount; ++i)
    {
        // Values lie between 1 and 100, clear of both 0x7E and 0xD5. TestOctets(20, 1) begins 2,
        // 9, 16, and the pattern repeats after 100 octets. An octet depends only on seed and
        // position, so a shorter call gives a prefix of a longer one.
        octets.push_back(static_cast<std::uint8_t>(1 + (nSeed + i * 7) % 100));
    }
    return octets;
}

// Checks that the stream is idle octets, the data, idle octets.
void ExpectDataBetweenIdle(const std::vector<std::uint8_t>& stream, const std::vector<std::uint8_t>& data)
{
    const auto itFirst =
        std::find_if(stream.begin(), stream.end(), [](std::uint8_t n) { return n != kIdleOctet; });
    // Guards the iterator arithmetic below, which would otherwise run past the end of the stream.
    // The assertion leaves only this helper; the calling test goes on.
    ASSERT_GE(static_cast<std::size_t>(stream.end() - itFirst), data.size()) << "the data did not all arrive";
    EXPECT_GT(itFirst - stream.begin(), 0) << "no idle fill before the data";
    EXPECT_EQ(std::vector<std::uint8_t>(itFirst, itFirst + static_cast<std::ptrdiff_t>(data.size())), data);
    const auto itAfter = itFirst + static_cast<std::ptrdiff_t>(data.size());
    EXPECT_GT(stream.end() - itAfter, 0) << "no idle fill after the data";
    EXPECT_TRUE(std::all_of(itAfter, stream.end(), [](std::uint8_t n) { return n == kIdleOctet; }))
        << "more than the data and idle fill arrived";
}

// RawLoop depends on this: the makers registered by DspToneFunctions cover the raw-data functions
// too, and the handle alone decides which type is made.
TEST(DspRawDataFunctionTest, TheFirmwareOfARecognisedImageMakesTheRawDataFunctions)
{
    ZorCard::DspFirmwareFunctionTable table;
    ZorCard::DspToneFunctions::Register(table);
    ASSERT_TRUE(table.Open(kSenderHandle));
    ASSERT_TRUE(table.Open(kReceiverHandle));
    EXPECT_NE(dynamic_cast<ZorCard::DspRawDataSenderFunction*>(table.Find(kSenderHandle)), nullptr);
    EXPECT_NE(dynamic_cast<ZorCard::DspRawDataReceiverFunction*>(table.Find(kReceiverHandle)), nullptr);
}

// The reply is compared as a whole, so a missing or extra word fails as well as a wrong one.
struct CommandCase
{
    const char* pszName;
    std::uint16_t nHandle;
    std::uint16_t nPingPongOctets; // the sender's knob
    std::uint16_t nCode;
    std::vector<std::uint16_t> words;
    std::vector<std::uint16_t> reply;
};

class DspRawDataCommandTest : public ::testing::TestWithParam<CommandCase>
{
};

TEST_P(DspRawDataCommandTest, AnswersWordForWord)
{
    const CommandCase& c = GetParam();
    RawLoop loop;
    auto* pSender = loop.Open<ZorCard::DspRawDataSenderFunction>(kSenderHandle);
    ASSERT_NE(pSender, nullptr);
    ASSERT_NE(loop.Open<ZorCard::DspRawDataReceiverFunction>(kReceiverHandle), nullptr);
    // Set on the sender in each case, also where the receiver is asked, so that the size is in
    // place before the command runs.
    pSender->SetPingPongOctets(c.nPingPongOctets);
    EXPECT_EQ(loop.Command(c.nHandle, c.nCode, c.words), c.reply);
}

// The cases stand on both sides of the limits: the sender's init takes exactly three words, the
// receiver's refuses three and takes four, format 4 passes and 5 does not, and a block of 2048
// octets passes while 2049 is refused.
INSTANTIATE_TEST_SUITE_P(
    Commands, DspRawDataCommandTest,
    ::testing::Values(
        CommandCase{"SenderBufferSizeByDefault",
                    kSenderHandle,
                    kDefaultPingPongOctets,
                    kGetPingPongSize,
                    {},
                    {0, 256}},
        CommandCase{"SenderBufferSizeSet", kSenderHandle, 160, kGetPingPongSize, {}, {0, 160}},
        CommandCase{"SenderBufferSizeNone", kSenderHandle, 0, kGetPingPongSize, {}, {0, 0}},
        CommandCase{"SenderInit", kSenderHandle, 256, kInit, {0x7E, 0, 4}, {kResultOk}},
        CommandCase{"SenderInitBadFormat", kSenderHandle, 256, kInit, {0x7E, 0, 5}, {kResultBadData}},
        CommandCase{"SenderInitShort", kSenderHandle, 256, kInit, {0x7E, 0}, {kResultBadData}},
        CommandCase{"SenderInitLong", kSenderHandle, 256, kInit, {0x7E, 0, 0, 0}, {kResultBadData}},
        CommandCase{"SenderDataWithLastPart", kSenderHandle, 256, kSendData, {0x0201}, {kResultOk}},
        CommandCase{"SenderUnknown", kSenderHandle, 256, 0x0106, {}, {kResultUnknownCommand}},
        CommandCase{"ReceiverInit", kReceiverHandle, 256, kInit, {0, 32, 0, 1}, {kResultOk}},
        CommandCase{"ReceiverInitLongestBlock", kReceiverHandle, 256, kInit, {0, 2048, 0, 0}, {kResultOk}},
        CommandCase{
            "ReceiverInitBlockTooLong", kReceiverHandle, 256, kInit, {0, 2049, 0, 0}, {kResultBadData}},
        CommandCase{"ReceiverInitBadFormat", kReceiverHandle, 256, kInit, {0, 32, 0, 5}, {kResultBadData}},
        CommandCase{"ReceiverInitShort", kReceiverHandle, 256, kInit, {0, 32, 0}, {kResultBadData}},
        CommandCase{
            "ReceiverHasNoBuffers", kReceiverHandle, 256, kGetPingPongSize, {}, {kResultUnknownCommand}},
        CommandCase{
            "ReceiverTakesNoData", kReceiverHandle, 256, kSendData, {0x0201}, {kResultUnknownCommand}},
        CommandCase{"Enable", kSenderHandle, 256, kEnable, {0xFFFF}, {kResultOk}},
        CommandCase{"Disable", kReceiverHandle, 256, kDisable, {0xFFFF}, {kResultOk}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.pszName); });

TEST(DspRawDataFunctionTest, EnableAndDisableNotifyTheDataPathWithTheCommandsTaskReference)
{
    for (const std::uint16_t nHandle : {kSenderHandle, kReceiverHandle})
    {
        // Both functions are opened but only one gets the commands. A single record with that
        // handle shows that the other one stays quiet. Neither is connected or initialised, so the
        // notices do not depend on that.
        RawLoop loop;
        ASSERT_NE(loop.Open<ZorCard::DspRawDataSenderFunction>(kSenderHandle), nullptr);
        ASSERT_NE(loop.Open<ZorCard::DspRawDataReceiverFunction>(kReceiverHandle), nullptr);
        (void)loop.Command(nHandle, kEnable, {0xFFFF}, 0x31);
        (void)loop.Command(nHandle, kDisable, {0xFFFF}, 0x32);
        const std::vector<RawRecord> enabled = loop.RecordsOf(kNotifyPathEnabled);
        const std::vector<RawRecord> disabled = loop.RecordsOf(kNotifyPathDisabled);
        ASSERT_EQ(enabled.size(), 1u) << std::hex << nHandle;
        ASSERT_EQ(disabled.size(), 1u) << std::hex << nHandle;
        EXPECT_EQ(enabled[0].nHandle, nHandle);
        EXPECT_EQ(enabled[0].nTaskRef, 0x31);
        EXPECT_TRUE(enabled[0].words.empty());
        EXPECT_EQ(disabled[0].nHandle, nHandle);
        EXPECT_EQ(disabled[0].nTaskRef, 0x32);
    }
}

// A new case must not bring in an exact multiple of nBlockOctets. The disable at the end hands
// over only a block that holds something, and the test expects that cut block as the last one. The
// first case has 5 + 100 + 20 = 125 octets: seven blocks of 16 and a rest of 13.
struct LoopCase
{
    const char* pszName;
    std::vector<std::uint32_t> senderSlots;
    std::vector<std::uint32_t> receiverSlots;
    std::uint16_t nFormat;
    std::uint16_t nBlockOctets;
    std::uint16_t nPingPongOctets;
    std::vector<std::size_t> blocks; // lengths of the host's blocks, sent one after the other
};

class DspRawDataLoopTest : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P(DspRawDataLoopTest, SentOctetsArriveInOrderAndContiguousBetweenIdleFill)
{
    const LoopCase& c = GetParam();
    RawLoop loop;
    ASSERT_TRUE(loop.Start(c.senderSlots, c.receiverSlots, c.nFormat, c.nBlockOctets));
    loop.Sender()->SetPingPongOctets(c.nPingPongOctets);
    // These frames give the idle octets that must precede the data.
    loop.Run(5);

    std::vector<std::uint8_t> data;
    std::uint16_t nTaskRef = 0x40;
    for (const std::size_t nLength : c.blocks)
    {
        // The task reference doubles as seed, so neighbouring blocks differ and a swap would show.
        // After the loop nTaskRef is one past the last block's, hence the subtraction further
        // down.
        const std::vector<std::uint8_t> block = TestOctets(nLength, static_cast<std::uint8_t>(nTaskRef));
        data.insert(data.end(), block.begin(), block.end());
        loop.SendBlock(nTaskRef++, block);
    }
    // One octet goes out per slot and frame. Blocks of 300, 1000 and 7 on three slots need 1307 /
    // 3, rounded down to 435; the extra 20 frames cover the remainder and leave idle fill behind
    // the data.
    loop.Run(static_cast<std::uint32_t>(data.size() / c.senderSlots.size() + 20));
    (void)loop.Command(kReceiverHandle, kDisable, {0xFFFF});

    std::vector<std::uint8_t> status;
    const std::vector<std::uint8_t> stream = loop.Received(c.nFormat, &status);
    ExpectDataBetweenIdle(stream, data);
    // Full blocks carry status 0; the block the disable cut short ends the path's data.
    ASSERT_FALSE(status.empty());
    EXPECT_EQ(status.back(), kStatusEndOfPath);
    EXPECT_TRUE(
        std::all_of(status.begin(), status.end() - 1, [](std::uint8_t n) { return n == kStatusBlock; }));
    EXPECT_EQ(stream.size(), static_cast<std::size_t>(loop.Frames()) * c.receiverSlots.size())
        << "every octet the receiver's slots brought in was handed over";
    // The data ran out once, after the last octet went out.
    ASSERT_EQ(loop.RecordsOf(kNotifyUnderrun).size(), 1u);
    EXPECT_EQ(loop.RecordsOf(kNotifyUnderrun)[0].nTaskRef, nTaskRef - 1);
    EXPECT_EQ(loop.Sender()->DroppedPieces(), 0u);
}

// Slot lists, block lengths and buffer sizes are mixed so that pieces, frames and receiver blocks
// end at different places; with two slots, for example, a piece of 9 octets ends in the middle of
// a frame.
INSTANTIATE_TEST_SUITE_P(
    Lines, DspRawDataLoopTest,
    ::testing::Values(LoopCase{"OneSlotOnePiece", {3}, {7}, 0, 16, 256, {100}},
                      LoopCase{"OneSlotManyPieces", {3}, {7}, 0, 64, 160, {1000}},
                      LoopCase{"OneSlotOddBlocksOneOctetHeader", {30}, {0}, 1, 15, 256, {701}},
                      LoopCase{
                          "SeveralSlotsSeveralBlocks", {1, 2, 5}, {10, 11, 12}, 0, 64, 256, {300, 1000, 7}},
                      LoopCase{"SeveralSlotsSmallBuffers", {4, 9}, {20, 21}, 2, 33, 16, {97, 40}},
                      LoopCase{"AllSlots",
                               {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
                               {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31},
                               0,
                               2048,
                               256,
                               {2048, 2048}}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.pszName); });

TEST(DspRawDataFunctionTest, EachStartedPieceIsNotifiedWithItsTaskReference)
{
    RawLoop loop;
    ASSERT_TRUE(loop.Start({3}, {7}, 0, 64));
    loop.Sender()->SetPingPongOctets(160);
    loop.SendBlock(0x51, TestOctets(1000, 1));
    loop.Run(1100);
    // 160 x 5, then 100 and 100: seven pieces, each started once.
    const std::vector<RawRecord> consumed = loop.RecordsOf(kNotifyPieceConsumed);
    ASSERT_EQ(consumed.size(), 7u);
    std::vector<std::uint32_t> frames;
    for (const RawRecord& record : consumed)
    {
        EXPECT_EQ(record.nTaskRef, 0x51);
        EXPECT_EQ(record.nHandle, kSenderHandle);
        frames.push_back(record.nFrame);
    }
    // With one slot a piece lasts as many frames as it has octets. The first starts in frame 0,
    // the sixth at 5 x 160 = 800 and the last 100 frames later.
    EXPECT_EQ(frames, (std::vector<std::uint32_t>{0, 160, 320, 480, 640, 800, 900}))
        << "a piece starts in the frame after the one before ends";
}

TEST(DspRawDataFunctionTest, AnUnderrunIsNotifiedOnceEachTimeTheDataRunOutAndIdleFillFollows)
{
    RawLoop loop;
    ASSERT_TRUE(loop.Start({3}, {7}, 0, 8));
    loop.Run(10);
    EXPECT_TRUE(loop.RecordsOf(kNotifyUnderrun).empty()) << "no data ran out before any was sent";
    // Ten idle frames have run, so this piece fills frames 10 to 29 and the sender finds nothing
    // in frame 30. The next piece is handed over after frame 39, plays in frames 40 to 59 and runs
    // out in frame 60.
    loop.Piece(0x61, TestOctets(20, 1));
    loop.Run(30);
    loop.Piece(0x62, TestOctets(20, 2));
    loop.Run(30);
    const std::vector<RawRecord> underruns = loop.RecordsOf(kNotifyUnderrun);
    ASSERT_EQ(underruns.size(), 2u);
    EXPECT_EQ(underruns[0].nTaskRef, 0x61);
    EXPECT_EQ(underruns[0].nFrame, 30u) << "in the frame after the piece's last octet";
    EXPECT_EQ(underruns[1].nTaskRef, 0x62);
    EXPECT_EQ(underruns[1].nFrame, 60u);
    EXPECT_EQ(loop.Sender()->Underruns(), 2u);

    (void)loop.Command(kReceiverHandle, kDisable, {0xFFFF});
    // The stream is 10 idle octets and twice 20 data and 10 idle, 70 in all. With blocks of 8,
    // eight are full, and the disable above brings out the last 6.
    std::vector<std::uint8_t> expected(10, kIdleOctet);
    for (const std::uint8_t n : {1, 2})
    {
        const std::vector<std::uint8_t> piece = TestOctets(20, n);
        expected.insert(expected.end(), piece.begin(), piece.end());
        expected.insert(expected.end(), 10, kIdleOctet);
    }
    EXPECT_EQ(loop.Received(0), expected);
}

// A piece is played only if one of the two buffers is free and it holds between one octet and the
// buffer size. With buffers of 100, a piece of 100 passes and one of 101 does not.
struct DropCase
{
    const char* pszName;
    std::uint16_t nPingPongOctets;
    std::vector<std::size_t> pieces; // handed over at once, before a frame runs
    std::vector<std::size_t> played; // indices of the pieces that go out
};

class DspRawDataDropTest : public ::testing::TestWithParam<DropCase>
{
};

TEST_P(DspRawDataDropTest, PiecesTheBuffersCannotTakeAreDroppedAndCounted)
{
    const DropCase& c = GetParam();
    RawLoop loop;
    ASSERT_TRUE(loop.Start({3}, {7}, 0, 8));
    loop.Sender()->SetPingPongOctets(c.nPingPongOctets);
    std::vector<std::vector<std::uint8_t>> pieces;
    for (std::size_t i = 0; i < c.pieces.size(); ++i)
    {
        // No frame runs between the pieces, so no buffer is freed while they are handed over.
        pieces.push_back(TestOctets(c.pieces[i], static_cast<std::uint8_t>(10 * i)));
        loop.Piece(static_cast<std::uint16_t>(0x70 + i), pieces.back());
    }
    loop.Run(600);
    (void)loop.Command(kReceiverHandle, kDisable, {0xFFFF});

    std::vector<std::uint8_t> expected;
    for (const std::size_t nIndex : c.played)
    {
        expected.insert(expected.end(), pieces[nIndex].begin(), pieces[nIndex].end());
    }
    std::vector<std::uint8_t> stream = loop.Received(0);
    // Removing the idle octets cannot remove data, because test octets stay below 0x7E. The line's
    // 0xD5 would remain and fail the comparison, so the sender must have filled the slot all
    // along.
    stream.erase(std::remove(stream.begin(), stream.end(), kIdleOctet), stream.end());
    EXPECT_EQ(stream, expected);
    EXPECT_EQ(loop.Sender()->DroppedPieces(), c.pieces.size() - c.played.size());
    // A dropped piece gives no consumed notice; a host that waits for one after such a piece would
    // wait in vain.
    EXPECT_EQ(loop.RecordsOf(kNotifyPieceConsumed).size(), c.played.size());
}

INSTANTIATE_TEST_SUITE_P(Pieces, DspRawDataDropTest,
                         ::testing::Values(DropCase{"BothBuffersFull", 100, {50, 60, 70}, {0, 1}},
                                           DropCase{"LongerThanTheBuffer", 100, {101, 100}, {1}},
                                           DropCase{"Empty", 100, {0, 5}, {1}},
                                           DropCase{"NoBuffers", 0, {1, 5}, {}}),
                         [](const ::testing::TestParamInfo<DropCase>& info)
                         { return std::string(info.param.pszName); });

TEST(DspRawDataFunctionTest, DisableAndInitDropTheSendersPieces)
{
    // After ten frames the first piece is partly played and the second still waits, so each
    // command has to discard both kinds.
    for (const std::uint16_t nCode : {kDisable, kInit, kReset})
    {
        RawLoop loop;
        ASSERT_TRUE(loop.Start({3}, {7}, 0, 8));
        loop.Piece(0x81, TestOctets(40, 1));
        loop.Piece(0x82, TestOctets(40, 2));
        loop.Run(10);
        // Init needs its own three words, as other lengths are refused; the other two commands get
        // 0xFFFF.
        const std::vector<std::uint16_t> words = nCode == kInit ? std::vector<std::uint16_t>{kIdleOctet, 0, 0}
                                                                : std::vector<std::uint16_t>{0xFFFF};
        ASSERT_EQ(RawLoop::ReplyOf(loop.Command(kSenderHandle, nCode, words)), kResultOk);
        EXPECT_EQ(loop.Sender()->HeldPieces(), 0u) << std::hex << nCode;
        (void)loop.Command(kSenderHandle, kEnable, {0xFFFF});
        // The sender is enabled again and gets 100 frames, more than the 70 octets that were left,
        // so a piece that survived the command would appear in the stream.
        loop.Run(100);
        std::vector<std::uint8_t> stream = loop.Received(0);
        stream.erase(std::remove(stream.begin(), stream.end(), kIdleOctet), stream.end());
        const std::vector<std::uint8_t> first = TestOctets(10, 1);
        EXPECT_EQ(stream, first) << "only what went out before the " << std::hex << nCode;
    }
}

TEST(DspRawDataFunctionTest, DataRecordsCarryTheStatusHeaderOfTheirFormat)
{
    struct FormatCase
    {
        std::uint16_t nFormat;
        std::vector<std::uint16_t> words;
        bool bOddBytes;
    };
    // A block of three octets 0x11, 0x22, 0x33: one header octet in format 1, two otherwise.
    const FormatCase cases[] = {{1, {0x1100, 0x3322}, false},
                                {0, {0x0000, 0x2211, 0x0033}, true},
                                {4, {0x0000, 0x2211, 0x0033}, true}};
    for (const FormatCase& c : cases)
    {
        RawLoop loop;
        ASSERT_TRUE(loop.Start({3}, {7}, c.nFormat, 3));
        loop.Piece(0x91, {0x11, 0x22, 0x33});
        // Three frames on one slot fill exactly one block of three, so the record comes without a
        // disable.
        loop.Run(3);
        const std::vector<RawRecord> data = loop.RecordsOf(kNotifyData);
        ASSERT_EQ(data.size(), 1u) << c.nFormat;
        EXPECT_EQ(data[0].nHandle, kReceiverHandle);
        EXPECT_EQ(data[0].words, c.words) << c.nFormat;
        EXPECT_EQ(data[0].bOddBytes, c.bOddBytes) << c.nFormat;
    }
}

TEST(DspRawDataFunctionTest, TheReceiverGathersNothingWhileDisabledAndDefaultsItsBlockLength)
{
    RawLoop loop;
    // A block length of 0 in the init words selects the default length.
    ASSERT_TRUE(loop.Start({3}, {7}, 0, 0));
    EXPECT_EQ(loop.Receiver()->BlockOctets(), kDefaultBlockOctets);
    loop.Run(kDefaultBlockOctets * 2);
    EXPECT_EQ(loop.Receiver()->BlocksSent(), 2u);
    (void)loop.Command(kReceiverHandle, kDisable, {0xFFFF});
    // The sender stays enabled and the line keeps carrying octets; only the receiver's own state
    // stops the gathering.
    loop.Run(kDefaultBlockOctets * 2);
    EXPECT_EQ(loop.Receiver()->BlocksSent(), 2u) << "an empty block is not handed over on disable";
    EXPECT_EQ(loop.Received(0).size(), 2u * kDefaultBlockOctets);
}

} // namespace
} // namespace ZorCardTest

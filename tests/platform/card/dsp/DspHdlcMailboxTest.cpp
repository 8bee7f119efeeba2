// The HDLC sender behind the program's mailbox: pieces of a frame written as the host writes
// them (a piece without the end flag is a part with more to come), a signal unit without a pad
// octet (no end flag either) followed by another command, and the hand-backs of data, which
// carry no reply words.
#include "platform/card/dsp/DspFirmware.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspHdlcBitReceiver.h"
#include "platform/card/dsp/DspHdlcFunctions.h"
#include "platform/card/dsp/DspHdlcProtocol.h"
#include "platform/card/dsp/DspHdlcSenderFunction.h"
#include "platform/card/dsp/DspProgramBus.h"
#include "platform/card/falc/FalcFcs.h"
#include "tests/platform/card/dsp/DspHdlcLoop.h"
#include "tests/platform/card/dsp/DspToneHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using namespace ZorCard::DspHdlcProtocol;

// Drives an HDLC sender through the firmware's mailbox and checks which frames come out on the
// line. A part is written as words into a plain memory, the firmware is interrupted and stepped
// until it has handed the mailbox back, and the reply is read from the same place. Highway frames
// then run the sender, and the octets on its slot go bit by bit into a decoder whose frames are
// compared. The fixture first starts the program, then opens, connects, initialises and enables
// the function, in that order.
const ZorCard::DspFirmwareMap kMap = {0x1003, 0x05F0, 0x1002, 0x15F8, 0x0203};
constexpr std::uint16_t kSenderHandle = 0x0201;
constexpr std::uint32_t kSlot = 9;

// Bus addresses are cut to 16 bits, so 0x12345 reaches word 0x2345 and a bus access stays inside
// the 64K words. The host interrupt does nothing because the test looks at the mailbox word itself
// after a fixed number of steps.
class MemoryBus : public ZorCard::DspProgramBus
{
public:
    MemoryBus() : m_words(0x10000, 0) {}
    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_words[nAddress & 0xFFFF]; }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_words[nAddress & 0xFFFF] = nValue;
    }
    void RaiseHostInterrupt() override {}

    std::vector<std::uint16_t> m_words;
};

class DspHdlcMailboxTest : public ::testing::Test
{
protected:
    DspHdlcMailboxTest() : m_firmware(kMap) {}

    void SetUp() override
    {
        // The memory starts as zeros, so the ring entries, the read pointer and the mailbox word
        // get their idle values before OnStart; the firmware then begins with an empty ring and a
        // free mailbox.
        for (std::uint32_t i = 0; i < kMap.nEventRingLength; ++i)
        {
            m_bus.m_words[kMap.nEventRingStart + i] = kRingEmpty;
        }
        m_bus.m_words[kMap.nEventReadPointer] = kMap.nEventRingStart;
        m_bus.m_words[kMap.nMailboxAddress] = kMailboxFree;
        m_firmware.OnStart(m_bus, 0x7D38);
        ZorCard::DspHdlcFunctions::Register(m_firmware.Functions());
        // The start reply carries more than the result, so only its first word is compared. A
        // failed assertion here ends the set-up, and GoogleTest then skips the test body.
        ASSERT_EQ(Command(kStartProgram, kSystemHandle, {0xCC00, 1, 0, 0, 141}).at(0), kResultOk);
        ASSERT_EQ(Command(kOpen, kSenderHandle, {}), std::vector<std::uint16_t>{kResultOk});
        ASSERT_EQ(Command(kConnect, kSenderHandle, ConnectRecord(1, {kSlot})),
                  std::vector<std::uint16_t>{kResultOk});
        ASSERT_EQ(Command(kInit, kSenderHandle, {kFillFlags, 0, 0, 1, 1}),
                  std::vector<std::uint16_t>{kResultOk});
        ASSERT_EQ(Command(kEnable, kSenderHandle, {}), std::vector<std::uint16_t>{kResultOk});
    }

    // One part as the host writes it; the reply words of its hand-back.
    std::vector<std::uint16_t> Part(std::uint16_t nCode, std::uint16_t nHandle,
                                    const std::vector<std::uint8_t>& bytes, bool bEnd)
    {
        // Four head words come first: code with flags, handle, task reference and number of data
        // words. Bytes are packed low half first and an odd count is rounded up: 0x11, 0x22, 0x05
        // become 0x2211 and 0x0005, with length 2 and kCodeOddBytes set.
        std::uint32_t nAddress = kMap.nMailboxAddress;
        const bool bOdd = bytes.size() % 2 != 0;
        m_bus.m_words[nAddress++] =
            static_cast<std::uint16_t>(nCode | (bEnd ? kCodeLastPart : 0) | (bOdd ? kCodeOddBytes : 0));
        m_bus.m_words[nAddress++] = nHandle;
        m_bus.m_words[nAddress++] = 0x21;
        m_bus.m_words[nAddress++] = static_cast<std::uint16_t>((bytes.size() + 1) / 2);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
        {
            const std::uint16_t nHigh = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            m_bus.m_words[nAddress++] = static_cast<std::uint16_t>(bytes[i] | (nHigh << 8));
        }
        m_firmware.OnDspInterrupt(m_bus);
        for (std::uint32_t i = 0; i < ZorCard::DspFirmware::kDefaultAnswerDelay; ++i)
        {
            m_firmware.OnStep(m_bus);
        }
        EXPECT_EQ(m_bus.m_words[kMap.nMailboxAddress], kMailboxFree);
        const std::uint32_t nHead = kMap.nMailboxAddress;
        // The reply length is read at offset 3, the word that held the part's own length. An empty
        // result therefore shows that the hand-back rewrote it; after a part of 136 bytes it would
        // otherwise still be 68.
        return std::vector<std::uint16_t>(m_bus.m_words.begin() + nHead + kReplyHeadWords,
                                          m_bus.m_words.begin() + nHead + kReplyHeadWords +
                                              m_bus.m_words[nHead + 3]);
    }
    std::vector<std::uint16_t> Command(std::uint16_t nCode, std::uint16_t nHandle,
                                       const std::vector<std::uint16_t>& words)
    {
        // Each word gives two bytes, low one first, so a command never has the odd flag and Part
        // packs the same words again.
        std::vector<std::uint8_t> bytes;
        for (const std::uint16_t nWord : words)
        {
            bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
        }
        return Part(nCode, nHandle, bytes, true);
    }

    // Runs highway frames and decodes the sender's slot.
    std::vector<std::vector<std::uint8_t>> Run(std::uint32_t nFrames)
    {
        for (std::uint32_t n = 0; n < nFrames; ++n)
        {
            m_firmware.OnHighwayFrame(m_frame);
            const std::uint8_t nOctet = static_cast<std::uint8_t>(m_frame.m_anSent[kSlot]);
            // One slot carries one octet a frame, and its bits enter the decoder from bit 7 down
            // to bit 0.
            for (int nBit = 7; nBit >= 0; --nBit)
            {
                ZorCard::DspHdlcReceivedFrame received;
                if (m_decoder.Bit(((nOctet >> nBit) & 1) != 0, &received) && !received.bAborted)
                {
                    m_frames.push_back(received.octets);
                }
            }
        }
        // The result holds the frames of all runs so far, and the decoder keeps its state between
        // runs, so a frame may begin in one run and end in a later one.
        return m_frames;
    }

    MemoryBus m_bus;
    ZorCard::DspFirmware m_firmware;
    LoopedHighwayFrame m_frame;
    ZorCard::DspHdlcBitReceiver m_decoder{kLongestFrame};
    std::vector<std::vector<std::uint8_t>> m_frames;
};

// Octets rise by 11 modulo 256: Counting(6, 9) is 9, 20, 31, 42, 53, 64. The halves of the
// 272-octet frame start with 3 and 219, so swapped or repeated pieces would show.
std::vector<std::uint8_t> Counting(std::size_t nCount, std::uint8_t nStart)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < nCount; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(nStart + i * 11));
    }
    return bytes;
}

std::vector<std::uint8_t> WithFcs(std::vector<std::uint8_t> octets)
{
    std::uint16_t nFcs = ZorCard::FalcFcsInitial;
    for (const std::uint8_t nOctet : octets)
    {
        nFcs = ZorCard::FalcFcsUpdate(nFcs, nOctet);
    }
    octets.push_back(ZorCard::FalcFcsOctet(nFcs, 0));
    octets.push_back(ZorCard::FalcFcsOctet(nFcs, 1));
    return octets;
}

TEST_F(DspHdlcMailboxTest, PiecesAndSignalUnitsThroughTheMailboxGoOutWhole)
{
    // The frame is longer than the 256 the sender reports below, so it goes in two pieces. The
    // eight frames between them move at most eight octets, and the second piece arrives while the
    // first is still going out.
    const std::vector<std::uint8_t> frame = Counting(272, 3);
    EXPECT_TRUE(Part(kSendData, kSenderHandle, {frame.begin(), frame.begin() + 136}, false).empty());
    (void)Run(8);
    EXPECT_TRUE(Part(kSendData, kSenderHandle, {frame.begin() + 136, frame.end()}, true).empty());
    (void)Run(400);
    ASSERT_EQ(m_frames.size(), 1u);
    EXPECT_EQ(m_frames[0], frame);

    // A unit of even data has no pad: its only part has no end flag, and the next command is
    // another one.
    const std::vector<std::uint8_t> header = {0x11, 0x22, 0x05};
    std::vector<std::uint8_t> payload = Counting(6, 9);
    const std::vector<std::uint8_t> trailer = WithFcs(header);
    // The unit is handed over data first, then the header with its own check octets: 6 + 3 + 2 =
    // 11 bytes. On the line the header leads, and the check octets cover header and data.
    payload.insert(payload.end(), trailer.begin(), trailer.end());
    EXPECT_TRUE(Part(kSendMsu, kSenderHandle, payload, false).empty());
    EXPECT_EQ(Command(kGetPingPong, kSenderHandle, {}), (std::vector<std::uint16_t>{kResultOk, 256}));
    // One with a pad octet comes with the end flag, right behind the first.
    std::vector<std::uint8_t> padded = Counting(5, 1);
    padded.push_back(0);
    padded.insert(padded.end(), trailer.begin(), trailer.end());
    EXPECT_TRUE(Part(kSendMsu, kSenderHandle, padded, true).empty());
    (void)Run(100);
    ASSERT_EQ(m_frames.size(), 3u);
    std::vector<std::uint8_t> first = header;
    const std::vector<std::uint8_t> firstData = Counting(6, 9);
    first.insert(first.end(), firstData.begin(), firstData.end());
    EXPECT_EQ(m_frames[1], WithFcs(first));
    // The pad octet must not reach the line: 3 header, 5 data and 2 check octets are expected.
    std::vector<std::uint8_t> second = header;
    const std::vector<std::uint8_t> secondData = Counting(5, 1);
    second.insert(second.end(), secondData.begin(), secondData.end());
    EXPECT_EQ(m_frames[2], WithFcs(second));
    EXPECT_TRUE(m_firmware.Violations().empty());
}

} // namespace
} // namespace ZorCardTest

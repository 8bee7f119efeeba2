// The model of the maker's DSP programs, driven from the host's side of its memory as the host
// protocol describes it: the start dialogue, commands in parts through the mailbox, the functions
// opened by handle, and the event ring with its read pointer; then the same dialogue through a
// simulated processor's host port for every processor class.
#include "platform/card/dsp/DspFirmware.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/platform/card/dsp/DspChipFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using ZorCard::DspFirmware;
using ZorCard::DspFirmwareCommand;
using ZorCard::DspFirmwareFunction;
using ZorCard::DspFirmwareMap;

const DspFirmwareMap kMap = {0x1003, 0x05F0, 0x1002, 0x15F8, 0x0203};
constexpr std::uint32_t kEntry = 0x7D38;
constexpr std::uint16_t kFunctionCode = 0x12;
constexpr std::uint16_t kDeviceHandle = 0x1205;

// The processor's memory as the program reaches it, with the order of its writes and its HINTs.
class MemoryBus : public ZorCard::DspProgramBus
{
public:
    MemoryBus() : m_words(0x10000, 0) {}

    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_words[nAddress & 0xFFFF]; }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_words[nAddress & 0xFFFF] = nValue;
        m_writes.push_back(nAddress);
    }
    void RaiseHostInterrupt() override { ++m_nHints; }

    std::vector<std::uint16_t> m_words;
    std::vector<std::uint32_t> m_writes;
    std::uint32_t m_nHints = 0;
};

// The host's side: it prepares ring and mailbox, writes parts as the host protocol frames them,
// reads the hand-backs and drains the ring writing its read pointer back.
class FirmwareTest : public ::testing::Test
{
protected:
    FirmwareTest() : m_firmware(kMap) {}

    void Enter(const DspFirmwareMap& map = kMap)
    {
        for (std::uint32_t i = 0; i < map.nEventRingLength; ++i)
        {
            m_bus.m_words[map.nEventRingStart + i] = kRingEmpty;
        }
        m_bus.m_words[map.nEventReadPointer] = map.nEventRingStart;
        m_bus.m_words[map.nMailboxAddress] = kMailboxFree;
        m_nReadPointer = map.nEventRingStart;
        m_firmware.OnStart(m_bus, kEntry);
    }

    // One part: the code word with its flags, handle, task reference, word count and data.
    void WritePart(std::uint16_t nCode, std::uint16_t nHandle, std::uint16_t nTaskRef,
                   const std::vector<std::uint8_t>& bytes, bool bLast)
    {
        std::uint32_t nAddress = kMap.nMailboxAddress;
        const bool bOdd = bytes.size() % 2 != 0;
        m_bus.m_words[nAddress++] =
            static_cast<std::uint16_t>(nCode | (bLast ? kCodeLastPart : 0) | (bOdd ? kCodeOddBytes : 0));
        m_bus.m_words[nAddress++] = nHandle;
        m_bus.m_words[nAddress++] = nTaskRef;
        m_bus.m_words[nAddress++] = static_cast<std::uint16_t>((bytes.size() + 1) / 2);
        for (std::size_t i = 0; i < bytes.size(); i += 2)
        {
            const std::uint16_t nHigh = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            m_bus.m_words[nAddress++] = static_cast<std::uint16_t>(bytes[i] | (nHigh << 8));
        }
        m_firmware.OnDspInterrupt(m_bus);
    }
    void WriteCommand(std::uint16_t nCode, std::uint16_t nHandle, const std::vector<std::uint16_t>& words)
    {
        std::vector<std::uint8_t> bytes;
        for (std::uint16_t nWord : words)
        {
            bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
            bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
        }
        WritePart(nCode, nHandle, 0x77, bytes, true);
    }
    void Step(std::uint32_t nSteps)
    {
        for (std::uint32_t i = 0; i < nSteps; ++i)
        {
            m_firmware.OnStep(m_bus);
        }
    }
    bool HandedBack() const { return m_bus.m_words[kMap.nMailboxAddress] == kMailboxFree; }
    // The reply after a hand-back: handle, task reference, then the reply words.
    std::vector<std::uint16_t> Reply() const
    {
        const std::uint32_t nHead = kMap.nMailboxAddress;
        std::vector<std::uint16_t> reply = {m_bus.m_words[nHead + 1], m_bus.m_words[nHead + 2]};
        for (std::uint32_t i = 0; i < m_bus.m_words[nHead + 3]; ++i)
        {
            reply.push_back(m_bus.m_words[nHead + kReplyHeadWords + i]);
        }
        return reply;
    }
    std::vector<std::uint16_t> Answer(std::uint16_t nCode, std::uint16_t nHandle,
                                      const std::vector<std::uint16_t>& words = {})
    {
        WriteCommand(nCode, nHandle, words);
        Step(DspFirmware::kDefaultAnswerDelay);
        EXPECT_TRUE(HandedBack());
        return Reply();
    }
    void StartDialogue()
    {
        Enter();
        ASSERT_EQ(0, Answer(kStartProgram, kSystemHandle, {0xCC00, 1, 0, 0, 141})[2]);
    }

    // Reads every record that is there, as the host does: one word at its read pointer after the
    // other (wrapping at the ring's end), then the read pointer written back.
    struct HostRecord
    {
        std::uint16_t nCodeWord;
        std::uint16_t nHandle;
        std::uint16_t nTaskRef;
        std::vector<std::uint16_t> words;
    };
    std::vector<HostRecord> Drain()
    {
        std::vector<HostRecord> records;
        while (m_bus.m_words[m_nReadPointer] != kRingEmpty)
        {
            HostRecord record;
            record.nCodeWord = NextWord();
            record.nHandle = NextWord();
            record.nTaskRef = NextWord();
            const std::uint16_t nCount = NextWord();
            for (std::uint16_t i = 0; i < nCount; ++i)
            {
                record.words.push_back(NextWord());
            }
            m_bus.m_words[kMap.nEventReadPointer] = m_nReadPointer;
            records.push_back(record);
        }
        return records;
    }
    std::uint16_t NextWord()
    {
        const std::uint16_t nWord = m_bus.m_words[m_nReadPointer];
        m_nReadPointer = m_nReadPointer + 1 == kMap.nEventRingStart + kMap.nEventRingLength
                             ? kMap.nEventRingStart
                             : m_nReadPointer + 1;
        return nWord;
    }

    MemoryBus m_bus;
    DspFirmware m_firmware;
    std::uint32_t m_nReadPointer = 0;
};

std::vector<std::uint8_t> CountingBytes(std::uint32_t nCount)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t i = 0; i < nCount; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(i * 7 + 1));
    }
    return bytes;
}

TEST_F(FirmwareTest, StartCommandAnswersTheMapAndBeginsTheRing)
{
    Enter();
    EXPECT_FALSE(m_firmware.IsStarted());
    const std::vector<std::uint16_t> reply = Answer(kStartProgram, kSystemHandle, {0x7400, 1, 0, 0, 141});
    ASSERT_EQ(2u + kStartReplyWords, reply.size());
    EXPECT_EQ(kSystemHandle, reply[0]);
    EXPECT_EQ(0x77, reply[1]);
    const std::vector<std::uint16_t> expected = {0, 0x1003, 0x05F0, 0x15F8, 0x0203};
    EXPECT_EQ(expected, std::vector<std::uint16_t>(reply.begin() + 2, reply.begin() + 7));
    EXPECT_TRUE(m_firmware.IsStarted());
    EXPECT_EQ(0x7400, m_firmware.ClockMode());
    EXPECT_EQ(1u, m_bus.m_nHints);

    EXPECT_EQ((std::vector<std::uint16_t>{kSystemHandle, 0x77, 0}), Answer(kInitTimer, kSystemHandle));
    EXPECT_TRUE(m_firmware.TimerRunning());
    EXPECT_TRUE(m_firmware.Violations().empty());
}

// The start command and its reply as the knobs and the host's record make them.
TEST_F(FirmwareTest, StartReplyFollowsVersionAndKnobs)
{
    struct Case
    {
        const char* pszName;
        std::vector<std::uint16_t> command;
        std::uint16_t nResult;
        std::uint32_t nWords;
        std::vector<std::uint16_t> reply; // the reply words
    };
    const std::vector<std::uint16_t> kGood = {0xCC00, 1, 0, 0, 141};
    std::vector<std::uint16_t> full(kStartReplyWords, 0);
    full[1] = 0x1003;
    full[2] = 0x05F0;
    full[3] = 0x15F8;
    full[4] = 0x0203;
    std::vector<std::uint16_t> failed = full;
    failed[0] = 0x0042;
    const Case cases[] = {
        {"another interface version", {0xCC00, 1, 0, 0, 140}, 0, kStartReplyWords, {kResultWrongVersion}},
        {"a short command", {0xCC00, 1, 0, 0}, 0, kStartReplyWords, {kResultBadData}},
        {"the result knob", kGood, 0x0042, kStartReplyWords, failed},
        {"the result word alone", kGood, 0, 1, {0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        m_firmware.SetStartReply(c.nResult, c.nWords);
        Enter();
        const std::vector<std::uint16_t> reply = Answer(kStartProgram, kSystemHandle, c.command);
        EXPECT_EQ(c.reply, std::vector<std::uint16_t>(reply.begin() + 2, reply.end()));
    }
}

// A program built for another map tells that map; one whose mailbox lies elsewhere never sees
// the host's command.
TEST_F(FirmwareTest, AProgramOfAnotherMapUsesItsOwn)
{
    DspFirmwareMap otherRing = kMap;
    otherRing.nEventRingLength = 0x0400;
    m_firmware.SetMemoryMap(otherRing);
    Enter();
    EXPECT_EQ(0x0400, Answer(kStartProgram, kSystemHandle, {0xCC00, 1, 0, 0, 141})[4]);

    DspFirmwareMap otherMailbox = kMap;
    otherMailbox.nMailboxAddress = 0x1DF8;
    m_bus.m_words[otherMailbox.nMailboxAddress] = kMailboxFree;
    m_firmware.SetMemoryMap(otherMailbox);
    Enter();
    WriteCommand(kStartProgram, kSystemHandle, {0xCC00, 1, 0, 0, 141});
    Step(100);
    EXPECT_FALSE(HandedBack());
    EXPECT_FALSE(m_firmware.IsStarted());
    EXPECT_FALSE(m_firmware.HoldsCommand());
}

// The hand-back comes after the answer delay, with the reply written before word 0.
TEST_F(FirmwareTest, HandBackComesAfterTheDelayWithWordZeroLast)
{
    m_firmware.SetAnswerDelay(10);
    Enter();
    WriteCommand(kInitBsp, kSystemHandle, {});
    Step(9);
    EXPECT_FALSE(HandedBack());
    EXPECT_TRUE(m_firmware.HoldsCommand());
    EXPECT_FALSE(m_firmware.Quiet());
    m_bus.m_writes.clear();
    Step(1);
    ASSERT_TRUE(HandedBack());
    EXPECT_EQ(kMap.nMailboxAddress, m_bus.m_writes.back());
    EXPECT_EQ(5u, m_bus.m_writes.size());
    EXPECT_EQ((std::vector<std::uint16_t>{kSystemHandle, 0x77, 0}), Reply());
    EXPECT_EQ(1u, m_firmware.BspInits());
    EXPECT_TRUE(m_firmware.Quiet());
}

// 1100 bytes in parts of 515, 515 and 70 (the last with its flag): the middle parts are handed
// back without reply words, the joined command reaches the function whole.
TEST_F(FirmwareTest, ACommandInPartsIsJoinedAndAnsweredOnce)
{
    StartDialogue();
    m_firmware.Functions().SetMaker(kFunctionCode, [](std::uint16_t nHandle)
                                    { return std::make_unique<DspFirmwareFunction>(nHandle); });
    ASSERT_EQ(0, Answer(kOpen, kDeviceHandle)[2]);
    const std::vector<std::uint8_t> bytes = CountingBytes(1100);
    const std::uint32_t anPart[] = {515, 515, 70};
    std::uint32_t nDone = 0;
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        const std::vector<std::uint8_t> part(bytes.begin() + nDone, bytes.begin() + nDone + anPart[i]);
        nDone += anPart[i];
        WritePart(kConnect, kDeviceHandle, 0x0303, part, i == 2);
        Step(DspFirmware::kDefaultAnswerDelay);
        ASSERT_TRUE(HandedBack());
        const std::vector<std::uint16_t> expected =
            i < 2 ? std::vector<std::uint16_t>{kDeviceHandle, 0x0303}
                  : std::vector<std::uint16_t>{kDeviceHandle, 0x0303, 0};
        EXPECT_EQ(expected, Reply()) << "part " << i;
    }
    const DspFirmwareCommand& joined = m_firmware.Commands().back();
    EXPECT_EQ(kConnect, joined.nCode);
    EXPECT_EQ(bytes, joined.bytes);
    const auto& parts = m_firmware.Parts();
    ASSERT_GE(parts.size(), 3u);
    EXPECT_EQ(515u, parts[parts.size() - 3].nBytes);
    EXPECT_EQ(kConnect | kCodeOddBytes, parts[parts.size() - 3].nCodeWord);
    EXPECT_EQ(kConnect | kCodeLastPart, parts.back().nCodeWord);
    // Each part also keeps its own bytes: a function takes pieces of data from them.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 515), parts[parts.size() - 3].bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1030, bytes.end()), parts.back().bytes);
    EXPECT_EQ(joined.Words(), m_firmware.Functions().Find(kDeviceHandle)->Connection());
    EXPECT_TRUE(m_firmware.Violations().empty());
}

// A function that takes the parts of one code as pieces of data, and counts what it took.
class PieceTakingFunction : public DspFirmwareFunction
{
public:
    PieceTakingFunction(std::uint16_t nHandle, std::uint16_t nPieceCode, std::uint32_t* pcbTaken)
        : DspFirmwareFunction(nHandle), m_nPieceCode(nPieceCode), m_pcbTaken(pcbTaken)
    {
    }
    void OnPart(const ZorCard::DspFirmwarePart& part, ZorCard::DspFirmwareContext& /*context*/) override
    {
        *m_pcbTaken += static_cast<std::uint32_t>(part.bytes.size());
    }
    bool TakesPartsAsPieces(std::uint16_t nCode) const override { return nCode == m_nPieceCode; }

private:
    std::uint16_t m_nPieceCode;
    std::uint32_t* m_pcbTaken;
};

// Parts without the last-part flag past the program's 8 KiB of one command: a function that takes
// them as pieces of data gets every one and the program refuses none; for a function that joins
// them into one command the program refuses the part that would outgrow it.
TEST_F(FirmwareTest, DataPartsTakenAsPiecesAreNotJoinedIntoOneCommand)
{
    constexpr std::uint16_t kData = 0x0102;
    constexpr std::uint32_t kParts = 40;
    constexpr std::uint32_t kPartBytes = 256;
    struct Case
    {
        const char* pszName;
        std::uint16_t nHandle;
        std::uint16_t nPieceCode; // the code the function takes as pieces
        std::uint32_t cbTaken;    // a refused part reaches no function
        std::size_t nViolations;
    };
    const Case aCases[] = {
        {"pieces", kDeviceHandle, kData, kParts * kPartBytes, 0},
        {"joined", static_cast<std::uint16_t>(kDeviceHandle + 1), 0x0103, (kParts - 1) * kPartBytes, 1},
    };
    StartDialogue();
    std::uint32_t acbTaken[2] = {0, 0};
    m_firmware.Functions().SetMaker(kFunctionCode,
                                    [&](std::uint16_t nHandle)
                                    {
                                        const std::size_t iCase = nHandle == aCases[0].nHandle ? 0 : 1;
                                        return std::make_unique<PieceTakingFunction>(
                                            nHandle, aCases[iCase].nPieceCode, &acbTaken[iCase]);
                                    });
    for (std::size_t iCase = 0; iCase < 2; ++iCase)
    {
        const Case& c = aCases[iCase];
        SCOPED_TRACE(c.pszName);
        ASSERT_EQ(0, Answer(kOpen, c.nHandle)[2]);
        const std::size_t nViolationsBefore = m_firmware.Violations().size();
        for (std::uint32_t i = 0; i < kParts; ++i)
        {
            WritePart(kData, c.nHandle, static_cast<std::uint16_t>(i), CountingBytes(kPartBytes), false);
            Step(DspFirmware::kDefaultAnswerDelay);
            ASSERT_TRUE(HandedBack()) << "part " << i;
        }
        EXPECT_EQ(c.cbTaken, acbTaken[iCase]);
        EXPECT_EQ(c.nViolations, m_firmware.Violations().size() - nViolationsBefore);
    }
}

// Functions are opened by handle from the makers of their code; a command for a handle that
// names no open function, or for another handle in the same slot, is answered "no function".
TEST_F(FirmwareTest, FunctionsAnswerOnlyUnderTheirOwnHandle)
{
    StartDialogue();
    EXPECT_EQ(kResultNoFunction, Answer(kOpen, kDeviceHandle)[2]);
    m_firmware.Functions().SetMaker(kFunctionCode, [](std::uint16_t nHandle)
                                    { return std::make_unique<DspFirmwareFunction>(nHandle); });
    EXPECT_EQ(0, Answer(kOpen, kDeviceHandle)[2]);
    EXPECT_EQ(0, Answer(kEnable, kDeviceHandle, {0xFFFF})[2]);
    EXPECT_TRUE(m_firmware.Functions().Find(kDeviceHandle)->IsEnabled());
    EXPECT_EQ(kResultNoFunction, Answer(kEnable, 0x0305, {0})[2]);
    EXPECT_EQ(kResultUnknownCommand, Answer(0x0199, kDeviceHandle)[2]);
    EXPECT_EQ(0, Answer(kClose, kDeviceHandle)[2]);
    EXPECT_EQ(nullptr, m_firmware.Functions().Find(kDeviceHandle));
    EXPECT_EQ(kResultNoFunction, Answer(kDisable, kDeviceHandle, {0})[2]);
}

// Knobs: a code that is never answered keeps the mailbox; held answers come when released.
TEST_F(FirmwareTest, UnansweredAndHeldCommandsKeepTheMailbox)
{
    StartDialogue();
    m_firmware.SetUnanswered(kInitTimer, true);
    WriteCommand(kInitTimer, kSystemHandle, {});
    Step(1000);
    EXPECT_FALSE(HandedBack());
    EXPECT_TRUE(m_firmware.HoldsCommand());
    EXPECT_TRUE(m_firmware.Quiet());

    Enter();
    m_firmware.HoldAnswers(true);
    WriteCommand(kDebugDump, kSystemHandle, {});
    Step(1000);
    EXPECT_FALSE(HandedBack());
    EXPECT_TRUE(m_firmware.Quiet());
    m_firmware.HoldAnswers(false);
    EXPECT_FALSE(m_firmware.Quiet());
    Step(1);
    EXPECT_TRUE(HandedBack());
    EXPECT_TRUE(m_firmware.Violations().empty());
}

TEST_F(FirmwareTest, APartBeforeTheHandBackIsAViolation)
{
    StartDialogue();
    WriteCommand(kDebugDump, kSystemHandle, {});
    WriteCommand(kInitBsp, kSystemHandle, {});
    ASSERT_EQ(1u, m_firmware.Violations().size());
    Step(DspFirmware::kDefaultAnswerDelay);
    EXPECT_EQ(0u, m_firmware.BspInits());
}

// Records: the data and the empty mark behind the record first, the code word last; the host
// finds them in order with their handles, task references and data, also across the ring's end.
TEST_F(FirmwareTest, RecordsAreWrittenWithTheCodeWordLast)
{
    StartDialogue();
    m_bus.m_writes.clear();
    m_firmware.Notify(kDeviceHandle, 129, 0x0101, {0x0105});
    Step(1);
    ASSERT_EQ(6u, m_bus.m_writes.size());
    EXPECT_EQ(kMap.nEventRingStart + 5u, m_bus.m_writes[4]) << "the empty mark behind the record";
    EXPECT_EQ(kMap.nEventRingStart, m_bus.m_writes[5]) << "the code word last";
    const std::vector<HostRecord> records = Drain();
    ASSERT_EQ(1u, records.size());
    EXPECT_EQ(129, records[0].nCodeWord);
    EXPECT_EQ(kDeviceHandle, records[0].nHandle);
    EXPECT_EQ(0x0101, records[0].nTaskRef);
    EXPECT_EQ(std::vector<std::uint16_t>{0x0105}, records[0].words);
}

TEST_F(FirmwareTest, RecordsWaitForRoomBehindTheReadPointerAndWrap)
{
    StartDialogue();
    // 50-word records: the ring of 0x5F0 (1520) words has room for 29 of them and one word.
    const std::vector<std::uint16_t> data(46, 0xABCD);
    for (std::uint16_t i = 0; i < 40; ++i)
    {
        m_firmware.Notify(kDeviceHandle, static_cast<std::uint16_t>(200 + i), i, data, i == 39);
    }
    Step(100);
    EXPECT_EQ(30u, m_firmware.Ring().WrittenRecords());
    EXPECT_EQ(10u, m_firmware.Ring().QueuedRecords());
    EXPECT_TRUE(m_firmware.Quiet());
    EXPECT_EQ(30u, Drain().size());

    // The next records run over the ring's end.
    Step(100);
    const std::vector<HostRecord> records = Drain();
    ASSERT_EQ(10u, records.size());
    for (std::uint16_t i = 0; i < 10; ++i)
    {
        EXPECT_EQ(230 + i, records[i].nCodeWord & kCodeMask);
        EXPECT_EQ(data, records[i].words);
    }
    EXPECT_EQ(kRecordOddBytes, records[9].nCodeWord & kRecordOddBytes);
    EXPECT_EQ(kMap.nEventRingStart + (40u * 50u) % kMap.nEventRingLength, m_nReadPointer);
    EXPECT_TRUE(m_firmware.Violations().empty());
}

TEST_F(FirmwareTest, AHeldFullRingWritesNothingUntilReleased)
{
    StartDialogue();
    m_firmware.HoldRingFull(true);
    m_firmware.Notify(kSystemHandle, kNotifyRxOverflow, 0, {3});
    Step(10);
    EXPECT_EQ(0u, m_bus.m_nHints - 1);
    EXPECT_TRUE(m_firmware.Quiet());
    m_firmware.HoldRingFull(false);
    Step(1);
    ASSERT_EQ(1u, Drain().size());
}

// The framing of commands and records follows the program's build: a command without a handle
// word (its task reference right after the code word) names handle 0; records with four
// time-stamp words.
TEST_F(FirmwareTest, FramingLeavesOutOrAddsHeadWords)
{
    StartDialogue();
    ZorCard::DspFirmwareFraming noHandle;
    noHandle.bHandle = false;
    m_firmware.SetCommandFraming(noHandle);
    const std::uint16_t aPart[] = {kEnable | kCodeLastPart, 0x0055, 1, 0xFFFF};
    for (std::uint32_t i = 0; i < 4; ++i)
    {
        m_bus.m_words[kMap.nMailboxAddress + i] = aPart[i];
    }
    m_firmware.OnDspInterrupt(m_bus);
    Step(DspFirmware::kDefaultAnswerDelay);
    ASSERT_TRUE(HandedBack());
    EXPECT_EQ((std::vector<std::uint16_t>{0, 0x0055, kResultNoFunction}), Reply());
    EXPECT_EQ(1u, m_firmware.Commands().back().bytes.size() / 2);

    ZorCard::DspFirmwareFraming stamped;
    stamped.bTimeStamp = true;
    m_firmware.SetRecordFraming(stamped);
    m_firmware.Notify(kDeviceHandle, 131, 1, {0x4444});
    Step(1);
    const std::uint16_t* pRecord = &m_bus.m_words[kMap.nEventRingStart];
    EXPECT_EQ(131, pRecord[0]);
    EXPECT_EQ(kDeviceHandle, pRecord[1]);
    EXPECT_EQ(static_cast<std::uint16_t>(m_firmware.Steps()), pRecord[3]) << "the program's time";
    EXPECT_EQ(1, pRecord[7]) << "the data count after the four stamp words";
    EXPECT_EQ(0x4444, pRecord[8]);
    EXPECT_EQ(kRingEmpty, pRecord[9]);
    EXPECT_TRUE(m_firmware.Violations().empty());
}

// The dialogue through the host port of a processor of each class, entered as the host enters
// it: the reply carries the class's map.
class FirmwareOnProcessorTest : public ::testing::TestWithParam<ZorCard::DspClassId>, protected DspChipFixture
{
protected:
    FirmwareOnProcessorTest() : DspChipFixture(GetParam()), m_firmware(Chip().Class().firmwareMap)
    {
        Chip().AttachProgram(&m_firmware);
    }

    DspFirmware m_firmware;
};

TEST_P(FirmwareOnProcessorTest, StartDialogueThroughTheHostPort)
{
    const DspFirmwareMap& map = Chip().Class().firmwareMap;
    if (Chip().Kernel() != nullptr)
    {
        ASSERT_TRUE(m_host.LoadKernelC54x());
    }
    else
    {
        m_host.LoadKernelC5400x();
    }
    m_host.WriteWords(map.nEventRingStart, std::vector<std::uint16_t>(map.nEventRingLength, kRingEmpty));
    m_host.WriteWords(map.nEventReadPointer, {map.nEventRingStart});
    m_host.WriteWords(map.nMailboxAddress, {kMailboxFree});
    if (Chip().Kernel() != nullptr)
    {
        m_host.IssueRunCmdC54x(0x2000);
    }
    else
    {
        m_host.IssueRunCmdC5400x(0x2000);
    }
    Chip().Advance(ZorCard::DspChip::kDefaultResponseDelay);
    ASSERT_TRUE(m_firmware.IsRunning());

    m_host.WriteWords(map.nMailboxAddress,
                      {kStartProgram | kCodeLastPart, kSystemHandle, 0, 5, 0xE400, 1, 0, 0, 141});
    m_host.WriteReg16(DspTestHost::kHpic, 0x0404);
    m_host.WriteReg16(DspTestHost::kHpic, 0);
    ASSERT_TRUE(m_host.PollHint());
    const std::vector<std::uint16_t> reply = m_host.ReadWords(map.nMailboxAddress, 9);
    const std::vector<std::uint16_t> expected = {kMailboxFree,
                                                 kSystemHandle,
                                                 0,
                                                 kStartReplyWords,
                                                 0,
                                                 map.nEventRingStart,
                                                 map.nEventRingLength,
                                                 map.nMailboxAddress,
                                                 map.nMailboxDataWords};
    EXPECT_EQ(expected, reply);
    EXPECT_EQ(0xE400, m_firmware.ClockMode());
    EXPECT_TRUE(m_firmware.Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(EveryClass, FirmwareOnProcessorTest,
                         ::testing::Values(ZorCard::DspClassId::C548C549, ZorCard::DspClassId::C54Cst,
                                           ZorCard::DspClassId::C5410a, ZorCard::DspClassId::C5416),
                         [](const ::testing::TestParamInfo<ZorCard::DspClassId>& info)
                         { return DspClassTestName(info.param); });

} // namespace
} // namespace ZorCardTest

// The test program that stands for a user's own DSP program (function code 0x00): made by the
// firmware of a recognised image, its echo, notify and count commands with their refusals, and
// the life-cycle commands of every function.
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspUserProgramFunction.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZorCardTest
{
namespace
{

using namespace ZorCard::DspFirmwareProtocol;
using Program = ZorCard::DspUserProgramFunction;

constexpr std::uint16_t kHandle = 0x0007; // function code 0x00, slot 7

struct Posted
{
    std::uint16_t nHandle;
    std::uint16_t nCode;
    std::uint16_t nTaskRef;
    std::vector<std::uint16_t> words;
    bool bOdd;
};

class RecordingContext : public ZorCard::DspFirmwareContext
{
public:
    void Notify(std::uint16_t nHandle, std::uint16_t nCode, std::uint16_t nTaskRef,
                const std::vector<std::uint16_t>& words, bool bOddBytes) override
    {
        m_posted.push_back({nHandle, nCode, nTaskRef, words, bOddBytes});
    }
    std::uint32_t Steps() const override { return 0; }

    std::vector<Posted> m_posted;
};

ZorCard::DspFirmwareCommand CommandOf(std::uint16_t nCode, const std::vector<std::uint8_t>& bytes,
                                      std::uint16_t nTaskRef = 0)
{
    ZorCard::DspFirmwareCommand command;
    command.nCode = nCode;
    command.nHandle = kHandle;
    command.nTaskRef = nTaskRef;
    command.bytes = bytes;
    command.nLastPartBytes = static_cast<std::uint32_t>(bytes.size());
    return command;
}

std::vector<std::uint8_t> BytesOf(const std::vector<std::uint16_t>& words)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint16_t nWord : words)
    {
        bytes.push_back(static_cast<std::uint8_t>(nWord & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(nWord >> 8));
    }
    return bytes;
}

TEST(DspUserProgramFunctionTest, TheFirmwareOfARecognisedImageMakesTheProgram)
{
    const ZorCard::DspClass* pClass = nullptr;
    ASSERT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
    ZorCard::DspLoadedProgram program(*pClass);
    ZorCard::DspFirmwareFunctionTable& table = program.Firmware().Functions();
    ASSERT_TRUE(table.Open(kHandle));
    EXPECT_NE(nullptr, dynamic_cast<Program*>(table.Find(kHandle)));
}

// The echo answers the data words as they came, an odd last byte alone in its word.
TEST(DspUserProgramFunctionTest, EchoAnswersTheDataAsItCame)
{
    struct Case
    {
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint16_t> reply;
    };
    const Case cases[] = {{{}, {}},
                          {{0x34, 0x12}, {0x1234}},
                          {{0x34, 0x12, 0x56}, {0x1234, 0x0056}},
                          {{0xFF, 0xFF, 0x00, 0x80}, {0xFFFF, 0x8000}}};
    Program function(kHandle);
    RecordingContext context;
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.reply, function.OnCommand(CommandOf(Program::kEcho, c.bytes), context)) << c.bytes.size();
    }
    EXPECT_TRUE(context.m_posted.empty());
}

// The notify command posts its count of notifications with its data words and the task
// reference it came with; the reply code and a short command are refused and post nothing.
TEST(DspUserProgramFunctionTest, NotifyPostsNotificationsWithTheCommandsTaskReference)
{
    struct Case
    {
        std::vector<std::uint16_t> words;
        std::uint16_t nTaskRef;
        std::uint16_t nResult;
        std::size_t nPosted;
        std::vector<std::uint16_t> data;
    };
    const Case cases[] = {{{0x0042, 3, 0x1111, 0x2222}, 7, kResultOk, 3, {0x1111, 0x2222}},
                          {{0x0043, 1}, 0x0105, kResultOk, 1, {}},
                          {{0x0044, 0, 0x9999}, 9, kResultOk, 0, {}},
                          {{0x8000, 2, 0x1111}, 7, kResultBadData, 0, {}},
                          {{0x0045}, 7, kResultBadData, 0, {}},
                          {{}, 7, kResultBadData, 0, {}}};
    for (const Case& c : cases)
    {
        Program function(kHandle);
        RecordingContext context;
        EXPECT_EQ(std::vector<std::uint16_t>{c.nResult},
                  function.OnCommand(CommandOf(Program::kNotify, BytesOf(c.words), c.nTaskRef), context));
        ASSERT_EQ(c.nPosted, context.m_posted.size()) << c.words.size();
        for (const Posted& posted : context.m_posted)
        {
            EXPECT_EQ(kHandle, posted.nHandle);
            EXPECT_EQ(c.words[0], posted.nCode);
            EXPECT_EQ(c.nTaskRef, posted.nTaskRef);
            EXPECT_EQ(c.data, posted.words);
            EXPECT_FALSE(posted.bOdd);
        }
    }
}

// The count answers how many of its own commands the program took before; the life-cycle
// commands and unknown ones do not count, and an unknown one answers the program's result.
TEST(DspUserProgramFunctionTest, CountAndTheCommandsOfEveryFunction)
{
    Program function(kHandle);
    RecordingContext context;
    EXPECT_EQ((std::vector<std::uint16_t>{kResultOk, 0}),
              function.OnCommand(CommandOf(Program::kCount, {}), context));
    EXPECT_EQ(std::vector<std::uint16_t>{kResultOk},
              function.OnCommand(CommandOf(kEnable, {0xFF, 0xFF}), context));
    EXPECT_TRUE(function.IsEnabled());
    EXPECT_EQ(std::vector<std::uint16_t>{kResultUnknownCommand},
              function.OnCommand(CommandOf(0x0777, {1, 2}), context));
    (void)function.OnCommand(CommandOf(Program::kEcho, {1, 2}), context);
    EXPECT_EQ((std::vector<std::uint16_t>{kResultOk, 2}),
              function.OnCommand(CommandOf(Program::kCount, {}), context));
    EXPECT_EQ(std::vector<std::uint16_t>{kResultOk},
              function.OnCommand(CommandOf(kDisable, {0xFF, 0xFF}), context));
    EXPECT_FALSE(function.IsEnabled());
    EXPECT_EQ(3u, function.OwnCommands());
}

} // namespace
} // namespace ZorCardTest

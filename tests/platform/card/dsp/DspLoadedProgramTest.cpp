// What a processor runs at the entry: the firmware whose header and run it finds in its own
// memory, for its own type; anything else does nothing the host can see.
#include "platform/card/dsp/DspClassTable.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspMemory.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace ZorCardTest
{
namespace
{

namespace Fw = ZorCard::DspFirmwareFormat;
using namespace ZorCard::DspFirmwareProtocol;
using Recognition = ZorCard::DspLoadedProgram::Recognition;

// Checks when a processor treats the memory at its entry as firmware. Each case loads a run into
// the bus's memory, may damage one word or shift the entry, and starts the program there. The
// verdict, the decode result and the running state are compared, and a start command in the
// mailbox then shows whether anything answers. The memory is set up before OnStart, which is where
// the program reads it; a last test stops and re-enters the program over the same memory.
constexpr std::uint32_t kAnswerSteps = 2 * ZorCard::DspFirmware::kDefaultAnswerDelay;

// The processor's memory and HINT as a program reaches them.
class MemoryBus : public ZorCard::DspProgramBus
{
public:
    // The check is an EXPECT because GoogleTest's ASSERT macros return from the function and
    // cannot be used in a constructor.
    explicit MemoryBus(std::uint32_t nPages) { EXPECT_TRUE(m_memory.Allocate(nPages, 0)); }

    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_memory.Read(nAddress); }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_memory.Write(nAddress, nValue);
    }
    void RaiseHostInterrupt() override { ++m_nHostInterrupts; }

    // Writes the whole run, header included, at the addresses the format gives. Where a run ends
    // past the memory, these writes already count as unmapped accesses.
    void Load(const Fw::Identity& identity)
    {
        for (std::uint32_t i = 0; i < identity.nLength; ++i)
        {
            m_memory.Write(Fw::AddressOf(identity, i), Fw::ContentWord(identity, i));
        }
    }

    ZorCard::DspMemory m_memory;
    std::uint32_t m_nHostInterrupts = 0;
};

enum class Damage
{
    None,
    EntryAfterHeader, // the host enters one word behind the header
    CheckWord,        // one header word changed
    FillerWord,       // one word of the run changed
};

// eDecode judges header and content alone, eExpected whether the program may run. They part for a
// run of another type, or one that does not fit the memory: both decode as Recognised and are
// still refused.
struct LoadCase
{
    const char* pszName;
    Fw::Identity identity;
    Damage eDamage;
    Recognition eExpected;
    Fw::DecodeResult eDecode;
};

void PrintTo(const LoadCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// On the C548/C549 (type 1, one page of memory), clear of its ring and mailbox.
const LoadCase kCases[] = {
    {"FirmwareOfTheType",
     {3, 1, Fw::Addressing::Word, 0x2000, 400, 100},
     Damage::None,
     Recognition::Firmware,
     Fw::DecodeResult::Recognised},
    {"HeaderAtTheRunsEnd",
     {0, 1, Fw::Addressing::Word, 0x7000, 300, 289},
     Damage::None,
     Recognition::Firmware,
     Fw::DecodeResult::Recognised},
    {"EntryBehindTheHeader",
     {3, 1, Fw::Addressing::Word, 0x2000, 400, 100},
     Damage::EntryAfterHeader,
     Recognition::NotFirmware,
     Fw::DecodeResult::NoMagic},
    {"HeaderWordChanged",
     {3, 1, Fw::Addressing::Word, 0x2000, 400, 100},
     Damage::CheckWord,
     Recognition::NotFirmware,
     Fw::DecodeResult::BadCheck},
    {"RunWordChanged",
     {3, 1, Fw::Addressing::Word, 0x2000, 400, 100},
     Damage::FillerWord,
     Recognition::NotFirmware,
     Fw::DecodeResult::ContentMismatch},
    {"FirmwareOfAnotherType",
     {3, 2, Fw::Addressing::Word, 0x2000, 400, 100},
     Damage::None,
     Recognition::OtherDspType,
     Fw::DecodeResult::Recognised},
    {"RunPastTheMemory",
     {3, 1, Fw::Addressing::Word, 0xFF00, 0x200, 16},
     Damage::None,
     Recognition::RunOutsideMemory,
     Fw::DecodeResult::Recognised},
};

class DspLoadedProgramTest : public ::testing::TestWithParam<LoadCase>
{
protected:
    // Members are initialised in the order of their declaration, so m_class has to stay ahead of
    // the bus, which takes its page count from it, and of the program.
    DspLoadedProgramTest() : m_class(Class()), m_bus(m_class.nPages), m_program(m_class) {}

    static const ZorCard::DspClass& Class()
    {
        const ZorCard::DspClass* pClass = nullptr;
        EXPECT_TRUE(ZorCard::DspClassTable::FindById(ZorCard::DspClassId::C548C549, &pClass));
        return *pClass;
    }

    // The host's start command in the freed mailbox and DSPINT, then the steps of an answer:
    // true when the mailbox came back with the start reply.
    bool StartDialogueAnswered()
    {
        const ZorCard::DspFirmwareMap& map = m_class.firmwareMap;
        // Nine words: a head of code, handle, task reference 0 and length 5, then the five data
        // words of the start command.
        const std::uint16_t aCommand[] = {
            kStartProgram | kCodeLastPart, kSystemHandle, 0, 5, 0xE400, 1, 0, 0, 141};
        for (std::uint32_t i = 0; i < sizeof(aCommand) / sizeof(aCommand[0]); ++i)
        {
            m_bus.WriteWord(map.nMailboxAddress + i, aCommand[i]);
        }
        m_program.OnDspInterrupt(m_bus);
        for (std::uint32_t i = 0; i < kAnswerSteps; ++i)
        {
            m_program.OnStep(m_bus);
        }
        // A program that does nothing leaves the start command in the first word, so the mailbox
        // is not free. The second reply word must be the ring start of this class's map, which
        // ties the answer to the right memory layout.
        return m_bus.ReadWord(map.nMailboxAddress) == kMailboxFree &&
               m_bus.ReadWord(map.nMailboxAddress + kReplyHeadWords + 1) == map.nEventRingStart;
    }

    const ZorCard::DspClass& m_class;
    MemoryBus m_bus;
    ZorCard::DspLoadedProgram m_program;
};

TEST_P(DspLoadedProgramTest, RunsOnlyWholeFirmwareOfItsType)
{
    const LoadCase& c = GetParam();
    m_bus.Load(c.identity);
    std::uint32_t nEntry = Fw::EntryOf(c.identity);
    // The index is chosen to miss the header: with the header at 100, word 3 of the run is
    // changed, and with a header in the first words it would be word 250, which needs a run longer
    // than that.
    const std::uint32_t nChanged = Fw::AddressOf(c.identity, c.identity.nHeaderIndex > 10 ? 3 : 250);
    switch (c.eDamage)
    {
    case Damage::EntryAfterHeader:
        ++nEntry;
        break;
    case Damage::CheckWord:
        // The case with this damage has selector 3, so writing 4 really changes the word and
        // leaves the header's check unmatched.
        m_bus.WriteWord(nEntry + Fw::kSelectorWord, 4);
        break;
    case Damage::FillerWord:
        m_bus.WriteWord(nChanged, static_cast<std::uint16_t>(m_bus.ReadWord(nChanged) ^ 0x0100));
        break;
    case Damage::None:
        break;
    }
    // Taken after the load on purpose. The run at 0xFF00 with 0x200 words reaches 0x100 words past
    // the single page, and loading it has raised the count already; only accesses by the program
    // may show up as a difference.
    const std::uint32_t nUnmappedBefore = m_bus.m_memory.UnmappedAccesses();
    m_program.OnStart(m_bus, nEntry);

    EXPECT_EQ(c.eExpected, m_program.LastRecognition());
    EXPECT_EQ(c.eDecode, m_program.LastDecode());
    const bool bFirmware = c.eExpected == Recognition::Firmware;
    EXPECT_EQ(bFirmware, m_program.RunsFirmware());
    EXPECT_EQ(bFirmware, m_program.Firmware().IsRunning());
    // The identity is also compared for a refused type, since its header was decoded before the
    // type was turned down.
    if (bFirmware || c.eExpected == Recognition::OtherDspType)
    {
        EXPECT_EQ(c.identity.nSelector, m_program.Identity().nSelector);
        EXPECT_EQ(c.identity.nDspType, m_program.Identity().nDspType);
    }
    if (c.eDamage == Damage::FillerWord)
    {
        EXPECT_EQ(nChanged, m_program.BadAddress());
    }
    EXPECT_EQ(bFirmware, StartDialogueAnswered());
    EXPECT_EQ(bFirmware ? 1u : 0u, m_bus.m_nHostInterrupts) << "HINT with the hand-back only";
    EXPECT_EQ(nUnmappedBefore, m_bus.m_memory.UnmappedAccesses()) << "nothing read past the memory";
}

// The case name becomes part of the test name, so each one must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Entries, DspLoadedProgramTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LoadCase>& info) { return info.param.pszName; });

// A reset ends the firmware; the next entry reads the memory again.
TEST_F(DspLoadedProgramTest, ResetEndsTheFirmwareAndTheNextEntryIsReadAgain)
{
    // This test shares the parameterised fixture but has no parameter, so GetParam must not be
    // called here.
    const Fw::Identity firmware = {5, 1, Fw::Addressing::Word, 0x3000, 64, 0};
    m_bus.Load(firmware);
    m_program.OnStart(m_bus, Fw::EntryOf(firmware));
    ASSERT_TRUE(m_program.RunsFirmware());
    m_program.OnStop();
    EXPECT_FALSE(m_program.RunsFirmware());
    EXPECT_FALSE(m_program.Firmware().IsRunning());

    // The loaded run ends at 0x303F, so there is no header at this entry.
    m_program.OnStart(m_bus, 0x4000); // blank memory
    EXPECT_EQ(Recognition::NotFirmware, m_program.LastRecognition());
    EXPECT_FALSE(StartDialogueAnswered());

    m_program.OnStop();
    // Stopping leaves the memory as it was; the run is recognised again without a second load.
    m_program.OnStart(m_bus, Fw::EntryOf(firmware));
    EXPECT_TRUE(m_program.RunsFirmware());
    EXPECT_TRUE(StartDialogueAnswered());
    // The entry into blank memory counts as well as the two into firmware.
    EXPECT_EQ(3u, m_program.Entries());
}

} // namespace
} // namespace ZorCardTest

// The serial EEPROM class against the three-wire EEPROM model, wired to bits of one 16-bit board
// register on the bench: chip select, data out, data in and clock.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "Sys/DeviceCore/VdEeprom.h"
#include "Sys/DeviceCore/VdEepromRc.h"
#include "platform/card/eeprom/EepromChip.h"
#include "tests/Sys/DeviceCore/ChipBenchFixture.h"
#include "tests/support/PinRegister.h"

namespace
{
constexpr DWORD GPIO = 0x20;
constexpr WORD PIN_CS = 0x0001;
constexpr WORD PIN_DO = 0x0002;
constexpr WORD PIN_DI = 0x0004;
constexpr WORD PIN_SK = 0x0008;
const char* const GPIO_NAME[] = {"GPIO"};
constexpr DWORD EEPROM_WORDS = ZorCard::EepromChip::WORDS;

// The 93C46's x16 command set: start bit and opcode in the top three of nine bits.
constexpr EepromCommandSet COMMANDS_93C46 = {0x3F, 9, 0x180, 0x140, 0x130, 0x100, 0x110};

// What the chip saw on data in at each rising clock edge while selected, per selection.
std::vector<std::string> DataInPerSelection(const std::vector<std::string>& log)
{
    std::vector<std::string> selections;
    WORD nOld = 0;
    for (const std::string& line : log)
    {
        if (line.rfind("W16 GPIO=", 0) != 0)
        {
            continue;
        }
        const WORD nNew = static_cast<WORD>(strtoul(line.c_str() + 9, nullptr, 16));
        if ((nNew & PIN_CS) && !(nOld & PIN_CS))
        {
            selections.emplace_back();
        }
        if ((nNew & PIN_CS) && (nNew & PIN_SK) && !(nOld & PIN_SK) && !selections.empty())
        {
            selections.back() += (nNew & PIN_DI) ? '1' : '0';
        }
        nOld = nNew;
    }
    return selections;
}

class VdEepromTest : public ChipBench
{
protected:
    void SetUp() override
    {
        ChipBench::SetUp();
        Bus().NameRegisters(GPIO, GPIO_NAME, 1);
        Bus().AttachWiredRegister(GPIO, &m_gpio);
        m_pEeprom = MakeChip<VdEeprom>("eeprom");
        ASSERT_NE(nullptr, m_pEeprom);
        ASSERT_EQ(0u, m_rcStart);
        const EepromWiring wiring = {
            {{GPIO, PIN_CS, 0}, {GPIO, PIN_DO, 0}, {GPIO, PIN_DI, 0}, {GPIO, PIN_SK, 0}}};
        ASSERT_EQ(0u, m_pEeprom->SetWiring(&wiring));
        ASSERT_EQ(0u, m_pEeprom->SetCommandSet(&COMMANDS_93C46));
        Bus().ClearLog();
    }
    void TearDown() override
    {
        EXPECT_TRUE(m_chip.Violations().empty()) << m_chip.Violations().front();
        ChipBench::TearDown();
    }

    // The polls of a write: the reads after the last register write.
    size_t TrailingReads() const
    {
        const std::vector<std::string> log = Bus().Log();
        size_t nReads = 0;
        for (auto it = log.rbegin(); it != log.rend() && it->rfind("R16 ", 0) == 0; ++it)
        {
            ++nReads;
        }
        return nReads;
    }
    FakeRegisterBus& Bus() const { return m_pBoard->Bus(); }

    ZorCard::EepromChip m_chip{&ChipBench::NowUs};
    PinRegister m_gpio{
        PIN_DO, [this](WORD n) { m_chip.DrivePins((n & PIN_CS) != 0, (n & PIN_SK) != 0, (n & PIN_DI) != 0); },
        [this]() { return static_cast<WORD>(m_chip.DataOut() ? PIN_DO : 0); }};
    VdEeprom* m_pEeprom = nullptr;
};

TEST_F(VdEepromTest, ReadWordClocksTheCommandThenSixteenDataBitsMostSignificantFirst)
{
    m_chip.SetWord(5, 0xA000);
    WORD nWord = 0;
    ASSERT_EQ(0u, m_pEeprom->ReadWord(5, &nWord));
    EXPECT_EQ(0xA000, nWord);
    const std::vector<std::string> selections = DataInPerSelection(Bus().Log());
    ASSERT_EQ(1u, selections.size());
    // READ 1 10 000101, then 16 clocks for the data (data in stays where the last bit left it).
    EXPECT_EQ("110000101" + std::string(16, '1'), selections[0]);
}

TEST_F(VdEepromTest, WriteWordEnablesWritesWaitsForReadyAndDisablesAgain)
{
    ASSERT_EQ(0u, m_pEeprom->WriteWord(0x2A, 0x1234));
    EXPECT_EQ(0x1234, m_chip.Word(0x2A));
    EXPECT_FALSE(m_chip.WriteEnabled());
    const std::vector<std::string> selections = DataInPerSelection(Bus().Log());
    // EWEN, WRITE with its data, the re-selection that shows ready, EWDS.
    ASSERT_EQ(4u, selections.size());
    EXPECT_EQ("100110000", selections[0]);
    EXPECT_EQ("101101010"
              "0001001000110100",
              selections[1]);
    EXPECT_EQ("", selections[2]);
    EXPECT_EQ("100000000", selections[3]);
}

TEST_F(VdEepromTest, WordRunsFromAddressZeroRoundTrip)
{
    std::vector<WORD> anWritten(EEPROM_WORDS);
    for (DWORD i = 0; i < EEPROM_WORDS; ++i)
    {
        anWritten[i] = static_cast<WORD>(0x0101 * i ^ 0x8421);
    }
    ASSERT_EQ(0u, m_pEeprom->WriteWords(anWritten.data(), EEPROM_WORDS));
    for (DWORD i = 0; i < EEPROM_WORDS; ++i)
    {
        EXPECT_EQ(anWritten[i], m_chip.Word(i)) << "word " << i;
    }
    std::vector<WORD> anRead(EEPROM_WORDS, 0);
    ASSERT_EQ(0u, m_pEeprom->ReadWords(anRead.data(), EEPROM_WORDS));
    EXPECT_EQ(anWritten, anRead);
}

TEST_F(VdEepromTest, WriteAllFillsEveryWord)
{
    ASSERT_EQ(0u, m_pEeprom->WriteAll(0x5AA5));
    for (DWORD i = 0; i < EEPROM_WORDS; ++i)
    {
        EXPECT_EQ(0x5AA5, m_chip.Word(i)) << "word " << i;
    }
    EXPECT_FALSE(m_chip.WriteEnabled());
}

// A part that never reports ready: 2001 polls, then the time-out; write disable is not sent.
TEST_F(VdEepromTest, BusyTimeoutsAfterTheLastPoll)
{
    struct Case
    {
        const char* pszName;
        bool bWriteAll;
        ZorRc rc;
    };
    const Case aCases[] = {
        {"WriteWord", false, VD_RC_EEPROM_WRITE_WORD_BUSY_TIMEOUT},
        {"WriteAll", true, VD_RC_EEPROM_WRITE_ALL_BUSY_TIMEOUT},
    };
    m_chip.SetStuckBusy(true);
    for (const Case& c : aCases)
    {
        Bus().ClearLog();
        const ZorRc rc = c.bWriteAll ? m_pEeprom->WriteAll(0x0F0F) : m_pEeprom->WriteWord(3, 0x0F0F);
        EXPECT_EQ(c.rc, rc) << c.pszName;
        EXPECT_EQ(static_cast<size_t>(VdEeprom::READY_POLLS), TrailingReads()) << c.pszName;
        EXPECT_TRUE(m_chip.WriteEnabled()) << c.pszName;
        // The stuck part would ignore the next command: power it up afresh for the next case.
        m_chip.PowerCycle();
        m_chip.SetStuckBusy(true);
    }
}

TEST_F(VdEepromTest, WriteWordsStopsAtTheFirstFailure)
{
    m_chip.SetStuckBusy(true);
    const WORD anWords[] = {1, 2, 3};
    EXPECT_EQ(VD_RC_EEPROM_WRITE_WORD_BUSY_TIMEOUT, m_pEeprom->WriteWords(anWords, 3));
    // EWEN and WRITE of word 0, the selection that polls for ready; nothing of word 1.
    const std::vector<std::string> selections = DataInPerSelection(Bus().Log());
    ASSERT_EQ(3u, selections.size());
    EXPECT_EQ("101000000"
              "0000000000000001",
              selections[1]);
    m_chip.PowerCycle();
}

TEST_F(VdEepromTest, OnlyTheDrivenLinesCanBeSetOrCleared)
{
    for (LONG nLine : {static_cast<LONG>(VD_EEPROM_LINE_DATA_OUT), 4L, -1L})
    {
        EXPECT_EQ(VD_RC_EEPROM_SET_LINE_INVALID, m_pEeprom->SetLine(nLine)) << nLine;
        EXPECT_EQ(VD_RC_EEPROM_CLEAR_LINE_INVALID, m_pEeprom->ClearLine(nLine)) << nLine;
    }
    EXPECT_TRUE(Bus().Log().empty());
    EXPECT_EQ(0u, m_pEeprom->SetLine(VD_EEPROM_LINE_DATA_IN));
    EXPECT_EQ((std::vector<std::string>{"R16 GPIO=0000", "W16 GPIO=0004"}), Bus().Log());
}

TEST_F(VdEepromTest, CommandSetNeedsALengthOfOneToSixteenBits)
{
    const struct
    {
        WORD nLength;
        ZorRc rc;
    } aCases[] = {
        {0, VD_RC_EEPROM_COMMAND_LENGTH_INVALID}, {1, 0}, {16, 0}, {17, VD_RC_EEPROM_COMMAND_LENGTH_INVALID}};
    for (const auto& c : aCases)
    {
        EepromCommandSet commands = COMMANDS_93C46;
        commands.m_nCommandLength = c.nLength;
        EXPECT_EQ(c.rc, m_pEeprom->SetCommandSet(&commands)) << c.nLength;
    }
    // A refused set keeps the one before: the last accepted length was 16.
    EepromCommandSet commands = COMMANDS_93C46;
    ASSERT_EQ(0u, m_pEeprom->SetCommandSet(&commands));
    commands.m_nCommandLength = 0;
    ASSERT_NE(0u, m_pEeprom->SetCommandSet(&commands));
    m_chip.SetWord(1, 0x4321);
    WORD nWord = 0;
    ASSERT_EQ(0u, m_pEeprom->ReadWord(1, &nWord));
    EXPECT_EQ(0x4321, nWord);
}

TEST_F(VdEepromTest, DeviceTypes)
{
    EXPECT_EQ(ZOR_DEVICE_EEPROM, m_pEeprom->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_BASE, m_pEeprom->GetHwDeviceType());
    EXPECT_STREQ("VdEeprom", m_pEeprom->GetClassInfo()->m_pszClassName);
}

// The model is strict: a write without write enable is what the real part would ignore.
TEST(EepromChipTest, WriteWithoutEnableIsAViolation)
{
    std::uint64_t nNow = 0;
    ZorCard::EepromChip chip([&nNow]() { return nNow; });
    auto clockBits = [&chip](const char* pszBits)
    {
        for (const char* p = pszBits; *p != '\0'; ++p)
        {
            chip.DrivePins(true, false, *p == '1');
            chip.DrivePins(true, true, *p == '1');
        }
    };
    chip.DrivePins(true, false, false);
    clockBits("101000001"
              "1111000011110000");
    chip.DrivePins(false, false, false);
    EXPECT_EQ(0xFFFF, chip.Word(1));
    ASSERT_EQ(1u, chip.Violations().size());
    EXPECT_EQ("programming while write-disabled (ignored)", chip.Violations()[0]);
}
} // namespace

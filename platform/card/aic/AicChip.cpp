/*
 * Models in software a controller that passes commands to several ALIS line chips. A caller writes
 * the select word, stages any coefficient bytes and then writes the command word, which runs the
 * command at once against the selected chips. Time comes from the supplied clock: a command sets
 * the moments until which the link is busy and an answer is not ready. Breaches of the protocol do
 * not stop the model; they are collected as text for the caller to inspect.
 */
#include "platform/card/aic/AicChip.h"

namespace ZorCard
{

namespace
{
// Layout of the select word: the low byte has one bit per chip, bits 8 to 10 name the kind of
// command and bit 15 marks a read. For example, 0x8104 selects a register read from chip 2.
constexpr std::uint16_t SELECT_MASK = 0x00FF;
constexpr std::uint16_t SELECT_REGISTER = 0x0100;
constexpr std::uint16_t SELECT_COEF_SHORT = 0x0200;
constexpr std::uint16_t SELECT_COEF_LONG = 0x0400;
constexpr std::uint16_t SELECT_READ = 0x8000;
// The command byte repeats the direction and kind given in the select word, and Execute refuses a
// command where the two disagree.
constexpr std::uint8_t COMMAND_READ = 0x20;
constexpr std::uint8_t COMMAND_REGISTER = 0x10;
// XR7 reads hold and end the chips' reset, sent to all selected chips at once.
constexpr std::uint8_t COMMAND_XR7_BITS = 0x3F;
// The enable register's low byte masks the lines one by one, and this bit switches the common
// output.
constexpr std::uint16_t IRQ_OUTPUT = 0x0100;
constexpr std::uint32_t SHORT_BYTES = 4;
constexpr std::uint32_t LONG_BYTES = 8;
// One bit per coefficient register, bit 0 for register 4, matching the bits WriteWord sets in
// m_nStaged.
constexpr std::uint32_t STAGED_SHORT = 0x3; // registers 4 and 6
constexpr std::uint32_t STAGED_LONG = 0xF;  // registers 4-10
constexpr std::uint32_t READ_BACK_WORDS = 5;

std::uint8_t High(std::uint16_t nWord)
{
    return static_cast<std::uint8_t>(nWord >> 8);
}
std::uint8_t Low(std::uint16_t nWord)
{
    return static_cast<std::uint8_t>(nWord & 0xFF);
}
std::uint16_t Word(std::uint8_t nHigh, std::uint8_t nLow)
{
    return static_cast<std::uint16_t>((nHigh << 8) | nLow);
}
// Each pass clears the lowest set bit, so the loop runs once per selected chip: 0x0B goes to 0x0A,
// 0x08 and 0, giving 3.
int Bits(std::uint32_t nValue)
{
    int n = 0;
    for (; nValue != 0; nValue &= nValue - 1)
    {
        ++n;
    }
    return n;
}
// nMask must not be 0, or the search would find no end. Execute guarantees this by refusing a
// command with no chip selected.
std::uint32_t LowestBit(std::uint32_t nMask)
{
    std::uint32_t n = 0;
    while ((nMask & (1u << n)) == 0)
    {
        ++n;
    }
    return n;
}
// Formats the low 16 bits as four digits, so 0x2A is shown as 0x002A.
std::string Hex(std::uint32_t nValue)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int nShift = 12; nShift >= 0; nShift -= 4)
    {
        text += DIGITS[(nValue >> nShift) & 0xF];
    }
    return text;
}
} // namespace

AicChip::AicChip(std::function<std::uint64_t()> nowUs) : m_nowUs(std::move(nowUs))
{
    for (auto& pLine : m_apLines)
    {
        // The parameter has already been moved from at this point, so the chips must be given the
        // member. They then run on the same clock as the controller.
        pLine.reset(new AlisChip(m_nowUs));
    }
}

void AicChip::Violation(const std::string& text)
{
    m_violations.push_back(text);
}

// The controller's own entries come first and then each line's in turn, so the list is not in
// order of time.
std::vector<std::string> AicChip::AllViolations() const
{
    std::vector<std::string> all = m_violations;
    for (std::uint32_t n = 0; n < LINES; ++n)
    {
        for (const std::string& text : m_apLines[n]->Violations())
        {
            all.push_back("ALIS#" + std::to_string(n) + ": " + text);
        }
    }
    return all;
}

// Records the breach itself; the caller only has to drop the write when this returns true.
bool AicChip::Busy(const char* pszRegister)
{
    if (m_nowUs() < m_nBusyUntilUs)
    {
        Violation(std::string(pszRegister) + " written while a command is on the link");
        return true;
    }
    return false;
}

// Built anew from the lines on each call. Nothing is latched here, so a bit disappears as soon as
// its line stops asking.
std::uint8_t AicChip::Status() const
{
    std::uint8_t nStatus = 0;
    for (std::uint32_t n = 0; n < LINES; ++n)
    {
        if (m_apLines[n]->InterruptActive())
        {
            nStatus = static_cast<std::uint8_t>(nStatus | (1u << n));
        }
    }
    return nStatus;
}

bool AicChip::InterruptActive() const
{
    return (m_nIrqEnable & IRQ_OUTPUT) != 0 && (Status() & m_nIrqEnable & SELECT_MASK) != 0;
}

std::uint16_t AicChip::ReadWord(std::uint32_t nOffset)
{
    switch (nOffset)
    {
    case REG_SELECT:
        return m_nSelect;
    case REG_COMMAND:
        // A read that comes too early is recorded and gets the command word back unchanged. Once
        // the answer is due, it replaces the low byte and the high byte still shows the command.
        if (m_bAnswerPending && m_nowUs() < m_nAnswerAtUs)
        {
            Violation("answer read before the chip gave it");
            return m_nCommandWord;
        }
        return m_bAnswerPending ? Word(High(m_nCommandWord), m_nAnswer) : m_nCommandWord;
    case REG_COEF_1_2:
    case REG_COEF_3_4:
    case REG_COEF_5_6:
    case REG_COEF_7:
        return m_anCoefficientWords[(nOffset - REG_COEF_1_2) / 2];
    case REG_IRQ_ENABLE:
        return m_nIrqEnable;
    case REG_IRQ_STATUS:
        return Status();
    default:
        break;
    }
    // The read-back window mirrors registers 2 to 10, at even offsets only. An early read is
    // recorded but still returns the stored word.
    if (nOffset >= READ_BACK + REG_COMMAND && nOffset <= READ_BACK + REG_COEF_7 && nOffset % 2 == 0)
    {
        if (m_nowUs() < m_nReadBackAtUs)
        {
            Violation("coefficient read back before the chip gave it");
        }
        return m_anReadBack[(nOffset - READ_BACK - REG_COMMAND) / 2];
    }
    Violation("read of " + Hex(nOffset) + ", which the controller does not have");
    return 0xFFFF;
}

void AicChip::WriteWord(std::uint32_t nOffset, std::uint16_t nValue)
{
    switch (nOffset)
    {
    case REG_SELECT:
        if (!Busy("select"))
        {
            m_nSelect = nValue;
        }
        return;
    case REG_COMMAND:
        if (!Busy("command"))
        {
            Execute(nValue);
        }
        return;
    case REG_COEF_1_2:
    case REG_COEF_3_4:
    case REG_COEF_5_6:
    case REG_COEF_7:
        if (!Busy("coefficient bytes"))
        {
            const std::uint32_t nIndex = (nOffset - REG_COEF_1_2) / 2;
            m_anCoefficientWords[nIndex] = nValue;
            // Marks the register as freshly written, so that Execute can tell new bytes from those
            // left by an earlier command.
            m_nStaged |= 1u << nIndex;
        }
        return;
    case REG_IRQ_ENABLE:
        // Accepted even while a command is on the link, because this register does not take part
        // in the transfer.
        m_nIrqEnable = nValue;
        return;
    case REG_IRQ_STATUS:
        Violation("write of the read-only interrupt status");
        return;
    default:
        Violation("write of " + Hex(nOffset) + ", which the controller does not have or only reads");
        return;
    }
}

void AicChip::Execute(std::uint16_t nCommandWord)
{
    m_nCommandWord = nCommandWord;
    // A new command discards an answer not yet fetched, even if the command is then refused.
    m_bAnswerPending = false;
    // The marks are taken and cleared before any check, so each coefficient write has to stage its
    // registers again, also after a refused command.
    const std::uint32_t nStaged = m_nStaged;
    m_nStaged = 0;
    const std::uint8_t nCommand = High(nCommandWord);
    const bool bRegister = (m_nSelect & SELECT_REGISTER) != 0;
    const bool bShort = (m_nSelect & SELECT_COEF_SHORT) != 0;
    const bool bLong = (m_nSelect & SELECT_COEF_LONG) != 0;
    const bool bRead = (m_nSelect & SELECT_READ) != 0;
    // Exactly one kind must be set. A select of 0x0301 names both register and short coefficient,
    // adds up to 2 and is refused.
    if (int(bRegister) + int(bShort) + int(bLong) != 1)
    {
        Violation("select " + Hex(m_nSelect) + " names no single kind of command");
        return;
    }
    if ((m_nSelect & SELECT_MASK) == 0)
    {
        Violation("command " + Hex(nCommandWord) + " with no chip selected");
        return;
    }
    if (bRead != ((nCommand & COMMAND_READ) != 0) || bRegister != ((nCommand & COMMAND_REGISTER) != 0))
    {
        Violation("command " + Hex(nCommandWord) + " disagrees with select " + Hex(m_nSelect));
        return;
    }
    // Only commands that passed the checks above are counted.
    ++m_nCommands;
    if (bRegister)
    {
        ExecuteRegister(nCommand, Low(nCommandWord), bRead);
        return;
    }
    const std::uint32_t nLength = bShort ? SHORT_BYTES : LONG_BYTES;
    const std::uint32_t nNeeded = bShort ? STAGED_SHORT : STAGED_LONG;
    // Recorded but not refused: the command still runs with whatever the coefficient words hold.
    if (!bRead && (nStaged & nNeeded) != nNeeded)
    {
        Violation("coefficient command " + Hex(nCommandWord) + " without all its byte registers written");
    }
    ExecuteCoefficient(nCommand, Low(nCommandWord), bRead, nLength);
}

void AicChip::ExecuteRegister(std::uint8_t nCommand, std::uint8_t nData, bool bRead)
{
    const std::uint32_t nMask = m_nSelect & SELECT_MASK;
    const std::uint64_t nNow = m_nowUs();
    if (!bRead)
    {
        for (std::uint32_t n = 0; n < LINES; ++n)
        {
            if ((nMask & (1u << n)) != 0)
            {
                m_apLines[n]->Write(nCommand, &nData, 1);
            }
        }
        m_nBusyUntilUs = nNow + COMMAND_US;
        return;
    }
    // These reads act on every selected chip, so their answers are dropped, no answer becomes
    // pending and the link is busy only for a plain command's time.
    if ((nCommand & COMMAND_XR7_BITS) == COMMAND_XR7_BITS)
    {
        for (std::uint32_t n = 0; n < LINES; ++n)
        {
            if ((nMask & (1u << n)) != 0)
            {
                (void)m_apLines[n]->Read(nCommand);
            }
        }
        m_nBusyUntilUs = nNow + COMMAND_US;
        return;
    }
    // Several chips cannot answer together. The breach is noted, and the lowest selected chip
    // supplies the byte.
    if (Bits(nMask) != 1)
    {
        Violation("read command " + Hex(nCommand) + " to several chips " + Hex(nMask));
    }
    m_nAnswer = m_apLines[LowestBit(nMask)]->Read(nCommand);
    m_bAnswerPending = true;
    m_nAnswerAtUs = nNow + ANSWER_US;
    m_nBusyUntilUs = m_nAnswerAtUs;
}

// The coefficient's bytes travel as they lie in registers 2-10: byte 0 in the command word's low
// byte, bytes 1-6 in the high and low bytes of registers 4, 6, 8, byte 7 in register 10's high
// byte (for 4 bytes, byte 3 in register 6's high byte).
void AicChip::ExecuteCoefficient(std::uint8_t nCommand, std::uint8_t nData, bool bRead, std::uint32_t nLength)
{
    const std::uint32_t nMask = m_nSelect & SELECT_MASK;
    const std::uint64_t nNow = m_nowUs();
    std::uint8_t anBytes[LONG_BYTES] = {};
    if (!bRead)
    {
        anBytes[0] = nData;
        for (std::uint32_t k = 1; k < nLength; ++k)
        {
            // Odd bytes come from a word's high half and even ones from its low half: bytes 1 and
            // 2 from word 0, byte 3 from the high half of word 1.
            const std::uint16_t nWord = m_anCoefficientWords[(k - 1) / 2];
            anBytes[k] = k % 2 == 1 ? High(nWord) : Low(nWord);
        }
        for (std::uint32_t n = 0; n < LINES; ++n)
        {
            if ((nMask & (1u << n)) != 0)
            {
                m_apLines[n]->Write(nCommand, anBytes, nLength);
            }
        }
        m_nBusyUntilUs = nNow + COMMAND_US;
        return;
    }
    if (Bits(nMask) != 1)
    {
        Violation("coefficient read " + Hex(nCommand) + " from several chips " + Hex(nMask));
    }
    m_apLines[LowestBit(nMask)]->ReadCoefficient(nCommand, anBytes, nLength);
    // Cleared first so that a 4-byte read leaves no bytes of an earlier 8-byte read in the later
    // words.
    for (std::uint32_t w = 0; w < READ_BACK_WORDS; ++w)
    {
        m_anReadBack[w] = 0;
    }
    m_anReadBack[0] = Word(nCommand, anBytes[0]);
    for (std::uint32_t k = 1; k < nLength; ++k)
    {
        // The index is one higher than in the write path because word 0 holds the command and byte
        // 0. Each step replaces one half and keeps the other: byte 1 fills the high half of word
        // 1, byte 2 its low half.
        std::uint16_t& nWord = m_anReadBack[(k + 1) / 2];
        nWord = k % 2 == 1 ? Word(anBytes[k], Low(nWord)) : Word(High(nWord), anBytes[k]);
    }
    // The wait grows with the length, so an 8-byte read keeps the link busy twice as long as a
    // 4-byte one.
    m_nReadBackAtUs = nNow + nLength * COEFFICIENT_BYTE_US;
    m_nBusyUntilUs = m_nReadBackAtUs;
}

} // namespace ZorCard

/*
 * Models a serial EEPROM at its pins: DrivePins turns levels into edges, and the edges drive a
 * state machine through start bit, command and data. A write or erase waits in m_pending, with its
 * address and data, and is carried out when chip select falls, not on the last bit. DataOut
 * derives its level from the same state, as a data bit or as ready status. Protocol breaches are
 * recorded as texts for the owner.
 */
#include "platform/card/eeprom/EepromChip.h"

#include <limits>

namespace ZorCard
{

namespace
{
constexpr std::uint32_t OPCODE_BITS = 2;
constexpr std::uint32_t COMMAND_BITS = OPCODE_BITS + EepromChip::ADDRESS_BITS;
constexpr std::uint32_t ADDRESS_MASK = (1u << EepromChip::ADDRESS_BITS) - 1;
constexpr std::uint16_t ERASED_WORD = 0xFFFF;

constexpr std::uint32_t OPCODE_EXTENDED = 0; // EWEN, EWDS, WRAL, ERAL by the address's top bits
constexpr std::uint32_t OPCODE_WRITE = 1;
constexpr std::uint32_t OPCODE_READ = 2;
constexpr std::uint32_t OPCODE_ERASE = 3;

// The top two address bits select the extended command; the lower ones do not matter to it.
constexpr std::uint32_t EXTENDED_SHIFT = EepromChip::ADDRESS_BITS - 2;
constexpr std::uint32_t EXTENDED_EWDS = 0;
constexpr std::uint32_t EXTENDED_WRAL = 1;
constexpr std::uint32_t EXTENDED_ERAL = 2;
constexpr std::uint32_t EXTENDED_EWEN = 3;
} // namespace

EepromChip::EepromChip(std::function<std::uint64_t()> nowUs) : m_nowUs(std::move(nowUs))
{
    for (std::uint16_t& nWord : m_anWords)
    {
        nWord = ERASED_WORD;
    }
}

void EepromChip::DrivePins(bool bChipSelect, bool bClock, bool bDataIn)
{
    // Edges are found against the stored levels, so this must precede their update.
    const bool bSelectRise = bChipSelect && !m_bChipSelect;
    const bool bSelectFall = !bChipSelect && m_bChipSelect;
    const bool bClockRise = bClock && !m_bClock;
    m_bChipSelect = bChipSelect;
    m_bClock = bClock;
    m_bDataIn = bDataIn;
    // Select edges go before the clock edge: if both pins rise in one call, the clock already
    // counts for the new selection, while a clock rise together with a select fall is ignored.
    if (bSelectFall)
    {
        OnChipSelectFall();
    }
    if (bSelectRise)
    {
        OnChipSelectRise();
    }
    if (m_bChipSelect && bClockRise)
    {
        OnClockRise();
    }
}

// The stored words and recorded violations survive. Write enable does not, so EWEN is needed again
// before programming.
void EepromChip::PowerCycle()
{
    m_bChipSelect = m_bClock = m_bDataIn = m_bDataOut = false;
    m_bWriteEnabled = false;
    m_bStuckBusy = false;
    m_bShowStatus = false;
    m_nBusyUntilUs = 0;
    m_state = State::WaitStart;
    m_pending = Pending::None;
    m_nBits = m_nShift = m_nAddress = 0;
}

bool EepromChip::DataOut() const
{
    if (!m_bChipSelect)
    {
        return false;
    }
    // Low while programming, high afterwards. The status outlasts a deselect and reselect, and an
    // accepted start bit ends it.
    if (m_bShowStatus)
    {
        return !Busy();
    }
    return m_state == State::Reading && m_bDataOut;
}

void EepromChip::OnChipSelectRise()
{
    m_state = State::WaitStart;
    m_nBits = 0;
    m_nShift = 0;
}

void EepromChip::OnChipSelectFall()
{
    switch (m_state)
    {
    case State::Command:
        Violation("chip select dropped after " + std::to_string(m_nBits) + " command bits");
        break;
    case State::DataIn:
        Violation("write cut short after " + std::to_string(m_nBits) + " data bits");
        break;
    // Only a complete write or erase gets this far; one cut short changes no word.
    case State::Programmed:
        StartProgramming();
        break;
    default:
        break;
    }
    m_state = State::WaitStart;
    m_pending = Pending::None;
}

void EepromChip::OnClockRise()
{
    switch (m_state)
    {
    case State::WaitStart:
        if (!m_bDataIn)
        {
            return; // leading zeros before the start bit
        }
        // Done swallows the rest of the refused command until chip select falls.
        if (Busy())
        {
            Violation("command started while programming");
            m_state = State::Done;
            return;
        }
        m_bShowStatus = false;
        m_state = State::Command;
        m_nBits = 0;
        m_nShift = 0;
        return;
    case State::Command:
        m_nShift = (m_nShift << 1) | (m_bDataIn ? 1u : 0u);
        // The start bit is not counted, only opcode and address.
        if (++m_nBits == COMMAND_BITS)
        {
            DecodeCommand();
        }
        return;
    case State::Reading:
        // Bits leave highest first: m_nBits 0 picks bit DATA_BITS - 1. After the last word the
        // address wraps to 0.
        m_bDataOut = ((m_anWords[m_nAddress] >> (DATA_BITS - 1 - m_nBits)) & 1u) != 0;
        if (++m_nBits == DATA_BITS)
        {
            m_nAddress = (m_nAddress + 1) % WORDS; // a sequential read goes on with the next word
            m_nBits = 0;
        }
        return;
    case State::DataIn:
        m_nShift = (m_nShift << 1) | (m_bDataIn ? 1u : 0u);
        if (++m_nBits == DATA_BITS)
        {
            m_state = State::Programmed;
        }
        return;
    // The state stays, so an extra clock is recorded but the programming still happens.
    case State::Programmed:
        Violation("clock after the last data bit of a write");
        return;
    case State::Done:
        return;
    }
}

void EepromChip::DecodeCommand()
{
    // The opcode came in first and sits above the address: (2 << ADDRESS_BITS) | 5 reads word 5.
    // The shift register is then cleared because data bits gather in it next.
    const std::uint32_t nOpcode = m_nShift >> ADDRESS_BITS;
    m_nAddress = m_nShift & ADDRESS_MASK;
    m_nBits = 0;
    m_nShift = 0;
    switch (nOpcode)
    {
    case OPCODE_READ:
        m_state = State::Reading;
        m_bDataOut = false; // the dummy zero before the word
        return;
    case OPCODE_WRITE:
        m_state = State::DataIn;
        m_pending = Pending::Write;
        return;
    case OPCODE_ERASE:
        m_state = State::Programmed;
        m_pending = Pending::Erase;
        return;
    default:
        break;
    }
    switch (m_nAddress >> EXTENDED_SHIFT)
    {
    case EXTENDED_EWEN:
        m_bWriteEnabled = true;
        m_state = State::Done;
        return;
    case EXTENDED_EWDS:
        m_bWriteEnabled = false;
        m_state = State::Done;
        return;
    case EXTENDED_WRAL:
        m_state = State::DataIn;
        m_pending = Pending::WriteAll;
        return;
    case EXTENDED_ERAL:
        m_state = State::Programmed;
        m_pending = Pending::EraseAll;
        return;
    default:
        return;
    }
}

void EepromChip::StartProgramming()
{
    // Returning early leaves the busy time and status alone, so no programming shows at the data
    // pin.
    if (!m_bWriteEnabled)
    {
        Violation("programming while write-disabled (ignored)");
        return;
    }
    const std::uint16_t nData = static_cast<std::uint16_t>(m_nShift);
    switch (m_pending)
    {
    case Pending::Write:
        m_anWords[m_nAddress] = nData;
        break;
    case Pending::Erase:
        m_anWords[m_nAddress] = ERASED_WORD;
        break;
    case Pending::WriteAll:
    case Pending::EraseAll:
        for (std::uint16_t& nWord : m_anWords)
        {
            nWord = m_pending == Pending::WriteAll ? nData : ERASED_WORD;
        }
        break;
    case Pending::None:
        return;
    }
    // The words have already changed; only the delay is imitated. The maximum time keeps a stuck
    // chip busy until PowerCycle clears it.
    m_nBusyUntilUs = m_bStuckBusy ? std::numeric_limits<std::uint64_t>::max() : m_nowUs() + PROGRAM_TIME_US;
    m_bShowStatus = true;
}

bool EepromChip::Busy() const
{
    // Zero means nothing was programmed since power-up, and the clock is then not asked.
    return m_nBusyUntilUs != 0 && m_nowUs() < m_nBusyUntilUs;
}

void EepromChip::Violation(const std::string& text)
{
    m_violations.push_back(text);
}

} // namespace ZorCard

/*
 * Plays the chip's side of the command link: it decodes a command byte, changes register,
 * coefficient and loop state, and logs misuse as text while the model goes on. Write, Read and
 * ReadCoefficient ask Accepts before they touch a register or coefficient, but Read looks for the
 * reset commands first, since these must work while the chip is held in reset. Loop changes go
 * through SetLoop, which stamps them with the clock, and DialledDigits later turns the stamps into
 * digits. Line events gather in m_nEvents until a read of XR0 or a reset clears them.
 */
#include "platform/card/alis/AlisChip.h"

#include <cstring>

namespace ZorCard
{

namespace
{
constexpr std::uint8_t COMMAND_READ = 0x20;
constexpr std::uint8_t COMMAND_REGISTER = 0x10;
constexpr std::uint8_t COMMAND_EXTENDED = 0x08;
constexpr std::uint8_t REGISTER_NUMBER = 0x07;
constexpr std::uint8_t COEFFICIENT_NUMBER = 0x0F;
constexpr std::uint32_t POWER_STATE_SHIFT = 6;
constexpr std::uint32_t POWER_STATE_RESET = 2; // with an XR7 read: the reset
constexpr std::uint32_t XR_STATUS = 0;
constexpr std::uint32_t XR_POWER_STATE = 6;
constexpr std::uint32_t XR_RESET = 7;
constexpr std::uint8_t XR6_POWER_STATE = 0x03;
constexpr std::uint32_t FIRST_SHORT_COEFFICIENT = 9;
constexpr std::uint32_t LAST_SHORT_COEFFICIENT = 13;
constexpr std::uint32_t SHORT_COEFFICIENT_BYTES = 4;

// Formats the low byte only, as two digits: 15 gives 0x0F.
std::string Hex(std::uint32_t nValue)
{
    static const char DIGITS[] = "0123456789ABCDEF";
    return std::string("0x") + DIGITS[(nValue >> 4) & 0xF] + DIGITS[nValue & 0xF];
}
} // namespace

AlisChip::AlisChip(std::function<std::uint64_t()> nowUs) : m_nowUs(std::move(nowUs))
{
    PowerOn();
    m_hookChanges.clear();
}

std::uint32_t AlisChip::CoefficientLength(std::uint32_t n)
{
    return n >= FIRST_SHORT_COEFFICIENT && n <= LAST_SHORT_COEFFICIENT ? SHORT_COEFFICIENT_BYTES
                                                                       : COEFFICIENT_BYTES;
}

// Leaves m_bVdd alone: the supply level comes from SetVdd and outlasts a reset. If the supply is
// up, clearing m_bVddReported makes the chip request an interrupt as soon as the reset ends.
void AlisChip::PowerOn()
{
    std::memset(m_anControl, 0, sizeof(m_anControl));
    std::memset(m_anExtended, 0, sizeof(m_anExtended));
    std::memset(m_aanCoefficients, 0, sizeof(m_aanCoefficients));
    m_nPowerState = 0;
    m_nEvents = 0;
    m_bVddReported = false;
    SetLoop(false);
}

void AlisChip::Violation(const std::string& text)
{
    m_violations.push_back(text);
}

bool AlisChip::Accepts(std::uint8_t nCommand)
{
    if (m_bInReset)
    {
        Violation("command " + Hex(nCommand) + " while the chip is held in reset");
        return false;
    }
    return true;
}

void AlisChip::SetLoop(bool bClosed)
{
    // Only real changes are recorded, so the entries alternate between off hook and on hook, which
    // DialledDigits relies on.
    if (bClosed == m_bLoopClosed)
    {
        return;
    }
    m_bLoopClosed = bClosed;
    m_hookChanges.push_back({bClosed, m_nowUs()});
}

void AlisChip::Event(std::uint8_t nBit)
{
    // Equal events merge: two rings before the next read of XR0 show as one.
    m_nEvents |= nBit;
}

void AlisChip::SetVdd(bool bOk)
{
    m_bVdd = bOk;
}

bool AlisChip::InterruptActive() const
{
    // Levels are compared, not edges, so a VDD change that reverts before XR0 is read withdraws
    // its request.
    return !m_bInReset && (m_nEvents != 0 || m_bVdd != m_bVddReported);
}

void AlisChip::Write(std::uint8_t nCommand, const std::uint8_t* pData, std::uint32_t nCount)
{
    if (!Accepts(nCommand))
    {
        return;
    }
    if ((nCommand & COMMAND_READ) != 0)
    {
        Violation("read command " + Hex(nCommand) + " sent with data");
        return;
    }
    if ((nCommand & COMMAND_REGISTER) == 0)
    {
        const std::uint32_t n = nCommand & COEFFICIENT_NUMBER;
        if (nCount != CoefficientLength(n))
        {
            Violation("coefficient " + std::to_string(n) + " written with " + std::to_string(nCount) +
                      " bytes, it has " + std::to_string(CoefficientLength(n)));
            return;
        }
        std::memcpy(m_aanCoefficients[n], pData, nCount);
        return;
    }
    if (nCount != 1)
    {
        Violation("register command " + Hex(nCommand) + " with " + std::to_string(nCount) + " data bytes");
        return;
    }
    const std::uint32_t n = nCommand & REGISTER_NUMBER;
    if ((nCommand & COMMAND_EXTENDED) == 0)
    {
        if (n >= CONTROL_REGISTERS)
        {
            Violation("write of CR" + std::to_string(n) + ", which the chip does not have");
            return;
        }
        // The top two bits count only once the command has passed the checks above. Command 0x51
        // with one byte sets power state 1 and writes CR1.
        m_nPowerState = nCommand >> POWER_STATE_SHIFT;
        m_anControl[n] = pData[0];
        return;
    }
    m_anExtended[n] = pData[0];
    if (n == XR_STATUS)
    {
        const bool bClose = (pData[0] & XR0_LOOP_CLOSED) != 0;
        // Tested before SetLoop, so writing the bit again on a closed loop logs nothing. After the
        // violation the loop still closes.
        if (bClose && !m_bLoopClosed && m_nPowerState == 0)
        {
            Violation("line loop closed while the chip is powered down (power state 0)");
        }
        SetLoop(bClose);
    }
}

std::uint8_t AlisChip::Read(std::uint8_t nCommand)
{
    const std::uint32_t n = nCommand & REGISTER_NUMBER;
    const bool bExtended = (nCommand & COMMAND_EXTENDED) != 0;
    // 0xBF (state bits 2) starts the reset and 0x3F (state bits 0) ends it. Other reads of XR7
    // fall through to Accepts and return the stored register.
    if (bExtended && n == XR_RESET)
    {
        const std::uint32_t nState = nCommand >> POWER_STATE_SHIFT;
        if (nState == POWER_STATE_RESET)
        {
            // A repeated reset command keeps the first start time, so the pulse is measured from
            // there.
            if (!m_bInReset)
            {
                m_bInReset = true;
                m_nResetSinceUs = m_nowUs();
            }
            return 0;
        }
        if (m_bInReset && nState == 0)
        {
            if (m_nowUs() - m_nResetSinceUs < RESET_PULSE_US)
            {
                Violation("reset released after less than its pulse time");
            }
            m_bInReset = false;
            PowerOn();
            return 0;
        }
    }
    if (!Accepts(nCommand))
    {
        return 0;
    }
    if (!bExtended)
    {
        if (n >= CONTROL_REGISTERS)
        {
            Violation("read of CR" + std::to_string(n) + ", which the chip does not have");
            return 0;
        }
        return m_anControl[n];
    }
    if (n == XR_STATUS)
    {
        // The answer is built before the events are cleared, and the level it reports becomes the
        // one InterruptActive compares with.
        const std::uint8_t nStatus = static_cast<std::uint8_t>(m_nEvents | (m_bVdd ? XR0_VDD : 0));
        m_nEvents = 0;
        m_bVddReported = m_bVdd;
        return nStatus;
    }
    if (n == XR_POWER_STATE)
    {
        return static_cast<std::uint8_t>((m_anExtended[n] & ~XR6_POWER_STATE) | m_nPowerState);
    }
    return m_anExtended[n];
}

void AlisChip::ReadCoefficient(std::uint8_t nCommand, std::uint8_t* pData, std::uint32_t nCount)
{
    if (!Accepts(nCommand))
    {
        return;
    }
    const std::uint32_t n = nCommand & COEFFICIENT_NUMBER;
    if (nCount != CoefficientLength(n))
    {
        // Unlike in Write, a wrong length is logged but still answered, with at most eight bytes
        // copied. Reading a four-byte coefficient as eight gives zeros in the upper four.
        Violation("coefficient " + std::to_string(n) + " read as " + std::to_string(nCount) +
                  " bytes, it has " + std::to_string(CoefficientLength(n)));
    }
    std::memcpy(pData, m_aanCoefficients[n], nCount < COEFFICIENT_BYTES ? nCount : COEFFICIENT_BYTES);
}

void AlisChip::ClearHookChanges()
{
    m_hookChanges.clear();
    m_bStartOffHook = m_bLoopClosed;
    m_nStartUs = m_nowUs();
}

// Walks the changes once, counting breaks into nPulses. Starting on hook with a limit of 200000:
// off at 0, on at 1000000, off at 1060000, on at 1100000, off at 1160000 makes two pulses. On at
// 1900000 follows a make of 740000, so 2 is stored, and off at 1960000 starts the next digit: the
// result is {2, 1}. Ten pulses give 10, not 0.
std::vector<int> AlisChip::DialledDigits(std::uint64_t nInterDigitUs) const
{
    std::vector<int> digits;
    bool bOffHook = m_bStartOffHook;
    bool bWasOffHook = false; // the present break follows an off-hook time
    std::uint64_t nSinceUs = m_nStartUs;
    int nPulses = 0;
    for (const HookChange& change : m_hookChanges)
    {
        // Going on hook ends a make, so here nSinceUs is the time the line went off hook. A make
        // of exactly nInterDigitUs does not yet end the digit.
        if (!change.bOffHook)
        {
            if (nPulses > 0 && change.nTimeUs - nSinceUs > nInterDigitUs)
            {
                digits.push_back(nPulses);
                nPulses = 0;
            }
            bWasOffHook = bOffHook;
        }
        else if (bWasOffHook)
        {
            ++nPulses;
        }
        bOffHook = change.bOffHook;
        nSinceUs = change.nTimeUs;
    }
    // The last digit has no later break to end it. A final hang-up adds no pulse, because pulses
    // are counted on going off hook again.
    if (nPulses > 0)
    {
        digits.push_back(nPulses);
    }
    return digits;
}

} // namespace ZorCard

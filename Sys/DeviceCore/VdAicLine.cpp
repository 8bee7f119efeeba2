// Hook control, pulse dialling and the tone generators of the controller's chips. The waits of
// these sequences lie between chip commands, outside the driver-wide mutex.
#include <ZorResult.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/DeviceCore/VdAic.h"
#include "Sys/DeviceCore/VdAicRc.h"

namespace
{
constexpr DWORD XR_LINE = 0;      // XR0 written: bit 2 seizes the line
constexpr DWORD XR_DIAL_MODE = 1; // cleared while pulses are dialled
constexpr DWORD XR_SET_TUNING = 3;
constexpr DWORD CR_TONES = 1;
// Both coefficients are written in the short form, DTMF_CB = 4 bytes each.
constexpr DWORD COEF_DTMF_ROW = 11;
constexpr DWORD COEF_DTMF_COLUMN = 12;
constexpr BYTE XR0_LINE_RELEASED = 0x00;
constexpr BYTE XR0_LINE_SEIZED = 0x04;
constexpr BYTE CR1_DTMF_ON = 0xF0;
constexpr BYTE CR1_DTMF_OFF = 0x00;
constexpr BYTE CR1_TONE_1 = 0x41;
constexpr BYTE CR1_TONE_2 = 0x81;
// Keeps bit 0, which both tone values also have set, and clears bits 6 and 7, which tell them
// apart. CR1_DTMF_OFF clears bit 0 as well, so the two off values are not interchangeable.
constexpr BYTE CR1_TONES_OFF = 0x01;

// Sets 2 and 4 retune XR3 around going off hook.
constexpr DWORD SET_SHORT_RETUNE = 2;
constexpr BYTE SET_SHORT_RETUNE_FIRST = 0x2A;
constexpr BYTE SET_SHORT_RETUNE_LAST = 0x2E;
constexpr unsigned long long SET_SHORT_RETUNE_US = 6000;
constexpr DWORD SET_LONG_RETUNE = 4;
constexpr BYTE SET_LONG_RETUNE_FIRST = 0x2B;
constexpr BYTE SET_LONG_RETUNE_LAST = 0x32;
constexpr unsigned long long SET_LONG_RETUNE_US = 300000;

constexpr unsigned long long SEIZE_DELAY_US = 10;
constexpr unsigned long long SEIZE_SETTLE_US = 375;
constexpr unsigned long long US_PER_MS = 1000;
constexpr LONG PULSES_OF_ZERO = 10;

void WaitMs(DWORD nMs)
{
    // US_PER_MS is 64 bits wide, so the product is too: 5,000,000 ms gives 5,000,000,000 us, which
    // would not fit in a DWORD.
    OsaStallExecution(nMs * US_PER_MS);
}
} // namespace

// PulseDial uses the result twice: a negative value rejects the character, any other is its pulse
// count, except that 0 stands for ten.
LONG VdAic::DigitToTwoOctetCoeffIndex(char cDigit)
{
    if (cDigit >= '0' && cDigit <= '9')
    {
        return cDigit - '0';
    }
    if (cDigit >= 'A' && cDigit <= 'D')
    {
        // The letters are consecutive, so "C" gives 10 + 2 = 12.
        return 10 + (cDigit - 'A');
    }
    if (cDigit >= 'a' && cDigit <= 'd')
    {
        return 10 + (cDigit - 'a');
    }
    if (cDigit == '*')
    {
        return 14;
    }
    if (cDigit == '#')
    {
        return 15;
    }
    return -1;
}

// Power state 1, the line seized, then power state 2. The results of the power-state writes are
// only checked by the assertion: the sequence goes on for every chip of the mask.
ZorRc VdAic::GoOffHook(BYTE nMask)
{
    // With the other sets XR3 is left alone and the sequence starts at the power state.
    if (m_nSetId == SET_SHORT_RETUNE)
    {
        (void)WriteXrMask(nMask, XR_SET_TUNING, SET_SHORT_RETUNE_FIRST);
        OsaStallExecution(SET_SHORT_RETUNE_US);
        (void)WriteXrMask(nMask, XR_SET_TUNING, SET_SHORT_RETUNE_LAST);
    }
    else if (m_nSetId == SET_LONG_RETUNE)
    {
        (void)WriteXrMask(nMask, XR_SET_TUNING, SET_LONG_RETUNE_FIRST);
        OsaStallExecution(SET_LONG_RETUNE_US);
        (void)WriteXrMask(nMask, XR_SET_TUNING, SET_LONG_RETUNE_LAST);
    }
    // SetPowerState takes one chip number, so the mask is walked bit by bit: 0x05 handles chips 0
    // and 2. The seizing write below takes the whole mask and reaches all its chips with one
    // command.
    for (LONG nChip = 0; nChip < CHIPS; ++nChip)
    {
        if ((nMask & ChipMask(nChip)) != 0)
        {
            // Also stores the state in the line device, from where later WriteCr calls take it. It
            // fails only for a chip number outside 0-7, which this loop cannot produce.
            const ZorRc zorRc = SetPowerState(nChip, POWER_STATE_1);
            OSA_ASSERT_TEXT(zorRc == ZOR_S_OK, "zorRc == ZOR_S_OK");
            (void)zorRc;
        }
    }
    OsaStallExecution(SEIZE_DELAY_US);
    (void)WriteXrMask(nMask, XR_LINE, XR0_LINE_SEIZED);
    // The seized line gets 375 us before the chips move on to power state 2.
    OsaStallExecution(SEIZE_SETTLE_US);
    for (LONG nChip = 0; nChip < CHIPS; ++nChip)
    {
        if ((nMask & ChipMask(nChip)) != 0)
        {
            const ZorRc zorRc = SetPowerState(nChip, POWER_STATE_2);
            OSA_ASSERT_TEXT(zorRc == ZOR_S_OK, "zorRc == ZOR_S_OK");
            (void)zorRc;
        }
    }
    return ZOR_S_OK;
}

ZorRc VdAic::GoOnHook(BYTE nMask)
{
    // Only XR0 is written; the chips' power state and the state stored in the line devices stay as
    // they were.
    return WriteXrMask(nMask, XR_LINE, XR0_LINE_RELEASED);
}

// Each pulse is a break (on hook) and a make (off hook again); "0" is ten pulses, "A"-"D" 10-13,
// "*" 14 and "#" 15. The line ends off hook in power state 2.
ZorRc VdAic::PulseDial(LONG nChip, const BYTE* pDigits, DWORD nCount, DWORD nMakeMs, DWORD nBreakMs,
                       DWORD nPauseMs)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_PULSE_DIAL_CHIP;
    }
    for (DWORD i = 0; i < nCount; ++i)
    {
        if (DigitToTwoOctetCoeffIndex(static_cast<char>(pDigits[i])) < 0)
        {
            return VD_RC_AIC_PULSE_DIAL_BAD_DIGIT;
        }
    }
    // XR1 is kept here and written back at the end. No path returns in between, so a dial that has
    // begun always restores it.
    BYTE nDialMode = 0;
    (void)ReadXr(nChip, XR_DIAL_MODE, &nDialMode);
    (void)WriteXr(nChip, XR_DIAL_MODE, 0);
    const BYTE nMask = ChipMask(nChip);
    for (DWORD i = 0; i < nCount; ++i)
    {
        const LONG nIndex = DigitToTwoOctetCoeffIndex(static_cast<char>(pDigits[i]));
        const LONG nPulses = nIndex == 0 ? PULSES_OF_ZERO : nIndex;
        // With 60 ms break, 40 ms make and 800 ms pause, "3" takes 3 * (60 + 40) + 800 = 1100 ms,
        // plus the waits inside the hook commands.
        for (LONG nPulse = 0; nPulse < nPulses; ++nPulse)
        {
            (void)GoOnHook(nMask);
            WaitMs(nBreakMs);
            (void)GoOffHook(nMask);
            WaitMs(nMakeMs);
        }
        // The pause also follows the last digit, so the call returns only after it.
        WaitMs(nPauseMs);
    }
    (void)SetPowerState(nChip, POWER_STATE_2);
    // Leaves 1 ms between the power-state command and the return of XR1. This closing part runs
    // for an empty digit string too.
    WaitMs(1);
    (void)WriteXr(nChip, XR_DIAL_MODE, nDialMode);
    return ZOR_S_OK;
}

// Per digit index 0-11: the row and column coefficients, then the tone on and off.
ZorRc VdAic::SendDtmfDigits(LONG nChip, const BYTE* pIndices, DWORD nCount, DWORD nOnMs, DWORD nOffMs)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_SEND_DTMF_CHIP;
    }
    for (DWORD i = 0; i < nCount; ++i)
    {
        // The values are table indices, not characters: the character "5" is 53 and is refused.
        // The check covers all digits before the first chip command, since each value later
        // selects a table row directly.
        if (pIndices[i] >= DTMF_DIGITS)
        {
            return VD_RC_AIC_SEND_DTMF_BAD_INDEX;
        }
    }
    // CR1 is saved because every digit overwrites it; writing it back at the end resumes a tone
    // that was on before.
    BYTE nTones = 0;
    (void)ReadCr(nChip, CR_TONES, &nTones);
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteCoef(nChip, COEF_DTMF_ROW, DTMF_CB, m_abDtmfRow[pIndices[i]]);
        // Each coefficient gets 1 ms before the next command, and the tone starts only when both
        // are written, so a digit never begins with the previous digit's row or column.
        WaitMs(1);
        (void)WriteCoef(nChip, COEF_DTMF_COLUMN, DTMF_CB, m_abDtmfColumn[pIndices[i]]);
        WaitMs(1);
        (void)WriteCr(nChip, CR_TONES, CR1_DTMF_ON);
        WaitMs(nOnMs);
        (void)WriteCr(nChip, CR_TONES, CR1_DTMF_OFF);
        WaitMs(nOffMs);
    }
    (void)WriteCr(nChip, CR_TONES, nTones);
    return ZOR_S_OK;
}

ZorRc VdAic::PlayToneBursts(LONG nChip, DWORD /*nUnused*/, DWORD nCount, DWORD nOnMs, DWORD nOffMs)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_TONE_BURSTS_CHIP;
    }
    // Unlike SendDtmfDigits, this does not restore CR1: after at least one burst the generators
    // are off. A count of 0 writes nothing.
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteCr(nChip, CR_TONES, CR1_TONE_1);
        WaitMs(nOnMs);
        (void)WriteCr(nChip, CR_TONES, CR1_TONES_OFF);
        WaitMs(nOffMs);
    }
    return ZOR_S_OK;
}

ZorRc VdAic::StartTone(LONG nChip, DWORD nGenerator)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_START_TONE_CHIP;
    }
    // Returns at once and the tone lasts until CR1 is written again. Each case writes the whole
    // register, so starting one generator replaces the other.
    switch (nGenerator)
    {
    case 1:
        return WriteCr(nChip, CR_TONES, CR1_TONE_1);
    case 2:
        return WriteCr(nChip, CR_TONES, CR1_TONE_2);
    default:
        return VD_RC_AIC_START_TONE_GENERATOR;
    }
}

ZorRc VdAic::StopTone(LONG nChip)
{
    if (!IsChip(nChip))
    {
        return VD_RC_AIC_STOP_TONE_CHIP;
    }
    // One value ends either generator, so the caller need not say which one was started.
    return WriteCr(nChip, CR_TONES, CR1_TONES_OFF);
}

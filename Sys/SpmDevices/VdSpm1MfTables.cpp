/*
 * Holds the constant frequency tables of the three MF systems and answers lookups in them. A
 * digit's pair is one byte with the lower index in the high nibble. Both directions use the same
 * table: the detector goes from a pair to a digit, the dialler from a digit to a pair. The system
 * is checked before its row is used.
 */
#include "Sys/SpmDevices/VdSpm1MfTables.h"

namespace
{
constexpr DWORD SYSTEMS = 3;
constexpr DWORD DIGITS = 16;
// Cannot be mistaken for a pair: the indices end at 5, so the largest pair byte is 0x45.
constexpr BYTE NO_PAIR = 0xFF;
constexpr DWORD PAIR_SHIFT = 4;
constexpr BYTE PAIR_INDEX_MASK = 0x0F;
constexpr DWORD WORD_SHIFT = 8;
constexpr LONG FACTOR_SCALE = 100000;

// (lower index << 4) | higher index.
constexpr BYTE P(BYTE nLower, BYTE nHigher)
{
    return static_cast<BYTE>((nLower << PAIR_SHIFT) | nHigher);
}

// Each row uses all 15 pairs of six frequencies once, so a pair has exactly one digit. The digit
// left over is 15 in the first row and 0 in the others.
const BYTE s_aanPairs[SYSTEMS][DIGITS] = {
    // R1
    {P(3, 4), P(0, 1), P(0, 2), P(1, 2), P(0, 3), P(1, 3), P(2, 3), P(0, 4), P(1, 4), P(2, 4), P(2, 5),
     P(4, 5), P(1, 5), P(3, 5), P(0, 5), NO_PAIR},
    // R2 forward
    {NO_PAIR, P(0, 1), P(0, 2), P(1, 2), P(0, 3), P(1, 3), P(2, 3), P(0, 4), P(1, 4), P(2, 4), P(3, 4),
     P(0, 5), P(1, 5), P(2, 5), P(3, 5), P(4, 5)},
    // R2 backward
    {NO_PAIR, P(4, 5), P(3, 5), P(3, 4), P(2, 5), P(2, 4), P(2, 3), P(1, 5), P(1, 4), P(1, 3), P(1, 2),
     P(0, 5), P(0, 4), P(0, 3), P(0, 2), P(0, 1)},
};

// R1 700-1700 Hz, R2 forward 1380-1980 Hz, R2 backward 540-1140 Hz, in steps of 200 or 120 Hz.
const WORD s_aanCoefficients[SYSTEMS][SPM1_CO_MF_DECODER_FREQUENCIES] = {
    {27939, 24916, 21281, 17121, 12539, 7649},
    {15333, 12539, 9635, 6644, 3595, 514},
    {29864, 28463, 26809, 24916, 22803, 20487},
};

// -100000 sin(2 pi f / 8000).
const LONG s_aanFactors[SYSTEMS][SPM1_CO_MF_DECODER_FREQUENCIES] = {
    {-52249, -64944, -76040, -85264, -92387, -97236},
    {-88376, -92387, -95579, -97922, -99396, -99987},
    {-41151, -49545, -57500, -64944, -71812, -78043},
};

// Needs a system that passed IsSystem: 0 would wrap to 4294967295 and index far outside the
// tables.
DWORD Row(LONG nSystem)
{
    return static_cast<DWORD>(nSystem - VD_MF_SYSTEM_R1);
}
} // namespace

bool VdSpm1MfTables::IsSystem(LONG nSystem)
{
    return nSystem >= VD_MF_SYSTEM_R1 && nSystem <= VD_MF_SYSTEM_R2_BACKWARD;
}

const WORD* VdSpm1MfTables::Coefficients(LONG nSystem)
{
    return IsSystem(nSystem) ? s_aanCoefficients[Row(nSystem)] : nullptr;
}

SHORT VdSpm1MfTables::InitialValue(LONG nSystem, DWORD nFrequency, LONG nLevel)
{
    if (!IsSystem(nSystem) || nFrequency >= SPM1_CO_MF_DECODER_FREQUENCIES)
    {
        return 0;
    }
    // Taken in 64 bits because with the largest factor, 99987, the product leaves the 32-bit range
    // from level 21478 up.
    const long long nProduct = static_cast<long long>(nLevel) * s_aanFactors[Row(nSystem)][nFrequency];
    return static_cast<SHORT>(nProduct / FACTOR_SCALE);
}

LONG VdSpm1MfTables::DigitOfPair(LONG nSystem, DWORD nFirst, DWORD nSecond)
{
    if (!IsSystem(nSystem) || nFirst >= SPM1_CO_MF_DECODER_FREQUENCIES ||
        nSecond >= SPM1_CO_MF_DECODER_FREQUENCIES || nFirst == nSecond)
    {
        return -1;
    }
    // Sorted to match the table: system 2 with indices 4 and 3 gives 0x34, digit 10.
    const BYTE nPair = nFirst < nSecond ? P(static_cast<BYTE>(nFirst), static_cast<BYTE>(nSecond))
                                        : P(static_cast<BYTE>(nSecond), static_cast<BYTE>(nFirst));
    for (DWORD nDigit = 0; nDigit < DIGITS; ++nDigit)
    {
        if (s_aanPairs[Row(nSystem)][nDigit] == nPair)
        {
            return static_cast<LONG>(nDigit);
        }
    }
    return -1;
}

bool VdSpm1MfTables::PairWordOfDigit(LONG nSystem, LONG nDigit, WORD* pnWord)
{
    if (!IsSystem(nSystem) || nDigit < 0 || nDigit >= static_cast<LONG>(DIGITS))
    {
        return false;
    }
    const BYTE nPair = s_aanPairs[Row(nSystem)][nDigit];
    if (nPair == NO_PAIR)
    {
        return false;
    }
    // Digit 1 of system 3 is 0x45, split into 4 and 5 and sent swapped as 0x0504; digit 1 of
    // system 2 gives 0x0001.
    const WORD nLower = nPair >> PAIR_SHIFT;
    const WORD nHigher = nPair & PAIR_INDEX_MASK;
    *pnWord = nSystem == VD_MF_SYSTEM_R2_BACKWARD ? static_cast<WORD>((nHigher << WORD_SHIFT) | nLower)
                                                  : static_cast<WORD>((nLower << WORD_SHIFT) | nHigher);
    return true;
}

// The three MF signalling systems that the MF detector and dialler share: each has six
// frequencies, numbered 0-5 in rising order, and its digits 0-15 are pairs of them.
#pragma once

#include "Osa/OsaTypes.h"

constexpr DWORD SPM1_CO_MF_DECODER_FREQUENCIES = 6;

// m_nMfSystem values.
constexpr LONG VD_MF_SYSTEM_R1 = 1;
constexpr LONG VD_MF_SYSTEM_R2_FORWARD = 2;
constexpr LONG VD_MF_SYSTEM_R2_BACKWARD = 3;

class VdSpm1MfTables
{
public:
    // Whether the system is 1, 2 or 3.
    static bool IsSystem(LONG nSystem);
    // The system's six Goertzel coefficients, 32768 cos(2 pi f / 8000); null for another system.
    static const WORD* Coefficients(LONG nSystem);
    // The initial value of each oscillator of a tone at the level: level x -sin(2 pi f / 8000),
    // from the table's factors of 100000, truncated toward zero.
    static SHORT InitialValue(LONG nSystem, DWORD nFrequency, LONG nLevel);
    // The digit of a pair of frequency indices in either order, -1 when the system has none.
    static LONG DigitOfPair(LONG nSystem, DWORD nFirst, DWORD nSecond);
    // The dialler's word of a digit: (first index << 8) | second, the lower index first except in
    // R2 backward; false when the system has no pair for the digit.
    static bool PairWordOfDigit(LONG nSystem, LONG nDigit, WORD* pnWord);
};

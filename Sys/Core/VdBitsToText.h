// Writes the low nBits bits of a word as '1' and '0' characters, most significant first, closed by
// a NUL. nBits of 0 or above 32 gives only the NUL. The buffer holds the longest text, 32 + 1.
#pragma once

#include <stdint.h>

constexpr uint32_t VD_BITS_TEXT_SIZE = 33;

void VdBitsToText(uint32_t dwValue, uint8_t nBits, char (&szText)[VD_BITS_TEXT_SIZE]);

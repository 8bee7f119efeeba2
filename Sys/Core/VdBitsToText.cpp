/*
 * Shifts each wanted bit down to position 0, so 5 in 4 bits gives "0101".
 */
#include "Sys/Core/VdBitsToText.h"

void VdBitsToText(uint32_t dwValue, uint8_t nBits, char (&szText)[VD_BITS_TEXT_SIZE])
{
    uint32_t nCount = nBits <= 32 ? nBits : 0;
    for (uint32_t i = 0; i < nCount; ++i)
    {
        szText[i] = ((dwValue >> (nCount - 1 - i)) & 1u) != 0 ? '1' : '0';
    }
    szText[nCount] = '\0';
}

/*
 * Runs VdBitsToText over a table of values and bit counts: the count sets the text's length, so 5
 * in five bits is "00101", and a count of 0 or above 32 gives an empty text.
 */
#include <gtest/gtest.h>

#include <string.h>

#include "Sys/Core/VdBitsToText.h"

TEST(VdBitsToText, WritesTheLowBitsMostSignificantFirst)
{
    struct Case
    {
        uint32_t dwValue;
        uint8_t nBits;
        const char* pszText;
    };
    const Case aCases[] = {
        {0x5, 3, "101"},
        {0x5, 5, "00101"},
        {0xF0, 4, "0000"},
        {0x1, 1, "1"},
        {0x80000001u, 32, "10000000000000000000000000000001"},
        {0xFFFFFFFFu, 0, ""},
        {0xFFFFFFFFu, 33, ""},
        {0xFFFFFFFFu, 255, ""},
    };
    for (const Case& c : aCases)
    {
        char szText[VD_BITS_TEXT_SIZE];
        // Without the fill, a missing terminator could go unseen on a zeroed buffer.
        memset(szText, 'x', sizeof(szText));
        VdBitsToText(c.dwValue, c.nBits, szText);
        EXPECT_STREQ(c.pszText, szText) << c.dwValue << "/" << int(c.nBits);
    }
}

// The transmit pulse-shape tables that a board registers with its framers: rows chosen by the
// line length of the stored configuration record.
#pragma once

#include <stdint.h>

#pragma pack(push, 1)

// One row of a pulse-shape table.
struct XpmTable
{
    uint16_t nLineLengthLimit; // 0 ends the table, 0xFFFF matches any length
    uint8_t nXpm0;
    uint8_t nXpm1;
    uint8_t nXpm2; // low nibble
    uint8_t nSpare;
};

#pragma pack(pop)

static_assert(sizeof(XpmTable) == 6, "XpmTable rows are 6 bytes");

constexpr uint32_t FA_MAX_XPM_VALUES = 10;
constexpr uint16_t FA_XPM_ANY_LENGTH = 0xFFFF;

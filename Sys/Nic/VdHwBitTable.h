// One of a board's two registration tables (reset lines, interrupt sources): 128 slots, the
// slot's index is the bit of the chip that owns it. A chip is named by its hardware kind
// (GetHwDeviceType) and its instance number; a pair stands at most once in a table.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

constexpr LONG VD_HW_BIT_SLOTS = 128;
constexpr LONG VD_HW_BIT_NONE = -1; // the bit a lookup gives for an unregistered chip

struct HwResetEntry
{
    LONG m_nKey;      // the owner's hardware kind
    LONG m_nInstance; // the owner's instance number
};

// The failure codes a table answers with, so that each table reports its own places.
struct VdHwBitTableCodes
{
    ZorRc m_rcBadBit;    // bit outside 0-127
    ZorRc m_rcDuplicate; // the pair holds a slot already
    ZorRc m_rcNotFound;  // lookup of a pair that holds no slot
};

class VdHwBitTable
{
public:
    explicit VdHwBitTable(const VdHwBitTableCodes& codes);

    // Puts the pair on the bit; an entry of another pair on that bit is replaced.
    ZorRc Register(LONG nKey, LONG nInstance, LONG nBit);
    // The lowest bit that the pair holds; VD_HW_BIT_NONE and the not-found code when none.
    ZorRc Find(LONG nKey, LONG nInstance, LONG* pnBit) const;
    // The owner of a bit; false when the slot is empty or the bit outside the table.
    bool GetEntry(LONG nBit, HwResetEntry* pEntry) const;

private:
    struct Slot
    {
        bool m_bUsed;
        HwResetEntry m_entry;
    };

    VdHwBitTableCodes m_codes;
    Slot m_aSlots[VD_HW_BIT_SLOTS];
};

/*
 * Keeps the table that ties a chip, named by kind and instance, to a bit: Register fills a slot,
 * Find goes from chip to bit and GetEntry from bit to chip.
 */
#include "Sys/Nic/VdHwBitTable.h"

// The empty initialiser zeroes the slots, so they start out unused.
VdHwBitTable::VdHwBitTable(const VdHwBitTableCodes& codes) : m_codes(codes), m_aSlots() {}

ZorRc VdHwBitTable::Register(LONG nKey, LONG nInstance, LONG nBit)
{
    if (nBit < 0 || nBit >= VD_HW_BIT_SLOTS)
    {
        return m_codes.m_rcBadBit;
    }
    // Checked before the write, so a refused call changes nothing. A pair on bit 3 can go neither
    // on bit 9 nor on 3 again.
    LONG nHeld = VD_HW_BIT_NONE;
    if (ZOR_SUCCESS(Find(nKey, nInstance, &nHeld)))
    {
        return m_codes.m_rcDuplicate;
    }
    m_aSlots[nBit] = Slot{true, HwResetEntry{nKey, nInstance}};
    return ZOR_S_OK;
}

ZorRc VdHwBitTable::Find(LONG nKey, LONG nInstance, LONG* pnBit) const
{
    for (LONG nBit = 0; nBit < VD_HW_BIT_SLOTS; ++nBit)
    {
        const Slot& slot = m_aSlots[nBit];
        if (slot.m_bUsed && slot.m_entry.m_nKey == nKey && slot.m_entry.m_nInstance == nInstance)
        {
            *pnBit = nBit;
            return ZOR_S_OK;
        }
    }
    *pnBit = VD_HW_BIT_NONE;
    return m_codes.m_rcNotFound;
}

bool VdHwBitTable::GetEntry(LONG nBit, HwResetEntry* pEntry) const
{
    if (nBit < 0 || nBit >= VD_HW_BIT_SLOTS || !m_aSlots[nBit].m_bUsed)
    {
        return false;
    }
    *pEntry = m_aSlots[nBit].m_entry;
    return true;
}

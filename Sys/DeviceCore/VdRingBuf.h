// VdRingBuf: a fixed-size byte ring in first-in first-out order. It takes no lock: its owner
// serialises the calls. GetAligned takes whole multiples of an alignment, so that a sender can take
// packets that fill all its time slots; Get is GetAligned with alignment 1, through the virtual
// table, so a class that replaces GetAligned changes Get too.
#pragma once

#include "Osa/OsaTypes.h"

class VdRingBuf
{
public:
    explicit VdRingBuf(DWORD cbSize); // 0 allowed: a ring that stores nothing
    virtual ~VdRingBuf();

    VdRingBuf(const VdRingBuf&) = delete;
    VdRingBuf& operator=(const VdRingBuf&) = delete;

    // Stores up to cbCount bytes, as many as there is room for; answers the number stored.
    virtual DWORD Put(const BYTE* pSource, DWORD cbCount);
    // Takes up to cbCount bytes; answers the number taken.
    virtual DWORD Get(BYTE* pDestination, DWORD cbCount);
    // Takes the largest whole multiple of nAlignment that is at most cbCount and at most the bytes
    // stored; 0 for an alignment below 1.
    virtual DWORD GetAligned(BYTE* pDestination, DWORD cbCount, LONG nAlignment);
    virtual void Clear();
    virtual DWORD GetCount();

private:
    DWORD m_cbSize;
    DWORD m_cbCount;
    BYTE* m_pBuffer; // null when the capacity is 0
    BYTE* m_pWrite;
    BYTE* m_pRead;
};

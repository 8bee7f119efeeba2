// VdHwDevice: highways and the time-slot arithmetic of pipe masks.
#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdContainerAlloc.h"
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Core/VdHwDeviceRc.h"

namespace
{
constexpr DWORD BITS_PER_TIMESLOT = 8;

// The sub-channel patterns of a pipe below 64 kbit/s: one 8 kbit/s bit, an aligned pair, an
// aligned nibble, or seven bits at either edge.
constexpr BYTE SUBCHANNEL_PATTERNS[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x08, 0x0C, 0x0F, 0x10,
                                        0x20, 0x30, 0x40, 0x7F, 0x80, 0xC0, 0xF0, 0xFE};

// Capacities up to 64 kbit/s that a free window can be found for.
constexpr LONG SMALL_CAPACITIES[] = {8, 16, 32, 56, 64};

// A 56 kbit/s window takes seven of the eight bits of one time slot.
constexpr LONG KBPS_56 = 56;

// Each highway set up has two maps: availability and in use.
constexpr DWORD MAPS_PER_HIGHWAY = 2;

// What an index without a highway reads: no time slot usable, every one taken.
struct UnusableHighwayMap
{
    BYTE m_aTimeslots[VD_HIGHWAY_TIMESLOTS];
    // The braces give the member a value at once, which a constexpr constructor needs before
    // C++20; the loop then marks the time slots taken.
    constexpr UnusableHighwayMap() : m_aTimeslots{}
    {
        for (BYTE& nTimeslot : m_aTimeslots)
        {
            nTimeslot = VD_TIMESLOT_TAKEN;
        }
    }
};
constexpr UnusableHighwayMap s_unusableHighway;

// Accepts a byte by table lookup, so alignment counts and not just the number of bits: 0x0C passes
// as an aligned pair, 0x06 fails. A byte of 0x00 passes as a time slot the pipe leaves alone,
// while 0xFF fails because a full time slot is no sub-channel.
bool IsSubchannelPattern(BYTE nByte)
{
    for (BYTE nPattern : SUBCHANNEL_PATTERNS)
    {
        if (nByte == nPattern)
        {
            return true;
        }
    }
    return false;
}

// Keeps widths such as 24, 40 and 48 out of FindFreeTimeslotMask, and also 0, which would
// otherwise be answered with success and an empty mask.
bool IsSmallCapacity(LONG nCapacity)
{
    for (LONG nAllowed : SMALL_CAPACITIES)
    {
        if (nCapacity == nAllowed)
        {
            return true;
        }
    }
    return false;
}

DWORD CountBits(BYTE nByte)
{
    DWORD nCount = 0;
    // Each pass clears the lowest set bit, so the loop runs once per set bit: 0x0C becomes 0x08,
    // then 0, which counts 2.
    for (; nByte != 0; nByte = static_cast<BYTE>(nByte & (nByte - 1)))
    {
        ++nCount;
    }
    return nCount;
}

// Bits count from the least significant bit of byte 0: first bit 4 with 4 bits makes byte 0 0xF0,
// first bit 8 with 16 bits makes bytes 1 and 2 0xFF. Bits are added to what the mask holds, and
// the range is not checked, so the caller zeroes the mask and keeps the window inside it.
void SetBits(BYTE* pMask, DWORD nFirstBit, DWORD nBits)
{
    for (DWORD nBit = nFirstBit; nBit < nFirstBit + nBits; ++nBit)
    {
        pMask[nBit / BITS_PER_TIMESLOT] =
            static_cast<BYTE>(pMask[nBit / BITS_PER_TIMESLOT] | (1u << (nBit % BITS_PER_TIMESLOT)));
    }
}
} // namespace

// Replaces the whole highway set-up; bit n of a highway's mask makes time slot n usable. A mask of
// 0x5 leaves slots 0 and 2 free and marks the others taken. A count of 0 leaves the device without
// highways.
ZorRc VdHwDevice::SetupHighwaysFromBitMasks(LONG nCount, const LONG* pnHighways, const DWORD* pnMasks)
{
    if (nCount < 0 || nCount > VD_MAX_HIGHWAYS)
    {
        return VD_RC_HWDEV_HIGHWAYS_BAD_COUNT;
    }
    BYTE* pMaps = nullptr;
    if (nCount > 0)
    {
        // Allocated before the lock is taken and the old maps are freed, so a failure leaves the
        // former set-up as it was.
        pMaps = static_cast<BYTE*>(VdContainerAlloc::Allocate(static_cast<size_t>(nCount) * MAPS_PER_HIGHWAY *
                                                              VD_HIGHWAY_TIMESLOTS));
        if (pMaps == nullptr)
        {
            return VD_RC_HWDEV_HIGHWAYS_NO_MEMORY;
        }
    }
    OsaLockGuard guard(&m_pipeMutex);
    VdContainerAlloc::Free(m_pTimeslotMaps);
    m_pTimeslotMaps = pMaps;
    for (LONG nIndex = 0; nIndex < nCount; ++nIndex)
    {
        m_anHighwayNumbers[nIndex] = pnHighways[nIndex];
        BYTE* pAvailable = AvailableMap(nIndex);
        BYTE* pInUse = InUseMap(nIndex);
        for (DWORD nTs = 0; nTs < VD_HIGHWAY_TIMESLOTS; ++nTs)
        {
            // The range test comes first: the mask has no bit for higher time slots, and shifting
            // by the width of the type or more is undefined. Those slots end up taken.
            bool bUsable = nTs < VD_BITMASK_TIMESLOTS && (pnMasks[nIndex] & (1u << nTs)) != 0;
            BYTE nMark = bUsable ? VD_TIMESLOT_FREE : VD_TIMESLOT_TAKEN;
            pAvailable[nTs] = nMark;
            // The in-use map starts with the same marks, so an unusable time slot reads as taken
            // there too and a search of this map alone passes over it.
            pInUse[nTs] = nMark;
        }
    }
    m_nHighways = nCount;
    return ZOR_S_OK;
}

// Takes no lock itself; the pipe methods call it with m_pipeMutex held. If a number was set up
// twice the first entry wins, and on failure *pnIndex is left unchanged.
ZorRc VdHwDevice::GetHighwayIndex(LONG nHighway, LONG* pnIndex) const
{
    for (LONG nIndex = 0; nIndex < m_nHighways; ++nIndex)
    {
        if (m_anHighwayNumbers[nIndex] == nHighway)
        {
            *pnIndex = nIndex;
            return ZOR_S_OK;
        }
    }
    OSA_TRACE("Could not get the Highway index for nHighway=%d\n", (int)nHighway);
    return VD_RC_HWDEV_HIGHWAY_NOT_SET_UP;
}

// With 2 highways set up, index 1 answers that highway's own map, index 5 the shared map with
// every slot taken, and an index outside the device's range null. A caller therefore has to test
// for null, but not for a highway that is missing within the range.
const BYTE* VdHwDevice::GetAvailabilityMap(LONG nIndex) const
{
    if (nIndex < 0 || nIndex >= VD_MAX_HIGHWAYS)
    {
        return nullptr;
    }
    return nIndex < m_nHighways ? AvailableMap(nIndex) : s_unusableHighway.m_aTimeslots;
}

const BYTE* VdHwDevice::GetInUseMap(LONG nIndex) const
{
    if (nIndex < 0 || nIndex >= VD_MAX_HIGHWAYS)
    {
        return nullptr;
    }
    return nIndex < m_nHighways ? InUseMap(nIndex) : s_unusableHighway.m_aTimeslots;
}

// Checks the form of a mask alone, not whether its time slots are free. For 128 kbit/s it wants
// two bytes of 0xFF, the rest 0x00: 16 bits of 8 kbit/s each. For 16 kbit/s, 0x03 passes.
ZorRc VdHwDevice::ValidatePipeMask(LONG nCapacity, const BYTE* pMask, DWORD cbMask)
{
    if (cbMask > VD_HIGHWAY_TIMESLOTS)
    {
        return VD_RC_HWDEV_MASK_TOO_LONG;
    }
    // Smaller capacities skip this test; one that is no multiple of 8, such as 20, fails at the
    // bit count below, since no number of bits makes it.
    if (nCapacity >= VD_KBPS_PER_TIMESLOT && nCapacity % VD_KBPS_PER_TIMESLOT != 0)
    {
        return VD_RC_HWDEV_MASK_BAD_CAPACITY;
    }
    DWORD nBits = 0;
    for (DWORD nTs = 0; nTs < cbMask; ++nTs)
    {
        BYTE nByte = pMask[nTs];
        if (nCapacity < VD_KBPS_PER_TIMESLOT)
        {
            if (!IsSubchannelPattern(nByte))
            {
                OSA_TRACE("Invalid mask for subchannel pipes (ts=%d, connectMask=%.2X)\n", (int)nTs,
                          (unsigned)nByte);
                return VD_RC_HWDEV_MASK_BAD_SUBCHANNEL;
            }
        }
        else if (nByte != VD_TIMESLOT_FREE && nByte != VD_TIMESLOT_TAKEN)
        {
            OSA_TRACE("Invalid mask for super pipes and regular 64kbps pipes (ts=%d, connectMask=%.2X)\n",
                      (int)nTs, (unsigned)nByte);
            return VD_RC_HWDEV_MASK_BAD_TIMESLOT;
        }
        nBits += CountBits(nByte);
    }
    if (static_cast<LONG>(nBits * VD_KBPS_PER_SUBCHANNEL) != nCapacity)
    {
        OSA_TRACE("Not a valid mask bit count for the given capacity (capacity=%d, 8*nMaskBitCount=%d)\n",
                  (int)nCapacity, (int)(nBits * VD_KBPS_PER_SUBCHANNEL));
        return VD_RC_HWDEV_MASK_BAD_BIT_COUNT;
    }
    return ZOR_S_OK;
}

// First fit from the lowest bit. For 16 kbit/s it tries 0x03, 0x0C, 0x30 and 0xC0 in a time slot
// before the next one; for 56 it tries 0x7F per slot; for 128 it tries slots 0 and 1, then 1 and
// 2. The window found is not marked in pMap: the caller does that, under the same lock if others
// share the map.
ZorRc VdHwDevice::FindFreeTimeslotMask(LONG nCapacity, const BYTE* pMap, BYTE* pMask, DWORD cbMask)
{
    if (nCapacity > VD_KBPS_PER_TIMESLOT && nCapacity % VD_KBPS_PER_TIMESLOT != 0)
    {
        return VD_RC_HWDEV_FIND_BAD_CAPACITY;
    }
    if (nCapacity <= VD_KBPS_PER_TIMESLOT && !IsSmallCapacity(nCapacity))
    {
        return VD_RC_HWDEV_FIND_BAD_SMALL_CAPACITY;
    }
    const DWORD nWidth = static_cast<DWORD>(nCapacity / VD_KBPS_PER_SUBCHANNEL);
    // Windows of a whole time slot or more, and the 56 kbit/s window, move by one time slot so
    // that they never straddle two; the smaller sub-channels move by their own width.
    const DWORD nStep = nWidth >= BITS_PER_TIMESLOT || nCapacity == KBPS_56 ? BITS_PER_TIMESLOT : nWidth;
    const DWORD nMaskBits = cbMask * BITS_PER_TIMESLOT;
    // A window wider than the mask fails this condition at once and ends as none free.
    for (DWORD nFirst = 0; nFirst + nWidth <= nMaskBits; nFirst += nStep)
    {
        // SetBits only adds bits, so the window of the previous pass has to be wiped first.
        memset(pMask, 0, cbMask);
        SetBits(pMask, nFirst, nWidth);
        if (ZOR_SUCCESS(TestTimeslotMaskConflict(pMap, pMask, cbMask)))
        {
            return ZOR_S_OK;
        }
    }
    memset(pMask, 0, cbMask);
    return VD_RC_HWDEV_FIND_NONE_FREE;
}

// Works on both kinds of map, since a set bit means taken in either. Map 0x0F with mask 0x30 is no
// conflict; with mask 0x0C it is.
ZorRc VdHwDevice::TestTimeslotMaskConflict(const BYTE* pMap, const BYTE* pMask, DWORD cbMask)
{
    for (DWORD nTs = 0; nTs < cbMask; ++nTs)
    {
        if ((pMap[nTs] & pMask[nTs]) != 0)
        {
            return VD_RC_HWDEV_MASK_CONFLICT;
        }
    }
    return ZOR_S_OK;
}

// Frees just the bits of the mask: map 0x0F with mask 0x03 leaves 0x0C, so other sub-channels in
// the same time slot stay taken.
void VdHwDevice::ClearTimeslotMask(BYTE* pMap, const BYTE* pMask, DWORD cbMask)
{
    for (DWORD nTs = 0; nTs < cbMask; ++nTs)
    {
        pMap[nTs] = static_cast<BYTE>(pMap[nTs] & ~pMask[nTs]);
    }
}

// A bit already set stays set and is not counted, so a later clear frees it for both holders; test
// for a conflict before marking.
void VdHwDevice::SetTimeslotMask(BYTE* pMap, const BYTE* pMask, DWORD cbMask)
{
    for (DWORD nTs = 0; nTs < cbMask; ++nTs)
    {
        pMap[nTs] = static_cast<BYTE>(pMap[nTs] | pMask[nTs]);
    }
}

// The first character is the most significant bit and the bytes come out highest first: a string
// of 1, thirty 0s and 1 gives 0x80, 0x00, 0x00, 0x01. Characters other than '1' count as 0. pOut
// needs room for five bytes, the last being a closing zero; on a bad length just the first byte is
// written, as zero.
ZorRc VdHwDevice::BitStringToBytes(const char* pszBits, BYTE* pOut)
{
    constexpr DWORD BIT_STRING_CHARS = 32;
    constexpr DWORD VALUE_BYTES = 4;
    if (pOut == nullptr)
    {
        return VD_RC_HWDEV_BITS_NO_OUTPUT;
    }
    pOut[0] = 0;
    if (pszBits == nullptr || strlen(pszBits) != BIT_STRING_CHARS)
    {
        return VD_RC_HWDEV_BITS_BAD_LENGTH;
    }
    DWORD nValue = 0;
    for (DWORD i = 0; i < BIT_STRING_CHARS; ++i)
    {
        if (pszBits[i] == '1')
        {
            nValue |= 1u << (BIT_STRING_CHARS - 1 - i);
        }
    }
    for (DWORD i = 0; i < VALUE_BYTES; ++i)
    {
        pOut[i] = static_cast<BYTE>(nValue >> (8 * (VALUE_BYTES - 1 - i)));
    }
    pOut[VALUE_BYTES] = 0;
    return ZOR_S_OK;
}

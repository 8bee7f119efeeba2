// A command-stream image as the API library hands it to a processor: 16-bit elements taken in
// pairs (host-port register index, value), the index 0xFFFF meaning a wait for the kernel. Per
// program block the library writes (4, 0x0FFF), four (2, header word), one (2, w) per data
// word, then (0, 0x0808) and (0xFFFF, 0xFFFF).
//
// The elements lie in the caller's memory: every read is bounds-checked against the element
// count, and the elements are read as bytes, so that the image needs no alignment.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

// One program block of an image as the boot-loader variant writes it straight into memory.
struct VdDspStreamBlock
{
    DWORD m_nDestination; // DSP address of the first data word (16 bits: page 0)
    DWORD m_nWords;       // number of data words
    DWORD m_nFirstData;   // element index of the first data pair
    DWORD m_nNext;        // element index of the next block
};

class VdDspCommandStream
{
public:
    VdDspCommandStream(const void* pElements, DWORD nElements)
        : m_pBytes(static_cast<const BYTE*>(pElements)), m_nElements(nElements)
    {
    }

    // 0 when the count is even and every pair addresses a host-port register (0, 2, 4, 6) or
    // is a wait; otherwise reason 9.
    ZorRc Validate() const;

    DWORD PairCount() const { return m_nElements / 2; }
    WORD PairIndex(DWORD nPair) const { return Element(2 * nPair); }
    WORD PairValue(DWORD nPair) const { return Element(2 * nPair + 1); }
    bool IsWait(DWORD nPair) const;

    // The block whose head starts at element nPosition; reason 9 when its head, its data pairs
    // or its four trailing elements run past the image.
    ZorRc GetBlock(DWORD nPosition, VdDspStreamBlock* pBlock) const;
    // The value of the nWord-th data pair of the block.
    WORD BlockWord(const VdDspStreamBlock& block, DWORD nWord) const
    {
        return Element(block.m_nFirstData + 2 * nWord + 1);
    }
    DWORD ElementCount() const { return m_nElements; }

    static bool IsHostPortRegister(WORD nIndex);

private:
    WORD Element(DWORD nIndex) const;

    const BYTE* m_pBytes;
    DWORD m_nElements;
};

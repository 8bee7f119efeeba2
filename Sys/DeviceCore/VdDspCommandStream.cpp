/*
 * Decodes a command-stream image in place: Element builds each 16-bit value from the caller's
 * bytes, and the pair and block accessors read through it. Validate checks the image as a flat
 * list of pairs, while GetBlock parses it as consecutive program blocks, with m_nNext of one
 * result as the position for the next call. The two checks are independent: GetBlock looks at
 * neither the register indexes nor the trailer's values.
 */
#include "Sys/DeviceCore/VdDspCommandStream.h"

#include "Sys/DeviceCore/VdDspCommandStreamRc.h"
#include "Sys/DeviceCore/VdDspHpi.h"

namespace
{
// The block head: (4, 0x0FFF) and four (2, header word).
constexpr DWORD HEAD_ELEMENTS = 10;
// The offsets are odd because each pair holds its value behind the register index.
constexpr DWORD HEAD_KIND = 3;           // header word 0: 0 page-0 block, else pages 1-2
constexpr DWORD HEAD_PAGE0_ADDRESS = 5;  // header word 1
constexpr DWORD HEAD_COUNT = 7;          // header word 2: count - 1
constexpr DWORD HEAD_PAGE12_ADDRESS = 9; // header word 3
// (0, 0x0808) and (0xFFFF, 0xFFFF) close every block.
constexpr DWORD TRAILER_ELEMENTS = 4;
constexpr DWORD ELEMENTS_PER_PAIR = 2;
constexpr DWORD BYTE_SHIFT = 8;
} // namespace

WORD VdDspCommandStream::Element(DWORD nIndex) const
{
    if (nIndex >= m_nElements)
    {
        return 0;
    }
    const BYTE* pElement = m_pBytes + 2 * nIndex;
    // The low byte comes first: the bytes 0x34, 0x12 give 0x1234.
    return static_cast<WORD>(pElement[0] | (pElement[1] << BYTE_SHIFT));
}

bool VdDspCommandStream::IsHostPortRegister(WORD nIndex)
{
    return nIndex == VD_DSP_HPIC_REG || nIndex == VD_DSP_HPID_INC_REG || nIndex == VD_DSP_HPIA_REG ||
           nIndex == VD_DSP_HPID_REG;
}

bool VdDspCommandStream::IsWait(DWORD nPair) const
{
    return PairIndex(nPair) == VD_DSP_IMAGE_WAIT_MARK;
}

ZorRc VdDspCommandStream::Validate() const
{
    if (m_nElements % ELEMENTS_PER_PAIR != 0)
    {
        return VD_RC_DSP_STREAM_UNPAIRED_ELEMENT;
    }
    for (DWORD nPair = 0; nPair < PairCount(); ++nPair)
    {
        if (!IsWait(nPair) && !IsHostPortRegister(PairIndex(nPair)))
        {
            return VD_RC_DSP_STREAM_BAD_REGISTER;
        }
    }
    return ZOR_S_OK;
}

ZorRc VdDspCommandStream::GetBlock(DWORD nPosition, VdDspStreamBlock* pBlock) const
{
    // The position is compared first, because the unsigned subtraction would wrap for one past the
    // end. A position equal to the element count fails too, so a loop over the blocks has to stop
    // there itself.
    if (nPosition > m_nElements || m_nElements - nPosition < HEAD_ELEMENTS)
    {
        return VD_RC_DSP_STREAM_SHORT_HEAD;
    }
    // A header word of 127 means 128 data words, and the block then takes 10 + 256 + 4 = 270
    // elements.
    const DWORD nWords = static_cast<DWORD>(Element(nPosition + HEAD_COUNT)) + 1;
    const DWORD nBlockElements = HEAD_ELEMENTS + ELEMENTS_PER_PAIR * nWords + TRAILER_ELEMENTS;
    if (m_nElements - nPosition < nBlockElements)
    {
        return VD_RC_DSP_STREAM_SHORT_BLOCK;
    }
    pBlock->m_nDestination = Element(nPosition + HEAD_KIND) != 0 ? Element(nPosition + HEAD_PAGE12_ADDRESS)
                                                                 : Element(nPosition + HEAD_PAGE0_ADDRESS);
    pBlock->m_nWords = nWords;
    pBlock->m_nFirstData = nPosition + HEAD_ELEMENTS;
    pBlock->m_nNext = nPosition + nBlockElements;
    return ZOR_S_OK;
}

/*
 * Matches an I/O request to a device's table of codes and exact sizes, then moves fields between
 * the caller's buffers and the device operations one byte at a time. Select must come first: the
 * field accessors check no bounds and rely on the sizes it compared. Outputs are put next and
 * Complete comes last, because it ends the request with the reply length.
 */
#include "Sys/LogicalDevices/VdBitAccessRequest.h"

#include "Osa/OsaTrace.h"

namespace
{
constexpr DWORD HALF_SHIFT = 16;
constexpr DWORD BYTE_SHIFT = 8;
constexpr DWORD BYTE_MASK = 0xFF;
} // namespace

LONG VdBitAccessRequest::Select(const Sizes* pRows, size_t nRows) const
{
    const DWORD nCode = OsaIrpGetIoControlCode(m_pIrp);
    for (size_t i = 0; i < nRows; ++i)
    {
        // The first row with the request's code decides; a wrong size there ends the search
        // without trying later rows.
        if (pRows[i].m_nCode != nCode)
        {
            continue;
        }
        if (OsaIrpGetInputBufferLength(m_pIrp) != pRows[i].m_cbInput)
        {
            OSA_TRACE("Invalid input buffer size\n");
            return WRONG_SIZE;
        }
        if (OsaIrpGetOutputBufferLength(m_pIrp) != pRows[i].m_cbOutput)
        {
            OSA_TRACE("Invalid output buffer size\n");
            return WRONG_SIZE;
        }
        OSA_TRACE("%s\n", pRows[i].m_pszName);
        return static_cast<LONG>(i);
    }
    return NOT_MINE;
}

LONG VdBitAccessRequest::RejectSize()
{
    return OsaIrpComplete(m_pIrp, OSA_IRP_STATUS_BAD_LENGTH, 0);
}

BYTE VdBitAccessRequest::Byte(DWORD nOffset) const
{
    return static_cast<const BYTE*>(OsaIrpGetInputBuffer(m_pIrp))[nOffset];
}

DWORD VdBitAccessRequest::Word(DWORD nOffset) const
{
    // Low byte first: the octets 34 12 78 56 give nLow 0x1234, nHigh 0x5678 and the word
    // 0x56781234.
    const DWORD nLow = Byte(nOffset) | (static_cast<DWORD>(Byte(nOffset + 1)) << BYTE_SHIFT);
    const DWORD nHigh = Byte(nOffset + 2) | (static_cast<DWORD>(Byte(nOffset + 3)) << BYTE_SHIFT);
    return nLow | (nHigh << HALF_SHIFT);
}

void VdBitAccessRequest::Block(DWORD nOffset, DWORD* pWords) const
{
    for (DWORD i = 0; i < VD_BIT_BLOCK_WORDS; ++i)
    {
        pWords[i] = Word(nOffset + i * sizeof(DWORD));
    }
}

void VdBitAccessRequest::PutByte(DWORD nOffset, BYTE nValue)
{
    static_cast<BYTE*>(OsaIrpGetOutputBuffer(m_pIrp))[nOffset] = nValue;
}

void VdBitAccessRequest::PutWord(DWORD nOffset, DWORD nValue)
{
    for (DWORD i = 0; i < sizeof(DWORD); ++i)
    {
        // Shifting out the lowest byte first mirrors Word, whatever the processor's byte order.
        PutByte(nOffset + i, static_cast<BYTE>((nValue >> (i * BYTE_SHIFT)) & BYTE_MASK));
    }
}

void VdBitAccessRequest::PutBlock(DWORD nOffset, const DWORD* pWords)
{
    for (DWORD i = 0; i < VD_BIT_BLOCK_WORDS; ++i)
    {
        PutWord(nOffset + i * sizeof(DWORD), pWords[i]);
    }
}

LONG VdBitAccessRequest::Complete(DWORD nOffset, ZorRc rc)
{
    PutWord(nOffset, rc);
    // The result word ends the reply, so its offset fixes the length: offset 8 completes with 12
    // octets, offset 24 with 28.
    return OsaIrpComplete(m_pIrp, OSA_IRP_STATUS_ANSWERED, nOffset + sizeof(DWORD));
}

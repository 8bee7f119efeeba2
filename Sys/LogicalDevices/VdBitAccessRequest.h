// One request to a signalling-bit device: the exact sizes of its code, the request fields (32-bit
// words read as two 16-bit halves, so that no field needs alignment) and the reply, whose result
// word follows the outputs wherever they end.
#pragma once

#include <stddef.h>

#include <ZorResult.h>
#include "Osa/OsaIrp.h"

class VdBitAccessRequest
{
public:
    struct Sizes
    {
        DWORD m_nCode;
        DWORD m_cbInput;
        DWORD m_cbOutput;
        const char* m_pszName;
    };

    explicit VdBitAccessRequest(OsaIrp* pIrp) : m_pIrp(pIrp) {}

    static constexpr LONG NOT_MINE = -1;   // the table has no row for the code
    static constexpr LONG WRONG_SIZE = -2; // input size first, then output size differ (traced)
    // The index of the request's row in the table, or one of the two above.
    LONG Select(const Sizes* pRows, size_t nRows) const;
    template <size_t N> LONG Select(const Sizes (&aRows)[N]) const { return Select(aRows, N); }
    // Completes with status -7 and no data.
    LONG RejectSize();

    DWORD Word(DWORD nOffset) const;
    BYTE Byte(DWORD nOffset) const;
    // Four words from nOffset on.
    void Block(DWORD nOffset, DWORD* pWords) const;

    void PutByte(DWORD nOffset, BYTE nValue);
    void PutBlock(DWORD nOffset, const DWORD* pWords);
    // The result at nOffset, the last word of the reply; completes with the whole reply.
    LONG Complete(DWORD nOffset, ZorRc rc);

    // The four requests of a device with a block form and a channelized form (rows in the order
    // set block, get block, set channel, get channel): the fields to the operation, its outputs
    // and result to the reply.
    template <class TDevice>
    LONG AnswerBlockForms(LONG iRow, TDevice* pDevice, ZorRc (TDevice::*pfnSetBlock)(const DWORD*),
                          ZorRc (TDevice::*pfnGetBlock)(DWORD*), ZorRc (TDevice::*pfnSetChannel)(LONG, BYTE),
                          ZorRc (TDevice::*pfnGetChannel)(LONG, BYTE*));

private:
    void PutWord(DWORD nOffset, DWORD nValue);

    OsaIrp* m_pIrp;
};

// The words of a bit block.
constexpr DWORD VD_BIT_BLOCK_WORDS = 4;

template <class TDevice>
LONG VdBitAccessRequest::AnswerBlockForms(LONG iRow, TDevice* pDevice,
                                          ZorRc (TDevice::*pfnSetBlock)(const DWORD*),
                                          ZorRc (TDevice::*pfnGetBlock)(DWORD*),
                                          ZorRc (TDevice::*pfnSetChannel)(LONG, BYTE),
                                          ZorRc (TDevice::*pfnGetChannel)(LONG, BYTE*))
{
    DWORD anBlock[VD_BIT_BLOCK_WORDS] = {};
    BYTE nNibble = 0;
    ZorRc rc = ZOR_S_OK;
    switch (iRow)
    {
    case 0:
        Block(20, anBlock);
        return Complete(8, (pDevice->*pfnSetBlock)(anBlock));
    case 1:
        rc = (pDevice->*pfnGetBlock)(anBlock);
        PutBlock(8, anBlock);
        return Complete(24, rc);
    case 2:
        return Complete(8, (pDevice->*pfnSetChannel)(static_cast<LONG>(Word(20)), Byte(24)));
    default:
        rc = (pDevice->*pfnGetChannel)(static_cast<LONG>(Word(20)), &nNibble);
        PutByte(8, nNibble);
        return Complete(10, rc);
    }
}

// VdFalc56: the T1 robbed bits, two channels to a signalling register (RS1-RS12 / XS1-XS12):
// register i carries channel 2i + 1 in bits 7-4 and channel 2i + 2 in bits 3-0, A, B, C, D from
// the high bit down. Outside ESF the C and D bits are not carried: their words stay 0, untagged,
// as the FALC-LH gives them.
#include <string.h>

#include "Sys/DeviceCore/VdFalc56.h"
#include "Sys/DeviceCore/VdFalc56Rc.h"

namespace
{
constexpr int32_t T1_FRAME_F4 = 1;
constexpr int32_t T1_FRAME_ESF = 2;
constexpr DWORD PLANE_TAG_SHIFT = 24;
constexpr DWORD PLANE_C = 2;
// The bit of plane p (A 0 ... D 3) in a channel's nibble.
constexpr DWORD NibbleBit(DWORD nPlane)
{
    return 3 - nPlane;
}
} // namespace

ZorRc VdFalc56::GetBitRobData(DWORD* pBlock)
{
    if (!m_bRobBitAccess)
    {
        return VD_RC_FALC56_ROB_GET_NOT_ENABLED;
    }
    const int32_t eFormat = T1FrameFormat();
    if (eFormat == T1_FRAME_F4)
    {
        return VD_RC_FALC56_ROB_GET_F4;
    }
    memset(pBlock, 0, FA_SIGNALLING_PLANES * sizeof(DWORD));
    const DWORD nPlanes = eFormat == T1_FRAME_ESF ? FA_SIGNALLING_PLANES : PLANE_C;
    for (DWORD i = 0; i < FA_T1_SIGNALLING_REGISTERS; ++i)
    {
        const BYTE nRs = ReadExtReg8(FA_RS1 + i);
        for (DWORD nPlane = 0; nPlane < nPlanes; ++nPlane)
        {
            const DWORD nHigh = (nRs >> (4 + NibbleBit(nPlane))) & 1u;
            const DWORD nLow = (nRs >> NibbleBit(nPlane)) & 1u;
            pBlock[nPlane] |= nHigh << (2 * i) | nLow << (2 * i + 1);
        }
    }
    for (DWORD nPlane = 1; nPlane < nPlanes; ++nPlane)
    {
        pBlock[nPlane] |= nPlane << PLANE_TAG_SHIFT;
    }
    return ZOR_S_OK;
}

ZorRc VdFalc56::WriteBitRobData()
{
    if (m_bChannelizedAccess)
    {
        for (DWORD i = 0; i < FA_T1_SIGNALLING_REGISTERS; ++i)
        {
            (void)WriteReg8(FA_XS1 + i,
                            static_cast<BYTE>((m_abChannelTx[2 * i + 1] << 4) | m_abChannelTx[2 * i + 2]));
        }
    }
    else
    {
        const DWORD nPlanes = T1FrameFormat() == T1_FRAME_ESF ? FA_SIGNALLING_PLANES : PLANE_C;
        for (DWORD i = 0; i < FA_T1_SIGNALLING_REGISTERS; ++i)
        {
            DWORD nXs = 0;
            for (DWORD nPlane = 0; nPlane < nPlanes; ++nPlane)
            {
                const DWORD nMask = m_anRobBitTx[nPlane];
                nXs |= ((nMask >> (2 * i)) & 1u) << (4 + NibbleBit(nPlane));
                nXs |= ((nMask >> (2 * i + 1)) & 1u) << NibbleBit(nPlane);
            }
            (void)WriteReg8(FA_XS1 + i, static_cast<BYTE>(nXs));
        }
    }
    m_bRobBitTxPending = 0;
    return ZOR_S_OK;
}

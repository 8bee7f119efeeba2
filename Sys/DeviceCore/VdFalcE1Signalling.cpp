// VdFalc: the E1 signalling bits. CAS ABCD bits in time slot 16 (XS2-XS16 / RS2-RS16, two
// channels to a register) in the bit-mask and the channelized form, and the Sa and Si bits.
#include <string.h>

#include <ZorT1E1Attributes.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// What XS 0x55 means in both nibbles: A 0, B 1, C 0, D 1 for every channel.
constexpr BYTE ABCD_IDLE_BYTE = 0x55;
// One bit for each of the 30 channels, with channel n at bit n - 1.
constexpr DWORD ABCD_CHANNEL_MASK = 0x3FFFFFFF;
// Binary 0101, the same idle pattern as one half of ABCD_IDLE_BYTE.
constexpr DWORD ABCD_IDLE_NIBBLE = 0x05;
// Also the distance between the two channels that share a register: 1 and 16, 2 and 17, up to 15
// and 30.
constexpr DWORD HIGH_NIBBLE_CHANNELS = FA_E1_ABCD_REGISTERS; // channels 1-15 in bits 7-4
constexpr BYTE NIBBLE_MASK = 0x0F;
constexpr DWORD SI_CRC4_SI1 = FA_XSP_XS13;
constexpr DWORD SI_CRC4_SI2 = FA_XSP_XS15;

bool IsE1Channel(DWORD nChannel)
{
    return nChannel >= 1 && nChannel <= FA_E1_CHANNELS;
}

// One address serves both directions: writing it reaches the XS register and reading it gives the
// RS register.
DWORD AbcdRegister(DWORD nIndex)
{
    return FA_XS1 + 1 + nIndex; // XS2 / RS2 is index 0
}

DWORD BitOf(BYTE nValue, BYTE nBit)
{
    return (nValue & nBit) != 0 ? 1 : 0;
}
} // namespace

// Channel i + 1 in bits 7-4 of register i, channel i + 16 in bits 3-0; A in the highest bit.
void VdFalc::AbcdMasksToBytes(const DWORD* pMasks, BYTE* pBytes)
{
    // Example: planes B and D with every channel set give 0x40 | 0x04 | 0x10 | 0x01 = 0x55 in each
    // byte. Bit 16 of plane A alone, channel 17, gives 0x08 in byte 1. Bits 30 and 31 of a mask
    // are ignored.
    for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
    {
        BYTE nByte = 0;
        for (DWORD nPlane = 0; nPlane < FA_SIGNALLING_PLANES; ++nPlane)
        {
            if ((pMasks[nPlane] >> i) & 1)
            {
                nByte = static_cast<BYTE>(nByte | (0x80u >> nPlane));
            }
            if ((pMasks[nPlane] >> (i + HIGH_NIBBLE_CHANNELS)) & 1)
            {
                nByte = static_cast<BYTE>(nByte | (0x08u >> nPlane));
            }
        }
        pBytes[i] = nByte;
    }
}

// The inverse of AbcdMasksToBytes. Bits 30 and 31 of each mask come out as 0, which ServeCasc
// needs to put the plane number there.
void VdFalc::AbcdBytesToMasks(const BYTE* pBytes, DWORD* pMasks)
{
    for (DWORD nPlane = 0; nPlane < FA_SIGNALLING_PLANES; ++nPlane)
    {
        DWORD nMask = 0;
        for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
        {
            nMask |= static_cast<DWORD>(BitOf(pBytes[i], static_cast<BYTE>(0x80u >> nPlane))) << i;
            nMask |= static_cast<DWORD>(BitOf(pBytes[i], static_cast<BYTE>(0x08u >> nPlane)))
                     << (i + HIGH_NIBBLE_CHANNELS);
        }
        pMasks[nPlane] = nMask;
    }
}

ZorRc VdFalc::ReadAbcdMasks(DWORD* pMasks)
{
    BYTE abRs[FA_E1_ABCD_REGISTERS] = {};
    for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
    {
        ZorRc rc = ReadReg8(AbcdRegister(i), &abRs[i]);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
    }
    // The masks are written only after every register was read, so a failure leaves the caller's
    // block as it was.
    AbcdBytesToMasks(abRs, pMasks);
    return ZOR_S_OK;
}

// --- ABCD bits -------------------------------------------------------------------------------------

ZorRc VdFalc::ABCDBitAccessEnable()
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_ABCD_ENABLE_NOT_E1;
    }
    OsaLockGuard guard(&m_accessToFalc);
    memset(m_abAbcdTx, 0, sizeof(m_abAbcdTx));
    memset(m_abChannelTx, 0, sizeof(m_abChannelTx));
    ChangeAbcdMasks(true);
    (void)WriteReg8(FA_XS1, FA_XS1_MULTIFRAME);
    // In the bit-mask form the idle pattern is in the transmit registers before CASEN is set.
    if (!m_bChannelizedAccess)
    {
        for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
        {
            (void)WriteReg8(AbcdRegister(i), ABCD_IDLE_BYTE);
        }
        m_bAbcdBitAccess = 1;
        // The received state is taken to be idle too, so the first ServeCasc reports just the
        // planes that differ from idle.
        const DWORD anIdle[FA_SIGNALLING_PLANES] = {0, ABCD_CHANNEL_MASK, 0, ABCD_CHANNEL_MASK};
        memcpy(m_anAbcdRx, anIdle, sizeof(m_anAbcdRx));
        (void)SetBitReg8(FA_XSP, FA_XSP_CASEN);
        return WriteIdleChannels();
    }
    for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
    {
        (void)WriteReg8(AbcdRegister(i), 0x00);
    }
    // Must be set before the loops below, because the channelized set and get refuse to work while
    // it is 0.
    m_bAbcdBitAccess = 1;
    (void)SetBitReg8(FA_XSP, FA_XSP_CASEN);
    // This only queues the idle nibbles; the registers keep the zeros written above until
    // WriteAbcdBits runs.
    for (DWORD nChannel = 1; nChannel <= FA_E1_CHANNELS; ++nChannel)
    {
        ZorRc rc = SetChannelizedABCDBitData(nChannel, ABCD_IDLE_NIBBLE);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdFalc(#%d) GetChannelizedABCDBitData() failed in ABCDBitAccessEnable() \n",
                      (int)GetInstance());
            return rc;
        }
    }
    // What is received now becomes the baseline, so that ServeCasc posts events for later changes
    // only. Channels count from 1, so entry 0 stays unused.
    for (DWORD nChannel = 1; nChannel <= FA_E1_CHANNELS; ++nChannel)
    {
        DWORD nNibble = 0;
        ZorRc rc = GetChannelizedABCDBitData(nChannel, &nNibble);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdFalc(#%d) GetChannelizedABCDBitData() failed in ABCDBitAccessEnable() \n",
                      (int)GetInstance());
            return rc;
        }
        m_abChannelRx[nChannel] = static_cast<BYTE>(nNibble);
    }
    return WriteIdleChannels();
}

ZorRc VdFalc::ABCDBitAccessDisable()
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_ABCD_DISABLE_NOT_E1;
    }
    OsaLockGuard guard(&m_accessToFalc);
    ChangeAbcdMasks(false);
    (void)ClrBitReg8(FA_XSP, FA_XSP_CASEN);
    // From here on the ABCD set and get calls are refused until the access is enabled again.
    m_bAbcdBitAccess = 0;
    return WriteIdleChannels();
}

ZorRc VdFalc::SetABCDBitData(const DWORD* pMasks)
{
    if (m_bChannelizedAccess)
    {
        return VD_RC_FALC_ABCD_SET_CHANNELIZED;
    }
    if (!m_bAbcdBitAccess)
    {
        return VD_RC_FALC_ABCD_SET_NOT_ENABLED;
    }
    // The trace keeps its own text, whose '0' flag the precision overrides.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
    OSA_TRACE("Setting ABCD Bits, A = 0x%0.8x, B = 0x%0.8x, C = 0x%0.8x, D = 0x%0.8x\n", (unsigned)pMasks[0],
              (unsigned)pMasks[1], (unsigned)pMasks[2], (unsigned)pMasks[3]);
#pragma GCC diagnostic pop
    // The flag is down while the bytes are rebuilt and goes up when all are in place. Success
    // means queued, not sent: WriteAbcdBits does the writing and lowers the flag.
    m_bAbcdTxPending = 0;
    AbcdMasksToBytes(pMasks, m_abAbcdTx);
    m_bAbcdTxPending = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::GetABCDBitData(DWORD* pMasks)
{
    // The bit-mask and the channelized calls exclude each other; the attribute decides which pair
    // works.
    if (m_bChannelizedAccess)
    {
        return VD_RC_FALC_ABCD_GET_CHANNELIZED;
    }
    if (!m_bAbcdBitAccess)
    {
        return VD_RC_FALC_ABCD_GET_NOT_ENABLED;
    }
    return ReadAbcdMasks(pMasks);
}

// Only the nibble's four bits are kept: a larger value cannot reach the channel that shares
// the register.
ZorRc VdFalc::SetChannelizedABCDBitData(DWORD nChannel, DWORD nNibble)
{
    if (!m_bChannelizedAccess)
    {
        return VD_RC_FALC_ABCD_SET_CHANNEL_BIT_MASK;
    }
    if (!IsE1Channel(nChannel))
    {
        return VD_RC_FALC_ABCD_SET_CHANNEL_INVALID;
    }
    if (!m_bAbcdBitAccess)
    {
        return VD_RC_FALC_ABCD_SET_CHANNEL_NOT_ENABLED;
    }
    m_bAbcdTxPending = 0;
    // The other channels keep their last nibbles, which matters because WriteAbcdBits sends all 30
    // each time.
    m_abChannelTx[nChannel] = static_cast<BYTE>(nNibble & NIBBLE_MASK);
    m_bAbcdTxPending = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::GetChannelizedABCDBitData(DWORD nChannel, DWORD* pnNibble)
{
    if (!m_bChannelizedAccess)
    {
        return VD_RC_FALC_ABCD_GET_CHANNEL_BIT_MASK;
    }
    if (!m_bAbcdBitAccess)
    {
        return VD_RC_FALC_ABCD_GET_CHANNEL_NOT_ENABLED;
    }
    if (!IsE1Channel(nChannel))
    {
        return VD_RC_FALC_ABCD_GET_CHANNEL_INVALID;
    }
    BYTE nRs = 0;
    // Channels 5 and 20 both give index 4, that is RS6; channel 5 is then taken from the high
    // nibble and channel 20 from the low one. On a failure the output is not written.
    ZorRc rc = ReadReg8(AbcdRegister((nChannel - 1) % HIGH_NIBBLE_CHANNELS), &nRs);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    *pnNibble = nChannel <= HIGH_NIBBLE_CHANNELS ? static_cast<DWORD>(nRs >> 4)
                                                 : static_cast<DWORD>(nRs & NIBBLE_MASK);
    return ZOR_S_OK;
}

// The queued bytes at the multiframe that takes them.
void VdFalc::WriteAbcdBits()
{
    for (DWORD i = 0; i < FA_E1_ABCD_REGISTERS; ++i)
    {
        // Example: nibble 0xA for channel 1 and 0x5 for channel 16 make 0xA5 in XS2. The plain OR
        // is enough because the stored nibbles never exceed four bits.
        const BYTE nByte =
            m_bChannelizedAccess
                ? static_cast<BYTE>((m_abChannelTx[i + 1] << 4) | m_abChannelTx[i + 1 + HIGH_NIBBLE_CHANNELS])
                : m_abAbcdTx[i];
        (void)WriteReg8(AbcdRegister(i), nByte);
    }
    m_bAbcdTxPending = 0;
}

// Each changed channel (channelized) or plane (bit-mask) is one event 32; a plane's event
// carries the plane in bits 31-30.
void VdFalc::ServeCasc()
{
    // Without a device to post on, nothing is read and the baselines stay as they are.
    if (HostedDevice(FA_SLOT_E1_ABCD_BITS) == nullptr)
    {
        return;
    }
    if (m_bChannelizedAccess)
    {
        for (DWORD nChannel = 1; nChannel <= FA_E1_CHANNELS; ++nChannel)
        {
            DWORD nNibble = 0;
            if (ZOR_FAILED(GetChannelizedABCDBitData(nChannel, &nNibble)))
            {
                OSA_TRACE("VdFalc(#%d) GetChannelizedABCDBitData() failed on ServeCasc() \n",
                          (int)GetInstance());
                return;
            }
            if (m_abChannelRx[nChannel] != nNibble)
            {
                // The baseline moves before the event is posted, so one change is reported once.
                m_abChannelRx[nChannel] = static_cast<BYTE>(nNibble);
                // The event data holds the channel above the nibble: channel 3 with nibble 9 gives
                // 0x309.
                PostOnHostedDevice(FA_SLOT_E1_ABCD_BITS, ZOR_T1E1_EVENT_SIGNALLING_BITS,
                                   static_cast<LONG>((nChannel << 8) | nNibble));
            }
        }
        return;
    }
    DWORD anMasks[FA_SIGNALLING_PLANES] = {};
    // After a failed read the baselines are unchanged, so a change that lasts is still found the
    // next time.
    if (ZOR_FAILED(ReadAbcdMasks(anMasks)))
    {
        return;
    }
    for (DWORD nPlane = 0; nPlane < FA_SIGNALLING_PLANES; ++nPlane)
    {
        if (anMasks[nPlane] != m_anAbcdRx[nPlane])
        {
            m_anAbcdRx[nPlane] = anMasks[nPlane];
            // Plane B with all channels set gives 0x7FFFFFFF. For planes C and D bit 31 is set, so
            // the data must be taken apart as an unsigned value.
            PostOnHostedDevice(FA_SLOT_E1_ABCD_BITS, ZOR_T1E1_EVENT_SIGNALLING_BITS,
                               static_cast<LONG>((nPlane << 30) | anMasks[nPlane]));
        }
    }
}

// --- Sa and Si bits ----------------------------------------------------------------------------------

ZorRc VdFalc::EnableE1SBitAccess()
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SA_ENABLE_NOT_E1;
    }
    memset(m_abSaRx, 0, sizeof(m_abSaRx));
    (void)SetBitReg8(FA_FMR1, FA_FMR1_ENSA);
    // The interrupt is let through only if the attribute asks for the events; turned on later, the
    // attribute opens it itself.
    if (m_bSaBitEvents)
    {
        ChangeImr(0, FA_ISR0_RMB, true);
    }
    m_bSaBitAccess = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::DisableE1SBitAccess()
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SA_DISABLE_NOT_E1;
    }
    (void)ClrBitReg8(FA_FMR1, FA_FMR1_ENSA);
    // Masked whatever the attribute says, as no Sa events are wanted once the access is off.
    ChangeImr(0, FA_ISR0_RMB, false);
    m_bSaBitAccess = 0;
    return ZOR_S_OK;
}

ZorRc VdFalc::SetE1SaBit(DWORD nIndex, DWORD nValue)
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SA_SET_NOT_E1;
    }
    if (!m_bSaBitAccess)
    {
        return VD_RC_FALC_SA_SET_NOT_ENABLED;
    }
    if (nIndex >= FA_SA_REGISTERS)
    {
        return VD_RC_FALC_SA_SET_INDEX;
    }
    // Index 0 is XSA4, and the call replaces the whole register, not one bit of it. Anything above
    // the low byte of the value is dropped.
    return WriteReg8(FA_XSA4 + nIndex, static_cast<BYTE>(nValue & 0xFF));
}

ZorRc VdFalc::GetE1SaBit(DWORD nIndex, DWORD* pnValue)
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SA_GET_NOT_E1;
    }
    if (!m_bSaBitAccess)
    {
        return VD_RC_FALC_SA_GET_NOT_ENABLED;
    }
    if (nIndex >= FA_SA_REGISTERS)
    {
        return VD_RC_FALC_SA_GET_INDEX;
    }
    BYTE nValue = 0;
    // A refusal above leaves the output alone, whereas a failed read still stores the local value.
    ZorRc rc = ReadReg8(FA_RSA4 + nIndex, &nValue);
    *pnValue = nValue;
    return rc;
}

// With the CRC4 multiframe the Si bits are those of frames 13 and 15; without it the Si bit of
// the frames with and without the alignment word.
ZorRc VdFalc::SetE1SiBits(DWORD nSi1, DWORD nSi2)
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SI_SET_NOT_E1;
    }
    // The transmit framing is read from the chip at each call, so a change of framing moves later
    // writes to the other bits; bits set before are not carried over.
    const bool bCrc4 = (FaReadReg8(FA_FMR1) & FA_FMR1_XFS) != 0;
    // Only the low byte counts: 0x100 is taken as 0.
    const bool bSi1 = (nSi1 & 0xFF) != 0;
    const bool bSi2 = (nSi2 & 0xFF) != 0;
    const BYTE nSi1Bit = bCrc4 ? static_cast<BYTE>(SI_CRC4_SI1) : FA_XSP_XSIF;
    (void)(bSi1 ? SetBitReg8(FA_XSP, nSi1Bit) : ClrBitReg8(FA_XSP, nSi1Bit));
    // Without CRC4 the second bit lives in another register, XSW, while the first stays in XSP.
    const DWORD faSi2Reg = bCrc4 ? FA_XSP : FA_XSW;
    const BYTE nSi2Bit = bCrc4 ? static_cast<BYTE>(SI_CRC4_SI2) : FA_XSW_XSIS;
    (void)(bSi2 ? SetBitReg8(faSi2Reg, nSi2Bit) : ClrBitReg8(faSi2Reg, nSi2Bit));
    return ZOR_S_OK;
}

ZorRc VdFalc::GetE1SiBits(DWORD* pnSi1, DWORD* pnSi2)
{
    if (m_nLiMode != FA_LI_MODE_E1)
    {
        return VD_RC_FALC_SI_GET_NOT_E1;
    }
    const BYTE nRsp = FaReadReg8(FA_RSP);
    // The receive side has its own framing bit in FMR2, so reading can use a different form from
    // the one SetE1SiBits used if the two directions are framed differently.
    if ((FaReadReg8(FA_FMR2) & FA_FMR2_RFS_CRC4) != 0)
    {
        *pnSi1 = BitOf(nRsp, static_cast<BYTE>(SI_CRC4_SI1));
        *pnSi2 = BitOf(nRsp, static_cast<BYTE>(SI_CRC4_SI2));
        return ZOR_S_OK;
    }
    *pnSi1 = BitOf(nRsp, FA_XSP_XSIF);
    *pnSi2 = BitOf(FaReadReg8(FA_RSW), FA_XSW_XSIS);
    return ZOR_S_OK;
}

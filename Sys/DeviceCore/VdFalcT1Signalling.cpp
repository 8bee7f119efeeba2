// VdFalc: the T1 signalling bits. Robbed bits in the bit-mask form (A in RS1-RS3, B in RS4-RS6,
// C and D in RS7-RS12 with ESF) and the channelized form (two channels to a register), the TR08
// signalling of the F72 frame, and the DL bits.
#include <string.h>

#include <ZorT1E1Attributes.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
constexpr int32_t T1_FRAME_F12 = 0;
constexpr int32_t T1_FRAME_F4 = 1;
constexpr int32_t T1_FRAME_ESF = 2;
constexpr int32_t T1_FRAME_F72 = 3;
constexpr DWORD PLANE_A = 0;
constexpr DWORD PLANE_B = 1;
constexpr DWORD PLANE_C = 2;
constexpr DWORD PLANE_D = 3;
constexpr DWORD BYTES_PER_PLANE = 3;
// Each word of a signalling block holds one plane: channel bits in bits 0-23 and the plane number
// from bit 24 up, so a plane B word is 0x01000000 plus its bits. A receiver of a single word can
// thus tell the planes apart.
constexpr DWORD PLANE_TAG_SHIFT = 24;
constexpr DWORD T1_CHANNEL_BITS = 0x00FFFFFF;
constexpr BYTE NIBBLE_MASK = 0x0F;
// Must stay different from each m_nState in TR08_STATES, as it marks a key that is not in the
// table.
constexpr BYTE TR08_NO_STATE = 0xFF;
// The TR08 state of the last four a- and b-bits (a-history in the high nibble).
struct Tr08Key
{
    BYTE m_nKey;
    BYTE m_nState;
};
// The keys are the 16 pairings of the histories 0000, 0101, 1010 and 1111. 0101 and 1010 are the
// same alternating signal caught one bit apart, so they share a state: 0x05 and 0x0A both give 2,
// and 0x55, 0x5A, 0xA5 and 0xAA all give 8.
constexpr Tr08Key TR08_STATES[] = {
    {0x00, 0}, {0x05, 2}, {0x0A, 2}, {0x0F, 1}, {0x50, 6}, {0xA0, 6}, {0x55, 8}, {0x5A, 8},
    {0xA5, 8}, {0xAA, 8}, {0x5F, 7}, {0xAF, 7}, {0xF0, 3}, {0xF5, 5}, {0xFA, 5}, {0xFF, 4},
};

bool IsT1Channel(DWORD nChannel)
{
    return nChannel >= 1 && nChannel <= FA_T1_CHANNELS;
}

BYTE Tr08StateOf(BYTE nKey)
{
    for (const Tr08Key& entry : TR08_STATES)
    {
        if (entry.m_nKey == nKey)
        {
            return entry.m_nState;
        }
    }
    return TR08_NO_STATE;
}
} // namespace

// Channels count from 1, so channel 1 is bit 0 and channel 24 is bit 23. nChannel must not be 0,
// which would make the shift count wrap.
bool VdFalc::IsClearChannel(DWORD nChannel) const
{
    return ((m_t1Config.nClearChannelMask >> (nChannel - 1)) & 1) != 0;
}

// --- Robbed bits ----------------------------------------------------------------------------------

ZorRc VdFalc::BitRobAccessEnable()
{
    if (m_nLiMode != FA_LI_MODE_T1)
    {
        return VD_RC_FALC_ROB_ENABLE_NOT_T1;
    }
    // Held until return, so the whole set-up, including the first read of the received bits, runs
    // under the framer's access lock.
    OsaLockGuard guard(&m_accessToFalc);
    if (T1FrameFormat() == T1_FRAME_F4)
    {
        return VD_RC_FALC_ROB_ENABLE_F4;
    }
    memset(m_anRobBitTx, 0, sizeof(m_anRobBitTx));
    memset(m_anRobBitRx, 0, sizeof(m_anRobBitRx));
    memset(m_abChannelTx, 0, sizeof(m_abChannelTx));
    ChangeRobBitMasks(true);
    // Has to be set before the calls below: the get and set methods refuse to work while it is 0.
    m_bRobBitAccess = 1;
    (void)SetBitReg8(FA_FMR5, FA_XSP_CASEN);
    (void)WriteIdleChannels();
    if (!m_bChannelizedAccess)
    {
        // The bits received now become the baseline, so ServeRsc reports only what changes from
        // here on.
        return GetBitRobData(m_anRobBitRx);
    }
    for (DWORD nChannel = 1; nChannel <= FA_T1_CHANNELS; ++nChannel)
    {
        // Queues 0 for each channel in m_abChannelTx; the XS registers are written later by
        // WriteBitRobData.
        ZorRc rc = SetChannelizedBitRobData(nChannel, 0);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdFalc(#%d) SetChannelizedBitRobData() failed in BitRobAccessEnable() \n",
                      (int)GetInstance());
            return rc;
        }
    }
    for (DWORD nChannel = 1; nChannel <= FA_T1_CHANNELS; ++nChannel)
    {
        DWORD nNibble = 0;
        ZorRc rc = GetChannelizedBitRobData(nChannel, &nNibble);
        if (ZOR_FAILED(rc))
        {
            OSA_TRACE("VdFalc(#%d) GetChannelizedBitRobData() failed in BitRobAccessEnable() \n",
                      (int)GetInstance());
            return rc;
        }
        m_abChannelRx[nChannel] = static_cast<BYTE>(nNibble);
    }
    return ZOR_S_OK;
}

ZorRc VdFalc::BitRobAccessDisable()
{
    if (m_nLiMode != FA_LI_MODE_T1)
    {
        return VD_RC_FALC_ROB_DISABLE_NOT_T1;
    }
    OsaLockGuard guard(&m_accessToFalc);
    ChangeRobBitMasks(false);
    (void)ClrBitReg8(FA_FMR5, FA_XSP_CASEN);
    (void)WriteIdleChannels();
    m_bRobBitAccess = 0;
    return ZOR_S_OK;
}

ZorRc VdFalc::SetBitRobData(const DWORD* pBlock)
{
    if (m_bChannelizedAccess)
    {
        return VD_RC_FALC_ROB_SET_CHANNELIZED;
    }
    if (!m_bRobBitAccess)
    {
        return VD_RC_FALC_ROB_SET_NOT_ENABLED;
    }
    // The pending flag is down while the block is copied and goes up only once the block is
    // complete. The registers are not touched here; WriteBitRobData takes the data from
    // m_anRobBitTx.
    m_bRobBitTxPending = 0;
    memcpy(m_anRobBitTx, pBlock, sizeof(m_anRobBitTx));
    m_bRobBitTxPending = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::GetBitRobData(DWORD* pBlock)
{
    if (m_bChannelizedAccess)
    {
        return VD_RC_FALC_ROB_GET_CHANNELIZED;
    }
    if (!m_bRobBitAccess)
    {
        return VD_RC_FALC_ROB_GET_NOT_ENABLED;
    }
    const int32_t eFormat = T1FrameFormat();
    if (eFormat == T1_FRAME_F4)
    {
        return VD_RC_FALC_ROB_GET_F4;
    }
    // The caller's block must hold FA_SIGNALLING_PLANES words. Clearing it leaves planes C and D
    // at 0, without a tag, in the formats that have only A and B.
    memset(pBlock, 0, FA_SIGNALLING_PLANES * sizeof(DWORD));
    // PLANE_C serves as a count here: its value 2 means planes A and B only.
    const DWORD nPlanes = eFormat == T1_FRAME_ESF ? FA_SIGNALLING_PLANES : PLANE_C;
    for (DWORD nPlane = nPlanes; nPlane-- > 0;)
    {
        DWORD nWord = nPlane << PLANE_TAG_SHIFT;
        for (DWORD i = 0; i < BYTES_PER_PLANE; ++i)
        {
            BYTE nRs = 0;
            // Three registers make a plane, the first giving the lowest byte. For plane B (1) and
            // i = 2 this reads FA_RS1 + 5, which lands in bits 16-23 of the word.
            ZorRc rc = ReadReg8(FA_RS1 + nPlane * BYTES_PER_PLANE + i, &nRs);
            if (ZOR_FAILED(rc))
            {
                return rc;
            }
            nWord |= static_cast<DWORD>(nRs) << (8 * i);
        }
        pBlock[nPlane] = nWord;
    }
    return ZOR_S_OK;
}

ZorRc VdFalc::SetChannelizedBitRobData(DWORD nChannel, DWORD nNibble)
{
    if (!m_bChannelizedAccess)
    {
        return VD_RC_FALC_ROB_SET_CHANNEL_BIT_MASK;
    }
    if (!IsT1Channel(nChannel))
    {
        return VD_RC_FALC_ROB_SET_CHANNEL_INVALID;
    }
    if (!m_bRobBitAccess)
    {
        return VD_RC_FALC_ROB_SET_CHANNEL_NOT_ENABLED;
    }
    m_bRobBitTxPending = 0;
    // The mask keeps a stray high bit from spilling into the other channel's half when
    // WriteBitRobData packs two nibbles in a byte. The array is indexed by channel number, so
    // entry 0 stays unused.
    m_abChannelTx[nChannel] = static_cast<BYTE>(nNibble & NIBBLE_MASK);
    m_bRobBitTxPending = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::GetChannelizedBitRobData(DWORD nChannel, DWORD* pnNibble)
{
    if (!m_bChannelizedAccess)
    {
        return VD_RC_FALC_ROB_GET_CHANNEL_BIT_MASK;
    }
    if (!IsT1Channel(nChannel))
    {
        return VD_RC_FALC_ROB_GET_CHANNEL_INVALID;
    }
    if (!m_bRobBitAccess)
    {
        return VD_RC_FALC_ROB_GET_CHANNEL_NOT_ENABLED;
    }
    if (T1FrameFormat() == T1_FRAME_F4)
    {
        return VD_RC_FALC_ROB_GET_CHANNEL_F4;
    }
    BYTE nRs = 0;
    // The odd channel of a pair sits in the high nibble, the even one in the low. Channels 5 and 6
    // both read FA_RS1 + 2.
    ZorRc rc = ReadReg8(FA_RS1 + (nChannel - 1) / 2, &nRs);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    *pnNibble = (nChannel % 2) != 0 ? static_cast<DWORD>(nRs >> 4) : static_cast<DWORD>(nRs & NIBBLE_MASK);
    return ZOR_S_OK;
}

ZorRc VdFalc::WriteBitRobData()
{
    if (m_bChannelizedAccess)
    {
        // Register k carries channels 2k+1 (high nibble) and 2k+2 (low nibble): k = 0 sends
        // channels 1 and 2, k = 11 channels 23 and 24.
        for (DWORD k = 0; k < FA_T1_SIGNALLING_REGISTERS; ++k)
        {
            (void)WriteReg8(FA_XS1 + k,
                            static_cast<BYTE>((m_abChannelTx[2 * k + 1] << 4) | m_abChannelTx[2 * k + 2]));
        }
        return ZOR_S_OK;
    }
    const DWORD nPlanes = T1FrameFormat() == T1_FRAME_ESF ? FA_SIGNALLING_PLANES : PLANE_C;
    for (DWORD nPlane = 0; nPlane < nPlanes; ++nPlane)
    {
        // Only the three low bytes of a plane word go out, so a plane tag left in the top byte by
        // the application never reaches the chip.
        for (DWORD i = 0; i < BYTES_PER_PLANE; ++i)
        {
            (void)WriteReg8(FA_XS1 + nPlane * BYTES_PER_PLANE + i,
                            static_cast<BYTE>((m_anRobBitTx[nPlane] >> (8 * i)) & 0xFF));
        }
    }
    return ZOR_S_OK;
}

// A change only in a clear channel, which carries no robbed bits, is no change.
void VdFalc::ServeRsc()
{
    ++m_nSignallingIrqCount;
    // With m_bTr08 set the plain signalling events are held back; ServeTr08 posts its state
    // changes on the same slot. The interrupt is counted either way.
    if (HostedDevice(FA_SLOT_T1_ROB_BITS) == nullptr || m_bTr08)
    {
        return;
    }
    if (m_bChannelizedAccess)
    {
        for (DWORD nChannel = 1; nChannel <= FA_T1_CHANNELS; ++nChannel)
        {
            if (IsClearChannel(nChannel))
            {
                continue;
            }
            DWORD nNibble = 0;
            if (ZOR_FAILED(GetChannelizedBitRobData(nChannel, &nNibble)))
            {
                OSA_TRACE("VdFalc(#%d) GetChannelizedBitRobData() failed on ServeRsc() \n",
                          (int)GetInstance());
                return;
            }
            if (m_abChannelRx[nChannel] != nNibble)
            {
                // The new nibble is stored before it is posted, so each change gives one event.
                // The parameter has the channel above the nibble: channel 5 with 0xA is 0x50A.
                m_abChannelRx[nChannel] = static_cast<BYTE>(nNibble);
                PostOnHostedDevice(FA_SLOT_T1_ROB_BITS, ZOR_T1E1_EVENT_SIGNALLING_BITS,
                                   static_cast<LONG>((nChannel << 8) | nNibble));
            }
        }
        return;
    }
    DWORD anBlock[FA_SIGNALLING_PLANES] = {};
    // Read into a local block, so a failed read leaves the last reported bits in m_anRobBitRx as
    // they were.
    if (ZOR_FAILED(GetBitRobData(anBlock)))
    {
        OSA_TRACE("VdFalc(#%d) GetBitRobData() failed on ServeRsc() \n", (int)GetInstance());
        return;
    }
    // Leaves out clear channels and the plane tags. With channel 1 clear, the mask is 0x00FFFFFE.
    const DWORD nSignalled = T1_CHANNEL_BITS & ~m_t1Config.nClearChannelMask;
    bool bChanged = false;
    for (DWORD nPlane = 0; nPlane < FA_SIGNALLING_PLANES; ++nPlane)
    {
        bChanged = bChanged || ((anBlock[nPlane] ^ m_anRobBitRx[nPlane]) & nSignalled) != 0;
    }
    if (!bChanged)
    {
        return;
    }
    memcpy(m_anRobBitRx, anBlock, sizeof(m_anRobBitRx));
    static const DWORD s_anEsfOrder[] = {PLANE_D, PLANE_C, PLANE_B, PLANE_A};
    const bool bEsf = T1FrameFormat() == T1_FRAME_ESF;
    // One change in any plane posts all planes of the format, highest first: D, C, B, A with ESF.
    // Otherwise the start at 2 skips D and C, and B and A are posted. Plane A is thus the last
    // word of a set.
    for (DWORD i = bEsf ? 0 : 2; i < FA_SIGNALLING_PLANES; ++i)
    {
        PostOnHostedDevice(FA_SLOT_T1_ROB_BITS, ZOR_T1E1_EVENT_SIGNALLING_BITS,
                           static_cast<LONG>(anBlock[s_anEsfOrder[i]]));
    }
}

// Every multiframe adds two a- and two b-bits to each channel's history (RS1-RS6 then
// RS7-RS12, four channels to a register); a channel whose last four of each make another
// state reports it.
void VdFalc::ServeTr08()
{
    ++m_nSignallingIrqCount;
    (void)SetBitReg8(FA_FMR5, FA_FMR5_TR08);
    for (DWORD c = 0; c < FA_T1_CHANNELS; ++c)
    {
        if (IsClearChannel(c + 1))
        {
            continue;
        }
        // Channels are packed from the top of the register down, two bits each. Channel 6 (c = 5)
        // uses shift 4 in FA_RS1 + 1 and FA_RS1 + 7.
        const DWORD nShift = 6 - 2 * (c % 4);
        const DWORD afaRegs[] = {FA_RS1 + c / 4, FA_RS1 + 6 + c / 4};
        for (DWORD faReg : afaRegs)
        {
            const BYTE nField = static_cast<BYTE>((FaReadReg8(faReg) >> nShift) & 0x03);
            // The field's high bit is the a-bit and its low bit the b-bit. The older register must
            // be shifted in first, or the histories would be out of order.
            m_nTr08aBits[c] = static_cast<BYTE>((m_nTr08aBits[c] << 1) | (nField >> 1));
            m_nTr08bBits[c] = static_cast<BYTE>((m_nTr08bBits[c] << 1) | (nField & 1));
        }
        // An a-history of 1111 with a b-history of 0101 makes 0xF5, which is state 5.
        const BYTE nKey =
            static_cast<BYTE>(((m_nTr08aBits[c] & NIBBLE_MASK) << 4) | (m_nTr08bBits[c] & NIBBLE_MASK));
        const BYTE nState = Tr08StateOf(nKey);
        // Keys outside the table, such as 0x01 while a pattern is changing over, keep the previous
        // state and post nothing.
        if (nState != TR08_NO_STATE && nState != m_abTr08State[c])
        {
            m_abTr08State[c] = nState;
            PostOnHostedDevice(FA_SLOT_T1_ROB_BITS, ZOR_T1E1_EVENT_TR08_STATE_CHANGE,
                               static_cast<LONG>(((c + 1) << 8) | nState));
        }
    }
}

// --- DL bits -------------------------------------------------------------------------------------------

ZorRc VdFalc::EnableT1DlBitAccess()
{
    if (m_nLiMode != FA_LI_MODE_T1)
    {
        return VD_RC_FALC_DL_ENABLE_NOT_T1;
    }
    // A value left from an earlier session must not be sent after a new enable.
    m_nDlTxData = 0;
    (void)SetBitReg8(FA_FMR1, FA_FMR1_ENSA);
    ChangeDlMasks(true);
    m_bDlBitAccess = 1;
    return ZOR_S_OK;
}

ZorRc VdFalc::DisableT1DlBitAccess()
{
    if (m_nLiMode != FA_LI_MODE_T1)
    {
        return VD_RC_FALC_DL_DISABLE_NOT_T1;
    }
    (void)ClrBitReg8(FA_FMR1, FA_FMR1_ENSA);
    ChangeDlMasks(false);
    m_bDlBitAccess = 0;
    return ZOR_S_OK;
}

ZorRc VdFalc::SetT1DlBits(DWORD nValue)
{
    if (!m_bDlBitAccess)
    {
        return VD_RC_FALC_DL_SET_NOT_ENABLED;
    }
    // Same order as for the robbed bits: flag down, store, flag up. A second call before
    // WriteDlBits runs replaces the first value.
    m_bDlTxPending = 0;
    m_nDlTxData = nValue;
    m_bDlTxPending = 1;
    return ZOR_S_OK;
}

// Also the number of valid bytes in a DL value. F4 falls to the default: 0 registers, so the read
// and write loops do nothing.
DWORD VdFalc::DlRegisterCount(int32_t eFrameFormat)
{
    switch (eFrameFormat)
    {
    case T1_FRAME_F12:
        return 1;
    case T1_FRAME_ESF:
        return 2;
    case T1_FRAME_F72:
        return 3;
    default:
        return 0;
    }
}

// The frame format's DL registers, the highest first; the application learns that the bits
// went out and may give the next.
void VdFalc::WriteDlBits()
{
    // Byte i goes to FA_XDL1 + i. With ESF, 0x1234 writes 0x12 to FA_XDL1 + 1 and then 0x34 to
    // FA_XDL1.
    for (DWORD i = DlRegisterCount(T1FrameFormat()); i-- > 0;)
    {
        (void)WriteReg8(FA_XDL1 + i, static_cast<BYTE>((m_nDlTxData >> (8 * i)) & 0xFF));
    }
    // Cleared before the event is posted, so that a next value given in answer to the event keeps
    // its pending flag.
    m_bDlTxPending = 0;
    PostOnHostedDevice(FA_SLOT_T1_DL_BITS, ZOR_T1E1_EVENT_DL_BITS_SENT, static_cast<LONG>(m_nDlTxData));
}

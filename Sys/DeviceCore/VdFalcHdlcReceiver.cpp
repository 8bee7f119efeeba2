/*
 * Turns the framer's ISR0 receive bits into numbered, time-stamped frames. OnDeviceNotify runs
 * inside the framer's interrupt service and hands full blocks to ServeRpf and a frame's end to
 * ServeRme; both append to m_sqHdlcRxFrame, whose length and status build up until ClearFrame.
 * ServeRme then lets Ss7Drop judge the unit, and KeepFrame puts what survives into m_pHdlcDataFifo
 * for the reads. A served block has to be released, or the receiver reset, before reception can go
 * on. OnEnable goes through SwReset, so reception starts with nothing half built.
 */
#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"

#include <new>
#include <string.h>

#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcHdlcRc.h"
#include "Sys/DeviceCore/VdFalcRegisters.h"
#include "Sys/DeviceCore/VdFsFifo.h"

namespace
{
constexpr DWORD FIFO_FRAMES = 1024;
constexpr DWORD FIFO_OCTETS = 0x4000;
constexpr DWORD BLOCK_CB = 32;

constexpr BYTE CMDR_RMC = 0x80;  // receive message complete: the block is released
constexpr BYTE CMDR_RRES = 0x40; // receiver reset
constexpr BYTE MODE_HDLC = 0x80; // bits 7-5: 100
// Keeps bits 4-0 when the mode bits are rewritten, so an active bit that is already set survives
// an init request.
constexpr BYTE MODE_KEEP = 0x1F;
constexpr BYTE MODE_ACTIVE = 0x08;
constexpr BYTE CCR2_CRC_STORED = 0x04;

constexpr BYTE RSIS_VFR = 0x80;
constexpr BYTE RSIS_RDO = 0x40;
constexpr BYTE RSIS_CRC = 0x20;
constexpr BYTE RSIS_RAB = 0x10;
constexpr BYTE RBCH_OVERFLOW = 0x10;

constexpr WORD NOTIFY_RPF = 0x01;
constexpr WORD NOTIFY_RME = 0x80;

// Length indicators of SS7 signal units.
constexpr BYTE LI_FISU = 0;
constexpr BYTE LI_SHORT_LSSU = 1;
constexpr BYTE LI_LONG_LSSU = 2;
constexpr DWORD SS7_HEAD_CB = 3; // octets up to the length indicator

// True when the unit's first cbCompare octets (as far as it has them) differ from the copy; the copy
// then takes them, zero beyond the unit.
bool TakeIfNew(BYTE* pCopy, DWORD cbCompare, const BYTE* pUnit, DWORD cbUnit)
{
    // Eight octets hold either copy (4 or 5), and the zero fill pads a short unit: three octets 85
    // 03 01 are compared with a 4-octet copy as 85 03 01 00.
    BYTE aCandidate[8] = {};
    memcpy(aCandidate, pUnit, cbUnit < cbCompare ? cbUnit : cbCompare);
    if (memcmp(aCandidate, pCopy, cbCompare) == 0)
    {
        return false;
    }
    memcpy(pCopy, aCandidate, cbCompare);
    return true;
}
} // namespace

const VdClassInfo VdFalcHdlcReceiver::s_ClassInfo = {"VdFalcHdlcReceiver", &VdFalcHdlcReceiver::Create,
                                                     &VdHdlcReceiver::s_ClassInfo, 0};

VdDevice* VdFalcHdlcReceiver::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalcHdlcReceiver>(pParent);
}

VdFalcHdlcReceiver::~VdFalcHdlcReceiver()
{
    delete m_pHdlcDataFifo;
    m_pHdlcDataFifo = nullptr;
}

const VdClassInfo* VdFalcHdlcReceiver::GetClassInfo() const
{
    return &s_ClassInfo;
}

// Looked up afresh at each call; null when the parent is not a VdFalc.
VdFalc* VdFalcHdlcReceiver::Framer() const
{
    return static_cast<VdFalc*>(VdDevice::DynamicCast(&VdFalc::s_ClassInfo, GetParent()));
}

void VdFalcHdlcReceiver::ClearFrame()
{
    m_cbHdlcRxFrame = 0;
    m_nHdlcRxStatus = 0;
}

ZorRc VdFalcHdlcReceiver::OnInit()
{
    const ZorRc rc = VdHdlcReceiver::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    m_pHdlcDataFifo = new (std::nothrow) VdFsFifo();
    // A FIFO whose Init fails stays in the member, and the destructor frees it.
    if (m_pHdlcDataFifo == nullptr || !m_pHdlcDataFifo->Init(FIFO_FRAMES, FIFO_OCTETS))
    {
        return VD_RC_FALC_HDLC_RX_NO_FIFO;
    }
    ClearFrame();
    return ZOR_S_OK;
}

ZorRc VdFalcHdlcReceiver::HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                                           DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame)
{
    VdFalc* pFalc = Framer();
    if (pFalc == nullptr)
    {
        return VD_RC_FALC_HDLC_RX_NO_FRAMER;
    }
    if (nHdlcOption != 0)
    {
        return VD_RC_FALC_HDLC_RX_OPTION;
    }
    if (eFcsType != 0)
    {
        return VD_RC_FALC_HDLC_RX_FCS_TYPE;
    }
    // A choice other than 1 or 2 ends the request here with no register written. The other fill is
    // checked further down, so a refusal there comes after the time fill and the mode have been
    // written.
    if (!ChooseCcr1Bit(pFalc, nInterFrameTimeFill, CCR1_TIME_FILL))
    {
        return VD_RC_FALC_HDLC_RX_TIME_FILL;
    }
    m_nHdlcRxSequence = 0;
    ArmFrameEvent();
    m_bEventPerFrame = bEventPerFrame;
    (void)pFalc->WriteReg8(FA_MODE, static_cast<BYTE>((pFalc->FaReadReg8(FA_MODE) & MODE_KEEP) | MODE_HDLC));
    (void)pFalc->SetBitReg8(FA_CCR1, FA_CCR1_EITS);
    if (!ChooseCcr1Bit(pFalc, eInterFrameFill, CCR1_FLAGS))
    {
        return VD_RC_FALC_HDLC_RX_FILL;
    }
    // With a zero bDeviceFcs the chip stores the received CRC octets too, so they count towards
    // the frame's length and are kept with it.
    if (bDeviceFcs != 0)
    {
        (void)pFalc->ClrBitReg8(FA_CCR2, CCR2_CRC_STORED);
    }
    else
    {
        (void)pFalc->SetBitReg8(FA_CCR2, CCR2_CRC_STORED);
    }
    (void)m_pHdlcDataFifo->Reset();
    // The software side is emptied before the chip's receiver is reset, so that the first block
    // after the reset lands at offset 0 with no old status bits.
    ClearFrame();
    m_bResetPending = false;
    (void)pFalc->WriteCmdr(CMDR_RRES);
    return ZOR_S_OK;
}

ZorRc VdFalcHdlcReceiver::OnEnable()
{
    if (VdFalc* pFalc = Framer())
    {
        (void)pFalc->SetBitReg8(FA_MODE, MODE_ACTIVE);
    }
    return SwReset();
}

// Only the active bit goes: the frame FIFO and a half-built frame stay as they are until SwReset
// at the next enable.
ZorRc VdFalcHdlcReceiver::OnDisable()
{
    if (VdFalc* pFalc = Framer())
    {
        (void)pFalc->ClrBitReg8(FA_MODE, MODE_ACTIVE);
    }
    return ZOR_S_OK;
}

// The sequence number and the lost-frame count run on through this reset; only HdlcReceiverInit
// starts the numbering again.
ZorRc VdFalcHdlcReceiver::SwReset()
{
    OSA_TRACE("VdFalcHdlcReceiver[%d]::SwReset\n", (int)GetInstance());
    if (m_pHdlcDataFifo != nullptr)
    {
        (void)m_pHdlcDataFifo->Reset();
    }
    ClearFrame();
    m_bResetPending = false;
    if (VdFalc* pFalc = Framer())
    {
        (void)pFalc->WriteCmdr(CMDR_RMC);
        OsaBusyWait(49);
        (void)pFalc->WriteCmdr(CMDR_RRES);
    }
    return ZOR_S_OK;
}

ZorRc VdFalcHdlcReceiver::OnDeviceNotify(WORD nCode, DWORD nTaskRef, DWORD nTimeLow, DWORD nTimeHigh,
                                         const WORD* pWords, DWORD nWords, LONG hDspDevHandle, DWORD bOddByte)
{
    // The framer passes on its ISR0 receiver bits only when at least one is set, so code 0 never
    // comes from there and belongs to the base class.
    if (nCode == 0)
    {
        return VdHdlcReceiver::OnDeviceNotify(nCode, nTaskRef, nTimeLow, nTimeHigh, pWords, nWords,
                                              hDspDevHandle, bOddByte);
    }
    // ServeRpf, ServeRme and ReleaseBlock use the framer and the FIFO without a test of their own
    // and rely on this one.
    if (GetState() != ZOR_DEVICE_WORKING || Framer() == nullptr || m_pHdlcDataFifo == nullptr)
    {
        return ZOR_S_OK;
    }
    if (m_bResetPending)
    {
        // The last release was refused: the chip's receiver starts afresh before more blocks.
        m_bResetPending = false;
        (void)Framer()->WriteCmdr(CMDR_RRES);
        // The bits of this interrupt are not served: what they announced went with the reset.
        return ZOR_S_OK;
    }
    // The full block goes first. If both bits come in one code, the frame's end must find the
    // block already appended, since ServeRme closes the frame and clears it.
    if ((nCode & NOTIFY_RPF) != 0)
    {
        ServeRpf();
    }
    if ((nCode & NOTIFY_RME) != 0)
    {
        ServeRme();
    }
    return ZOR_S_OK;
}

void VdFalcHdlcReceiver::ReleaseBlock()
{
    if (ZOR_FAILED(Framer()->WriteCmdr(CMDR_RMC)))
    {
        OSA_TRACE("VdFalcHdlcReceiver[%d]: release refused, frame discarded\n", (int)GetInstance());
        ClearFrame();
        ++m_coLostFrames;
        // The unreleased block holds the chip's FIFO: no block and no frame end follows it, so
        // the reset is tried at once; if that is refused too, the next receive interrupt has it.
        m_bResetPending = ZOR_FAILED(Framer()->WriteCmdr(CMDR_RRES));
    }
}

void VdFalcHdlcReceiver::ServeRpf()
{
    // The length never passes VD_FALC_HDLC_FRAME_CB, so the subtraction cannot wrap. After 63
    // blocks (2016 octets) the room is 32 and the next block fits exactly; the one after it finds
    // room 0, marks the frame too long and copies nothing.
    const DWORD cbRoom = VD_FALC_HDLC_FRAME_CB - m_cbHdlcRxFrame;
    DWORD cbRead = BLOCK_CB;
    if (cbRoom < BLOCK_CB)
    {
        m_nHdlcRxStatus |= VD_FALC_HDLC_RX_TOO_LONG;
        cbRead = cbRoom;
    }
    if (cbRead > 0)
    {
        Framer()->ReadBufFromOneReg8(FA_XFIFO, m_sqHdlcRxFrame + m_cbHdlcRxFrame, cbRead);
        m_cbHdlcRxFrame += cbRead;
    }
    // Released even when nothing was copied, so that the rest of an overlong frame drains and its
    // end is still reported.
    ReleaseBlock();
}

void VdFalcHdlcReceiver::ServeRme()
{
    VdFalc* pFalc = Framer();
    const BYTE nRbch = pFalc->FaReadReg8(FA_RBCH);
    // RBCH carries the high part of the length: RBCH 0x01 with RBCL 0x05 gives 261. The status
    // octet that closes the frame is included.
    DWORD nCount = pFalc->FaReadReg8(FA_RBCL) + 256u * nRbch;
    if ((nRbch & RBCH_OVERFLOW) != 0)
    {
        OSA_TRACE("VdFalcHdlcReceiver[%d]::ServeRme  Counter overflow (more than 4095 bytes received)\n",
                  (int)GetInstance());
        m_nHdlcRxStatus |= VD_FALC_HDLC_RX_TOO_LONG;
        // Takes the overflow flag back out of the sum: RBCH 0x12 with RBCL 0x03 gives 4611, which
        // becomes 515.
        nCount &= 0xFFFu;
    }
    // Without a status octet there is no frame to judge, so nothing is numbered or kept.
    if (nCount == 0)
    {
        OSA_TRACE("VdFalcHdlcReceiver[%d]::ServeRme RME intr, without have data available in RFIFO \n",
                  (int)GetInstance());
        ReleaseBlock();
        return;
    }
    const BYTE nRsis = pFalc->FaReadReg8(FA_RSIS);
    // The valid and CRC bits report success, so they count as errors when clear; the other two
    // count when set. All are added to what earlier blocks of the frame left in the status.
    m_nHdlcRxStatus |= (nRsis & RSIS_VFR) == 0 ? VD_FALC_HDLC_RX_INVALID : 0;
    m_nHdlcRxStatus |= (nRsis & RSIS_RDO) != 0 ? VD_FALC_HDLC_RX_OVERFLOW : 0;
    m_nHdlcRxStatus |= (nRsis & RSIS_CRC) == 0 ? VD_FALC_HDLC_RX_CRC_ERROR : 0;
    m_nHdlcRxStatus |= (nRsis & RSIS_RAB) != 0 ? VD_FALC_HDLC_RX_ABORTED : 0;
    // Full blocks were already taken by ServeRpf, so the low five bits give what is left. A count
    // of 37 leaves 5, which is 4 data octets and the status octet; 33 leaves the status octet
    // alone; 64 gives 0, meaning a last block of 31 data octets and the status octet.
    const DWORD nLast = nCount & 0x1Fu;
    DWORD cbRemaining = nLast == 0 ? 31 : nLast - 1; // the status octet stays unread
    const DWORD cbRoom = VD_FALC_HDLC_FRAME_CB - m_cbHdlcRxFrame;
    if (cbRoom < cbRemaining)
    {
        m_nHdlcRxStatus |= VD_FALC_HDLC_RX_TOO_LONG;
        cbRemaining = cbRoom;
    }
    // Octets are fetched in pairs and an odd last one alone: 5 remaining octets take two pairs and
    // one single read. Writing the test as i + 1 keeps it right for 0, where subtracting 1 from
    // the unsigned count would wrap.
    for (DWORD i = 0; i + 1 < cbRemaining; i += 2)
    {
        (void)pFalc->Read2Reg8(FA_XFIFO, FA_XFIFO_HIGH, &m_sqHdlcRxFrame[m_cbHdlcRxFrame],
                               &m_sqHdlcRxFrame[m_cbHdlcRxFrame + 1]);
        m_cbHdlcRxFrame += 2;
    }
    if ((cbRemaining & 1u) != 0)
    {
        (void)pFalc->ReadReg8(FA_XFIFO, &m_sqHdlcRxFrame[m_cbHdlcRxFrame]);
        ++m_cbHdlcRxFrame;
    }
    // Counted before the filter and the FIFO have their say, so dropped and lost frames show as
    // gaps in the numbers a reader gets. The first frame after an init request is 1.
    ++m_nHdlcRxSequence;
    // With a zero filter word Ss7Drop is not called, so the unit counters stand still as well.
    KeepFrame(m_nSs7Filter != 0 && Ss7Drop());
    ClearFrame();
    // Last, because RSIS and the FIFO octets belong to this frame only until the block is given
    // back.
    ReleaseBlock();
}

// Goes by the unit's octets alone: the receive status is not consulted, so a unit with a CRC error
// is counted and filtered like any other.
bool VdFalcHdlcReceiver::Ss7Drop()
{
    if (m_cbHdlcRxFrame < SS7_HEAD_CB)
    {
        return false; // no length indicator: neither classified nor counted
    }
    const BYTE* pUnit = m_sqHdlcRxFrame;
    // The length indicator is the low six bits; the upper two are masked off, so 0xC1 counts as 1,
    // a short LSSU.
    const BYTE nIndicator = static_cast<BYTE>(pUnit[2] & 0x3Fu);
    if (nIndicator == LI_FISU)
    {
        ++m_coFisu;
        if ((m_nSs7Filter & VD_SS7_DROP_FISU) != 0)
        {
            return true;
        }
        // Packs the three head octets into one number for the comparison: 85 03 00 becomes
        // 0x000385. Octets after them, such as a stored CRC, play no part.
        const DWORD nFisu =
            pUnit[0] | (static_cast<DWORD>(pUnit[1]) << 8) | (static_cast<DWORD>(pUnit[2]) << 16);
        if (nFisu != m_nLastFisu)
        {
            m_nLastFisu = nFisu;
            OSA_TRACE("New FISU: %X\n", (unsigned)nFisu);
            return false;
        }
        return (m_nSs7Filter & VD_SS7_DROP_REPEATED_FISU) != 0;
    }
    if (nIndicator == LI_SHORT_LSSU || nIndicator == LI_LONG_LSSU)
    {
        ++m_coLssu;
        const bool bShort = nIndicator == LI_SHORT_LSSU;
        if ((m_nSs7Filter & (bShort ? VD_SS7_DROP_SHORT_LSSU : VD_SS7_DROP_LONG_LSSU)) != 0)
        {
            return true;
        }
        // Each copy holds the head and the one or two status octets, 4 or 5 in all. Short and long
        // units have separate copies, so alternating between them does not make each look new.
        BYTE* pCopy = bShort ? m_sqLastShortLssu : m_sqLastLongLssu;
        if (TakeIfNew(pCopy, bShort ? sizeof(m_sqLastShortLssu) : sizeof(m_sqLastLongLssu), pUnit,
                      m_cbHdlcRxFrame))
        {
            if (bShort)
            {
                OSA_TRACE("New Short LSSU: %.2X %.2X %.2X %.2X \n", pCopy[0], pCopy[1], pCopy[2], pCopy[3]);
            }
            return false;
        }
        return (m_nSs7Filter & (bShort ? VD_SS7_DROP_REPEATED_SHORT_LSSU : VD_SS7_DROP_REPEATED_LONG_LSSU)) !=
               0;
    }
    // Indicators from 3 to 63 end up here. Message units are never compared with an earlier one.
    ++m_coMsu;
    return (m_nSs7Filter & VD_SS7_DROP_MSU) != 0;
}

void VdFalcHdlcReceiver::KeepFrame(bool bDrop)
{
    if (bDrop)
    {
        return; // a dropped unit posts nothing
    }
    // Read once, so that the stored frame and its event carry the same time.
    long long nTime = 0;
    OsaQuerySystemTime(&nTime);
    const uint64_t nTimeStamp = static_cast<uint64_t>(nTime);
    // Happens, for example, when the whole count is 1: only the status octet arrived.
    if (m_cbHdlcRxFrame == 0)
    {
        OSA_TRACE("VdFalcHdlcReceiver[%d]: frame %d without octets not kept\n", (int)GetInstance(),
                  (int)m_nHdlcRxSequence);
        ++m_coLostFrames;
        return;
    }
    if (!m_pHdlcDataFifo->Insert(nTimeStamp, m_nHdlcRxStatus, m_nHdlcRxSequence, m_sqHdlcRxFrame,
                                 m_cbHdlcRxFrame))
    {
        ++m_coLostFrames;
        OSA_TRACE("VdFalcHdlcReceiver[%d]: Lost frame %d, Lost frames = %d\n", (int)GetInstance(),
                  (int)m_nHdlcRxSequence, (int)m_coLostFrames);
        (void)PostEventAt(nTimeStamp, 0, VD_HDLC_RX_EVENT_OVERRUN, static_cast<LONG>(m_coLostFrames));
        return;
    }
    // The frame is stored before its event: a reader woken by it finds it.
    if (TakeFrameEvent() &&
        ZOR_FAILED(PostEventAt(nTimeStamp, 0, VD_HDLC_RX_EVENT_FRAME, static_cast<LONG>(m_nHdlcRxSequence))))
    {
        OSA_TRACE("VdFalcHdlcReceiver[%d]: Event queue is full; frame %d kept\n", (int)GetInstance(),
                  (int)m_nHdlcRxSequence);
        // The reader has not been told of this frame, so the event is armed again and the next
        // kept frame tries to post it.
        ArmFrameEvent();
    }
}

ZorRc VdFalcHdlcReceiver::ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence,
                                       DWORD* pnStatus, BYTE* pTimeStamp)
{
    return ExtractFrameFromFifo(pBuffer, cbBuffer, pcbFrame, pnSequence, pnStatus, pTimeStamp);
}

ZorRc VdFalcHdlcReceiver::ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                                        DWORD* pcoFrames)
{
    return ExtractFramesFromFifo(pBuffer, cbBuffer, nMaxFrames, bTruncate, pcoFrames);
}

/*
 * Builds the framer object and takes the chip through initialisation, open and reset. The
 * constructor fills the register map with chip offsets, and OnInit turns them in place into board
 * addresses, so it must run once per object and before any register access. OnOpen forgets the
 * register shadow, and the writes that follow fill it again. SwReset relies on that shadow to
 * restore the chip after the reset pulse. OnOpen and Reset hold m_accessToFalc for their
 * sequences, while SwReset does not take it itself.
 */
#include "Sys/DeviceCore/VdFalc.h"

#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaTime.h"
#include "Sys/DeviceCore/VdFalcRc.h"
#include "Sys/DeviceCore/VdFalcRegisterMap.h"

namespace
{
// The framer's reset pulse, in microseconds, and the wait between the two software-reset commands.
constexpr DWORD RESET_PULSE_US = 40;
constexpr DWORD SW_RESET_COMMAND_GAP_US = 49;
// Time offsets after initialisation; the board sets its own right after start-up.
constexpr WORD INITIAL_TVAL_TX = 2;
constexpr WORD INITIAL_TVAL_RX = 1008;
constexpr BYTE INITIAL_SYSTEM_CLOCK_RATE = 8;
constexpr BYTE INITIAL_SYSTEM_DATA_RATE = 2;
constexpr BYTE ALL_IDLE = 0xFF;
constexpr BYTE ALL_MASKED = 0xFF;
constexpr BYTE TR08_STATE_UNKNOWN = 0xFF;

// Registers a software reset does not write back: the FIFO, the command register and the
// error-counter disable, whose read values differ from what was written.
bool IsNotReplayed(DWORD faReg)
{
    return faReg == FA_XFIFO || faReg == FA_XFIFO_HIGH || faReg == FA_CMDR || faReg == FA_DEC;
}

// Keeps the first failure of a sequence that goes on after one.
void KeepFirstFailure(ZorRc* pRc, ZorRc rc)
{
    // With results success, A, success, B, where A and B are failures, A is kept: a later success
    // does not clear it and a later failure does not replace it.
    if (ZOR_SUCCESS(*pRc) && ZOR_FAILED(rc))
    {
        *pRc = rc;
    }
}
} // namespace

const VdClassInfo VdFalc::s_ClassInfo = {"VdFalc", &VdFalc::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdFalc::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdFalc>(pParent);
}

VdFalc::VdFalc()
    : m_bIntPinActiveLow(0), m_nSystemTvalTx(INITIAL_TVAL_TX), m_nSystemTvalRx(INITIAL_TVAL_RX),
      m_nLiMode(FA_LI_MODE_NONE), m_nClockMode(FA_CLOCK_MODE_NONE), m_e1Config(), m_t1Config(), m_bTr08(0),
      m_nSystemClockRate(0), m_nSystemDataRate(0)
{
    // Virtual calls made during construction run VdFalc's own versions, so an override in a
    // derived class is not reached from here.
    InitializeMembers();
    (void)SetSystemClockRate(INITIAL_SYSTEM_CLOCK_RATE);
    (void)SetSystemDataRate(INITIAL_SYSTEM_DATA_RATE);
    VdFalcRegisterMap::FillFalcLh(m_sqRegAddr);
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        // -1 lies outside the byte range 0-255, so a register never written cannot be confused
        // with one that was written as 0 or 0xFF.
        m_sqRegShadow[faReg] = -1;
    }
    memset(m_nTr08aBits, 0, sizeof(m_nTr08aBits));
    memset(m_nTr08bBits, 0, sizeof(m_nTr08bBits));
    memset(m_abTr08State, TR08_STATE_UNKNOWN, sizeof(m_abTr08State));
    memset(m_abImrSaved, ALL_MASKED, sizeof(m_abImrSaved));
    memset(m_abIrqStatus, 0, sizeof(m_abIrqStatus));
    memset(m_abIdleMask, ALL_IDLE, sizeof(m_abIdleMask));
    memset(m_aXpmE1, 0, sizeof(m_aXpmE1));
    memset(m_aXpmE1Term75, 0, sizeof(m_aXpmE1Term75));
    memset(m_aXpmT1, 0, sizeof(m_aXpmT1));
}

VdFalc::~VdFalc() = default;

const VdClassInfo* VdFalc::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdFalc::GetApiDeviceType() const
{
    return ZOR_DEVICE_LI_T1E1;
}

LONG VdFalc::GetHwDeviceType() const
{
    return VD_HW_TYPE_FRAMER;
}

// Runs in the constructor and again at each open. It clears the flags that mark the E1 and T1
// records as stored, so a record has to be stored again after an open. The line and clock modes,
// time offsets, pulse tables, idle mask and saved interrupt masks are left as they are.
void VdFalc::InitializeMembers()
{
    // The slots only forget their devices; nothing is deleted here.
    for (DWORD nSlot = 0; nSlot < FA_SLOT_COUNT; ++nSlot)
    {
        m_aLogicalDevices[nSlot].m_bExists = 0;
        m_aLogicalDevices[nSlot].m_pDevice = nullptr;
    }
    m_bDlBitAccess = 0;
    m_bSaBitAccess = 0;
    m_bRobBitAccess = 0;
    m_bAbcdBitAccess = 0;
    m_bDlTxPending = 0;
    m_bRobBitTxPending = 0;
    m_bAbcdTxPending = 0;
    memset(m_anRobBitTx, 0, sizeof(m_anRobBitTx));
    memset(m_abAbcdTx, 0, sizeof(m_abAbcdTx));
    memset(m_abChannelTx, 0, sizeof(m_abChannelTx));
    memset(m_anRobBitRx, 0, sizeof(m_anRobBitRx));
    memset(m_anAbcdRx, 0, sizeof(m_anAbcdRx));
    memset(m_abChannelRx, 0, sizeof(m_abChannelRx));
    memset(m_abSaRx, 0, sizeof(m_abSaRx));
    m_nDlTxData = 0;
    m_nSignallingIrqCount = 0;
    m_l1Status = 0;
    // The line starts out as down: signal lost here, and layer-1 state 0 above.
    m_bLosState = 1;
    m_nSlipsPositive = 0;
    m_nSlipsNegative = 0;
    memset(&m_alarmStatus, 0, sizeof(m_alarmStatus));
    memset(&m_errorCounters, 0, sizeof(m_errorCounters));
    memset(&m_zeroCounters, 0, sizeof(m_zeroCounters));
    m_bE1Active = 0;
    m_bT1Active = 0;
    m_bE1ConfigStored = 0;
    m_bT1ConfigStored = 0;
    m_bChannelizedAccess = 0;
    // The events start switched on although the bit access itself starts off.
    m_bSaBitEvents = 1;
    m_bTr08 = 0;
    m_nTerminationMode = ZOR_T1E1_TERM_HIGHZ;
    m_bOneSecondEvent = 0;
    m_bAutomaticResetMode = 0;
    m_nResetBudget = FA_RESET_BUDGET;
    m_bAutomaticForceResync = 0;
    m_nResyncBudget = FA_RESYNC_BUDGET;
}

ZorRc VdFalc::OnInit()
{
    ZorRc rc = VdHwDevice::OnInit();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // From here on every entry is a board address; "no register" stays recognisable as
    // FA_REG_NOT_PRESENT above the base address.
    const LONG nBase = static_cast<LONG>(GetDeviceBaseAddress());
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        // The marker is tested before the mapping because it is not a chip offset. With a base of
        // 0x1000, an offset that maps to 0x20 becomes 0x1020, and a missing register becomes the
        // marker plus 0x1000.
        const LONG nOffset = m_sqRegAddr[faReg];
        m_sqRegAddr[faReg] = nOffset == FA_REG_NOT_PRESENT
                                 ? FA_REG_NOT_PRESENT + nBase
                                 : static_cast<LONG>(MapRegisterOffset(static_cast<DWORD>(nOffset))) + nBase;
    }
    m_nClockMode = FA_CLOCK_MODE_NONE;
    m_nLiMode = FA_LI_MODE_NONE;
    m_nSystemTvalTx = INITIAL_TVAL_TX;
    m_nSystemTvalRx = INITIAL_TVAL_RX;
    (void)HwResetCycle(RESET_PULSE_US);
    m_bIntPinActiveLow = 0;
    return rc;
}

ZorRc VdFalc::OnOpen()
{
    ZorRc rc = VdHwDevice::OnOpen();
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    OsaLockGuard guard(&m_accessToFalc);
    // Values from an earlier open must not come back in a later SwReset, so the shadow is emptied
    // before anything new is written.
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        m_sqRegShadow[faReg] = -1;
    }
    (void)HwResetCycle(RESET_PULSE_US);
    InitializeMembers();
    (void)SetInterruptPinMode();
    m_l1Status = 0;
    m_nSlipsPositive = 0;
    m_nSlipsNegative = 0;
    return rc;
}

ZorRc VdFalc::Reset()
{
    OsaLockGuard guard(&m_accessToFalc);
    // SwReset alone leaves the budget as it is; this explicit reset refills it.
    m_nResetBudget = FA_RESET_BUDGET;
    return SwReset();
}

// Pulses the reset and gives the chip back what was written since the last open. Goes on after
// a failure, so that as much as possible is restored, and answers the first one.
ZorRc VdFalc::SwReset()
{
    ZorRc rc = HwResetCycle(RESET_PULSE_US);
    // The replay has to follow the pulse, which would otherwise wipe the restored values. The HDLC
    // sender and the receiver commands come after it, so that they act on a configured chip.
    ReplayRegisterShadow();
    KeepFirstFailure(&rc, ResetHdlcSender());
    KeepFirstFailure(&rc, WriteCmdr(FA_CMDR_RMC));
    OsaBusyWait(SW_RESET_COMMAND_GAP_US);
    KeepFirstFailure(&rc, WriteCmdr(FA_CMDR_RESET_RECEIVER));
    return rc;
}

void VdFalc::ReplayRegisterShadow()
{
    for (DWORD faReg = 0; faReg < FA_REG_COUNT; ++faReg)
    {
        // Registers not written since the open keep the chip's reset value. The others are written
        // in index order, not in the order of their original writes.
        if (m_sqRegShadow[faReg] != -1 && !IsNotReplayed(faReg))
        {
            (void)WriteReg8(faReg, static_cast<BYTE>(m_sqRegShadow[faReg] & 0xFF));
        }
    }
}

ZorRc VdFalc::ResetHdlcSender()
{
    const VdFalcLogicalDeviceSlot& sender = m_aLogicalDevices[FA_SLOT_HDLC_SENDER];
    // A framer without a hosted sender has nothing to reset, and that counts as success.
    return sender.m_bExists && sender.m_pDevice != nullptr ? sender.m_pDevice->SwReset() : ZOR_S_OK;
}

// --- Operations the FALC-LH does not have -------------------------------------------------------

ZorRc VdFalc::SetMonitorMode(DWORD /*bOn*/)
{
    // Refuses without touching a register; the method is virtual so that a framer class with the
    // feature can replace it.
    return VD_RC_FALC_MONITOR_MODE_NOT_SUPPORTED;
}

ZorRc VdFalc::SetReceiveSlicer(LONG /*nMode*/)
{
    return VD_RC_FALC_RECEIVE_SLICER_NOT_IMPLEMENTED;
}

ZorRc VdFalc::InsertSingleBitDefect(DWORD /*nDefectType*/)
{
    return VD_RC_FALC_BIT_DEFECT_NOT_IMPLEMENTED;
}

ZorRc VdFalc::SetSystemClockRate(DWORD nRate)
{
    // Only the low byte is kept, so 0x108 is stored as 8 and still answered with success.
    m_nSystemClockRate = static_cast<BYTE>(nRate & 0xFF);
    return ZOR_S_OK;
}

ZorRc VdFalc::SetSystemDataRate(DWORD nRate)
{
    m_nSystemDataRate = static_cast<BYTE>(nRate & 0xFF);
    return ZOR_S_OK;
}

ZorRc VdFalc::SetChipOption(DWORD /*nValue*/)
{
    return VD_RC_FALC_SET_CHIP_OPTION_NOT_SUPPORTED;
}

ZorRc VdFalc::GetChipOption(DWORD* /*pnValue*/)
{
    // The caller's variable is left unwritten.
    return VD_RC_FALC_GET_CHIP_OPTION_NOT_SUPPORTED;
}

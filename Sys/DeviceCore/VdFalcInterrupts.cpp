// VdFalc: the interrupt service (the interrupt status read through GIS, the check of the
// interrupt configuration, the reaction to each ISR bit) and the interrupt-synchronised enable
// and disable that open and close the framer's interrupt masks.
#include <ZorT1E1Attributes.h>
#include "Osa/OsaLockGuard.h"
#include "Sys/Core/VdLogicalDevice.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
constexpr BYTE ALL_MASKED = 0xFF;
} // namespace

// --- Enable and disable, synchronised with the service ------------------------------------------

ZorRc VdFalc::OnSyncEnable(DWORD nArgument)
{
    if (!m_bE1Active && !m_bT1Active)
    {
        return VD_RC_FALC_ENABLE_NOT_SET_UP;
    }
    for (DWORD i = 0; i < FA_IMR_REGISTERS; ++i)
    {
        (void)WriteReg8(FA_IMR0 + i, m_abImrSaved[i]);
    }
    return VdHwDevice::OnSyncEnable(nArgument);
}

// The masks in force are the ones the next enable restores, so that the changes the signalling
// access made to them while the framer ran outlive a disable.
ZorRc VdFalc::OnSyncDisable(DWORD nArgument)
{
    for (DWORD i = 0; i < FA_IMR_REGISTERS; ++i)
    {
        m_abImrSaved[i] = static_cast<BYTE>(m_sqRegShadow[FA_IMR0 + i] & 0xFF);
    }
    for (DWORD i = 0; i < FA_IMR_REGISTERS; ++i)
    {
        (void)WriteReg8(FA_IMR0 + i, ALL_MASKED);
    }
    return VdHwDevice::OnSyncDisable(nArgument);
}

// --- The service ---------------------------------------------------------------------------------

// The once-a-second step runs only in a service that read the one-second bit itself: the ISR3 byte
// kept from an earlier service would run it again on every other interrupt.
ZorRc VdFalc::OnServeIrqs()
{
    OsaLockGuard guard(&m_accessToFalc);
    ReadInterruptStatus();
    if (m_bAutomaticResetMode && !CheckInterruptConfiguration())
    {
        return VD_RC_FALC_IRQ_CONFIGURATION;
    }
    const BYTE nGis = m_abIrqStatus[FA_IRQ_STATUS_GIS];
    const BYTE* pIsr = m_abIrqStatus + FA_IRQ_STATUS_ISR0;
    bool bStatusChanged = false;
    bool bSecond = false;
    if ((nGis & FA_GIS_ISR0) != 0)
    {
        ServeIsr0(pIsr[0]);
    }
    if ((nGis & FA_GIS_ISR1) != 0)
    {
        ServeIsr1(pIsr[1]);
    }
    if ((nGis & FA_GIS_ISR2) != 0)
    {
        bStatusChanged = ServeIsr2(pIsr[2]);
    }
    if ((nGis & FA_GIS_ISR3) != 0)
    {
        bSecond = (pIsr[3] & FA_ISR3_SEC) != 0;
        ServeIsr3(pIsr[3]);
    }
    if ((nGis & FA_GIS_ISR4) != 0)
    {
        ServeIsr4(pIsr[4]);
    }
    if (bSecond)
    {
        bStatusChanged = FollowLineState() || bStatusChanged;
    }
    ReportStatus(bStatusChanged);
    return ZOR_S_OK;
}

// Only the pairs that GIS announces are read; the other bytes keep what an earlier service read.
void VdFalc::ReadInterruptStatus()
{
    const BYTE nGis = FaReadReg8(FA_GIS);
    m_abIrqStatus[FA_IRQ_STATUS_GIS] = nGis;
    BYTE* pIsr = m_abIrqStatus + FA_IRQ_STATUS_ISR0;
    if ((nGis & (FA_GIS_ISR0 | FA_GIS_ISR1)) != 0)
    {
        (void)Read2Reg8(FA_ISR0, FA_ISR1, &pIsr[0], &pIsr[1]);
    }
    if ((nGis & (FA_GIS_ISR2 | FA_GIS_ISR3)) != 0)
    {
        (void)Read2Reg8(FA_ISR2, FA_ISR3, &pIsr[2], &pIsr[3]);
    }
    if ((nGis & (FA_GIS_ISR4 | FA_GIS_ISR5)) != 0)
    {
        (void)Read2Reg8(FA_ISR4, FA_ISR5, &pIsr[4], &pIsr[5]);
    }
}

// A chip that went through a reset of its own (a power dip) has lost the pin mode written at
// its set-up; one that no longer answers reads GIS as all ones.
bool VdFalc::CheckInterruptConfiguration()
{
    const BYTE nPinMode = FaReadReg8(FA_IPC) & FA_IPC_PIN_MODE_MASK;
    if (m_bIntPinActiveLow)
    {
        if (nPinMode != FA_IPC_PUSH_PULL_ACTIVE_LOW)
        {
            OSA_TRACE("VdFalc(%d)::ServeIrqs()  *** Unexpected IPC value (%.2X). Disabling the device\n",
                      (int)GetInstance(), (unsigned)nPinMode);
            ActOnLostConfiguration(ZOR_T1E1_CAUSE_IPC_ACTIVE_LOW);
            return false;
        }
    }
    else if (nPinMode != FA_IPC_PUSH_PULL_ACTIVE_HIGH)
    {
        OSA_TRACE("VdFalc(%d)::ServeIrqs()  *** Unexpected IPC value (%.2X).\n", (int)GetInstance(),
                  (unsigned)nPinMode);
        ActOnLostConfiguration(ZOR_T1E1_CAUSE_IPC_ACTIVE_HIGH);
        return false;
    }
    if (m_abIrqStatus[FA_IRQ_STATUS_GIS] == FA_GIS_UNEXPECTED)
    {
        OSA_TRACE("VdFalc(%d)::ServeIrqs()  *** Unexpected GIS value (%.2X). Disabling the device\n",
                  (int)GetInstance(), (unsigned)FA_GIS_UNEXPECTED);
        ActOnLostConfiguration(ZOR_T1E1_CAUSE_GIS);
        return false;
    }
    return true;
}

// A reset gives the chip back what was written to it; a chip that keeps losing it is given up.
void VdFalc::ActOnLostConfiguration(LONG nCause)
{
    if (m_nResetBudget > 0)
    {
        --m_nResetBudget;
        OSA_TRACE("VdFalc(%d)::ServeIrqs()  Reseting the device\n", (int)GetInstance());
        PostFramerEvent(ZOR_T1E1_EVENT_SELF_RESET, nCause);
        (void)SwReset();
        return;
    }
    OSA_TRACE("VdFalc(%d)::ServeIrqs()  Disabling the device\n", (int)GetInstance());
    PostFramerEvent(ZOR_T1E1_EVENT_FATAL_ERROR, nCause);
    (void)Disable();
}

// Received signalling bits (bit 4: Sa / DL bits, first; bit 3: CAS / robbed bits, last) belong to
// the framer's bit-access devices, which the signalling-bit access serves; a framer reaches here
// without them, since it has not created any.
void VdFalc::ServeIsr0(BYTE nIsr0)
{
    VdLogicalDevice* pReceiver = HostedDevice(FA_SLOT_HDLC_RECEIVER);
    if ((nIsr0 & FA_ISR0_HDLC_RECEIVER) != 0 && pReceiver != nullptr)
    {
        (void)pReceiver->OnDeviceNotify(nIsr0 & FA_ISR0_HDLC_RECEIVER, 0, 0, 0, nullptr, 0, 0, 0);
    }
    if ((nIsr0 & FA_ISR0_T8MS_ISF) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_RX_TIMEOUT_8MS, 0);
    }
    if ((nIsr0 & FA_ISR0_CRC) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_RX_CRC_ERROR, 0);
    }
}

// Bits 7 and 3 (the multiframe that takes queued robbed, ABCD or DL bits) belong to the
// signalling-bit access like the received bits: nothing is queued before its devices exist.
void VdFalc::ServeIsr1(BYTE nIsr1)
{
    VdLogicalDevice* pSender = HostedDevice(FA_SLOT_HDLC_SENDER);
    if ((nIsr1 & FA_ISR1_HDLC_SENDER) != 0 && pSender != nullptr)
    {
        (void)pSender->OnDeviceNotify(nIsr1 & FA_ISR1_HDLC_SENDER, 0, 0, 0, nullptr, 0, 0, 0);
    }
    if ((nIsr1 & FA_ISR1_RDO) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_RX_DATA_OVERFLOW, 0);
    }
    if ((nIsr1 & FA_ISR1_XLSC) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_TX_LINE_STATUS_CHANGE, 0);
        const BYTE nFrs1 = FaReadReg8(FA_FRS1);
        if ((nFrs1 & FA_FRS1_XLS) != 0)
        {
            PostFramerEvent(ZOR_T1E1_EVENT_TX_LINE_SHORT, 0);
        }
        if ((nFrs1 & FA_FRS1_XLO) != 0)
        {
            PostFramerEvent(ZOR_T1E1_EVENT_TX_LINE_OPEN, 0);
        }
    }
}

// The alarms that the chip reports as they come and go; loss of signal is followed once a second.
bool VdFalc::ServeIsr2(BYTE nIsr2)
{
    struct AlarmEdge
    {
        BYTE m_nBit;
        LONG m_nEvent;
        DWORD FalcAlarmStatus::*m_pState;
        DWORD m_nState;
    };
    static const AlarmEdge s_aEdges[] = {
        {FA_ISR2_FAR, ZOR_T1E1_EVENT_FRAME_ALIGNMENT_RECOVERY, &FalcAlarmStatus::m_bLossOfFrameAlignment, 0},
        {FA_ISR2_LFA, ZOR_T1E1_EVENT_LOSS_OF_FRAME_ALIGNMENT, &FalcAlarmStatus::m_bLossOfFrameAlignment, 1},
        {FA_ISR2_MFAR, ZOR_T1E1_EVENT_MULTIFRAME_ALIGNMENT_RECOVERY,
         &FalcAlarmStatus::m_bLossOfMultiframeAlignment, 0},
        {FA_ISR2_T400MS_LMFA, ZOR_T1E1_EVENT_RX_TIMEOUT_400MS, &FalcAlarmStatus::m_bLossOfMultiframeAlignment,
         1},
    };
    bool bChanged = false;
    for (const AlarmEdge& edge : s_aEdges)
    {
        if ((nIsr2 & edge.m_nBit) != 0)
        {
            PostFramerEvent(edge.m_nEvent, 0);
            m_alarmStatus.*edge.m_pState = edge.m_nState;
            bChanged = true;
        }
    }
    if ((nIsr2 & FA_ISR2_AIS) != 0)
    {
        const bool bAis = (FaReadReg8(FA_FRS0) & FA_FRS0_AIS) != 0;
        PostFramerEvent(bAis ? ZOR_T1E1_EVENT_AIS : ZOR_T1E1_EVENT_AIS_RECOVERY, 0);
        m_alarmStatus.m_bAlarmIndicationSignal = bAis ? 1 : 0;
        bChanged = true;
    }
    if ((nIsr2 & FA_ISR2_RAR) != 0)
    {
        m_alarmStatus.m_bRemoteAlarm = 0;
        PostFramerEvent(ZOR_T1E1_EVENT_REMOTE_ALARM_RECOVERY, 0);
        bChanged = true;
    }
    if ((nIsr2 & FA_ISR2_RA) != 0)
    {
        m_alarmStatus.m_bRemoteAlarm = 1;
        PostFramerEvent(ZOR_T1E1_EVENT_REMOTE_ALARM, 0);
        bChanged = true;
    }
    return bChanged;
}

void VdFalc::ServeIsr3(BYTE nIsr3)
{
    if ((nIsr3 & FA_ISR3_SEC) != 0)
    {
        ServeOneSecond();
    }
    if ((nIsr3 & FA_ISR3_ES) != 0)
    {
        ServeErroredSecond();
    }
    const bool bE1 = m_nLiMode != FA_LI_MODE_T1;
    if ((nIsr3 & FA_ISR3_LMFA16_XSLP) != 0)
    {
        const bool bLost = !bE1 || (FaReadReg8(FA_FRS1) & FA_FRS1_TS16LFA) != 0;
        PostFramerEvent(
            bLost ? ZOR_T1E1_EVENT_TS16_LOSS_OF_MULTIFRAME : ZOR_T1E1_EVENT_TS16_MULTIFRAME_RECOVERY, 0);
    }
    if ((nIsr3 & FA_ISR3_AIS16) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_TS16_AIS_CHANGE, 0);
    }
    if ((nIsr3 & FA_ISR3_RA16_LLBSC) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_TS16_REMOTE_ALARM_CHANGE, 0);
    }
    if ((nIsr3 & FA_ISR3_API) != 0)
    {
        const bool bPattern = (FaReadReg8(FA_FRS0) & FA_FRS0_AUXP) != 0;
        PostFramerEvent(
            bPattern ? ZOR_T1E1_EVENT_AUXILIARY_PATTERN : ZOR_T1E1_EVENT_AUXILIARY_PATTERN_RECOVERY, 0);
    }
    // Slips are counted here and reported with the next second.
    if ((nIsr3 & FA_ISR3_SLN) != 0)
    {
        m_errorCounters.m_nSlipsNegative = ++m_nSlipsNegative;
    }
    if ((nIsr3 & FA_ISR3_SLP) != 0)
    {
        m_errorCounters.m_nSlipsPositive = ++m_nSlipsPositive;
    }
}

void VdFalc::ServeIsr4(BYTE nIsr4)
{
    if ((nIsr4 & FA_ISR4_XSP) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_TX_SLIP_POSITIVE, 0);
    }
    if ((nIsr4 & FA_ISR4_XSN) != 0)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_TX_SLIP_NEGATIVE, 0);
    }
}

void VdFalc::PostFramerEvent(LONG nEventCode, LONG nParameter)
{
    (void)PostEvent(0, nEventCode, nParameter);
}

VdLogicalDevice* VdFalc::HostedDevice(VdFalcLogicalSlot eSlot) const
{
    const VdFalcLogicalDeviceSlot& slot = m_aLogicalDevices[eSlot];
    return slot.m_bExists ? static_cast<VdLogicalDevice*>(
                                VdDevice::DynamicCast(&VdLogicalDevice::s_ClassInfo, slot.m_pDevice))
                          : nullptr;
}

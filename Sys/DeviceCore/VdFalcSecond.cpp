// VdFalc: what the interrupt service does once a second: the error counters and slips of the last
// second, the register integrity check, the layer-1 and alarm states, the automatic forced
// resynchronisation with its budget, and the status handed to the board.
#include <string.h>

#include <ZorT1E1Attributes.h>
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
// The error counters in the order they are read and reported, with their place in the counters
// record and the bit that starts each again.
struct CounterRow
{
    DWORD m_faLow;
    DWORD FalcErrorCounters::*m_pCount;
    LONG m_nEvent;
    BYTE m_nDecBit;
    bool m_bE1Only;
};

const CounterRow s_aCounters[] = {
    {FA_FECL, &FalcErrorCounters::m_nFrameErrors, ZOR_T1E1_EVENT_FRAME_ERROR_COUNT, FA_DEC_FEC, false},
    {FA_CVCL, &FalcErrorCounters::m_nCodeViolations, ZOR_T1E1_EVENT_CODE_VIOLATION_COUNT, FA_DEC_CVC, false},
    {FA_EBCL, &FalcErrorCounters::m_nEBitErrors, ZOR_T1E1_EVENT_E_BIT_ERROR_COUNT, FA_DEC_EBC, false},
    {FA_CEC1L, &FalcErrorCounters::m_nCrcErrors, ZOR_T1E1_EVENT_CRC_ERROR_COUNT, FA_DEC_CEC1, false},
    {FA_CEC2L, &FalcErrorCounters::m_nSa6CrcErrors1, ZOR_T1E1_EVENT_SA6_CRC_FROM_TE_COUNT, FA_DEC_CEC2, true},
    {FA_CEC3L, &FalcErrorCounters::m_nSa6CrcErrors2, ZOR_T1E1_EVENT_SA6_CRC_AT_T_COUNT, FA_DEC_CEC3, true},
};

constexpr BYTE DEC_NONE = 0x00;
constexpr int32_t T1_FRAME_F12 = 0;
constexpr int32_t T1_FRAME_F72 = 3;
constexpr int32_t E1_RX_DOUBLEFRAME = 0;
} // namespace

// --- Counters and slips ------------------------------------------------------------------------

void VdFalc::ServeOneSecond()
{
    if (m_bOneSecondEvent)
    {
        PostFramerEvent(ZOR_T1E1_EVENT_SECOND, 0);
    }
    if ((FaReadReg8(FA_FMR1) & FA_FMR1_ECM) != 0)
    {
        bool bPosted = ReportLatchedCounters();
        bPosted = ReportSlips() || bPosted;
        if (bPosted)
        {
            PostFramerEvent(ZOR_T1E1_EVENT_ERRORED_SECOND, 0);
        }
    }
    if (m_bAutomaticResetMode && m_nResetBudget > 0 && ZOR_FAILED(CheckRegisterIntegrity()))
    {
        --m_nResetBudget;
        OSA_TRACE("VdFalc[%d]::ServeIrqs()  CheckRegisterIntegrity() failed. Reseting device\n",
                  (int)GetInstance());
        PostFramerEvent(ZOR_T1E1_EVENT_SELF_RESET, ZOR_T1E1_CAUSE_REGISTER_INTEGRITY);
        (void)SwReset();
    }
}

// The chip latched the counters at the second: each read low byte first.
bool VdFalc::ReportLatchedCounters()
{
    const bool bE1 = m_nLiMode == FA_LI_MODE_E1;
    bool bPosted = false;
    for (const CounterRow& row : s_aCounters)
    {
        if (row.m_bE1Only && !bE1)
        {
            continue;
        }
        const BYTE nLow = FaReadReg8(row.m_faLow);
        const DWORD nCount = nLow | (static_cast<DWORD>(FaReadReg8(row.m_faLow + 1)) << 8);
        m_errorCounters.*row.m_pCount = nCount;
        if (nCount != 0)
        {
            PostFramerEvent(row.m_nEvent, static_cast<LONG>(nCount));
            bPosted = true;
        }
    }
    return bPosted;
}

// Slips mean nothing while the signal is lost; they are dropped then.
bool VdFalc::ReportSlips()
{
    bool bPosted = false;
    if ((FaReadReg8(FA_FRS0) & FA_FRS0_LOS) == 0)
    {
        if (m_nSlipsPositive != 0)
        {
            PostFramerEvent(ZOR_T1E1_EVENT_RX_SLIP_POSITIVE, static_cast<LONG>(m_nSlipsPositive));
            bPosted = true;
        }
        if (m_nSlipsNegative != 0)
        {
            PostFramerEvent(ZOR_T1E1_EVENT_RX_SLIP_NEGATIVE, static_cast<LONG>(m_nSlipsNegative));
            bPosted = true;
        }
    }
    m_nSlipsPositive = 0;
    m_nSlipsNegative = 0;
    return bPosted;
}

// Without the counters latched once a second the chip reports the errored second itself: each
// counter is read in one access and started again.
void VdFalc::ServeErroredSecond()
{
    if ((FaReadReg8(FA_FRS0) & FA_FRS0_LOS) != 0 || (FaReadReg8(FA_FMR1) & FA_FMR1_ECM) != 0)
    {
        return;
    }
    PostFramerEvent(ZOR_T1E1_EVENT_ERRORED_SECOND, 0);
    const bool bE1 = m_nLiMode == FA_LI_MODE_E1;
    for (const CounterRow& row : s_aCounters)
    {
        if (row.m_bE1Only && !bE1)
        {
            continue;
        }
        BYTE nLow = 0;
        BYTE nHigh = 0;
        (void)Read2Reg8(row.m_faLow, row.m_faLow + 1, &nLow, &nHigh);
        (void)WriteReg8(FA_DEC, row.m_nDecBit);
        const DWORD nCount = nLow | (static_cast<DWORD>(nHigh) << 8);
        if (nCount != 0)
        {
            PostFramerEvent(row.m_nEvent, static_cast<LONG>(nCount));
        }
    }
    (void)WriteReg8(FA_DEC, DEC_NONE);
    (void)ReportSlips();
}

// --- Line state --------------------------------------------------------------------------------

bool VdFalc::FollowLineState()
{
    const BYTE nFrs0 = FaReadReg8(FA_FRS0);
    const DWORD nLayer1 = (nFrs0 & (FA_FRS0_LOS | FA_FRS0_LFA)) == 0 ? 1 : 0;
    if (nLayer1 != m_l1Status)
    {
        OSA_TRACE("VdFalc[%d]:ServeIrqs m_l1Status=%s\n", (int)GetInstance(), nLayer1 ? "OK" : "DOWN");
        PostFramerEvent(nLayer1 ? ZOR_T1E1_EVENT_LAYER1_ACTIVE : ZOR_T1E1_EVENT_LAYER1_DEACTIVE, 0);
        m_l1Status = nLayer1;
    }
    bool bChanged = false;
    // Loss of signal keeps the register's bit value, 0x80 or 0; the state after an open is 1, so
    // the first second always reports it.
    const DWORD nLos = nFrs0 & FA_FRS0_LOS;
    if (nLos != m_bLosState)
    {
        PostFramerEvent(nLos != 0 ? ZOR_T1E1_EVENT_LOSS_OF_SIGNAL : ZOR_T1E1_EVENT_LOSS_OF_SIGNAL_RECOVERY,
                        0);
        m_bLosState = nLos;
        m_alarmStatus.m_nLossOfSignal = nLos;
        bChanged = true;
    }
    bChanged = FollowAlarm(&m_alarmStatus.m_bLossOfFrameAlignment, (nFrs0 & FA_FRS0_LFA) != 0) || bChanged;
    bChanged = FollowAlarm(&m_alarmStatus.m_bAlarmIndicationSignal, (nFrs0 & FA_FRS0_AIS) != 0) || bChanged;
    bChanged = FollowAlarm(&m_alarmStatus.m_bRemoteAlarm, (nFrs0 & FA_FRS0_RRA) != 0) || bChanged;
    if (IsMultiframeFollowed())
    {
        const bool bLost = (nFrs0 & FA_FRS0_LMFA) != 0;
        bChanged = FollowAlarm(&m_alarmStatus.m_bLossOfMultiframeAlignment, bLost) || bChanged;
    }
    if (m_bAutomaticForceResync)
    {
        ForceResyncAutomatically(nFrs0);
    }
    return bChanged;
}

bool VdFalc::FollowAlarm(DWORD* pbState, bool bNow)
{
    if ((*pbState != 0) == bNow)
    {
        return false;
    }
    *pbState = bNow ? 1 : 0;
    return true;
}

// Only frame formats with a multiframe have its alignment to lose.
bool VdFalc::IsMultiframeFollowed() const
{
    if (m_nLiMode == FA_LI_MODE_T1)
    {
        return m_t1Config.eFrameFormat == T1_FRAME_F12 || m_t1Config.eFrameFormat == T1_FRAME_F72;
    }
    return m_nLiMode == FA_LI_MODE_E1 && m_e1Config.eRxFrameFormat != E1_RX_DOUBLEFRAME;
}

// A line that keeps its signal but not its frames gets at most a budget of forced
// resynchronisations in a row, one a second, before the feature switches itself off; the budget
// fills again whenever the frames are found.
void VdFalc::ForceResyncAutomatically(BYTE nFrs0)
{
    if ((nFrs0 & FA_FRS0_LFA) == 0)
    {
        m_nResyncBudget = FA_RESYNC_BUDGET;
        return;
    }
    if ((nFrs0 & FA_FRS0_LOS) != 0)
    {
        return;
    }
    if (m_nResyncBudget > 0)
    {
        --m_nResyncBudget;
        PostFramerEvent(ZOR_T1E1_EVENT_AUTOMATIC_RESYNC, static_cast<LONG>(m_nResyncBudget));
        (void)ForceResync();
        return;
    }
    m_bAutomaticForceResync = 0;
    PostFramerEvent(ZOR_T1E1_EVENT_AUTOMATIC_RESYNC, static_cast<LONG>(m_nResyncBudget));
}

// --- Status for the board ------------------------------------------------------------------------

void VdFalc::ReportStatus(bool bChanged)
{
    if (memcmp(&m_errorCounters, &m_zeroCounters, sizeof(m_errorCounters)) != 0)
    {
        m_alarmStatus.m_bCountersNonZero = 1;
        bChanged = true;
    }
    else if (m_alarmStatus.m_bCountersNonZero)
    {
        m_alarmStatus.m_bCountersNonZero = 0;
        bChanged = true;
    }
    if (!bChanged)
    {
        return;
    }
    if (VdRegisterBus* pBus = GetRegisterBus())
    {
        pBus->OnFramerStatus(&m_alarmStatus, &m_errorCounters);
    }
    memset(&m_errorCounters, 0, sizeof(m_errorCounters));
}

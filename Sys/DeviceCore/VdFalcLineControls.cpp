// VdFalc: the line controls that only the framer's requests reach: alarms, loops, the forced
// resynchronisation, the layer-1 status, the transmit pin and the pseudo-random bit sequence.
// Each changes single register bits through the board's locked modify, so none takes the
// framer's lock.
#include <ZorT1E1Ioctl.h>
#include "Sys/DeviceCore/VdFalc.h"
#include "Sys/DeviceCore/VdFalcRc.h"

namespace
{
struct AlarmBit
{
    DWORD m_faReg;
    BYTE m_nBit;
};

// By ZorT1E1Alarm. In T1 the auxiliary-pattern alarm is FMR5 bit 7, which the TR08 signalling
// service of the signalling-bit access also sets every time it runs: with TR08 on, that alarm
// comes back on at the next multiframe after it was switched off.
const AlarmBit s_aAlarmBits[] = {
    {FA_XSP, FA_XSP_XAP},
    {FA_FMR1, FA_FMR1_XAIS},
    {FA_XSW, FA_XSW_XRA},
    {FA_FMR0, FA_FMR0_SIM},
};

constexpr DWORD ALARM_COUNT = sizeof(s_aAlarmBits) / sizeof(s_aAlarmBits[0]);
constexpr DWORD PRBS_VALUE_CLEAR = 0;
constexpr DWORD PRBS_VALUE_KEEP = 1;
} // namespace

ZorRc VdFalc::AlarmOn(DWORD nAlarm)
{
    if (nAlarm >= ALARM_COUNT)
    {
        return VD_RC_FALC_ALARM_ON_TYPE_INVALID;
    }
    return SetBitReg8(s_aAlarmBits[nAlarm].m_faReg, s_aAlarmBits[nAlarm].m_nBit);
}

ZorRc VdFalc::AlarmOff(DWORD nAlarm)
{
    if (nAlarm >= ALARM_COUNT)
    {
        return VD_RC_FALC_ALARM_OFF_TYPE_INVALID;
    }
    return ClrBitReg8(s_aAlarmBits[nAlarm].m_faReg, s_aAlarmBits[nAlarm].m_nBit);
}

// A loop adds to those on; only ZOR_T1E1_LOOP_OFF takes loops away.
ZorRc VdFalc::SetLineLoop(DWORD nLoop)
{
    switch (nLoop)
    {
    case ZOR_T1E1_LOOP_OFF:
        (void)ClrBitReg8(FA_LIM0, FA_LIM0_LL);
        (void)ClrBitReg8(FA_FMR2, FA_FMR2_PLB);
        return WriteMaskedReg8(FA_LIM1, FA_LIM1_LOOP_MASK, 0);
    case ZOR_T1E1_LOOP_PAYLOAD:
        return SetBitReg8(FA_FMR2, FA_FMR2_PLB);
    case ZOR_T1E1_LOOP_REMOTE:
        return WriteMaskedReg8(FA_LIM1, FA_LIM1_LOOP_MASK, FA_LIM1_RL | FA_LIM1_DRS);
    case ZOR_T1E1_LOOP_DUAL_RAIL:
        return WriteMaskedReg8(FA_LIM1, FA_LIM1_LOOP_MASK, FA_LIM1_DRS);
    case ZOR_T1E1_LOOP_LOCAL:
        return SetBitReg8(FA_LIM0, FA_LIM0_LL);
    default:
        return VD_RC_FALC_LOOP_TYPE_INVALID;
    }
}

// The chip starts the search on the bit's rising edge. T1 takes bit 3 with it, set and cleared
// in one modify each (the bit helpers report the second bit and still change both).
ZorRc VdFalc::ForceResync()
{
    switch (m_nLiMode)
    {
    case FA_LI_MODE_E1:
        (void)SetBitReg8(FA_FMR0, FA_FMR0_FRS);
        return ClrBitReg8(FA_FMR0, FA_FMR0_FRS);
    case FA_LI_MODE_T1:
        (void)SetBitReg8(FA_FMR0, FA_FMR0_T1_RESYNC);
        return ClrBitReg8(FA_FMR0, FA_FMR0_T1_RESYNC);
    default:
        return VD_RC_FALC_RESYNC_LI_MODE;
    }
}

// The state reported by events 21 and 22 stays the once-a-second step's: an application that
// polls the status does not take a change away from the events.
ZorRc VdFalc::GetLayer1Status(DWORD* pnStatus)
{
    const BYTE nFrs0 = FaReadReg8(FA_FRS0);
    *pnStatus = (nFrs0 & (FA_FRS0_LOS | FA_FRS0_LFA)) == 0 ? ZOR_T1E1_LAYER1_UP : ZOR_T1E1_LAYER1_DOWN;
    return ZOR_S_OK;
}

ZorRc VdFalc::XmitPinControl(DWORD bEnable)
{
    if (bEnable != 0)
    {
        (void)ClrBitReg8(FA_XPM2, FA_XPM2_XLT);
    }
    else
    {
        (void)SetBitReg8(FA_XPM2, FA_XPM2_XLT);
    }
    return ZOR_S_OK;
}

// Both values are checked before LCR1 is written; a second value of 1 keeps the pattern bit.
ZorRc VdFalc::SetE1PrbsConfig(DWORD nMode, DWORD nValue)
{
    BYTE nLcr1 = 0;
    (void)ReadReg8(FA_LCR1, &nLcr1);
    switch (nMode)
    {
    case ZOR_T1E1_PRBS_MONITOR:
        nLcr1 = static_cast<BYTE>(nLcr1 | FA_LCR1_EPRM);
        break;
    case ZOR_T1E1_PRBS_TRANSMIT:
        nLcr1 = static_cast<BYTE>(nLcr1 | FA_LCR1_XPRBS);
        break;
    case ZOR_T1E1_PRBS_OFF:
        nLcr1 = static_cast<BYTE>(nLcr1 & ~(FA_LCR1_EPRM | FA_LCR1_XPRBS));
        break;
    default:
        return VD_RC_FALC_PRBS_MODE_INVALID;
    }
    if (nValue == PRBS_VALUE_CLEAR)
    {
        nLcr1 = static_cast<BYTE>(nLcr1 & ~FA_LCR1_LLBP);
    }
    else if (nValue != PRBS_VALUE_KEEP)
    {
        return VD_RC_FALC_PRBS_VALUE_INVALID;
    }
    return WriteReg8(FA_LCR1, nLcr1);
}

// What a framer hands its board when its line status changes: the alarm states and the error
// counters of the last second, each a record of 32-bit words.
#pragma once

#include "Osa/OsaTypes.h"

// Alarm states handed to the board.
struct FalcAlarmStatus
{
    DWORD m_nLossOfSignal; // FRS0 bit 7 value: 0x80 or 0
    DWORD m_bLossOfFrameAlignment;
    DWORD m_bLossOfMultiframeAlignment;
    DWORD m_bAlarmIndicationSignal;
    DWORD m_bRemoteAlarm;
    DWORD m_bCountersNonZero; // the counters of the last second were not all zero
};

// Error counters of the last second.
struct FalcErrorCounters
{
    DWORD m_nFrameErrors;
    DWORD m_nCodeViolations;
    DWORD m_nEBitErrors; // T1: errored blocks
    DWORD m_nCrcErrors;
    DWORD m_nSa6CrcErrors1; // E1: reported from the TE via Sa6
    DWORD m_nSa6CrcErrors2; // E1: detected at the T reference point via Sa6
    DWORD m_nSlipsPositive;
    DWORD m_nSlipsNegative;
};

static_assert(sizeof(FalcAlarmStatus) == 24, "six words");
static_assert(sizeof(FalcErrorCounters) == 32, "eight words");

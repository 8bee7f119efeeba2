// One queued request of a request path. It carries its data by value, so the caller's buffer is
// free again once the request is queued.
#pragma once

#include "Osa/OsaTypes.h"

// Most data one request carries.
constexpr DWORD VD_IOBUFFER_CB = 2048;

// The three request paths of every device; the system uses path 0.
constexpr int VD_IRP_PATH_COUNT = 3;

struct VdIrp
{
    DWORD m_nCode;                     // command or control code chosen by the caller
    DWORD m_nFirstWord;                // a word of the caller, passed through (the task reference)
    BYTE m_sqIoBuffer[VD_IOBUFFER_CB]; // copy of the caller's data
    DWORD m_cbIoBuffer;                // bytes of data
    DWORD m_nWord1;                    // three words of the queuing party, passed through
    DWORD m_nWord2;
    DWORD m_nWord3;
    DWORD m_nSerial; // names this request when the device reports its completion
    bool m_bInUse;   // set while queued
};

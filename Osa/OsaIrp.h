// The request record that the stream entries hand to the driver core for one open, close or
// I/O control. Eight 32-bit words; it lives on the shell's stack for the one call.
#pragma once

#include "Osa/OsaTypes.h"

// Completion status of a request.
constexpr LONG OSA_IRP_STATUS_ANSWERED = 0;
constexpr LONG OSA_IRP_STATUS_NOT_SUPPORTED = -6; // no handler knows the code
constexpr LONG OSA_IRP_STATUS_BAD_LENGTH = -7;    // request or reply size wrong for the code

struct OsaIrp
{
    DWORD m_nIoControlCode; // 0 for open and close
    void* m_pInputBuffer;   // the caller's request record
    void* m_pOutputBuffer;  // the caller's reply record
    DWORD m_nInputBufferLength;
    DWORD m_nOutputBufferLength;
    DWORD m_nBytesReturned; // set by completion
    LONG m_nStatus;         // set by completion
    DWORD m_hOwner;         // the stream open context of the caller
};

static_assert(sizeof(OsaIrp) == 8 * sizeof(DWORD), "OsaIrp is eight 32-bit words");

// Inline: every request reads its record through these several times.
inline DWORD OsaIrpGetIoControlCode(const OsaIrp* pIrp)
{
    return pIrp->m_nIoControlCode;
}

inline void* OsaIrpGetInputBuffer(const OsaIrp* pIrp)
{
    return pIrp->m_pInputBuffer;
}

inline void* OsaIrpGetOutputBuffer(const OsaIrp* pIrp)
{
    return pIrp->m_pOutputBuffer;
}

inline DWORD OsaIrpGetInputBufferLength(const OsaIrp* pIrp)
{
    return pIrp->m_nInputBufferLength;
}

inline DWORD OsaIrpGetOutputBufferLength(const OsaIrp* pIrp)
{
    return pIrp->m_nOutputBufferLength;
}

inline DWORD OsaIrpGetOwner(const OsaIrp* pIrp)
{
    return pIrp->m_hOwner;
}

// Stores the status, then the count of reply bytes; answers the status.
inline LONG OsaIrpComplete(OsaIrp* pIrp, LONG nStatus, DWORD nBytesReturned)
{
    pIrp->m_nStatus = nStatus;
    pIrp->m_nBytesReturned = nBytesReturned;
    return nStatus;
}

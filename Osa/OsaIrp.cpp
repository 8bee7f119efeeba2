/*
 * Plain field reads of a request record, plus one write: completion fills in the status and the
 * reply byte count and hands the status back, so the caller can return it directly. The record
 * pointer is used unchecked.
 */
#include "Osa/OsaIrp.h"

DWORD OsaIrpGetIoControlCode(const OsaIrp* pIrp)
{
    return pIrp->m_nIoControlCode;
}

void* OsaIrpGetInputBuffer(const OsaIrp* pIrp)
{
    return pIrp->m_pInputBuffer;
}

void* OsaIrpGetOutputBuffer(const OsaIrp* pIrp)
{
    return pIrp->m_pOutputBuffer;
}

DWORD OsaIrpGetInputBufferLength(const OsaIrp* pIrp)
{
    return pIrp->m_nInputBufferLength;
}

DWORD OsaIrpGetOutputBufferLength(const OsaIrp* pIrp)
{
    return pIrp->m_nOutputBufferLength;
}

DWORD OsaIrpGetOwner(const OsaIrp* pIrp)
{
    return pIrp->m_hOwner;
}

LONG OsaIrpComplete(OsaIrp* pIrp, LONG nStatus, DWORD nBytesReturned)
{
    pIrp->m_nStatus = nStatus;
    pIrp->m_nBytesReturned = nBytesReturned;
    return nStatus;
}

// The request handling the HDLC receiver and sender share: exact request and reply sizes per code,
// fields read at their byte offsets (the records need no alignment) and the reply written likewise.
#pragma once

#include <stddef.h>
#include <string.h>

#include <ZorDeviceIoctl.h>
#include "Osa/OsaIrp.h"
#include "Osa/OsaTrace.h"

struct VdHdlcRequestSizes
{
    DWORD m_nCode;
    DWORD m_cbRequest;
    DWORD m_cbReply;
};

template <size_t N>
const VdHdlcRequestSizes* VdHdlcFindRequest(const VdHdlcRequestSizes (&aSizes)[N], DWORD nCode)
{
    for (const VdHdlcRequestSizes& sizes : aSizes)
    {
        if (sizes.m_nCode == nCode)
        {
            return &sizes;
        }
    }
    return nullptr;
}

// False (traced) when the request or the reply has another size than the code's.
inline bool VdHdlcHasExactSizes(OsaIrp* pIrp, const VdHdlcRequestSizes& sizes)
{
    if (OsaIrpGetInputBufferLength(pIrp) != sizes.m_cbRequest)
    {
        OSA_TRACE("Invalid input buffer size\n");
        return false;
    }
    if (OsaIrpGetOutputBufferLength(pIrp) != sizes.m_cbReply)
    {
        OSA_TRACE("Invalid output buffer size\n");
        return false;
    }
    return true;
}

inline DWORD VdHdlcRequestWord(OsaIrp* pIrp, size_t nOffset)
{
    DWORD nValue = 0;
    memcpy(&nValue, static_cast<const BYTE*>(OsaIrpGetInputBuffer(pIrp)) + nOffset, sizeof(nValue));
    return nValue;
}

inline BYTE* VdHdlcReplyAt(OsaIrp* pIrp, size_t nOffset)
{
    return static_cast<BYTE*>(OsaIrpGetOutputBuffer(pIrp)) + nOffset;
}

inline void VdHdlcPutReplyWord(OsaIrp* pIrp, size_t nOffset, DWORD nValue)
{
    memcpy(VdHdlcReplyAt(pIrp, nOffset), &nValue, sizeof(nValue));
}

// The result in the last word of the reply; the request is answered with the full reply.
inline LONG VdHdlcCompleteWithResult(OsaIrp* pIrp, ZorRc rc)
{
    const DWORD cbReply = OsaIrpGetOutputBufferLength(pIrp);
    VdHdlcPutReplyWord(pIrp, cbReply - sizeof(DWORD), rc);
    return OsaIrpComplete(pIrp, OSA_IRP_STATUS_ANSWERED, cbReply);
}

// One device-class request addressed to a signal processor: the exact-size check, the request
// fields (32-bit words read as two 16-bit halves, so that no field needs alignment), the caller
// buffers named by 32-bit addresses, and the reply with the result at byte 8.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaIrp.h"

class VdDspRequest
{
public:
    explicit VdDspRequest(OsaIrp* pIrp) : m_pIrp(pIrp) {}

    // True when both sizes are the listed ones; otherwise the request is completed with
    // status -7 and no data, and false is answered.
    bool HasSizes(DWORD cbInput, DWORD cbOutput);

    DWORD Word(DWORD nOffset) const;
    WORD Half(DWORD nOffset) const;
    // A caller's buffer address carried in a 32-bit field.
    void* Pointer(DWORD nOffset) const;
    const BYTE* Bytes(DWORD nOffset) const;

    // The result at byte 8; 12 reply bytes.
    LONG Complete(ZorRc rc);
    // A 32-bit value at byte 8 and the result at byte 12; 16 reply bytes.
    LONG CompleteWithValue(DWORD nValue, ZorRc rc);

private:
    void PutWord(DWORD nOffset, DWORD nValue);

    OsaIrp* m_pIrp;
};

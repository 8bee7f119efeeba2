// The JTAG family. A scan hands the driver two heap blocks of the library's, a copy of the bits
// and a capture buffer of the same size, and gives the caller the captured text afterwards.
#include <windows.h>

#include <string.h>

#include <ZorHwDll.h>
#include <ZorHwDllJtag.h>
#include <ZorJtagIoctl.h>
#include "library/ZorJtagRc.h"
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibTransport.h"

namespace
{
// The capture text reaches the caller up to its NUL, but never beyond the n bytes the caller
// holds, and ends within them whatever the driver left in the buffer.
void CopyCapture(char* pCaptured, const char* pszCapture, size_t cbCapture)
{
    const size_t nLength = strnlen(pszCapture, cbCapture - 1);
    memcpy(pCaptured, pszCapture, nLength);
    pCaptured[nLength] = '\0';
    pCaptured[cbCapture - 1] = '\0';
}

ZOR_RESULT Scan(uint32_t nCode, ZOR_HANDLE hTbc, uint32_t nChain, const char* pszBits, char* pCaptured,
                ZOR_RESULT rcNoMemory, ZOR_RESULT rcNoText)
{
    if (pszBits == nullptr || pCaptured == nullptr)
        return rcNoText;
    const size_t cbBits = strlen(pszBits) + 1;
    char* pszVector = static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<UINT>(cbBits)));
    char* pszCapture = static_cast<char*>(LocalAlloc(LMEM_FIXED, static_cast<UINT>(cbBits)));
    ZOR_RESULT rc = rcNoMemory;
    if (pszVector != nullptr && pszCapture != nullptr)
    {
        memcpy(pszVector, pszBits, cbBits);
        pszCapture[0] = '\0';
        ZorJtagScanRequest request{};
        request.m_hDevice = hTbc;
        request.m_nChain = nChain;
        request.m_nVectorAddress = ZorLibAddressWord(pszVector);
        request.m_cbVector = static_cast<uint32_t>(cbBits);
        request.m_nCaptureAddress = ZorLibAddressWord(pszCapture);
        request.m_cbCapture = static_cast<uint32_t>(cbBits);
        ZorResultReply reply{};
        rc = ZorLibTransport::Exchange(nCode, request, reply);
        CopyCapture(pCaptured, pszCapture, cbBits);
    }
    if (pszVector != nullptr)
        LocalFree(pszVector);
    if (pszCapture != nullptr)
        LocalFree(pszCapture);
    return rc;
}
} // namespace

ZOR_RESULT ZorJtagControl(ZOR_HANDLE hTbc, uint32_t nValue)
{
    return ZorLibSendWords(ZORJTAG_IO_CONTROL, hTbc, nValue);
}

ZOR_RESULT ZorJtagScanIr(ZOR_HANDLE hTbc, uint32_t nChain, const char* pszBits, char* pCaptured)
{
    return Scan(ZORJTAG_IO_SCAN_IR, hTbc, nChain, pszBits, pCaptured, ZOR_RC_JTAG_SCAN_IR_NO_MEMORY,
                ZOR_RC_JTAG_SCAN_IR_NO_TEXT);
}

ZOR_RESULT ZorJtagScanDr(ZOR_HANDLE hTbc, uint32_t nChain, const char* pszBits, char* pCaptured)
{
    return Scan(ZORJTAG_IO_SCAN_DR, hTbc, nChain, pszBits, pCaptured, ZOR_RC_JTAG_SCAN_DR_NO_MEMORY,
                ZOR_RC_JTAG_SCAN_DR_NO_TEXT);
}

// The processors' memory through the host port, and the program's data words.
#include <ZorDspIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorDspRc.h"
#include "library/ZorLibAddressWord.h"
#include "library/ZorLibHandleKind.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// The driver reads or writes the caller's buffer itself.
ZOR_RESULT SendHpiWindow(uint32_t nCode, ZOR_HANDLE hDsp, uint32_t nAddress, uint32_t nWords,
                         const void* pBuffer)
{
    // Reading and writing share this layout, and only nCode tells the direction. The const on
    // pBuffer is therefore no promise that the buffer stays unchanged: ZorDspReadHpi passes one to
    // be filled.
    ZorDspHpiWindowRequest request{};
    request.m_hDsp = hDsp;
    request.m_nAddress = nAddress;
    // The length is a count of words, not bytes; 8 words of the callers' uint16_t buffers take 16
    // bytes.
    request.m_nWords = nWords;
    request.m_nBuffer = ZorLibAddressWord(pBuffer);
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(nCode, request, reply);
}
} // namespace

ZOR_RESULT ZorDspReadHpi(ZOR_HANDLE hDsp, uint32_t nAddress, uint32_t nWords, uint16_t* pBuffer)
{
    // A refused handle gets this function's own code, and nothing is sent.
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_READ_HPI_BAD_HANDLE;
    return SendHpiWindow(ZORDSP_IO_READ_HPI, hDsp, nAddress, nWords, pBuffer);
}

ZOR_RESULT ZorDspWriteHpi(ZOR_HANDLE hDsp, uint32_t nAddress, uint32_t nWords, const uint16_t* pBuffer)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_WRITE_HPI_BAD_HANDLE;
    return SendHpiWindow(ZORDSP_IO_WRITE_HPI, hDsp, nAddress, nWords, pBuffer);
}

ZOR_RESULT ZorDspReadData(ZOR_HANDLE hDsp, uint32_t nFirst, uint32_t nSecond, uint32_t nThird,
                          uint32_t* pOut1, uint32_t* pOut2)
{
    if (!ZorLibIsAnyObject(hDsp))
        return ZOR_RC_DSP_READ_DATA_BAD_HANDLE;
    ZorDspReadDataRequest request{};
    request.m_hDsp = hDsp;
    request.m_nFirst = nFirst;
    request.m_nSecond = nSecond;
    request.m_nThird = nThird;
    ZorDspReadDataReply reply{};
    const ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDSP_IO_READ_DATA, request, reply);
    // Both outputs are stored even when the exchange failed. After a refused handle they keep
    // their old values, because that return comes before the request is built.
    ZorLibStore(pOut1, reply.m_nOut1);
    ZorLibStore(pOut2, reply.m_nOut2);
    return rc;
}

// Reading a tone function's 16-bit value, and the value sampler. Each refuses a handle that is not
// a logical device's before anything is sent; the value is written from the reply in every case.
#include <ZorHwDll.h>
#include <ZorHwDllTone.h>
#include <ZorToneIoctl.h>
#include "library/ZorLibTransport.h"
#include "library/ZorToneRc.h"
#include "library/ZorToneRequest.h"

namespace
{
ZOR_RESULT ReadValue(uint32_t nCode, ZOR_RESULT rcBadHandle, ZOR_HANDLE hDevice, int16_t* pValue)
{
    return ZorToneReadField(nCode, rcBadHandle, hDevice, &ZorToneValueReply::m_nValue, pValue);
}
} // namespace

ZOR_RESULT ZorToneReadVal(ZOR_HANDLE hDevice, int16_t* pValue)
{
    return ReadValue(ZORTONE_IO_READ_VAL, ZOR_RC_TONE_READ_VAL_BAD_HANDLE, hDevice, pValue);
}

ZOR_RESULT ZorToneValSamplerInit(ZOR_HANDLE hSampler, uint32_t nFirst)
{
    if (!ZorToneIsDevice(hSampler))
        return ZOR_RC_TONE_VAL_SAMPLER_INIT_BAD_HANDLE;
    ZorToneValSamplerInitRequest request{};
    request.m_hDevice = hSampler;
    request.m_nFirst = nFirst;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORTONE_IO_VAL_SAMPLER_INIT, request, reply);
}

ZOR_RESULT ZorToneValSamplerReadData(ZOR_HANDLE hSampler, int16_t* pValue)
{
    return ReadValue(ZORTONE_IO_VAL_SAMPLER_READ_DATA, ZOR_RC_TONE_VAL_SAMPLER_READ_BAD_HANDLE, hSampler,
                     pValue);
}

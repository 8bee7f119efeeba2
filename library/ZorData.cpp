// The data converter and the data mixer.
#include <ZorDataIoctl.h>
#include <ZorHwDll.h>
#include <ZorHwDllData.h>
#include "library/ZorDataRc.h"
#include "library/ZorLibClassRequest.h"
#include "library/ZorLibHandleKind.h"

// Starts the data converter with two words passed on unread, once the handle proves to be of the
// logical kind; the mixer call sends nothing and answers its failure code.
ZOR_RESULT ZorDataConverterInit(ZOR_HANDLE hConverter, uint32_t nFirst, uint32_t nSecond)
{
    if (!ZorLibIsKind(hConverter, ZOR_HANDLE_KIND_LOGICAL))
        return ZOR_RC_DATA_CONVERTER_BAD_HANDLE;
    return ZorLibSendWords(ZORDATA_IO_CONVERTER_INIT, hConverter, nFirst, nSecond);
}

ZOR_RESULT ZorDataMixerInit(ZOR_HANDLE, uint32_t, uint32_t)
{
    return ZOR_RC_DATA_MIXER_NOT_IMPLEMENTED;
}

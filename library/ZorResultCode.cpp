// Splitting a result code into its fields, without asking the driver.
#include <ZorHwDll.h>
#include <ZorResult.h>
#include "library/ZorLibOutput.h"

ZOR_RESULT ZorResultCode(ZOR_RESULT rc, uint32_t* pCode, uint32_t* pIsError, uint32_t* pFile, uint32_t* pLine)
{
    ZorRc code = ZorRcFromResult(rc);
    ZorLibStore(pCode, ZorRcWithoutPlace(code));
    ZorLibStore(pIsError, ZOR_FAILED(code) ? 1u : 0u);
    ZorLibStore(pFile, ZorRcGetFile(code));
    ZorLibStore(pLine, ZorRcGetLine(code));
    return rc;
}

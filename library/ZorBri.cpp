// The ISDN basic-rate family: not implemented; each function answers its own code and sends
// nothing.
#include <ZorHwDll.h>
#include <ZorHwDllBri.h>
#include "library/ZorBriRc.h"

ZOR_RESULT ZorBriSetLiMode(ZOR_HANDLE, uint32_t)
{
    return ZOR_RC_BRI_SET_LI_MODE_NOT_IMPLEMENTED;
}

ZOR_RESULT ZorBriConfigureMonitor(ZOR_HANDLE, uint32_t)
{
    return ZOR_RC_BRI_CONFIGURE_MONITOR_NOT_IMPLEMENTED;
}

ZOR_RESULT ZorBriGetLineStatus(ZOR_HANDLE, uint32_t*)
{
    return ZOR_RC_BRI_GET_LINE_STATUS_NOT_IMPLEMENTED;
}

ZOR_RESULT ZorBriActivateLink(ZOR_HANDLE)
{
    return ZOR_RC_BRI_ACTIVATE_LINK_NOT_IMPLEMENTED;
}

ZOR_RESULT ZorBriDeactivateLink(ZOR_HANDLE)
{
    return ZOR_RC_BRI_DEACTIVATE_LINK_NOT_IMPLEMENTED;
}

ZOR_RESULT ZorBriTermLi(ZOR_HANDLE)
{
    return ZOR_RC_BRI_TERM_LI_NOT_IMPLEMENTED;
}

#include "library/ZorLibUserEventTable.h"

#include <ZorHwDll.h>
#include "library/ZorDrvRc.h"

int32_t ZorLibUserEventTable::s_nCount = 0;
HANDLE ZorLibUserEventTable::s_ahEvents[ZOR_USER_EVENT_COUNT] = {};

namespace
{
const WCHAR s_szNameSuffix[] = u"UserEvent";
}

void ZorLibUserEventTable::BuildName(int32_t nIndex, WCHAR* pszName)
{
    memset(pszName, 0, NAME_CCH * sizeof(WCHAR));
    swprintf(pszName, NAME_CCH, u"%u%s", static_cast<unsigned>(nIndex), s_szNameSuffix);
}

bool ZorLibUserEventTable::IsGivenOut(int32_t nIndex)
{
    return nIndex >= 0 && nIndex < s_nCount;
}

ZOR_RESULT ZorLibUserEventTable::Create(int32_t* pIndex)
{
    WCHAR szName[NAME_CCH];
    BuildName(s_nCount, szName);
    if (s_nCount >= ZOR_USER_EVENT_COUNT)
        return ZOR_RC_DRV_CREATE_EVENT_TOO_MANY;
    if (pIndex == nullptr)
        return ZOR_RC_DRV_CREATE_EVENT_FAILED;

    // An event of that name that already exists is opened.
    HANDLE hEvent = CreateEventW(nullptr, FALSE, FALSE, szName);
    s_ahEvents[s_nCount] = hEvent;
    if (hEvent == nullptr)
        return ZOR_RC_DRV_CREATE_EVENT_FAILED;
    *pIndex = s_nCount++;
    return ZOR_S_OK;
}

HANDLE ZorLibUserEventTable::Lookup(int32_t nIndex)
{
    return IsGivenOut(nIndex) ? s_ahEvents[nIndex] : nullptr;
}

bool ZorLibUserEventTable::Close(int32_t nIndex)
{
    if (!IsGivenOut(nIndex))
        return false;
    // The slot forgets the handle, so that a later call on this number cannot reach an object
    // that took over the closed handle's value.
    if (s_ahEvents[nIndex] != nullptr)
        CloseHandle(s_ahEvents[nIndex]);
    s_ahEvents[nIndex] = nullptr;
    return true;
}

/*
 * Answers type and value queries from a constant table, without a request to the driver. Both
 * calls find their row by id through Find; GetType reports the row's type and size, GetValue
 * copies its bytes. Outputs get defaults before the look-up, so a failed call leaves defined
 * values in them.
 */
#include "library/ZorLibSelfAttributes.h"

#include <string.h>

#include <ZorAttributes.h>
#include <ZorHwDll.h>
#include <ZorInterfaceVersion.h>
#include "library/ZorDrvRc.h"
#include "library/ZorLibOutput.h"

namespace
{
// The texts are arrays, not pointers, so sizeof in the table counts the characters and the closing
// zero: 13 for "ZorHwDll.dll".
const char s_szVersionText[] = ZOR_INTERFACE_VERSION_TEXT;
const char s_szFileName[] = "ZorHwDll.dll";
const uint32_t s_nHiResTime = 0;

// A row only points at its value, which must therefore have static storage.
struct SelfAttribute
{
    uint32_t m_nId;
    uint32_t m_nType;
    const void* m_pValue;
    uint32_t m_cbValue;
    ZOR_RESULT m_rcTooSmall;
};

// The high-resolution flag has no size check of its own: every buffer that passed the common
// 4-byte check holds it.
const SelfAttribute s_aAttributes[] = {
    {ZOR_ATTR_LIB_VERSION_TEXT, ZOR_ATTR_TYPE_STRING, s_szVersionText, sizeof(s_szVersionText),
     ZOR_RC_DRV_SELF_VERSION_TEXT_TOO_SMALL},
    {ZOR_ATTR_LIB_VERSION, ZOR_ATTR_TYPE_BINARY, &ZOR_INTERFACE_VERSION, sizeof(ZOR_INTERFACE_VERSION),
     ZOR_RC_DRV_SELF_VERSION_TOO_SMALL},
    {ZOR_ATTR_LIB_FILE_NAME, ZOR_ATTR_TYPE_STRING, s_szFileName, sizeof(s_szFileName),
     ZOR_RC_DRV_SELF_FILE_NAME_TOO_SMALL},
    {ZOR_ATTR_LIB_HIRES_TIME, ZOR_ATTR_TYPE_BOOL, &s_nHiResTime, sizeof(s_nHiResTime),
     ZOR_RC_DRV_SELF_VALUE_BUFFER_TOO_SMALL},
};

const SelfAttribute* Find(uint32_t nId)
{
    for (const SelfAttribute& attribute : s_aAttributes)
        if (attribute.m_nId == nId)
            return &attribute;
    return nullptr;
}
} // namespace

ZOR_RESULT ZorLibSelfAttributes::GetType(uint32_t nId, uint32_t* pType, uint32_t* pSize, uint32_t* pReadOnly)
{
    // An unknown id leaves these defaults with the caller: binary, size 0, read-only.
    ZorLibStore(pType, ZOR_ATTR_TYPE_BINARY);
    ZorLibStore(pSize, 0u);
    ZorLibStore(pReadOnly, 1u);
    const SelfAttribute* pAttribute = Find(nId);
    if (pAttribute == nullptr)
        return ZOR_RC_DRV_SELF_TYPE_UNKNOWN_ID;
    ZorLibStore(pType, pAttribute->m_nType);
    ZorLibStore(pSize, pAttribute->m_cbValue);
    return ZOR_S_OK;
}

ZOR_RESULT ZorLibSelfAttributes::GetValue(uint32_t nId, void* pBuffer, uint32_t cbBuffer,
                                          uint32_t* pcbReturned)
{
    ZorLibStore(pcbReturned, 0u);
    // This test precedes the look-up, so a 3-byte buffer is reported as too small even for an
    // unknown id.
    if (cbBuffer < sizeof(uint32_t))
        return ZOR_RC_DRV_SELF_VALUE_BUFFER_TOO_SMALL;
    const SelfAttribute* pAttribute = Find(nId);
    if (pAttribute == nullptr)
        return ZOR_RC_DRV_SELF_VALUE_UNKNOWN_ID;
    // The returned size stays 0 here: a 12-byte buffer for the 13-byte file name does not learn
    // the size it needs.
    if (cbBuffer < pAttribute->m_cbValue)
        return pAttribute->m_rcTooSmall;
    // A null buffer with a large enough cbBuffer copies nothing, yet succeeds and reports the
    // size.
    if (pBuffer != nullptr)
        memcpy(pBuffer, pAttribute->m_pValue, pAttribute->m_cbValue);
    ZorLibStore(pcbReturned, pAttribute->m_cbValue);
    return ZOR_S_OK;
}

// Walking the children of a device: their types, then the devices of one type.
#include <ZorDeviceRecords.h>
#include <ZorHwDll.h>
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

namespace
{
// Steps through a parent's children with an integer the caller keeps between calls.
// ZorDrvIteratorBegin sets it to 0, and each enumeration sends it and replaces it with the
// driver's next value; the library itself keeps no position.
constexpr int32_t ITERATOR_START = 0;
constexpr int32_t ITERATOR_END = -1;

int32_t IteratorValue(const int32_t* pIterator)
{
    // A null iterator counts as the start, so such a caller repeats the first step on each call.
    return pIterator != nullptr ? *pIterator : ITERATOR_START;
}
} // namespace

ZOR_RESULT ZorDrvIteratorBegin(int32_t* pIterator)
{
    ZorLibStore(pIterator, ITERATOR_START);
    return ZOR_S_OK;
}

ZOR_RESULT ZorDrvIsIteratorEnd(const int32_t* pIterator)
{
    // Not a truth value: an iterator of -1 gives 0, one of 0 gives 1.
    return IteratorValue(pIterator) != ITERATOR_END ? 1 : 0;
}

ZOR_RESULT ZorDrvEnumDeviceType(ZOR_HANDLE hParent, int32_t* pIterator, int32_t* pType)
{
    ZorEnumDeviceTypeRequest request{};
    request.m_hParent = hParent;
    request.m_nIterator = IteratorValue(pIterator);
    ZorEnumDeviceTypeReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_ENUM_DEVICE_TYPE, request, reply);
    ZorLibStore(pType, reply.m_nType);
    ZorLibStore(pIterator, reply.m_nNextIterator);
    return rc;
}

ZOR_RESULT ZorDrvEnumDevice(ZOR_HANDLE hParent, int32_t nType, int32_t* pIterator, ZOR_HANDLE* phDevice)
{
    ZorEnumDeviceRequest request{};
    request.m_hParent = hParent;
    request.m_nType = nType;
    request.m_nIterator = IteratorValue(pIterator);
    ZorEnumDeviceReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_ENUM_DEVICE, request, reply);
    ZorLibStore(phDevice, reply.m_hDevice);
    // Stored whatever rc says, so a failed call moves the iterator too.
    ZorLibStore(pIterator, reply.m_nNextIterator);
    return rc;
}

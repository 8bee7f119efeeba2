// Event queues in the driver: creation, and event records in and out.
#include <ZorDriverIoctl.h>
#include <ZorHwDll.h>
#include "library/ZorLibConnection.h"
#include "library/ZorLibOutput.h"
#include "library/ZorLibTransport.h"

// Each call fills a value-initialised request, sends it under its own control code through
// ZorLibTransport::Exchange and returns that result unchanged. Creation yields the queue handle
// that the other three calls put in their requests. Outputs are stored from the reply whatever the
// result, so a caller must test the result before using a handle, record or count.
ZOR_RESULT ZorDrvCreateEventQueue(uint32_t nCapacity, int32_t nUserEvent, ZOR_HANDLE* phQueue)
{
    ZorCreateEventQueueRequest request{};
    request.m_nCapacity = nCapacity;
    request.m_nUserEvent = nUserEvent;
    // Filled in spite of the field's name: the word that ZorLibConnection gives for the driver
    // handle goes out with the request.
    request.m_nUnused = ZorLibConnection::DriverHandleWord();
    ZorHandleReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_CREATE_EVENT_QUEUE, request, reply);
    ZorLibStore(phQueue, reply.m_hDevice);
    return rc;
}

ZOR_RESULT ZorDrvGetEventData(ZOR_HANDLE hQueue, EventRecord* pRecord)
{
    ZorHandleRequest request{};
    request.m_hDevice = hQueue;
    ZorGetEventDataReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_GET_EVENT_DATA, request, reply);
    ZorLibStore(pRecord, reply.m_record);
    return rc;
}

ZOR_RESULT ZorDrvGetEventDataEx(ZOR_HANDLE hQueue, EventRecord* pRecords, uint32_t nMaxRecords,
                                uint32_t* pnRecords)
{
    // The driver writes the records straight into the caller's array.
    ZorGetEventDataExRequest request{};
    request.m_hEventQueue = hQueue;
    // The array travels as a 32-bit address, and m_nMaxRecords is the only bound sent with it. It
    // must have room for that many records and stay valid until Exchange returns.
    request.m_nArrayAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pRecords));
    request.m_nMaxRecords = nMaxRecords;
    ZorGetEventDataExReply reply{};
    ZOR_RESULT rc = ZorLibTransport::Exchange(ZORDRV_IO_GET_EVENT_DATA_EX, request, reply);
    ZorLibStore(pnRecords, reply.m_nRecords);
    return rc;
}

// The time stamp stays unfilled: the driver stamps the record with its own clock.
ZOR_RESULT ZorDrvSetEventData(ZOR_HANDLE hQueue, int32_t nDeviceType, int32_t nEventSourceId,
                              ZOR_HANDLE hSource, int32_t nEventCode, int32_t nParam1, int32_t nParam2)
{
    // The braces matter: record fields not assigned below go out as zero instead of leftover stack
    // contents.
    ZorSetEventDataRequest request{};
    request.m_hEventQueue = hQueue;
    request.m_record.m_nDeviceType = nDeviceType;
    request.m_record.m_nEventSourceId = nEventSourceId;
    request.m_record.m_hSource = hSource;
    request.m_record.m_nEventCode = nEventCode;
    request.m_record.m_nParam1 = nParam1;
    request.m_record.m_nParam2 = nParam2;
    ZorResultReply reply{};
    return ZorLibTransport::Exchange(ZORDRV_IO_SET_EVENT_DATA, request, reply);
}

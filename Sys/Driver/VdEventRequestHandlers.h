// The root device's handlers for event queues, event records and the driver's clock: creating a
// queue bound to the application's user event, posting a record into it, taking one or many
// records out, and reading the clock that stamps every event.
#pragma once

#include "Osa/OsaTypes.h"
#include "Sys/Driver/VdRootRequest.h"

// The most records one event queue may hold (2 MiB of records); a larger capacity is refused as
// memory that cannot be had.
constexpr DWORD VD_EVENT_QUEUE_MAX_RECORDS = 65536;

class VdEventRequestHandlers
{
public:
    static void CreateEventQueue(VdRootRequest& request);
    static void SetEventData(VdRootRequest& request);
    static void GetEventData(VdRootRequest& request);
    static void GetEventDataEx(VdRootRequest& request);
    static void GetCurrentTime(VdRootRequest& request);
};

// The root device's handlers for the requests that act on one device named by its handle, of
// any class and whoever owns it: enable, disable, close, reset, state, debug dump, polling its
// interrupt service and the text of one of its event codes.
#pragma once

#include "Sys/Driver/VdRootRequest.h"

class VdDeviceControlHandlers
{
public:
    static void Enable(VdRootRequest& request);
    static void Disable(VdRootRequest& request);
    static void Close(VdRootRequest& request);
    static void Reset(VdRootRequest& request);
    static void GetState(VdRootRequest& request);
    static void DbgDump(VdRootRequest& request);
    static void PollEvents(VdRootRequest& request);
    static void EventCode2String(VdRootRequest& request);
};

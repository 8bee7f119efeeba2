// The root device's handlers for pipes and connections: creating a pipe, connecting and
// disconnecting its ends on hardware devices, and joining logical devices with each other or with
// pipes through their host.
#pragma once

#include "Sys/Driver/VdRootRequest.h"

class VdConnectRequestHandlers
{
public:
    static void CreatePipe(VdRootRequest& request);
    static void ConnectPipe(VdRootRequest& request);
    static void DisconnectPipe(VdRootRequest& request);
    static void ConnectLogicalDevice(VdRootRequest& request);
    static void DisconnectLogicalDevice(VdRootRequest& request);
};

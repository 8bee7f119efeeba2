// The root device's handlers for register access on a hardware device: 8-, 16- and 32-bit reads
// and writes by register number. Register numbers are the device class's own.
#pragma once

#include "Sys/Driver/VdRootRequest.h"

class VdRegisterRequestHandlers
{
public:
    static void ReadReg8(VdRootRequest& request);
    static void ReadReg16(VdRootRequest& request);
    static void ReadReg32(VdRootRequest& request);
    static void WriteReg8(VdRootRequest& request);
    static void WriteReg16(VdRootRequest& request);
    static void WriteReg32(VdRootRequest& request);
};

// The requests that every device answers through its base class: enumeration of its children,
// its attributes and the text of a result code. Any other code completes as unsupported.
#pragma once

#include "Osa/OsaIrp.h"

class VdDevice;

class VdDeviceRequests
{
public:
    // Answers and completes the request for the device; returns the completion status.
    static LONG Answer(VdDevice* pDevice, OsaIrp* pIrp);

private:
    static LONG EnumDeviceType(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG EnumDevice(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG GetAttributeType(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG GetAttributeValue(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG SetAttributeValue(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG ResultCode2String(VdDevice* pDevice, OsaIrp* pIrp);
    static LONG Unsupported(OsaIrp* pIrp);
};

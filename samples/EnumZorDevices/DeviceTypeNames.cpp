// The type name and number of a device, as the enumerator prints them.
#include "samples/EnumZorDevices/EnumZorDevices.h"

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>

namespace
{
const char kErrorName[] = "*** Error ***";
} // namespace

// Never returns null: a failed attribute read and a type that ZorDeviceTypeName answers with null
// both end in kErrorName, so the result can go straight to a %s.
const char* DeviceTypeName(ZOR_HANDLE hDevice)
{
    uint32_t nType = 0;
    if (ZorResultFailed(ZorDrvGetAttributeValueUint32(hDevice, ZOR_ATTR_DEVICE_TYPE, &nType)))
    {
        return kErrorName;
    }
    const char* pszName = ZorDeviceTypeName(static_cast<int32_t>(nType));
    return pszName != nullptr ? pszName : kErrorName;
}

// The read's result code is dropped, so -1 is all a caller learns of a failure.
int32_t DeviceNumber(ZOR_HANDLE hDevice)
{
    uint32_t nNumber = 0;
    if (ZorResultFailed(ZorDrvGetAttributeValueUint32(hDevice, ZOR_ATTR_DEVICE_INDEX, &nNumber)))
    {
        return -1;
    }
    return static_cast<int32_t>(nNumber);
}

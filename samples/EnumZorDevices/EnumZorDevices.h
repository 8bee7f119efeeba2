// EnumZorDevices: lists the driver's whole device tree with its attributes on the key 'a'.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>
#include <ZorResult.h>

// The device type's name without its ZOR_DEVICE_ prefix; "*** Error ***" for an unreadable or
// unknown type.
const char* DeviceTypeName(ZOR_HANDLE hDevice);
// The device's number (attribute 3), -1 when it cannot be read.
int32_t DeviceNumber(ZOR_HANDLE hDevice);

// Prints the driver's version and every device below the root.
void EnumerateDevices(void);

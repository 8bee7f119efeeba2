// Creation and destruction of the OS layer's record of a device object, and the target device:
// the device object that the stream entries hand to the open, close and I/O-control callbacks.
#pragma once

#include "Osa/OsaSharedString.h"
#include "Osa/OsaTypes.h"

#include "Osa/windowsce/OsaDevice.h"

// Makes the device the target device, then creates its record named after pName (the record
// shares the text). 0 with *ppRecord set, or -1 (and *ppRecord null) when no record can be had.
LONG OsaCreateExternalDevice(const OsaSharedString& name, void* pDevice, OsaDevice** ppRecord);

// Destroys a record (null allowed); the target device stays as it is.
void OsaDestroyExternalDevice(OsaDevice* pRecord);

// The target device, null when none; the unloader clears it.
void* OsaGetTargetDevice();
void OsaClearTargetDevice();

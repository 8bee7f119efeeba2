// The logical-device types that a signal processor creates, with the directions in which each
// may be connected to a pipe, and the class that the driver registered for each. The classes of
// the DSP functions live with the logical devices and register themselves here when the driver
// comes up; a type whose class is not registered cannot be instantiated.
#pragma once

#include "Osa/OsaTypes.h"

struct VdClassInfo;

enum class VdDspTypeSupport
{
    Creatable,      // a processor creates it (when its class is registered)
    NotImplemented, // known, but not implemented
    Unsupported,
};

class VdDspLogicalTypes
{
public:
    // Sets the class of a creatable type (null takes it back); false for a type that a
    // processor does not create.
    static bool RegisterClass(LONG nDeviceType, const VdClassInfo* pClassInfo);

    // What a processor does with the type; *ppClassInfo is the registered class of a creatable
    // type (null when none is registered), null otherwise.
    static VdDspTypeSupport Find(LONG nDeviceType, const VdClassInfo** ppClassInfo);

    // Whether a device of the type may take a pipe's data (input) or feed a pipe (output).
    static bool AllowsInput(LONG nDeviceType);
    static bool AllowsOutput(LONG nDeviceType);
};

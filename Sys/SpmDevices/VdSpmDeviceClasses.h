// The classes of the firmware functions that a signal processor creates by device type.
#pragma once

class VdSpmDeviceClasses
{
public:
    // Registers each class for its device type with the processors' table; once when the driver
    // comes up.
    static void Register();
};

// The active key of a started driver: "Drivers\Active\<nn>" with the driver key and the device
// name, created at start and deleted at stop.
#pragma once

#include <windows.h>

#include <string>

class DevMgrActiveRegistration
{
public:
    // Creates the key for the driver; false when the registry refused.
    bool Create(const std::u16string& driverKey, const std::u16string& deviceName);
    void Delete();

    // The path below HKEY_LOCAL_MACHINE; stays valid until Delete.
    const WCHAR* Path() const { return m_path.c_str(); }

private:
    std::u16string m_path;
};

// What the device says about itself: processor name, platform type and OEM text.
#pragma once

#include <windows.h>

#include <mutex>
#include <string>

class SystemProfile
{
public:
    static SystemProfile& Instance();

    void Reset();
    void SetProcessorName(const std::u16string& name);
    void SetPlatformType(const std::u16string& text);
    void SetOemInfo(const std::u16string& text);
    std::u16string ProcessorName();
    std::u16string PlatformType();
    std::u16string OemInfo();

private:
    SystemProfile();

    std::mutex m_lock;
    std::u16string m_processorName;
    std::u16string m_platformType;
    std::u16string m_oemInfo;
};

/*
 * Holds three texts for the whole process behind one mutex. The constructor fills them through
 * Reset, so the defaults are in place before the first reader, and a later Reset brings them back
 * after the setters have changed them.
 */
#include "platform/wince/coredll/SystemProfile.h"

#include <wince_test.h>

namespace
{
const char16_t kDefaultPlatformType[] = u"PocketPC";
const char16_t kDefaultOemInfo[] = u"Zor Reference Handheld";
} // namespace

SystemProfile& SystemProfile::Instance()
{
    static SystemProfile s_profile;
    return s_profile;
}

SystemProfile::SystemProfile()
{
    Reset();
}

// All three texts change under one lock, but readers fetch them one at a time and may see old and
// new texts mixed.
void SystemProfile::Reset()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_processorName = WINCE_PROCESSOR_SA1110;
    m_platformType = kDefaultPlatformType;
    m_oemInfo = kDefaultOemInfo;
}

void SystemProfile::SetProcessorName(const std::u16string& name)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_processorName = name;
}

void SystemProfile::SetPlatformType(const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_platformType = text;
}

void SystemProfile::SetOemInfo(const std::u16string& text)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_oemInfo = text;
}

// Returns a copy made under the lock, so a later setter cannot change the text a caller holds.
std::u16string SystemProfile::ProcessorName()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_processorName;
}

std::u16string SystemProfile::PlatformType()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_platformType;
}

std::u16string SystemProfile::OemInfo()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_oemInfo;
}

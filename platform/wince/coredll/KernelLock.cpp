#include "platform/wince/coredll/KernelLock.h"

std::mutex& KernelLock::Mutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::condition_variable& KernelLock::Changed()
{
    static std::condition_variable s_changed;
    return s_changed;
}

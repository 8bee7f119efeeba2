/*
 * Holds the kernel mutex in a function-local static, created at first use.
 */
#include "platform/wince/coredll/KernelLock.h"

std::mutex& KernelLock::Mutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

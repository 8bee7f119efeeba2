#include "Sys/Driver/VdRequestGuard.h"

std::shared_mutex& VdRequestGuard::Mutex()
{
    static std::shared_mutex s_mutex;
    return s_mutex;
}

#include "Sys/Core/VdDeviceRegistry.h"

#include <atomic>

namespace
{
// Written when the root device comes and goes, read by every device on any thread.
std::atomic<VdDeviceRegistry*> s_pCurrentRegistry{nullptr};
} // namespace

VdDeviceRegistry* VdDeviceRegistry::GetCurrent()
{
    return s_pCurrentRegistry.load();
}

void VdDeviceRegistry::SetCurrent(VdDeviceRegistry* pRegistry)
{
    s_pCurrentRegistry.store(pRegistry);
}

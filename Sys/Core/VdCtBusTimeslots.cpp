#include "Sys/Core/VdCtBusTimeslots.h"

#include <atomic>

namespace
{
// Written when the root device comes and goes, read by pipes and CT buses on any thread.
std::atomic<VdCtBusTimeslots*> s_pCurrentTable{nullptr};
} // namespace

VdCtBusTimeslots* VdCtBusTimeslots::GetCurrent()
{
    return s_pCurrentTable.load();
}

void VdCtBusTimeslots::SetCurrent(VdCtBusTimeslots* pTable)
{
    s_pCurrentTable.store(pTable);
}

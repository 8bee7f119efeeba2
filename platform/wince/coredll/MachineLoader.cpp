// At process start the kernel loads the simulated machine (ZorMachine.dll), which puts the card
// in its slot and has the device manager load the card's driver, as the device has booted
// before any program runs. A program that links the opt-out object starts without it.
#include "platform/wince/coredll/ModuleTable.h"

extern "C"
{
    __attribute__((weak, visibility("default"))) extern const int ZorMachineOptOut;
}

namespace
{
using MachineStart = void (*)();

// Runs after coredll's own static objects: this file is the last of the library's sources.
__attribute__((constructor)) void LoadMachineAtProcessStart()
{
    if (&ZorMachineOptOut != nullptr)
    {
        return;
    }
    // Loaded for the rest of the process: the machine stops itself at exit.
    HMODULE hMachine = ModuleTable::Load(u"ZorMachine.dll");
    if (hMachine == nullptr)
    {
        return;
    }
    const MachineStart pfnStart = reinterpret_cast<MachineStart>(
        reinterpret_cast<void*>(ModuleTable::Find(hMachine, u"ZorMachineProcessStart")));
    if (pfnStart != nullptr)
    {
        pfnStart();
    }
}
} // namespace

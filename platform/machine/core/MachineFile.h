// The machine file: one "key = value" a line, ';' or '#' starts a comment line, blank lines
// ignored. Keys: card, serial-number, firmware-build, cis-revision, user-string, accessory,
// lines (open, looped, crossed), clock (real-time, virtual), fault (dsp<n>-core-dead,
// dsp<n>-kernel-silent, dsp<n>-host-interrupt-stuck for n 0 or 1, card-gone, card-absent),
// removal-at-ms, reinsertion-after-ms. Each key may be given once, fault any number of times.
#pragma once

#include <string>

#include "platform/machine/core/MachineConfig.h"

namespace ZorMachine
{

class MachineFile
{
public:
    // Reads the text over the defaults; false with a message naming the line and the key.
    static bool Parse(const std::string& text, MachineConfig* pConfig, std::string* pError);
    // The file at the host path; false with a message when it cannot be read or parsed.
    static bool Load(const std::string& hostPath, MachineConfig* pConfig, std::string* pError);
};

} // namespace ZorMachine

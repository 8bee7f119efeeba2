// The tone functions of the maker's programs: gives a program's function table the makers of
// the DTMF and MF detectors and diallers.
#pragma once

#include "platform/card/dsp/DspFirmwareFunctionTable.h"

namespace ZorCard
{

namespace DspToneFunctions
{

void Register(DspFirmwareFunctionTable& table);

} // namespace DspToneFunctions

} // namespace ZorCard

// The HDLC functions of the maker's programs: gives a program's function table the makers of
// the HDLC receiver and sender.
#pragma once

#include "platform/card/dsp/DspFirmwareFunctionTable.h"

namespace ZorCard
{

namespace DspHdlcFunctions
{

void Register(DspFirmwareFunctionTable& table);

} // namespace DspHdlcFunctions

} // namespace ZorCard

/*
 * Registers, for the receiver and sender function codes, a maker that builds a new function object
 * from the handle it is given, so each call of a maker yields separate state.
 */
#include "platform/card/dsp/DspHdlcFunctions.h"

#include "platform/card/dsp/DspHdlcProtocol.h"
#include "platform/card/dsp/DspHdlcReceiverFunction.h"
#include "platform/card/dsp/DspHdlcSenderFunction.h"

namespace ZorCard
{

namespace DspHdlcFunctions
{

void Register(DspFirmwareFunctionTable& table)
{
    table.SetMaker(DspHdlcProtocol::kReceiver,
                   [](std::uint16_t nHandle) { return std::make_unique<DspHdlcReceiverFunction>(nHandle); });
    table.SetMaker(DspHdlcProtocol::kSender,
                   [](std::uint16_t nHandle) { return std::make_unique<DspHdlcSenderFunction>(nHandle); });
}

} // namespace DspHdlcFunctions

} // namespace ZorCard

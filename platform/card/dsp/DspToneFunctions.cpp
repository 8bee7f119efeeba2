/*
 * Fills the caller's function table with makers, each tied to a function code and building one
 * class of function object from a handle. No function object is built during registration; that
 * happens when a maker is called. The codes come from the protocol headers, except the user
 * program's, which its own class holds.
 */
#include "platform/card/dsp/DspToneFunctions.h"

#include "platform/card/dsp/DspDtmfDetectorFunction.h"
#include "platform/card/dsp/DspDtmfDiallerFunction.h"
#include "platform/card/dsp/DspMfDetectorFunction.h"
#include "platform/card/dsp/DspMfDiallerFunction.h"
#include "platform/card/dsp/DspRawDataProtocol.h"
#include "platform/card/dsp/DspRawDataReceiverFunction.h"
#include "platform/card/dsp/DspRawDataSenderFunction.h"
#include "platform/card/dsp/DspToneProtocol.h"
#include "platform/card/dsp/DspConstValueFunction.h"
#include "platform/card/dsp/DspDataConverterFunction.h"
#include "platform/card/dsp/DspDualToneDetectorFunction.h"
#include "platform/card/dsp/DspEffectsFunction.h"
#include "platform/card/dsp/DspFskDetectorFunction.h"
#include "platform/card/dsp/DspSignalProtocol.h"
#include "platform/card/dsp/DspSilenceDetectorFunction.h"
#include "platform/card/dsp/DspSineWaveFunction.h"
#include "platform/card/dsp/DspSingleToneDetectorFunction.h"
#include "platform/card/dsp/DspValueSamplerFunction.h"
#include "platform/card/dsp/DspUserProgramFunction.h"

namespace ZorCard
{

namespace DspToneFunctions
{

namespace
{

// The class is chosen at compile time and the code at run time. A class fits if it can be
// constructed from the handle alone; one whose base needs more, such as a detector or dialler
// layout, has to supply that in its own constructor.
template <typename Function> void SetMaker(DspFirmwareFunctionTable& table, std::uint8_t nCode)
{
    // The lambda captures nothing, so the maker depends on no object that could be gone when it is
    // called later.
    table.SetMaker(nCode, [](std::uint16_t nHandle) { return std::make_unique<Function>(nHandle); });
}

} // namespace

// A new function needs its include, a code that no other line uses, and a line here. Class and
// code are independent arguments, so a mismatched pair still compiles and would build the wrong
// function for that code.
void Register(DspFirmwareFunctionTable& table)
{
    SetMaker<DspDtmfDetectorFunction>(table, DspToneProtocol::kDtmfDetector);
    SetMaker<DspDtmfDiallerFunction>(table, DspToneProtocol::kDtmfDialler);
    SetMaker<DspMfDetectorFunction>(table, DspToneProtocol::kMfDetector);
    SetMaker<DspMfDiallerFunction>(table, DspToneProtocol::kMfDialler);
    SetMaker<DspDataConverterFunction>(table, DspSignalProtocol::kDataConverter);
    SetMaker<DspConstValueFunction>(table, DspSignalProtocol::kConstValueGenerator);
    SetMaker<DspSineWaveFunction>(table, DspSignalProtocol::kSineWaveGenerator);
    SetMaker<DspEffectsFunction>(table, DspSignalProtocol::kEffectsGenerator);
    SetMaker<DspSilenceDetectorFunction>(table, DspSignalProtocol::kSilenceDetector);
    SetMaker<DspFskDetectorFunction>(table, DspSignalProtocol::kFskDetector);
    SetMaker<DspValueSamplerFunction>(table, DspSignalProtocol::kValueSampler);
    SetMaker<DspDualToneDetectorFunction>(table, DspSignalProtocol::kDualToneDetector);
    SetMaker<DspSingleToneDetectorFunction>(table, DspSignalProtocol::kSingleToneDetector);
    SetMaker<DspRawDataSenderFunction>(table, DspRawDataProtocol::kRawDataSender);
    SetMaker<DspRawDataReceiverFunction>(table, DspRawDataProtocol::kRawDataReceiver);
    // Code 0x00 is an ordinary code here, not a mark for an absent function.
    SetMaker<DspUserProgramFunction>(table, DspUserProgramFunction::kFunctionCode);
}

} // namespace DspToneFunctions

} // namespace ZorCard

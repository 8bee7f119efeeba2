// What a processor of the card runs when its boot code enters the host's program: the code
// found in its own memory at the entry. When the words there are the header of our firmware
// (DspFirmwareFormat: checksummed, naming the selector, the processor type and the whole run)
// for this processor's type, and every word of the run is the firmware's, the processor runs as
// that firmware (the DspFirmware model, built for the class's memory map) until the next reset.
// Anything else is code the model cannot execute: the processor runs it and does nothing the
// host can see, as a real processor running garbage would.
#pragma once

#include "platform/card/dsp/DspClass.h"
#include "platform/card/dsp/DspFirmware.h"
#include "platform/card/dsp/DspFirmwareFormat.h"
#include "platform/card/dsp/DspProgram.h"

#include <cstdint>

namespace ZorCard
{

class DspLoadedProgram : public DspProgram
{
public:
    enum class Recognition
    {
        NothingEntered, // no program entered since power-on
        Firmware,       // the processor runs the firmware named by the header
        NotFirmware,    // no valid header at the entry, or a run that is not the firmware's
        OtherDspType,   // a valid firmware built for another processor type
        RunOutsideMemory,
    };

    explicit DspLoadedProgram(const DspClass& dspClass);

    // DspProgram
    void OnStart(DspProgramBus& bus, std::uint32_t nEntry) override;
    void OnDspInterrupt(DspProgramBus& bus) override;
    void OnStep(DspProgramBus& bus) override;
    void OnStop() override;
    // One frame of the processor's first highway; only the firmware does anything with it.
    void OnHighwayFrame(DspHighwayFrame& frame);

    // --- What the processor found at its last entry ---------------------------------------------
    Recognition LastRecognition() const { return m_eRecognition; }
    DspFirmwareFormat::DecodeResult LastDecode() const { return m_eDecode; }
    // The firmware found (valid while LastRecognition is Firmware or OtherDspType).
    const DspFirmwareFormat::Identity& Identity() const { return m_identity; }
    // The first address whose word is not the firmware's (after a content mismatch).
    std::uint32_t BadAddress() const { return m_nBadAddress; }
    std::uint32_t Entries() const { return m_nEntries; }

    // The firmware model the processor runs (its knobs and log for tests).
    DspFirmware& Firmware() { return m_firmware; }
    bool RunsFirmware() const { return m_bRunsFirmware; }

private:
    Recognition Recognise(DspProgramBus& bus, std::uint32_t nEntry);

    const DspClass& m_class;
    DspFirmware m_firmware;
    bool m_bRunsFirmware = false;
    Recognition m_eRecognition = Recognition::NothingEntered;
    DspFirmwareFormat::DecodeResult m_eDecode = DspFirmwareFormat::DecodeResult::NoMagic;
    DspFirmwareFormat::Identity m_identity = {};
    std::uint32_t m_nBadAddress = 0;
    std::uint32_t m_nEntries = 0;
};

} // namespace ZorCard

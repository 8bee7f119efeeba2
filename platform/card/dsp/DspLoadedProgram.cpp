/*
 * Decides at each program entry whether the words in memory are the firmware, and forwards
 * interrupts, steps and highway frames to the firmware model only if they are. OnStart has to come
 * first, since it sets the flag the other handlers test; OnStop clears that flag, so later events
 * go nowhere until the next entry. The recognition result and the entry count survive a stop and
 * stay readable.
 */
#include "platform/card/dsp/DspLoadedProgram.h"

#include "platform/card/dsp/DspHdlcFunctions.h"
#include "platform/card/dsp/DspHpiRegisters.h"
#include "platform/card/dsp/DspToneFunctions.h"

namespace ZorCard
{

namespace
{

// Every class the card carries is a C54x: one 16-bit word per address.
constexpr DspFirmwareFormat::Addressing kAddressing = DspFirmwareFormat::Addressing::Word;

} // namespace

DspLoadedProgram::DspLoadedProgram(const DspClass& dspClass)
    : m_class(dspClass), m_firmware(dspClass.firmwareMap)
{
    // Registered once at construction, so both groups of functions are in place before OnStart can
    // hand control to the firmware.
    DspToneFunctions::Register(m_firmware.Functions());
    DspHdlcFunctions::Register(m_firmware.Functions());
}

void DspLoadedProgram::OnStart(DspProgramBus& bus, std::uint32_t nEntry)
{
    ++m_nEntries;
    m_eRecognition = Recognise(bus, nEntry);
    m_bRunsFirmware = m_eRecognition == Recognition::Firmware;
    if (m_bRunsFirmware)
    {
        m_firmware.OnStart(bus, nEntry);
    }
}

void DspLoadedProgram::OnDspInterrupt(DspProgramBus& bus)
{
    if (m_bRunsFirmware)
    {
        m_firmware.OnDspInterrupt(bus);
    }
}

void DspLoadedProgram::OnStep(DspProgramBus& bus)
{
    if (m_bRunsFirmware)
    {
        m_firmware.OnStep(bus);
    }
}

void DspLoadedProgram::OnHighwayFrame(DspHighwayFrame& frame)
{
    if (m_bRunsFirmware)
    {
        m_firmware.OnHighwayFrame(frame);
    }
}

void DspLoadedProgram::OnStop()
{
    if (m_bRunsFirmware)
    {
        m_firmware.OnStop();
    }
    m_bRunsFirmware = false;
}

// The header first, then the run it names: a run past the processor's memory is not read, and
// the whole run is checked only for a firmware of this processor's type.
DspLoadedProgram::Recognition DspLoadedProgram::Recognise(DspProgramBus& bus, std::uint32_t nEntry)
{
    auto readUnit = [&bus](std::uint32_t nAddress) -> std::uint32_t { return bus.ReadWord(nAddress); };
    const std::uint64_t nMemoryWords = std::uint64_t{m_class.nPages} * DspHpi::kPageWords;
    // The sum is taken in 64 bits, so an entry near 0xFFFFFFFF cannot wrap to a small value and
    // pass the check.
    if (nEntry + std::uint64_t{DspFirmwareFormat::kHeaderWords} > nMemoryWords)
    {
        m_eDecode = DspFirmwareFormat::DecodeResult::NoMagic;
        return Recognition::NotFirmware;
    }
    m_identity = {};
    m_eDecode = DspFirmwareFormat::DecodeHeader(readUnit, kAddressing, nEntry, &m_identity);
    if (m_eDecode != DspFirmwareFormat::DecodeResult::Recognised)
    {
        return Recognition::NotFirmware;
    }
    // A run may end exactly at the end of memory: with two pages (0x20000 words), nFirst 0x1FFF0
    // with nLength 0x10 passes and 0x11 is refused. When this check or the type check refuses,
    // m_eDecode still says Recognised, because the header itself was valid.
    if (std::uint64_t{m_identity.nFirst} + m_identity.nLength > nMemoryWords)
    {
        return Recognition::RunOutsideMemory;
    }
    if (m_identity.nDspType != m_class.nDspType)
    {
        return Recognition::OtherDspType;
    }
    m_eDecode = DspFirmwareFormat::Decode(readUnit, kAddressing, nEntry, &m_identity, &m_nBadAddress);
    return m_eDecode == DspFirmwareFormat::DecodeResult::Recognised ? Recognition::Firmware
                                                                    : Recognition::NotFirmware;
}

} // namespace ZorCard

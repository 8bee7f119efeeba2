// For the tests of the wiring between the processors' first highways and the framers: our
// firmware entered on a memory of the test's own (as a processor's boot code enters it), with a
// function that sends a pattern on chosen time slots and keeps what every slot brought in.
#pragma once

#include "platform/card/dsp/DspFirmwareFunction.h"
#include "platform/card/dsp/DspFirmwareFormat.h"
#include "platform/card/dsp/DspLoadedProgram.h"
#include "platform/card/dsp/DspMemory.h"
#include "platform/card/dsp/DspProgramBus.h"
#include "platform/card/pcmcia/CardRegisters.h"
#include "platform/card/pcmcia/ChipSlot.h"
#include "platform/card/pcmcia/SimCard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ZorCardTest
{

class HighwayPatternFunction : public ZorCard::DspFirmwareFunction
{
public:
    static constexpr std::uint8_t kCode = 0x31;
    static constexpr std::uint16_t kHandle = 0x3102;
    static constexpr std::uint8_t kAllOnes = 0xFF;

    using Slots = std::array<std::uint8_t, ZorCard::DspHighwayFrame::kSlots>;

    using ZorCard::DspFirmwareFunction::DspFirmwareFunction;

    // The octet of the pattern in a frame; never all ones, so that it shows against the fill.
    static std::uint8_t Octet(std::uint32_t nFrame, std::uint8_t nSeed)
    {
        return static_cast<std::uint8_t>(1 + (nFrame * 7 + nSeed) % 200);
    }

    // From the next frame on, the pattern of the seed goes out on the slot.
    void SendOn(std::uint32_t nSlot, std::uint8_t nSeed) { m_sends.emplace_back(nSlot, nSeed); }

    void OnFrame(ZorCard::DspHighwayFrame& frame, ZorCard::DspFirmwareContext& /*context*/) override
    {
        const std::uint32_t nFrame = static_cast<std::uint32_t>(m_received.size());
        Slots slots;
        for (std::uint32_t slot = 0; slot < ZorCard::DspHighwayFrame::kSlots; ++slot)
        {
            slots[slot] = frame.Received(slot);
        }
        m_received.push_back(slots);
        m_aLaw.push_back(frame.IsALaw());
        for (const std::pair<std::uint32_t, std::uint8_t>& send : m_sends)
        {
            frame.Send(send.first, Octet(nFrame, send.second));
        }
    }

    // What each frame brought in, by frame from the function's first.
    const std::vector<Slots>& Received() const { return m_received; }
    const std::vector<bool>& ALaw() const { return m_aLaw; }

private:
    std::vector<std::pair<std::uint32_t, std::uint8_t>> m_sends;
    std::vector<Slots> m_received;
    std::vector<bool> m_aLaw;
};

// A processor's memory holding a firmware run of its type.
class FirmwareMemory : public ZorCard::DspProgramBus
{
public:
    explicit FirmwareMemory(const ZorCard::DspClass& dspClass)
        : m_identity{3,
                     static_cast<std::uint16_t>(dspClass.nDspType),
                     ZorCard::DspFirmwareFormat::Addressing::Word,
                     0x2000,
                     400,
                     100}
    {
        m_bAllocated = m_memory.Allocate(dspClass.nPages, 0);
        for (std::uint32_t i = 0; m_bAllocated && i < m_identity.nLength; ++i)
        {
            m_memory.Write(ZorCard::DspFirmwareFormat::AddressOf(m_identity, i),
                           ZorCard::DspFirmwareFormat::ContentWord(m_identity, i));
        }
    }

    std::uint16_t ReadWord(std::uint32_t nAddress) override { return m_memory.Read(nAddress); }
    void WriteWord(std::uint32_t nAddress, std::uint16_t nValue) override
    {
        m_memory.Write(nAddress, nValue);
    }
    void RaiseHostInterrupt() override {}

    // Enters the firmware in the program and opens a pattern function; null when the program
    // does not run it.
    HighwayPatternFunction* Start(ZorCard::DspLoadedProgram& program)
    {
        if (!m_bAllocated)
        {
            return nullptr;
        }
        program.OnStart(*this, ZorCard::DspFirmwareFormat::EntryOf(m_identity));
        program.Firmware().Functions().SetMaker(
            HighwayPatternFunction::kCode,
            [](std::uint16_t nHandle) { return std::make_unique<HighwayPatternFunction>(nHandle); });
        if (!program.RunsFirmware() || !program.Firmware().Functions().Open(HighwayPatternFunction::kHandle))
        {
            return nullptr;
        }
        return static_cast<HighwayPatternFunction*>(
            program.Firmware().Functions().Find(HighwayPatternFunction::kHandle));
    }

private:
    ZorCard::DspFirmwareFormat::Identity m_identity;
    ZorCard::DspMemory m_memory;
    bool m_bAllocated = false;
};

// The framers out of the reset the card holds them in from its power-on, as the host releases
// them; the processors stay held.
inline void ReleaseFramerResets(ZorCard::SimCard& card)
{
    const std::uint8_t nFramers = static_cast<std::uint8_t>(ZorCard::SlotBit(ZorCard::ChipSlot::Framer0) |
                                                            ZorCard::SlotBit(ZorCard::ChipSlot::Framer1));
    card.Write8(ZorCard::CardWindow::Control, ZorCard::VD_NICPC_RST,
                static_cast<std::uint8_t>(ZorCard::kPowerOnRst & ~nFramers));
}

// The frames from nFirst on in which the receiver's slot did not bring the sender's pattern of
// nLatency frames before (none: the pattern arrived whole and in order).
inline std::vector<std::uint32_t> FramesWithoutThePattern(const HighwayPatternFunction& receiver,
                                                          std::uint32_t nSlot, std::uint8_t nSeed,
                                                          std::uint32_t nLatency, std::uint32_t nFirst)
{
    std::vector<std::uint32_t> missed;
    const std::vector<HighwayPatternFunction::Slots>& received = receiver.Received();
    for (std::uint32_t n = nFirst; n < received.size(); ++n)
    {
        if (n < nLatency || received[n][nSlot] != HighwayPatternFunction::Octet(n - nLatency, nSeed))
        {
            missed.push_back(n);
        }
    }
    return missed;
}

} // namespace ZorCardTest

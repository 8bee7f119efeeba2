// One signal function of a DSP program, opened by the host under a handle (its function code in
// the high byte, the program's table slot in the low byte). The base takes the commands that every
// function takes: open, enable, disable, connect, disconnect, reset and close, each answered by
// a result word of 0; any other command answers the program's "unknown command" result. The
// functions of the maker's programs derive from it and add their own commands and notifications.
#pragma once

#include "platform/card/dsp/DspFirmwareCommand.h"
#include "platform/card/dsp/DspFirmwareContext.h"
#include "platform/card/dsp/DspHighwayFrame.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspFirmwareFunction
{
public:
    explicit DspFirmwareFunction(std::uint16_t nHandle) : m_nHandle(nHandle) {}
    virtual ~DspFirmwareFunction() = default;

    // A whole command; the reply words (a result word for the commands of the base).
    virtual std::vector<std::uint16_t> OnCommand(const DspFirmwareCommand& command,
                                                 DspFirmwareContext& context);
    // A part of a command with more parts to come (a piece of data, or a long command).
    virtual void OnPart(const DspFirmwarePart& /*part*/, DspFirmwareContext& /*context*/) {}
    // Whether the function takes each part of a command of this code as a whole piece of data
    // (a data stream that never ends a command): the program then keeps nothing of the part for
    // the parts that follow.
    virtual bool TakesPartsAsPieces(std::uint16_t /*nCode*/) const { return false; }
    // One step of the program's time.
    virtual void OnStep(DspFirmwareContext& /*context*/) {}
    // One frame of the processor's highway (8000 a second): a function takes the samples of its
    // time slots and puts out its own.
    virtual void OnFrame(DspHighwayFrame& /*frame*/, DspFirmwareContext& /*context*/) {}

    std::uint16_t Handle() const { return m_nHandle; }
    bool IsEnabled() const { return m_bEnabled; }
    // The words of the last connect and disconnect command.
    const std::vector<std::uint16_t>& Connection() const { return m_connection; }
    std::uint32_t Resets() const { return m_nResets; }

private:
    std::uint16_t m_nHandle;
    bool m_bEnabled = false;
    std::vector<std::uint16_t> m_connection;
    std::uint32_t m_nResets = 0;
};

} // namespace ZorCard

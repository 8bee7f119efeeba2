// The common part of the tone functions: the time slots their connect and disconnect records
// name for each direction, the check of the data format word of their init blocks, and the
// highway frames they work on, only while enabled. The base's commands are answered as every
// function answers them; the class's own commands go to OnToneCommand.
#pragma once

#include "platform/card/dsp/DspFirmwareFunction.h"

#include <cstdint>
#include <vector>

namespace ZorCard
{

class DspToneFunction : public DspFirmwareFunction
{
public:
    using DspFirmwareFunction::DspFirmwareFunction;

    std::vector<std::uint16_t> OnCommand(const DspFirmwareCommand& command,
                                         DspFirmwareContext& context) override;
    void OnFrame(DspHighwayFrame& frame, DspFirmwareContext& context) override;

    // The slots the function reads (the pipe feeds it) and writes (it feeds the pipe), rising.
    const std::vector<std::uint32_t>& InputSlots() const { return m_anInputSlots; }
    const std::vector<std::uint32_t>& OutputSlots() const { return m_anOutputSlots; }

protected:
    // The class's own command: false when the class has no command of that code.
    virtual bool OnToneCommand(const DspFirmwareCommand& command, DspFirmwareContext& context,
                               std::vector<std::uint16_t>* pReply) = 0;
    // A reset command: the class forgets what it was doing.
    virtual void OnToneReset() = 0;
    virtual void OnToneFrame(DspHighwayFrame& frame, DspFirmwareContext& context) = 0;

    static bool IsDataFormat(std::uint16_t nFormat);

private:
    bool TakeConnection(const std::vector<std::uint16_t>& words, bool bConnect);

    std::vector<std::uint32_t> m_anInputSlots;
    std::vector<std::uint32_t> m_anOutputSlots;
};

} // namespace ZorCard

// A user's own program on the processor as a test application runs it (function code 0x00): it
// takes the life-cycle commands as every function does and a small set of its own, answering
// each with a reply of its own size and posting notifications as such a program would.
//   0x0001 echo:   the reply is the command's data words as they came (an odd last byte alone
//                  in its word).
//   0x0002 notify: words {code, count, data...}: count notifications of the code carrying the
//                  data words and the command's task reference, then the result word 0; the
//                  reply code 0x8000, or fewer than two words, answers 0x0009 and posts none.
//   0x0003 count:  two words: the result word 0 and how many commands of its own it took
//                  before this one.
// Any other command answers the program's "unknown command" result.
#pragma once

#include "platform/card/dsp/DspFirmwareFunction.h"

namespace ZorCard
{

class DspUserProgramFunction : public DspFirmwareFunction
{
public:
    static constexpr std::uint8_t kFunctionCode = 0x00;
    static constexpr std::uint16_t kEcho = 0x0001;
    static constexpr std::uint16_t kNotify = 0x0002;
    static constexpr std::uint16_t kCount = 0x0003;

    using DspFirmwareFunction::DspFirmwareFunction;

    std::vector<std::uint16_t> OnCommand(const DspFirmwareCommand& command,
                                         DspFirmwareContext& context) override;

    std::uint32_t OwnCommands() const { return m_nOwnCommands; }

private:
    std::vector<std::uint16_t> PostNotifications(const DspFirmwareCommand& command,
                                                 DspFirmwareContext& context) const;

    std::uint32_t m_nOwnCommands = 0;
};

} // namespace ZorCard

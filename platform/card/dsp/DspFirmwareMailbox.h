// The program's side of the command mailbox: it takes the part that the host wrote, joins the
// parts of one command, and hands the mailbox back with or without reply words.
#pragma once

#include "platform/card/dsp/DspClass.h"
#include "platform/card/dsp/DspFirmwareCommand.h"
#include "platform/card/dsp/DspProgramBus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZorCard
{

class DspFirmwareMailbox
{
public:
    // The most bytes one command may bring in all its parts; the program has no room for more.
    static constexpr std::uint32_t kMaxCommandBytes = 8192;

    enum class Take
    {
        Nothing,      // word 0 shows no command (the mailbox is free)
        MorePartsDue, // a part without the last-part flag: more of the command follows
        Complete,     // the last part: the command is whole
        Refused,      // a part the program cannot take (violation written)
    };

    void Reset();

    // Reads the part at the mailbox; Complete leaves the whole command in *pCommand.
    Take TakePart(DspProgramBus& bus, const DspFirmwareMap& map, const DspFirmwareFraming& framing,
                  DspFirmwareCommand* pCommand, std::vector<std::string>* pViolations);

    // The part taken was a whole piece of data: the next part starts a command of its own.
    void EndJoin();

    // Writes the reply head and words and hands the mailbox back (word 0 last).
    static void HandBack(DspProgramBus& bus, const DspFirmwareMap& map, std::uint16_t nHandle,
                         std::uint16_t nTaskRef, const std::vector<std::uint16_t>& reply);

    // Every part taken since the reset, in order.
    const std::vector<DspFirmwarePart>& Parts() const { return m_parts; }
    std::uint16_t LastHandle() const { return m_last.nHandle; }
    std::uint16_t LastTaskRef() const { return m_last.nTaskRef; }

private:
    DspFirmwareCommand m_joined;
    bool m_bJoining = false;
    DspFirmwarePart m_last;
    std::vector<DspFirmwarePart> m_parts;
};

} // namespace ZorCard

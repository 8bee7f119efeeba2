/*
 * Packs a command's joined bytes into 16-bit words, low byte first.
 */
#include "platform/card/dsp/DspFirmwareCommand.h"

namespace ZorCard
{

namespace
{

constexpr std::uint32_t kByteShift = 8;

} // namespace

std::vector<std::uint16_t> DspFirmwareCommand::Words() const
{
    // Rounds up: 3 bytes give 2 words, the last with a zero high byte.
    std::vector<std::uint16_t> words((bytes.size() + 1) / 2, 0);
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        words[i / 2] = static_cast<std::uint16_t>(words[i / 2] | (bytes[i] << ((i % 2) * kByteShift)));
    }
    return words;
}

} // namespace ZorCard

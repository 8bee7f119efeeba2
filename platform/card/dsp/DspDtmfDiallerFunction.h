// The DTMF dialler (function code 0x04). Init block, 5 words: tone time (ms), pause time (ms),
// a word not used, the data format, a word not used. Dial: the digit codes 0-15 (0-9, A-D, *,
// #) up to the end mark. The dial commands name no frequencies: the dialler plays its own table
// of the keypad's row and column tones, each at the tone amplitude of the level scale, and
// notifies 132 when the string has been played.
#pragma once

#include "platform/card/dsp/DspToneDialler.h"

namespace ZorCard
{

class DspDtmfDiallerFunction : public DspToneDialler
{
public:
    static constexpr std::uint32_t kDigitCodes = 16;
    static constexpr std::uint32_t kToneGroup = 4;
    // The keypad's tones, Hz: rows, then columns.
    static constexpr double kRowHz[kToneGroup] = {697, 770, 852, 941};
    static constexpr double kColumnHz[kToneGroup] = {1209, 1336, 1477, 1633};
    // Per digit code, row index << 8 | column index.
    static constexpr std::uint16_t kDigitTones[kDigitCodes] = {0x0301, 0x0000, 0x0001, 0x0002, 0x0100, 0x0101,
                                                               0x0102, 0x0200, 0x0201, 0x0202, 0x0003, 0x0103,
                                                               0x0203, 0x0303, 0x0300, 0x0302};

    explicit DspDtmfDiallerFunction(std::uint16_t nHandle);

private:
    bool PairOf(std::uint16_t nWord, DspTonePair* pPair) const override;
};

} // namespace ZorCard

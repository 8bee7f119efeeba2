// The signal functions of the maker's DSP programs besides the digit functions, as the host
// reaches them: single-tone, dual-tone, silence and FSK detectors, the sine-wave and
// constant-value generators, the value sampler and the data converter. Their function codes,
// own commands, notifications and the sizes of their init blocks (0x0105, as for every tone
// function), in 16-bit words.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspSignalProtocol
{

// Function codes.
constexpr std::uint8_t kEffectsGenerator = 0x05;
constexpr std::uint8_t kDataConverter = 0x06;
constexpr std::uint8_t kConstValueGenerator = 0x08;
constexpr std::uint8_t kSineWaveGenerator = 0x09;
constexpr std::uint8_t kSilenceDetector = 0x0C;
constexpr std::uint8_t kFskDetector = 0x0D;
constexpr std::uint8_t kValueSampler = 0x12;
constexpr std::uint8_t kDualToneDetector = 0x15;
constexpr std::uint8_t kSingleToneDetector = 0x16;

// Data formats of the time-slot octets, as the data converter takes them.
constexpr std::uint16_t kFormatLineLaw = 0; // the line's G.711 law: A-law on E1, mu-law on T1
constexpr std::uint16_t kFormatALaw = 1;
constexpr std::uint16_t kFormatMuLaw = 2;
constexpr std::uint16_t kFormatLinear8 = 3; // the top eight bits of the 16-bit sample, signed
constexpr std::uint16_t kFormatOctet = 4;   // an octet of data, never converted

// Commands answered with two words: the result word, then the value.
constexpr std::uint16_t kValueSamplerRead = 0x0108;
constexpr std::uint16_t kSilenceStatus = 0x010A;

// Notifications.
constexpr std::uint16_t kNotifyFskAlert = 130;   // none: an FSK carrier began
constexpr std::uint16_t kNotifyFskMessage = 131; // none: a whole message with a good checksum
constexpr std::uint16_t kNotifyFskTimeout = 137; // none: a message ended before its last octet
constexpr std::uint16_t kNotifyFskOctet = 140;   // one word: kFskOctetMarker | the octet
constexpr std::uint16_t kFskOctetMarker = 0x0200;
constexpr std::uint16_t kNotifySingleTonePause = 150;  // none
constexpr std::uint16_t kNotifySingleToneDigit = 151;  // one word: the tone's index (0-5)
constexpr std::uint16_t kNotifySingleToneStatus = 152; // two words: the index, the tone's time in ms
constexpr std::uint16_t kNotifyDualTonePause = 153;    // none
constexpr std::uint16_t kNotifyDualToneDigit = 154;    // one word: lower index << 8 | higher index
constexpr std::uint16_t kNotifyDualToneStatus = 155;   // two words: the pair word, its time in ms

// Init blocks.
constexpr std::uint32_t kConstValueInitWords = 2;
constexpr std::uint32_t kEffectsInitWords = 9;
constexpr std::uint32_t kDataConverterInitWords = 2;
constexpr std::uint32_t kSineWaveInitWords = 18;
constexpr std::uint32_t kSilenceInitWords = 3;
constexpr std::uint32_t kFskInitWords = 1;
constexpr std::uint32_t kValueSamplerInitWords = 1;
constexpr std::uint32_t kDualToneInitWords = 14;
constexpr std::uint32_t kSingleToneInitWords = 13;
constexpr std::uint32_t kSineComponents = 5;
constexpr std::uint32_t kWordsPerComponent = 3;
constexpr std::uint32_t kDetectorTones = 6;

} // namespace DspSignalProtocol

} // namespace ZorCard

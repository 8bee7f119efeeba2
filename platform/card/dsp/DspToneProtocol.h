// The tone functions of the maker's DSP programs as the host reaches them: their function codes
// (the high byte of a handle), their own commands, the notifications they send and the sizes of
// their command blocks, in 16-bit words.
//
// Time slots: the connect record (the base command kConnect) names in word 0 its direction,
// 0 when the pipe feeds the function (the function reads the slots) and 1 when the function
// feeds the pipe (it writes them); words 2-17 hold the pipe's 32 time-slot bytes, two to a word,
// the lower slot in the low byte; a non-zero byte marks a slot of the pipe.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspToneProtocol
{

// Function codes.
constexpr std::uint8_t kDtmfDetector = 0x03;
constexpr std::uint8_t kDtmfDialler = 0x04;
constexpr std::uint8_t kMfDetector = 0x13;
constexpr std::uint8_t kMfDialler = 0x14;

// Commands of the tone functions.
constexpr std::uint16_t kDtmfDial = 0x0103;
constexpr std::uint16_t kInit = 0x0105;
constexpr std::uint16_t kMfDial = 0x010E;

// Notifications.
constexpr std::uint16_t kNotifyDtmfDigit = 129;  // one word: kDtmfDigitMarker | digit code
constexpr std::uint16_t kNotifyDtmfPlayed = 132; // none
constexpr std::uint16_t kNotifyMfDigit = 142;    // one word: first index << 8 | second index
constexpr std::uint16_t kNotifyMfPlayed = 143;   // none
constexpr std::uint16_t kNotifyMfStatus = 144;   // two words: the tone's pair word, its length in ms
constexpr std::uint16_t kNotifyMfPause = 145;    // none
constexpr std::uint16_t kDtmfDigitMarker = 0x0100;

// Connect record.
constexpr std::uint32_t kConnectWords = 20;
constexpr std::uint32_t kConnectSlotWord = 2;
constexpr std::uint16_t kPipeFeedsFunction = 0;
constexpr std::uint16_t kFunctionFeedsPipe = 1;

// Init blocks.
constexpr std::uint32_t kDtmfDetectorInitWords = 57;
constexpr std::uint32_t kDtmfDiallerInitWords = 5;
constexpr std::uint32_t kMfDetectorInitWords = 14;
constexpr std::uint32_t kMfDiallerInitWords = 16;
constexpr std::uint16_t kHighestDataFormat = 4;

// Dial commands: the digits (or pairs), the end mark, unused words to the block's end.
constexpr std::uint32_t kDialWords = 34;
constexpr std::uint16_t kDialEnd = 0xFFFF;

// Result words of the tone functions, besides those of every function.
constexpr std::uint16_t kResultNotInitialised = 0x001A; // a dial before any init
constexpr std::uint16_t kResultDialling = 0x001E;       // a dial while a string still plays

} // namespace DspToneProtocol

} // namespace ZorCard

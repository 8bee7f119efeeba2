// The HDLC functions of the maker's DSP programs as the host reaches them: their function codes,
// their own commands, the notifications they send, and the words of their blocks.
//
// Both functions work on the raw octets of their time slots (no companding): the slots of a
// connect record carry one bit stream, the slots of each frame taken in rising order and each
// octet's bits from its most significant one, and HDLC sends every octet least significant bit
// first. The functions do the flags and the zero-bit insertion and removal only; the FCS of a
// frame is the host's (the receiver hands it on with the frame's octets, the sender sends what
// it is given), except for the signal units the sender builds itself.
//
// Sender data commands are not answered with reply words. The end flag of their last mailbox
// part (kCodeLastPart) says, for a piece of a frame, that the piece ends the frame, and for a
// signal unit that its payload carries a pad octet.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspHdlcProtocol
{

// Function codes.
constexpr std::uint8_t kReceiver = 0x01;
constexpr std::uint8_t kSender = 0x02;

// Commands.
constexpr std::uint16_t kSendData = 0x0102;    // a piece of a frame
constexpr std::uint16_t kInit = 0x0105;        // the function's init block
constexpr std::uint16_t kSetFilter = 0x0106;   // receiver: the SS7 filter word
constexpr std::uint16_t kGetStatus = 0x0107;   // receiver: filter, last FISU, counters
constexpr std::uint16_t kGetPingPong = 0x0109; // sender: the size of one ping-pong buffer
constexpr std::uint16_t kRepeatData = 0x010D;  // sender: a frame sent again and again; empty stops it
constexpr std::uint16_t kSendMsu = 0x010F;     // sender: a message signal unit

// Notifications.
constexpr std::uint16_t kNotifyData = 135;          // receiver: octets of a frame, below
constexpr std::uint16_t kNotifyProtocolError = 136; // receiver: a frame that ended off an octet boundary
constexpr std::uint16_t kNotifyPieceTaken = 138;    // sender: a piece is going out, its buffer free
constexpr std::uint16_t kNotifyUnderrun = 139;      // sender: a frame's next piece came too late
constexpr std::uint16_t kNotifyRepeatStopped = 141; // sender: a repeated frame stopped
constexpr std::uint16_t kNotifyShortFrame = 157;    // sender: a frame of one octet, not sent

// Receive-data record: the status octet, then the octets, two to a word, the first in the low
// byte of its word, the status octet in the low byte of word 0; the record's odd-bytes flag says
// that the last word carries one byte.
constexpr std::uint8_t kStatusEnd = 0x01;     // the record ends the frame
constexpr std::uint8_t kStatusAbort = 0x02;   // the frame was aborted (seven ones)
constexpr std::uint8_t kStatusTooLong = 0x04; // octets beyond the longest frame were dropped

// Init blocks.
constexpr std::uint32_t kReceiverInitWords = 4; // fill octet, option, longest frame, 1
constexpr std::uint32_t kSenderInitWords = 5;   // fill octet, option, firmware option, time fill, 1
constexpr std::uint32_t kInitFillWord = 0;
constexpr std::uint32_t kReceiverLongestWord = 2;
constexpr std::uint16_t kFillFlags = 0x7E;
constexpr std::uint16_t kFillOnes = 0xFF;
constexpr std::uint32_t kLongestFrame = 2048;

// Status reply: result, filter, the three octets of the last kept FISU, then the FISU, LSSU and
// MSU counts, each as its low and high half.
constexpr std::uint32_t kStatusReplyWords = 11;

// Signal units: the payload of kSendMsu ends in the three header octets and their FCS.
constexpr std::uint32_t kMsuHeaderOctets = 3;
constexpr std::uint32_t kMsuTrailerOctets = 5;

} // namespace DspHdlcProtocol

} // namespace ZorCard

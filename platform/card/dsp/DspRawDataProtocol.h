// The raw-data functions of the maker's DSP programs as the host reaches them: their function
// codes, their own commands and notifications, and the words of their blocks. Raw data are the
// time-slot octets as they are, without framing and without G.711 conversion.
//
// Sender (0x0F): the host asks the size of the sender's two ping-pong buffers, then hands it the
// data in pieces of at most that size, each a data command whose parts all lack the last-part
// flag (no reply). The sender plays one buffer while the host fills the other: it notifies a
// piece consumed when it starts to play a piece (a buffer is free again), and an underrun when
// the data ran out (from then it sends its idle octet).
//
// Receiver (0x10): gathers the octets of its slots into blocks and hands each to the host as a
// data notification: a header of the status octet (one octet in data format 1, else the status
// octet and a zero octet), then the block's octets, little-endian two to a word; an odd count
// sets the record's odd-bytes flag.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspRawDataProtocol
{

// Function codes.
constexpr std::uint8_t kRawDataSender = 0x0F;
constexpr std::uint8_t kRawDataReceiver = 0x10;

// Commands of the raw-data functions (the init command is the tone functions' kInit).
constexpr std::uint16_t kSendData = 0x0102;        // a piece of data; no reply
constexpr std::uint16_t kGetPingPongSize = 0x0109; // no payload; reply: result, buffer size

// Notifications.
constexpr std::uint16_t kNotifyData = 135;          // receiver: header and octets
constexpr std::uint16_t kNotifyPieceConsumed = 138; // sender: with the piece's task reference
constexpr std::uint16_t kNotifyUnderrun = 139;      // sender: with the last piece's task reference
constexpr std::uint16_t kNotifyPathEnabled = 158;   // with the enable command's task reference
constexpr std::uint16_t kNotifyPathDisabled = 159;  // with the disable command's task reference

// Init blocks: sender {idle octet, a word not used, data format}; receiver {a word not used,
// block length in octets (0: the default), a word not used, data format}.
constexpr std::uint32_t kSenderInitWords = 3;
constexpr std::uint32_t kSenderIdleOctetWord = 0;
constexpr std::uint32_t kSenderDataFormatWord = 2;
constexpr std::uint32_t kReceiverInitWords = 4;
constexpr std::uint32_t kReceiverBlockWord = 1;
constexpr std::uint32_t kReceiverDataFormatWord = 3;

// The data format whose blocks carry a header of one octet.
constexpr std::uint16_t kOneOctetHeaderFormat = 1;

// The ping-pong buffer size a sender reports unless told otherwise, in octets.
constexpr std::uint16_t kDefaultPingPongOctets = 256;
// The octet a sender sends while it has no data, until an init names another.
constexpr std::uint8_t kDefaultIdleOctet = 0xFF;
// Receiver blocks, in octets.
constexpr std::uint16_t kDefaultBlockOctets = 64;
constexpr std::uint16_t kMaxBlockOctets = 2048;
// Block status: 0 for a block cut at its length; the block cut short by a disable ends the unit.
constexpr std::uint8_t kStatusBlock = 0;
constexpr std::uint8_t kStatusEndOfPath = 1;

} // namespace DspRawDataProtocol

} // namespace ZorCard

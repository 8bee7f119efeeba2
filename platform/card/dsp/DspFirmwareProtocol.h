// The host interface of the maker's DSP programs as a program sees it: the command mailbox
// that the host writes and the program hands back, the event ring that the program writes and
// the host drains, the handles, the command and notification codes and the result values of
// the program. The addresses come from the class's memory map (DspFirmwareMap).
//
// Mailbox, 16-bit words from the map's mailbox address:
//   host to DSP  code word (code | kCodeLastPart on the last part of a request | kCodeOddBytes
//                when the part's byte count is odd), handle, task reference, word count, data
//   DSP to host  handle, task reference, reply word count, reply words, and kMailboxFree in
//                word 0, written last: the program has finished and hands the mailbox back
// Ring record, 16-bit words from the program's write position:
//   code word (code | kRecordOddBytes when the data end in a single byte), handle, task
//   reference, four time-stamp words (only when the program is built with them), data word
//   count, data; kRingEmpty follows the newest record, and the code word is written last.
#pragma once

#include <cstdint>

namespace ZorCard
{

namespace DspFirmwareProtocol
{

// Mailbox.
constexpr std::uint16_t kMailboxFree = 0x8000;
constexpr std::uint16_t kCodeLastPart = 0x4000;
constexpr std::uint16_t kCodeOddBytes = 0x2000;
constexpr std::uint16_t kCodeMask = 0x9FFF;
constexpr std::uint32_t kReplyHeadWords = 4; // word 0, handle, task reference, word count

// Ring.
constexpr std::uint16_t kRingEmpty = 0x8000;
constexpr std::uint16_t kRecordOddBytes = 0x2000;
constexpr std::uint32_t kTimeStampWords = 4;

// Handles: the low byte names the program's table slot; the program itself answers from 0xFF00.
constexpr std::uint16_t kSystemHandle = 0xFF00;
constexpr std::uint32_t kFunctionSlots = 256;
constexpr std::uint32_t kFunctionCodeShift = 8;
constexpr std::uint16_t kSlotMask = 0x00FF;

// System commands.
constexpr std::uint16_t kInitBsp = 0x8007;
constexpr std::uint16_t kStartProgram = 0x8008;
constexpr std::uint16_t kInitTimer = 0x8009;
constexpr std::uint16_t kGetAttribute = 0x800B;
constexpr std::uint16_t kDebugDump = 0x0104;
constexpr std::uint16_t kSpmGetAttribute = 0x010B;
constexpr std::uint16_t kGetTiming = 0x010C;

// Commands that every function takes.
constexpr std::uint16_t kOpen = 0x8001;
constexpr std::uint16_t kEnable = 0x8002;
constexpr std::uint16_t kDisable = 0x8003;
constexpr std::uint16_t kConnect = 0x8004;
constexpr std::uint16_t kDisconnect = 0x8005;
constexpr std::uint16_t kReset = 0x8006;
constexpr std::uint16_t kClose = 0x800A;

// Notifications of the program itself (system handle).
constexpr std::uint16_t kNotifyDebugData = 1;
constexpr std::uint16_t kNotifyRxOverflow = 14;
constexpr std::uint16_t kNotifyInternalError = 15;

// The start command: the clock-mode value, then the interface version record the program was
// built for; its reply has this many words: result, ring start, ring length, mailbox, mailbox
// data words, then reserved words.
constexpr std::uint32_t kStartCommandWords = 5;
constexpr std::uint16_t kInterfaceVersion[] = {1, 0, 0, 141};
constexpr std::uint32_t kStartReplyWords = 16;

// Reply sizes of the other system commands, in words.
constexpr std::uint32_t kResultReplyWords = 1;
constexpr std::uint32_t kAttributeReplyWords = 4;
constexpr std::uint32_t kSpmAttributeReplyWords = 6;
constexpr std::uint32_t kTimingReplyWords = 3;

// Result words of the program (word 0 of a reply).
constexpr std::uint16_t kResultOk = 0;
constexpr std::uint16_t kResultWrongVersion = 0x0011;
constexpr std::uint16_t kResultNoFunction = 0x0010;
constexpr std::uint16_t kResultUnknownCommand = 0x0006;
constexpr std::uint16_t kResultBadData = 0x0009;

} // namespace DspFirmwareProtocol

} // namespace ZorCard

// The words of the driver-to-program protocol in a running program's memory: the command
// mailbox (a code word with its flags, the optional handle and task-reference words, the word
// count, the data; handed back with 0x8000 in word 0 and a four-word head), the event ring's
// records and empty mark, the handles of the program's system channel, the notifications of the
// program itself and the fairness limits of the event service.
#pragma once

#include "Osa/OsaTypes.h"

// Command mailbox.
constexpr WORD VD_DSP_MAILBOX_FREE = 0x8000;   // word 0: the program has handed the mailbox back
constexpr WORD VD_DSP_CODE_LAST_PART = 0x4000; // on the last part of a request with its end flag
constexpr WORD VD_DSP_CODE_ODD_BYTES = 0x2000; // the part's byte count is odd
constexpr DWORD VD_DSP_REPLY_HEAD_WORDS = 4;   // word 0, handle, task reference, reply word count

// Event ring.
constexpr WORD VD_DSP_NOTIFY_CODE_MASK = 0x9FFF; // the notify code of a record's code word
constexpr WORD VD_DSP_NOTIFY_ODD_BYTES = 0x2000; // the last data word carries one byte
constexpr WORD VD_DSP_RING_EMPTY = 0x8000;       // after masking: no record there
constexpr DWORD VD_DSP_TIMESTAMP_WORDS = 4;

// The reply to a command, as its owner's notification.
constexpr WORD ZORDSP_SDK_EVENT_COMMAND_COMPLETE = 0x8000;

// Handles: the low byte is the table slot of a logical device; the program's own channel has
// 0xFF in the low byte or lies from 0xFF00 up.
constexpr WORD VD_DSP_SLOT_MASK = 0x00FF;
constexpr WORD VD_DSP_SYSTEM_SLOT = 0x00FF;
constexpr WORD VD_DSP_SYSTEM_HANDLE_FIRST = 0xFF00;

// Notifications of the program itself.
constexpr WORD ZORSPM1_NOTIFY_DEBUG_DATA = 1;
constexpr WORD ZORSPM1_NOTIFY_RX_OVERFLOW = 14;
constexpr WORD ZORSPM1_NOTIFY_INTERNAL_ERROR = 15;
constexpr DWORD VD_DSP_DEBUG_TRACE_FIRST_WORDS = 8;
constexpr DWORD VD_DSP_DEBUG_TRACE_MORE_WORDS = 32;
constexpr LONG VD_DSP_NO_SINGLE_WORD = 0xFFFF; // an overflow's parameter without its one word

// The event service's limits per call: a warning at 200 records, the fatal stop at 1000.
constexpr DWORD VD_DSP_SERVICE_WARN_RECORDS = 200;
constexpr DWORD VD_DSP_SERVICE_MAX_RECORDS = 1000;

// The fatal-error event's second parameter of the faults that the processor finds itself.
constexpr LONG VD_DSP_FAULT_PARAMETER = 0;

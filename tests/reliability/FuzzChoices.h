// How the request fuzzer reads its choices from an input, shared by the decoder
// (RequestFuzzer) and the writer of the seed corpus (SeedCorpus). One operation is, in order:
//
//   op byte        below kFirstUnansweredOp: table row (op % row count); then the codes that no
//                  class answers, codes near a table code, device-class codes and raw codes
//   kind byte      the kind of object addressed (for EveryDevice rows and codes off the table)
//   request size   size byte (SizeChoice; bit 3: a buffer aligned to 2 bytes only); the exact
//                  sizes of a code off the table come from two bytes after the kind byte
//   reply size     the same
//   field writes   count byte, then per write: word index byte and a value
//   target handle  handle choice
//   handle fields  one handle choice per field of the row
//   caller buffer  count choice, then pointer choice (rows with a caller buffer)
#pragma once

#include <cstdint>

#include "tests/reliability/RequestTable.h"

namespace FuzzChoices
{
// The kind byte: the object kinds, in this order.
constexpr RequestTarget kKinds[] = {
    RequestTarget::Driver,    RequestTarget::Board,      RequestTarget::CtBus, RequestTarget::Framer,
    RequestTarget::Processor, RequestTarget::EventQueue, RequestTarget::Pipe,  RequestTarget::LogicalDevice};

constexpr uint8_t kFirstUnansweredOp = 0xE0;
constexpr uint8_t kFirstNearCodeOp = 0xE8;
constexpr uint8_t kFirstClassCodeOp = 0xF0;
constexpr uint8_t kFirstRawCodeOp = 0xF8;

// A size byte with bit 7 clear is the exact size (half of all bytes); otherwise bits 0-2 choose.
enum SizeChoice : uint8_t
{
    kSizeExact = 0,
    kSizeZero = 0x81,
    kSizeOne = 0x82,
    kSizeExactLess1 = 0x83,
    kSizeExactMore1 = 0x84,
    kSizeLarge = 0x85, // bits 4-5: 4, 8, 16 or 32 KiB
    kSizeNullWithSize = 0x86,
};
constexpr uint8_t kSizeOffExact = 0x80;
constexpr uint8_t kSizeChoiceMask = 0x07;
constexpr uint8_t kSizeMisaligned = 0x08;

constexpr uint8_t kMaxFieldWrites = 5;

enum ValueChoice : uint8_t
{
    kValueSmall = 0,
    kValueMinusSmall = 1,
    kValueWord = 2,
    kValueHandle = 3,
    kValueDeviceType = 4,
    kValuePowerOfTwo = 5,
    kValueHalf = 6,
    kValueAllOnes = 7,
    kValueChoices = 8
};

enum HandleChoice : uint8_t
{
    kHandleOfKind = 0,  // 0-3: a live handle of the wanted kind (index byte follows)
    kHandleAnyLive = 4, // index byte follows
    kHandleStale = 5,   // index byte follows
    kHandleForged = 6,  // forging byte and index byte follow
    kHandleSpecial = 7, // 0, -1 or -2 (byte follows)
    kHandleChoices = 8
};

enum CountChoice : uint8_t
{
    kCountZero = 0,
    kCountSmall = 1, // 1..64 (byte follows)
    kCountHalf = 2,  // half follows
    kCountWord = 3,  // word follows
    kCountOne = 4,
    kCountByte = 5, // byte follows
    kCountChoices = 6
};

enum PointerChoice : uint8_t
{
    kPointerExact = 0,
    kPointerMisaligned = 1,
    kPointerNull = 2,
    kPointerUnmapped = 3,
    kPointerChoices = 4
};
} // namespace FuzzChoices

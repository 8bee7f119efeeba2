// Result codes: every operation of the driver and of the API library answers one 32-bit code, a
// ZorRc in the driver and the same bits as the signed ZOR_RESULT in the API library.
//
//   bit 31      failure (set: the operation failed)
//   bits 30-23  number of the source file that made the code (0 in success codes)
//   bits 22-8   line in that file (0 in success codes)
//   bits 7-0    reason: 0-28 common to every class, 29 and up a class's own
//
// A failing place returns its own fixed constant, made once with ZorMakeRc and given a name.
#pragma once

#include <stdint.h>

typedef uint32_t ZorRc;

// Field layout of a code; the numbers live here only.
constexpr ZorRc ZOR_RC_FAILURE_BIT = 0x80000000u;
constexpr uint32_t ZOR_RC_FILE_SHIFT = 23;
constexpr uint32_t ZOR_RC_FILE_MASK = 0xFFu;
constexpr uint32_t ZOR_RC_LINE_SHIFT = 8;
constexpr uint32_t ZOR_RC_LINE_MASK = 0x7FFFu;
constexpr uint32_t ZOR_RC_REASON_MASK = 0xFFu;

// Common reasons; 0-4 are success reasons and, without file and line, the success codes.
enum ZorRcReason : uint32_t
{
    ZOR_S_OK = 0,
    ZOR_S_FALSE = 1,
    ZOR_S_SIGNALLED = 2,
    ZOR_S_TIMEOUT = 3,
    ZOR_S_PENDING = 4,
    ZOR_E_UNEXPECTED = 5,
    ZOR_E_NOT_IMPLEMENTED = 6,
    ZOR_E_OUT_OF_MEMORY = 7,
    ZOR_E_OUT_OF_RESOURCES = 8,
    ZOR_E_INVALID_ARG = 9,
    ZOR_E_INVALID_POINTER = 10,
    ZOR_E_INVALID_HANDLE = 11,
    ZOR_E_ABORTED = 12,
    ZOR_E_FAIL = 13,
    ZOR_E_ACCESS_DENIED = 14,
    ZOR_E_CALL_FAILED = 15,
    ZOR_E_NOT_FOUND = 16,
    ZOR_E_NOT_SUPPORTED = 17,
    ZOR_E_INVALID_REGISTER = 18,
    ZOR_E_DEVICE_BLOCKED = 19,
    ZOR_E_NO_INTERRUPT = 20,
    ZOR_E_WRONG_CONTEXT = 21,
    ZOR_E_NOT_INITIALIZED = 22,
    ZOR_E_ALREADY_EXISTS = 23,
    ZOR_E_IN_USE = 24,
    ZOR_E_BUSY = 25,
    ZOR_E_NOT_WORKING = 26,
    ZOR_E_NOT_CONNECTED = 27,
    ZOR_E_BUFFER_TO_SMALL = 28,

    ZOR_RC_COMMON_REASON_COUNT = 29, // a class numbers its own reasons from here
    ZOR_RC_FIRST_CLASS_REASON = ZOR_RC_COMMON_REASON_COUNT
};

// Reached only when ZorMakeRc is given a field that does not fit. Not constexpr, so that a named
// constant made with such a field does not compile; at run time it answers reason 5 (unexpected).
inline ZorRc ZorRcFieldOutOfRange()
{
    return ZOR_RC_FAILURE_BIT | ZOR_E_UNEXPECTED;
}

// The one maker of a failure code: failure bit | file << 23 | line << 8 | reason.
constexpr ZorRc ZorMakeRc(uint32_t nFile, uint32_t nLine, uint32_t nReason)
{
    return (nFile > ZOR_RC_FILE_MASK || nLine > ZOR_RC_LINE_MASK || nReason > ZOR_RC_REASON_MASK)
               ? ZorRcFieldOutOfRange()
               : ZOR_RC_FAILURE_BIT | (nFile << ZOR_RC_FILE_SHIFT) | (nLine << ZOR_RC_LINE_SHIFT) | nReason;
}

// The API answers codes as ZOR_RESULT (ZorHwDll.h): the same 32 bits read signed, so that a
// failure is negative. The API library keeps every code in that reading from end to end; these two
// are the one conversion between the readings.
constexpr int32_t ZorRcToResult(ZorRc rc)
{
    return static_cast<int32_t>(rc);
}
constexpr ZorRc ZorRcFromResult(int32_t rc)
{
    return static_cast<ZorRc>(rc);
}

// Any code with bit 31 clear is a success, whatever its reason.
constexpr bool ZOR_SUCCESS(ZorRc rc)
{
    return (rc & ZOR_RC_FAILURE_BIT) == 0;
}
constexpr bool ZOR_FAILED(ZorRc rc)
{
    return !ZOR_SUCCESS(rc);
}
// The same tests on the signed reading; named apart, as overloads would make a DWORD argument
// ambiguous.
constexpr bool ZorResultSucceeded(int32_t rc)
{
    return ZOR_SUCCESS(ZorRcFromResult(rc));
}
constexpr bool ZorResultFailed(int32_t rc)
{
    return !ZorResultSucceeded(rc);
}

// The fields of a code, as error lines print them.
constexpr uint32_t ZorRcGetFile(ZorRc rc)
{
    return (rc >> ZOR_RC_FILE_SHIFT) & ZOR_RC_FILE_MASK;
}
constexpr uint32_t ZorRcGetLine(ZorRc rc)
{
    return (rc >> ZOR_RC_LINE_SHIFT) & ZOR_RC_LINE_MASK;
}
constexpr uint32_t ZorRcGetReason(ZorRc rc)
{
    return rc & ZOR_RC_REASON_MASK;
}

// The code less its file and line: the failure bit and the reason (code & 0x800000FF).
constexpr ZorRc ZorRcWithoutPlace(ZorRc rc)
{
    return rc & (ZOR_RC_FAILURE_BIT | ZOR_RC_REASON_MASK);
}

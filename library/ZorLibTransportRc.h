// Failure codes of the transport step that every driver-bound call shares.
#pragma once

#include <ZorHwDll.h>
#include "library/ZorLibSourceFile.h"

// The I/O-control call itself failed.
constexpr ZOR_RESULT ZOR_RC_LIB_TRANSPORT_CALL_FAILED = ZorMakeRc(ZOR_LIB_FILE_TRANSPORT, 105, ZOR_E_FAIL);
// The driver returned no bytes (wrong sizes, or no driver connected).
constexpr ZOR_RESULT ZOR_RC_LIB_TRANSPORT_NO_BYTES = ZorMakeRc(ZOR_LIB_FILE_TRANSPORT, 108, ZOR_E_FAIL);
// The same two for the device-handle look-up.
constexpr ZOR_RESULT ZOR_RC_LIB_LOOKUP_CALL_FAILED = ZorMakeRc(ZOR_LIB_FILE_TRANSPORT, 120, ZOR_E_FAIL);
constexpr ZOR_RESULT ZOR_RC_LIB_LOOKUP_NO_BYTES = ZorMakeRc(ZOR_LIB_FILE_TRANSPORT, 123, ZOR_E_FAIL);
// Stands in every reply's result word until the driver writes it: a request that the driver
// completes as unsupported returns bytes but leaves the reply unwritten.
constexpr ZOR_RESULT ZOR_RC_LIB_TRANSPORT_UNANSWERED =
    ZorMakeRc(ZOR_LIB_FILE_TRANSPORT, 100, ZOR_E_NOT_SUPPORTED);

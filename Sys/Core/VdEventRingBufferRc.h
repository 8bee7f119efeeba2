// Failure codes made by VdEventRingBuffer, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Resize: no storage for the records.
constexpr ZorRc VD_RC_RING_RESIZE_NO_MEMORY = ZorMakeRc(VD_FILE_EVENT_RING_BUFFER, 123, ZOR_E_OUT_OF_MEMORY);
// Put: the ring has no storage.
constexpr ZorRc VD_RC_RING_PUT_NO_STORAGE = ZorMakeRc(VD_FILE_EVENT_RING_BUFFER, 157, ZOR_E_NOT_INITIALIZED);
// Put: the ring is full; the record is dropped and counted as lost.
constexpr ZorRc VD_RC_RING_PUT_FULL = ZorMakeRc(VD_FILE_EVENT_RING_BUFFER, 167, ZOR_E_FAIL);
// Get: the ring has no storage.
constexpr ZorRc VD_RC_RING_GET_NO_STORAGE = ZorMakeRc(VD_FILE_EVENT_RING_BUFFER, 200, ZOR_E_NOT_INITIALIZED);

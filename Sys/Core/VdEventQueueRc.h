// Failure codes made by VdEventQueue, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Attribute type: an id above the queue's last one.
constexpr ZorRc VD_RC_EVENT_QUEUE_ATTR_TYPE_UNKNOWN_ID = ZorMakeRc(VD_FILE_EVENT_QUEUE, 157, ZOR_E_NOT_FOUND);
// Attribute value: an area smaller than 4 bytes.
constexpr ZorRc VD_RC_EVENT_QUEUE_ATTR_GET_SMALL = ZorMakeRc(VD_FILE_EVENT_QUEUE, 181, ZOR_E_INVALID_ARG);
// Attribute value: an id above the queue's last one.
constexpr ZorRc VD_RC_EVENT_QUEUE_ATTR_GET_UNKNOWN_ID = ZorMakeRc(VD_FILE_EVENT_QUEUE, 206, ZOR_E_NOT_FOUND);

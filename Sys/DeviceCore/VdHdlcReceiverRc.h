// Failure codes of the generic HDLC receiver, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// The generic bodies of the operations a host supplies.
constexpr ZorRc VD_RC_HDLC_RECEIVER_INIT_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HDLC_RECEIVER_HEADER, 60, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_HDLC_RECEIVER_EXTRACT_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HDLC_RECEIVER_HEADER, 66, ZOR_E_NOT_IMPLEMENTED);
constexpr ZorRc VD_RC_HDLC_RECEIVER_EXTRACT_FRAMES_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HDLC_RECEIVER_HEADER, 72, ZOR_E_NOT_IMPLEMENTED);
// The caller's buffer of a read cannot be locked.
constexpr ZorRc VD_RC_HDLC_RECEIVER_READ_BUFFER = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 212, ZOR_E_FAIL);
constexpr ZorRc VD_RC_HDLC_RECEIVER_READ_EX_BUFFER = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 251, ZOR_E_FAIL);
// Texts and attributes.
constexpr ZorRc VD_RC_HDLC_RECEIVER_NO_EVENT_TEXT = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 96, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_HDLC_RECEIVER_ATTR_TYPE_UNKNOWN =
    ZorMakeRc(VD_FILE_HDLC_RECEIVER, 121, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_HDLC_RECEIVER_ATTR_BUFFER = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 139, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_HDLC_RECEIVER_ATTR_UNKNOWN = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 143, ZOR_E_NOT_FOUND);
constexpr ZorRc VD_RC_HDLC_RECEIVER_ATTR_NO_FIFO = ZorMakeRc(VD_FILE_HDLC_RECEIVER, 147, ZOR_E_NOT_FOUND);
// A multi-frame read with no room for a record head and one octet.
constexpr ZorRc VD_RC_HDLC_RECEIVER_RECORD_NO_ROOM =
    ZorMakeRc(VD_FILE_HDLC_RECEIVER, 330, ZOR_E_BUFFER_TO_SMALL);

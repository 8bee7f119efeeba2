// The largest attribute value that the library carries in one request or reply. The records are
// allocated for the value, so a size from the caller is checked against this before any sum.
#pragma once

#include <stdint.h>

constexpr uint32_t ZOR_LIB_MAX_VALUE_CB = 64u * 1024u;

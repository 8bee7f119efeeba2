// Device handles of each kind, as the driver gives them out (kind nibble, sequence, slot).
#pragma once

#include <ZorHwDll.h>

constexpr ZOR_HANDLE TEST_BOARD = 0x10000001;
constexpr ZOR_HANDLE TEST_FRAMER = 0x10010002;
constexpr ZOR_HANDLE TEST_LOGICAL = 0x20020003;
constexpr ZOR_HANDLE TEST_QUEUE = 0x30030004;
constexpr ZOR_HANDLE TEST_PIPE = 0x40040005;
constexpr ZOR_HANDLE TEST_CT_BUS = 0x10000007;

// The system commands that the processor classes send to a running DSP program (handle 0xFF00),
// their reply sizes in bytes and time-outs, and the debug dump commands.
#pragma once

#include "Osa/OsaTypes.h"

constexpr WORD ZORDSP_SDK_IO_INIT_BSP = 0x8007;
constexpr WORD ZORDSP_SDK_IO_START_PROGRAM = 0x8008;
constexpr WORD ZORDSP_SDK_IO_INIT_TIMER = 0x8009;
constexpr WORD ZORDSP_SDK_IO_GET_ATTRIBUTE = 0x800B;
constexpr WORD ZORSPM1_IO_DEBUG_DUMP = 0x0104;
constexpr WORD ZORSPM1_IO_GET_ATTRIBUTE = 0x010B;
constexpr WORD ZORSPM1_IO_GET_TIMING = 0x010C;
constexpr WORD VD_DSP_SYSTEM_HANDLE = 0xFF00;

constexpr DWORD VD_DSP_RESULT_REPLY_CB = 2;
constexpr DWORD VD_DSP_SDK_ATTRIBUTE_REPLY_CB = 8;
constexpr DWORD VD_DSP_SPM1_ATTRIBUTE_REPLY_CB = 12;
constexpr DWORD VD_DSP_TIMING_REPLY_CB = 6;
constexpr DWORD VD_DSP_INIT_BSP_TIMEOUT_MS = 1000;
constexpr DWORD VD_DSP_ATTRIBUTE_TIMEOUT_MS = 3000;
constexpr DWORD VD_DSP_DEBUG_DUMP_TIMEOUT_MS = 30000;
constexpr DWORD VD_DSP_TIMING_TIMEOUT_MS = 5000;

// Debug dump commands.
constexpr LONG VD_DSP_DUMP_FIRMWARE = 0;
constexpr LONG VD_DSP_DUMP_INIT_BSP = 1;
constexpr LONG VD_DSP_DUMP_QUEUE_USAGE = 2;
constexpr LONG VD_DSP_DUMP_TIMING = 3;

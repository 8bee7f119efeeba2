// Source-file numbers that the result codes of the signal-processor classes carry (bits 30-23).
#pragma once

#include "ZorResult.h"

constexpr uint32_t VD_FILE_DSP_C54X = 22;
constexpr uint32_t VD_FILE_DSP_C5400X = 23;
constexpr uint32_t VD_FILE_DSP_COMMAND_STREAM = 24;
constexpr uint32_t VD_FILE_DSP_CLOCK_MODE = 25;

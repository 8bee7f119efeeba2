// B2pE1SBits: the E1 spare bits of the service word (Sa4-Sa8 and Si1, Si2) through the line
// interfaces' S-bit devices.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

#include "samples/SampleFrame/SampleBoard.h"

struct SBitState
{
    int32_t bChangeEvents; // the line interfaces report received Sa-bit changes
    ZOR_HANDLE ahDevice[SAMPLE_MAX_LINES];
    uint32_t nSelectedLine;
};

extern SBitState g_sBits;

void SBitPrintEvent(const EventRecord* pRecord);
int SBitHandleCommand(signed char nKey);

// B2pT1DlBit: the T1 data-link bits of the extended superframe through the line interfaces'
// DL-bit devices, and the 8-bit registers of the line interfaces.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

#include "samples/SampleFrame/SampleBoard.h"

struct DlBitState
{
    ZOR_HANDLE ahDevice[SAMPLE_MAX_LINES];
    uint32_t nSelectedLine;
    uint32_t nLastDlValue;
    uint32_t nLastReadAddress;
    uint32_t nLastWriteAddress;
    uint32_t nLastWriteValue;
};

extern DlBitState g_dlBits;

void DlBitPrintEvent(const EventRecord* pRecord);
int DlBitHandleCommand(signed char nKey);

// B2pE1ABCDBit: the E1 ABCD signalling bits of the 30 CAS channels, set per channel or as four
// masks and read back from the line interfaces' ABCD-bit devices.
#pragma once

#include <stdint.h>

#include <ZorHwDll.h>

#include "samples/SampleFrame/SampleBoard.h"

#define ABCD_CAS_CHANNELS 30
#define ABCD_BIT_TEXT_SIZE 5

// The block of the ABCD requests: the masks A, B, C and D; bit n is CAS channel n + 1.
struct ABCDBitData
{
    uint32_t anMask[4];
};

struct AbcdState
{
    int32_t bChannelized;
    ZOR_HANDLE ahDevice[SAMPLE_MAX_LINES];
    ABCDBitData aTransmit[SAMPLE_MAX_LINES];
    uint32_t nSelectedLine;
    int32_t nChannel; // 1-30
};

extern AbcdState g_abcd;

// ABCD = 0101 on every channel.
void SetIdleAbcdBits(ABCDBitData* pRecord);
// The four bits of the channel as '0'/'1' characters; empty, after the range error, for a
// channel outside 1-30. pszText holds ABCD_BIT_TEXT_SIZE bytes.
void FormatAbcdBits(int32_t nChannel, const ABCDBitData* pRecord, char* pszText);
// The entry's first four characters into the channel's bits of A, B, C and D; ends at the
// first character that is not '0' or '1', keeping what it changed before.
void ParseAbcdBits(int32_t nChannel, ABCDBitData* pRecord, const char* pszEntry);
void ReadReceivedAbcdBits(uint32_t nLine);
void AbcdPrintEvent(const EventRecord* pRecord);
int AbcdHandleCommand(signed char nKey);

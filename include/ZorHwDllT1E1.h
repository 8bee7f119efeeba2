// ZorHwDll, the line-interface family: a T1/E1 framer (device type 17) and the signalling-bit
// access devices it hosts (E1 ABCD bits -25, E1 Sa and Si bits -24, T1 robbed bits -23, T1 DL
// bits -38). Every function is one request with no local checks: the values mean what the framer
// makes of them, and a failure is the framer's answer or the transport's code.
//
// A line is set up in this order: open it, set the termination, store the configuration record
// of the wanted mode, set the line mode (the framer then programs the stored record), enable it.
#ifndef ZOR_HW_DLL_T1E1_H
#define ZOR_HW_DLL_T1E1_H

#include <stdint.h>

#include <ZorHwDll.h>
#include <ZorT1E1Config.h>

// ---- Line interface (handle of a framer) ---------------------------------------------------
// nLineMode: 1 T1, 2 E1.
ZORHWDLL_API ZOR_RESULT ZorT1E1SetLiMode(ZOR_HANDLE hLi, uint32_t nLineMode);
// The records travel unchanged; the readers copy the whole record to the caller whatever the
// result.
ZORHWDLL_API ZOR_RESULT ZorT1SetConfiguration(ZOR_HANDLE hLi, const T1ConfigRecord* pT1Record);
ZORHWDLL_API ZOR_RESULT ZorT1GetConfiguration(ZOR_HANDLE hLi, T1ConfigRecord* pT1Record);
ZORHWDLL_API ZOR_RESULT ZorE1SetConfiguration(ZOR_HANDLE hLi, const E1ConfigRecord* pE1Record);
ZORHWDLL_API ZOR_RESULT ZorE1GetConfiguration(ZOR_HANDLE hLi, E1ConfigRecord* pE1Record);
ZORHWDLL_API ZOR_RESULT ZorT1E1AlarmOn(ZOR_HANDLE hLi, uint32_t nAlarm);
ZORHWDLL_API ZOR_RESULT ZorT1E1AlarmOff(ZOR_HANDLE hLi, uint32_t nAlarm);
ZORHWDLL_API ZOR_RESULT ZorT1E1SetLineLoop(ZOR_HANDLE hLi, uint32_t nLineLoop);
ZORHWDLL_API ZOR_RESULT ZorT1E1ForceResynch(ZOR_HANDLE hLi);
// 1 up, 0 down; written whatever the result.
ZORHWDLL_API ZOR_RESULT ZorT1E1GetLayer1Status(ZOR_HANDLE hLi, uint32_t* pStatus);
ZORHWDLL_API ZOR_RESULT ZorT1E1XmitPinControl(ZOR_HANDLE hLi, uint32_t nValue);
// ZorT1E1Termination.
ZORHWDLL_API ZOR_RESULT ZorT1E1SetLineTermination(ZOR_HANDLE hLi, uint32_t nTermination);
ZORHWDLL_API ZOR_RESULT ZorT1E1SetMonitorMode(ZOR_HANDLE hLi, uint32_t nMonitorMode);
ZORHWDLL_API ZOR_RESULT ZorT1E1SetE1PrbsConfig(ZOR_HANDLE hLi, uint32_t nFirst, uint32_t nSecond);
ZORHWDLL_API ZOR_RESULT ZorT1E1InsertSingleBitDefect(ZOR_HANDLE hLi, uint32_t nDefectType);

// ---- Signalling bits (handle of the matching bit-access device) ----------------------------
// The blocks are 16 bytes (A, B, C, D) in the framer's layout, copied byte by byte: no alignment
// needed; the readers copy the block whatever the result. Byte-valued arguments are words of
// which the low byte is sent; byte outputs are written whatever the result.
ZORHWDLL_API ZOR_RESULT ZorT1SetDlBitData(ZOR_HANDLE hDevice, uint32_t nData);
ZORHWDLL_API ZOR_RESULT ZorT1SetRobBitData(ZOR_HANDLE hDevice, const void* pBlock);
ZORHWDLL_API ZOR_RESULT ZorT1GetRobBitData(ZOR_HANDLE hDevice, void* pBlock);
ZORHWDLL_API ZOR_RESULT ZorT1SetChannelizedRobBitData(ZOR_HANDLE hDevice, uint32_t nChannel, uint32_t nBits);
ZORHWDLL_API ZOR_RESULT ZorT1GetChannelizedRobBitData(ZOR_HANDLE hDevice, uint32_t nChannel, uint8_t* pBits);
ZORHWDLL_API ZOR_RESULT ZorE1SetABCDBit(ZOR_HANDLE hDevice, const void* pBlock);
ZORHWDLL_API ZOR_RESULT ZorE1GetABCDBit(ZOR_HANDLE hDevice, void* pBlock);
ZORHWDLL_API ZOR_RESULT ZorE1SetChannelizedABCDBit(ZOR_HANDLE hDevice, uint32_t nChannel, uint32_t nAbcd);
ZORHWDLL_API ZOR_RESULT ZorE1GetChannelizedABCDBit(ZOR_HANDLE hDevice, uint32_t nChannel, uint8_t* pAbcd);
// nIndex 0 to 4: Sa4 to Sa8.
ZORHWDLL_API ZOR_RESULT ZorE1GetSaBit(ZOR_HANDLE hDevice, uint32_t nIndex, uint8_t* pValue);
ZORHWDLL_API ZOR_RESULT ZorE1SetSaBit(ZOR_HANDLE hDevice, uint32_t nIndex, uint32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorE1GetSiBit(ZOR_HANDLE hDevice, uint8_t* pSi1, uint8_t* pSi2);
ZORHWDLL_API ZOR_RESULT ZorE1SetSiBit(ZOR_HANDLE hDevice, uint32_t nSi1, uint32_t nSi2);

#endif

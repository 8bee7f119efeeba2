// ZorHwDll, the board family: the clock selection of a board, the constant byte of a time-slot
// switch and the companding law of a PCM codec; and the watchdog start. One request each, no
// local checks.
#ifndef ZOR_HW_DLL_BOARD_H
#define ZOR_HW_DLL_BOARD_H

#include <stdint.h>

#include <ZorHwDll.h>

// nClockSource: ZorClockSource (ZorBoardIoctl.h); the PCMCIA boards do not read nFirst.
ZORHWDLL_API ZOR_RESULT ZorBrdSetClocks(ZOR_HANDLE hBoard, uint32_t nFirst, uint32_t nClockSource);
// nValue is a byte: its low 8 bits are sent.
ZORHWDLL_API ZOR_RESULT ZorBrdTssConstByte(ZOR_HANDLE hTss, uint32_t nHighway, uint32_t nTimeSlot,
                                           uint32_t nValue);
ZORHWDLL_API ZOR_RESULT ZorBrdCodecSetLaw(ZOR_HANDLE hCodec, uint32_t nLaw);

// No class of the driver serves the watchdog request: it comes back unanswered, and the call
// returns the library's unanswered code (0xC3006411).
ZORHWDLL_API ZOR_RESULT ZorStartWatchdogTimer(void);

#endif

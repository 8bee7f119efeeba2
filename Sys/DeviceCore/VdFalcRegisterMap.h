// The chip offsets of the framers' logical registers: the FALC-LH map that VdFalc builds at
// construction and the FALC56 map (the same indices re-pointed where that chip's registers sit
// elsewhere). FA_REG_NOT_PRESENT marks an index that names no register of the chip.
#pragma once

#include "Sys/DeviceCore/VdFalcRegisters.h"

class VdFalcRegisterMap
{
public:
    // faReg below FA_REG_COUNT; FA_REG_NOT_PRESENT for any other index.
    static LONG FalcLhOffset(DWORD faReg);
    static LONG Falc56Offset(DWORD faReg);
    // Fills a map of FA_REG_COUNT entries.
    static void FillFalcLh(LONG* pnMap);
    static void FillFalc56(LONG* pnMap);
};

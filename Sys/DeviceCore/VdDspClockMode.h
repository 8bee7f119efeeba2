// The value for a C54x processor's clock-mode register (CLKMD) that a program start hands the
// DSP program, chosen from the input clock and the maximum DSP clock of the processor's parent.
#pragma once

#include <ZorResult.h>
#include "Osa/OsaTypes.h"

class VdDspClockMode
{
public:
    // 0 with *pnClkMdVal set; reason 5 for a pair that is not in the table (traced with the
    // processor's instance).
    static ZorRc Select(LONG nInstance, DWORD nClkInHz, DWORD nClkMaxHz, WORD* pnClkMdVal);
};

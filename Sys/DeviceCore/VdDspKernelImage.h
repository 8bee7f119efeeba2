// The bootstrap kernel that the driver writes behind the relocation stub of a C548/C549
// processor: a constant table of 242 words of program code.
#pragma once

#include "Osa/OsaTypes.h"

constexpr DWORD VD_DSP_KERNEL_WORDS = 242;

class VdDspKernelImage
{
public:
    static const WORD* Words() { return s_aWords; }
    static constexpr DWORD Length() { return VD_DSP_KERNEL_WORDS; }

private:
    static const WORD s_aWords[VD_DSP_KERNEL_WORDS];
};

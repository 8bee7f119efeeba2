// VdKestu55x4Asm: the add-on module "55r4ude" with four C55x processors (C5510) and a Spartan-II
// FPGA that holds the module's identity and control registers. Every initialisation reads the
// FPGA's identity over JTAG, configures it from the bitstream the driver carries, checks its
// identity register and its control register, and creates the four processors, all on the
// module's second window address (the carrier tells them apart by instance). The module's own
// registers give each processor its host-port reset bit and its host-to-DSP interrupt.
#pragma once

#include "Sys/Asm/VdAsm.h"

class VdKestu55x4Asm : public VdAsm
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    // The FPGA's 5-bit instructions.
    static constexpr const char* IR_IDCODE = "01001";
    static constexpr const char* IR_USERCODE = "01000";
    static constexpr const char* IR_CFG_IN = "00101";
    static constexpr const char* IR_JSTART = "01100";
    // TCK pulses after JSTART's instruction scan beside the walks into and out of Shift-DR.
    static constexpr DWORD STARTUP_CLOCKS = 12;

    VdKestu55x4Asm();
    ~VdKestu55x4Asm() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc OnInit() override;
    // Appends "55R4UDE: " and the FPGA's user code.
    ZorRc IdentifyProgrammableLogic(char* pszText, DWORD cchText) override;
    // 1 into the processor's control register; 2 and then 0.
    ZorRc SetHpicResetBit(LONG nDev) override;
    ZorRc IssueDspInt(LONG nDev) override;

    // Loads the carried bitstream: 0, or reason 13 when the FPGA is not configured afterwards.
    ZorRc ConfigureFpga();
    // The JTAG sequence of a Spartan-II configuration from an image of cbImage bytes.
    static ZorRc ConfigureSpartan2FromImg(VdTbc* pTbc, const BYTE* pImage, DWORD cbImage,
                                          const char* pszInstruction, LONG nChain);
    // Eight characters, the most significant bit first, and a NUL.
    static void ByteToBitString(BYTE nByte, char* pszBits);
};

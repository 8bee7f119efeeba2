// VdKestu5x4Module: the common part of the two four-processor C54x modules (VdKestu5x4Cst with
// C54CST processors, VdKestu5x4Ex with C5410A processors): their initialisation with the clocks
// and processor class of the concrete module, and the identity of their CPLD, the design
// "K5X4PAIC", read over JTAG and checked against its identity template.
#pragma once

#include "Sys/Asm/VdAsm.h"

class VdKestu5x4Module : public VdAsm
{
public:
    ~VdKestu5x4Module() override;
    LONG GetApiDeviceType() const override;
    ZorRc OnInit() override;
    // Appends "K5X4PAIC: " and the CPLD's user code; an identity that does not match the
    // template is traced only.
    ZorRc IdentifyProgrammableLogic(char* pszText, DWORD cchText) override;

    // Bits 31-28 (the version) open, 27-0 the design's.
    static constexpr const char* IDCODE_TEMPLATE = "XXXX1001011000010110000010010011";

protected:
    struct Variant
    {
        DWORD m_nClkInHz;
        DWORD m_nClkMaxHz;
        LONG m_nApiDeviceType;
        const VdClassInfo* m_pDspClass;
        DWORD m_nDspType;
        const char* m_pszFamily;
    };
    explicit VdKestu5x4Module(const Variant& variant);

private:
    const Variant& m_variant;
};

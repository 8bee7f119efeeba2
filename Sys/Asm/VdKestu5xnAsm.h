// VdKestu5xnAsm: the add-on module with one, two or four C548/C549 processors, the number read
// from the module id in its identity register, and two CPLDs in its JTAG chain: "KS5BUF" next
// to TDI and "KS5AIC" next to TDO, each of whose identity is read with the other in BYPASS.
#pragma once

#include "Sys/Asm/VdAsm.h"

// Module ids (low byte of the identity register).
constexpr BYTE VD_KESTU5XN_ID_BASIC = 4; // one processor
constexpr BYTE VD_KESTU5XN_ID_TWO = 8;
constexpr BYTE VD_KESTU5XN_ID_FOUR = 9;

class VdKestu5xnAsm : public VdAsm
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdKestu5xnAsm();
    ~VdKestu5xnAsm() override;
    const VdClassInfo* GetClassInfo() const override;
    // By the module id; 0 before the module is initialised or for an unknown id.
    LONG GetApiDeviceType() const override;
    ZorRc OnInit() override;
    // Appends "KS5BUF: " and "KS5AIC: " with the two CPLDs' user codes.
    ZorRc IdentifyProgrammableLogic(char* pszText, DWORD cchText) override;

private:
    LONG m_nApiDeviceType;
};

// VdKestu5x4Ex: the add-on module with four C5410A processors and the "K5X4PAIC" CPLD.
#pragma once

#include "Sys/Asm/VdKestu5x4Module.h"

class VdKestu5x4Ex : public VdKestu5x4Module
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdKestu5x4Ex();
    ~VdKestu5x4Ex() override;
    const VdClassInfo* GetClassInfo() const override;

private:
    static const Variant s_variant;
};

// VdDsp: the base of every signal-processor device (C54x family, C55x). It adds the processor
// type number that the creating board or module sets, and answers the type request.
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdDsp : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;

    ~VdDsp() override;
    const VdClassInfo* GetClassInfo() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Set by the board or module before it initialises the processor (a plain setter).
    void SetDspType(DWORD nDspType) { m_nDspType = nDspType; }
    DWORD GetDspType() const { return m_nDspType; }

protected:
    VdDsp();

private:
    DWORD m_nDspType;
};

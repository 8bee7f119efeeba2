// VdSpm1DataConverter: the firmware's data converter, connected on both sides: it takes the
// time-slot octets of the pipe that feeds it in one data format and writes them in another into
// the pipe it feeds. Which of the two formats is read and which written is the firmware's; the
// driver only fixes their order in the block.
#pragma once

#include "Sys/SpmDevices/VdSpmPlainFunction.h"

// The firmware function code of the converter.
constexpr WORD VD_SPM1_DATA_CONVERTER_FUNCTION = 0x06;

class VdSpm1DataConverter : public VdSpmPlainFunction
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdSpm1DataConverter();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG OnIoControl(OsaIrp* pIrp) override;

    // Sends the two formats, the second first; nothing when either is not a data format.
    ZorRc DataConverterInit(DWORD nFirstFormat, DWORD nSecondFormat);
};

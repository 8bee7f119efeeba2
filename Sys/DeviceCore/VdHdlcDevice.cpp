/*
 * Computes the frame check sequence octet by octet, using a table built at compile time, so it
 * needs no set-up call.
 */
#include "Sys/DeviceCore/VdHdlcDevice.h"

namespace
{
struct Fcs16Table
{
    WORD m_anValue[256];
};

constexpr Fcs16Table MakeFcs16Table()
{
    Fcs16Table table = {};
    for (DWORD n = 0; n < 256; ++n)
    {
        DWORD nCrc = n;
        // Eight steps, one per bit: n = 1 ends as 0x1189.
        for (int nBit = 0; nBit < 8; ++nBit)
        {
            nCrc = (nCrc & 1u) != 0 ? (nCrc >> 1) ^ 0x8408u : nCrc >> 1;
        }
        table.m_anValue[n] = static_cast<WORD>(nCrc);
    }
    return table;
}

constexpr Fcs16Table s_fcs16 = MakeFcs16Table();
} // namespace

const VdClassInfo VdHdlcDevice::s_ClassInfo = {"VdHdlcDevice", &VdHdlcDevice::Create,
                                               &VdLogicalDevice::s_ClassInfo, 0};

VdDevice* VdHdlcDevice::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdHdlcDevice>(pParent);
}

const VdClassInfo* VdHdlcDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

// The result is already complemented, so to continue over further octets, pass its complement as
// nInitial. With no octets, 0xFFFF gives 0.
WORD VdHdlcDevice::CalcFcs16(WORD nInitial, const BYTE* pData, DWORD cbData)
{
    DWORD nCrc = nInitial;
    for (DWORD i = 0; i < cbData; ++i)
    {
        nCrc = (nCrc >> 8) ^ s_fcs16.m_anValue[(nCrc ^ pData[i]) & 0xFFu];
    }
    return static_cast<WORD>(~nCrc & 0xFFFFu);
}

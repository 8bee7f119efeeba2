/*
 * Answers register reads and writes of 8, 16 and 32 bits on a hardware device. The handlers only
 * pick the width, the matching VdHwDevice method and the failure code for a handle that names no
 * such device; the two templates do the work. They look the device up for every request and pass
 * the register number on as it came, so its range is the device's concern.
 */
#include "Sys/Driver/VdRegisterRequestHandlers.h"

#include <ZorDriverIoctl.h>
#include "Sys/Core/VdHwDevice.h"
#include "Sys/Driver/VdRootRequestRc.h"

namespace
{
// A read of a TValue-wide register: the value word is 0 unless the device's read fills its low
// bytes.
template <class TValue>
void ReadRegister(VdRootRequest& request, ZorRc rcAbsent, ZorRc (VdHwDevice::*pfnRead)(DWORD, TValue*))
{
    ZorReadRegRequest in = request.Read<ZorReadRegRequest>();
    VdHwDevice* pDevice = request.LookupAs<VdHwDevice>(in.m_hDevice);
    TValue nValue = 0;
    ZorRc rc = pDevice != nullptr ? (pDevice->*pfnRead)(in.m_nRegister, &nValue) : rcAbsent;
    // Zero-extended, as the value types are unsigned: an 8-bit 0xFF is returned as 0x000000FF. The
    // word is put on failure as well.
    request.Put(offsetof(ZorValueReply, m_nValue), static_cast<DWORD>(nValue));
    request.PutResult<ZorValueReply>(rc);
}

// A write of the low TValue bits of the request's value.
template <class TValue>
void WriteRegister(VdRootRequest& request, ZorRc rcAbsent, ZorRc (VdHwDevice::*pfnWrite)(DWORD, TValue))
{
    ZorWriteRegRequest in = request.Read<ZorWriteRegRequest>();
    VdHwDevice* pDevice = request.LookupAs<VdHwDevice>(in.m_hDevice);
    // The cast drops the upper bits without an error: WriteReg8 with the value 0x12345678 passes
    // on 0x78.
    ZorRc rc = pDevice != nullptr ? (pDevice->*pfnWrite)(in.m_nRegister, static_cast<TValue>(in.m_nValue))
                                  : rcAbsent;
    request.PutResult<ZorResultReply>(rc);
}
} // namespace

void VdRegisterRequestHandlers::ReadReg8(VdRootRequest& request)
{
    ReadRegister<BYTE>(request, VD_RC_ROOT_READ_REG8_NO_HW_DEVICE, &VdHwDevice::ReadReg8);
}

void VdRegisterRequestHandlers::ReadReg16(VdRootRequest& request)
{
    ReadRegister<WORD>(request, VD_RC_ROOT_READ_REG16_NO_HW_DEVICE, &VdHwDevice::ReadReg16);
}

void VdRegisterRequestHandlers::ReadReg32(VdRootRequest& request)
{
    ReadRegister<DWORD>(request, VD_RC_ROOT_READ_REG32_NO_HW_DEVICE, &VdHwDevice::ReadReg32);
}

void VdRegisterRequestHandlers::WriteReg8(VdRootRequest& request)
{
    WriteRegister<BYTE>(request, VD_RC_ROOT_WRITE_REG8_NO_HW_DEVICE, &VdHwDevice::WriteReg8);
}

void VdRegisterRequestHandlers::WriteReg16(VdRootRequest& request)
{
    WriteRegister<WORD>(request, VD_RC_ROOT_WRITE_REG16_NO_HW_DEVICE, &VdHwDevice::WriteReg16);
}

void VdRegisterRequestHandlers::WriteReg32(VdRootRequest& request)
{
    WriteRegister<DWORD>(request, VD_RC_ROOT_WRITE_REG32_NO_HW_DEVICE, &VdHwDevice::WriteReg32);
}

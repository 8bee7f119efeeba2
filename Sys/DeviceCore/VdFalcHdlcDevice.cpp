/*
 * Finds the HDLC part shared by the framer's receiver and sender, and turns a request's numeric
 * choice into one CCR1 bit.
 */
#include "Sys/DeviceCore/VdFalcHdlcDevice.h"

#include "Sys/DeviceCore/VdFalc.h"

#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"

VdFalcHdlcDevice* VdFalcHdlcDevice::From(VdDevice* pDevice)
{
    // The cast passes through the concrete class because VdFalcHdlcDevice is a separate base, at
    // an address of its own inside the object.
    if (VdDevice* pReceiver = VdDevice::DynamicCast(&VdFalcHdlcReceiver::s_ClassInfo, pDevice))
    {
        return static_cast<VdFalcHdlcReceiver*>(pReceiver);
    }
    if (VdDevice* pSender = VdDevice::DynamicCast(&VdFalcHdlcSender::s_ClassInfo, pDevice))
    {
        return static_cast<VdFalcHdlcSender*>(pSender);
    }
    return nullptr;
}

bool VdFalcHdlcDevice::ChooseCcr1Bit(VdFalc* pFalc, DWORD nChoice, BYTE nBit)
{
    if (nChoice == 1)
    {
        (void)pFalc->SetBitReg8(FA_CCR1, nBit);
        return true;
    }
    if (nChoice == 2)
    {
        (void)pFalc->ClrBitReg8(FA_CCR1, nBit);
        return true;
    }
    return false;
}

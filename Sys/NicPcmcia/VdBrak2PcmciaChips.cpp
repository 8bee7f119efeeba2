// How both card classes hang the framers and processors they create into the device tree: the
// chips differ by card, their place on the board does not.
#include "Sys/NicPcmcia/VdBrak2Pcmcia.h"

#include "Sys/DeviceCore/VdDsp.h"
#include "Sys/DeviceCore/VdFalc.h"

namespace
{

constexpr DWORD ALL_TIMESLOTS = 0xFFFFFFFFu;
// Framer i also serves highway 16 + i (its signalling highway).
constexpr LONG FALC_SECOND_HIGHWAY = 16;
// Processor i has reset and interrupt bit 2 + i.
constexpr LONG DSP_FIRST_BIT = 2;

} // namespace

// The reset and the interrupt bit of a chip are the same bit on these cards.
static ZorRc RegisterChipBits(VdBrak2Pcmcia* pBoard, VdHwDevice* pChip, LONG nInstance, LONG nBit)
{
    const LONG nHwType = pChip->GetHwDeviceType();
    ZorRc rc = pBoard->RegisterHwReset(nHwType, nInstance, nBit);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    return pBoard->RegisterHwInterrupt(nHwType, nInstance, nBit);
}

ZorRc VdBrak2Pcmcia::AttachFalc(VdFalc* pFalc, LONG nIndex, DWORD nBase, WORD nTvalTx, WORD nTvalRx)
{
    SetFalc(nIndex, pFalc);
    pFalc->SetRegisterBus(this);
    pFalc->SetInstance(nIndex);
    (void)RegisterChild(pFalc);
    const LONG anHighways[] = {nIndex, FALC_SECOND_HIGHWAY + nIndex};
    const DWORD anMasks[] = {ALL_TIMESLOTS, ALL_TIMESLOTS};
    ZorRc rc = pFalc->SetupHighwaysFromBitMasks(2, anHighways, anMasks);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    rc = RegisterChipBits(this, pFalc, nIndex, nIndex);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    rc = pFalc->StartUp(nBase, 0);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    pFalc->SetSystemTvalValues(nTvalTx, nTvalRx);
    pFalc->SetIntPinActiveLow(1);
    (void)pFalc->SetInterruptPinMode();
    return ZOR_S_OK;
}

void VdBrak2Pcmcia::AdoptDsp(VdDsp* pDsp, LONG nIndex)
{
    SetDsp(nIndex, pDsp);
    pDsp->SetRegisterBus(this);
    pDsp->SetInstance(nIndex);
    (void)RegisterChild(pDsp);
}

ZorRc VdBrak2Pcmcia::StartDsp(VdDsp* pDsp, LONG nIndex, DWORD nDspType, DWORD nBase)
{
    pDsp->SetDspType(nDspType);
    const LONG anHighways[] = {nIndex};
    const DWORD anMasks[] = {ALL_TIMESLOTS};
    ZorRc rc = pDsp->SetupHighwaysFromBitMasks(1, anHighways, anMasks);
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    rc = RegisterChipBits(this, pDsp, nIndex, DSP_FIRST_BIT + nIndex);
    if (rc != ZOR_S_OK)
    {
        return rc;
    }
    return pDsp->StartUp(nBase, 0);
}

/*
 * CreateOn builds a chip, ties it to its board and registers it. Each later service call stamps a
 * clock shared by the fake chips, takes one pending interrupt off the card model and then runs the
 * test's hook.
 */
#include "tests/Sys/NicPcmcia/FakeIrqChip.h"

#include <new>

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdDeviceRegistry.h"

int FakeChip::s_nServeClock = 0;

namespace
{
bool DriverMutexHeld()
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    return pRegistry != nullptr && OsaIsMutexLocked(pRegistry->GetDriverMutex());
}
} // namespace

FakeChip* FakeChip::CreateOn(VdNic* pBoard, LONG nHwType, LONG nInstance, FakeCardChip* pModel)
{
    FakeChip* pChip = new (std::nothrow) FakeChip(nHwType, pModel);
    if (pChip == nullptr)
    {
        return nullptr;
    }
    pChip->SetParent(pBoard);
    pChip->SetBoard(pBoard);
    pChip->SetRegisterBus(pBoard);
    pChip->SetInstance(nInstance);
    if (!pBoard->RegisterChild(pChip))
    {
        delete pChip;
        return nullptr;
    }
    return pChip;
}

LONG FakeChip::GetApiDeviceType() const
{
    return m_nHwType == VD_HW_TYPE_FRAMER ? ZOR_DEVICE_LI_T1E1 : ZOR_DEVICE_DSP;
}

ZorRc FakeChip::OnServeIrqs()
{
    ++m_nServeCount;
    m_nLastServeOrder = ++s_nServeClock;
    // Starts true and stays false after a single call without the mutex, so a chip never served
    // also reports true.
    m_bServedUnderMutex = m_bServedUnderMutex && DriverMutexHeld();
    if (m_pModel != nullptr && m_pModel->m_nPending > 0)
    {
        --m_pModel->m_nPending;
    }
    // The hook runs after the count has moved, so a hook that reads ServeCount() sees its own call
    // included.
    if (m_onServe)
    {
        m_onServe();
    }
    return ZOR_S_OK;
}

ZorRc FakeChip::OnSyncEnable(DWORD nArgument)
{
    m_bEnabledUnderMutex = DriverMutexHeld();
    return VdHwDevice::OnSyncEnable(nArgument);
}

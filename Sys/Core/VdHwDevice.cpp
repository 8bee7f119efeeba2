/*
 * Supplies the default behaviour of a hardware device. Reset and interrupt calls go to the
 * register bus under the device's type and instance number; without a bus, reset succeeds with no
 * effect, while waiting for an interrupt fails. Register access, connecting pipes and hosting
 * logical devices answer with failure codes until a derived class overrides them. Opening clears
 * stale time-slot marks and closing unregisters the pipe ends before the base class closes, with
 * m_pipeMutex guarding both the maps and the connection list.
 */
#include "Sys/Core/VdHwDevice.h"

#include <string.h>

#include "Osa/OsaLockGuard.h"
#include "Osa/OsaThread.h"
#include "Osa/OsaTime.h"
#include "Sys/Core/VdContainerAlloc.h"
#include "Sys/Core/VdHwDeviceRc.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/Core/VdPnpDevice.h"
#include "Sys/Core/VdRegisterBus.h"

namespace
{
// A wait at a raised execution level is a row of busy waits of this length.
constexpr DWORD BUSY_WAIT_STEP_US = 49;
// The device lets pending bus cycles settle before it drops its pipe ends.
constexpr DWORD CLOSE_SETTLE_US = 1000;
} // namespace

const VdClassInfo VdHwDevice::s_ClassInfo = {"VdHwDevice", &VdHwDevice::Create, &VdDevice::s_ClassInfo, 0};

VdDevice* VdHwDevice::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdHwDevice>(pParent);
}

VdHwDevice::VdHwDevice()
    : m_nStartAddr(0), m_nStartAddr2(0), m_nRegisterMap(1), m_pRegisterBus(nullptr), m_bStartedUp(0),
      m_nDspClkIn(0), m_nDspClkMax(0), m_nHighways(0), m_pTimeslotMaps(nullptr)
{
    // These entries carry no meaning until m_nHighways, which starts at 0, covers their index.
    for (LONG i = 0; i < VD_MAX_HIGHWAYS; ++i)
    {
        m_anHighwayNumbers[i] = 0;
        m_anHighwaySpeeds[i] = VD_DEFAULT_HIGHWAY_SPEED;
    }
}

// The connections only name pipes; the pipes are not touched, they may be gone already.
VdHwDevice::~VdHwDevice()
{
    VdContainerAlloc::Free(m_pTimeslotMaps);
}

const VdClassInfo* VdHwDevice::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdHwDevice::GetApiDeviceType() const
{
    return ZOR_DEVICE_UNKNOWN;
}

LONG VdHwDevice::GetHwDeviceType() const
{
    return VD_HW_TYPE_BASE;
}

ZorRc VdHwDevice::StartUp(DWORD nStartAddr, DWORD nStartAddr2)
{
    // Both addresses are in place before Initialize runs, so the device's own initialisation can
    // read them. They stay stored if it fails.
    m_nStartAddr = nStartAddr;
    m_nStartAddr2 = nStartAddr2;
    ZorRc rc = Initialize();
    if (ZOR_SUCCESS(rc))
    {
        m_bStartedUp = 1;
    }
    return rc;
}

// --- Open and close ------------------------------------------------------------------------

ZorRc VdHwDevice::OnOpen()
{
    ZorRc rc = VdDevice::OnOpen();
    OsaLockGuard guard(&m_pipeMutex);
    // With no highway set up the loop does not run, which keeps the null map pointer from being
    // used.
    for (LONG nIndex = 0; nIndex < m_nHighways; ++nIndex)
    {
        const BYTE* pAvailable = AvailableMap(nIndex);
        BYTE* pInUse = InUseMap(nIndex);
        for (DWORD nTs = 0; nTs < VD_HIGHWAY_TIMESLOTS; ++nTs)
        {
            // Both maps have to be looked at, because an unusable slot is marked taken in each and
            // must stay so. A slot with available 0x00 and in use 0xFF is a leftover and goes back
            // to 0x00; one with 0xFF in both is left alone.
            if (pAvailable[nTs] == VD_TIMESLOT_FREE && pInUse[nTs] != VD_TIMESLOT_FREE)
            {
                OSA_TRACE("VdHwDevice[%d]::OnOpen  Highway=%d,Ts=%d (mask=%.2X) was unexpectedly in use\n",
                          (int)GetInstance(), (int)m_anHighwayNumbers[nIndex], (int)nTs,
                          (unsigned)pInUse[nTs]);
                pInUse[nTs] = VD_TIMESLOT_FREE;
            }
        }
    }
    return rc;
}

ZorRc VdHwDevice::OnClose()
{
    OsaStallExecution(CLOSE_SETTLE_US);
    for (;;)
    {
        // The entry is copied out and the lock dropped before the end is unregistered, since that
        // also calls into the pipe. The list is read afresh on each pass, because unregistering
        // shortens it.
        PipeConnection connection = {nullptr, 0};
        {
            OsaLockGuard guard(&m_pipeMutex);
            if (m_lstPipeConnections.IsEmpty())
            {
                break;
            }
            connection = m_lstPipeConnections.Back();
        }
        // A failure alone does not stop the loop: if the entry has left the list all the same, the
        // pass made progress and the next one can go on.
        if (ZOR_FAILED(UnregisterPipeConnection(connection.m_pPipe, connection.m_nEnd)) &&
            HasPipeConnection(connection.m_pPipe, connection.m_nEnd))
        {
            // Cannot happen unless another thread re-registered it; never loop on one entry.
            break;
        }
    }
    return VdDevice::OnClose();
}

// --- Reset and interrupts through the board's bus ---------------------------------------------

ZorRc VdHwDevice::HwResetOn()
{
    return m_pRegisterBus != nullptr ? m_pRegisterBus->AssertHwReset(GetHwDeviceType(), GetInstance())
                                     : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdHwDevice::HwResetOff()
{
    return m_pRegisterBus != nullptr ? m_pRegisterBus->ReleaseHwReset(GetHwDeviceType(), GetInstance())
                                     : static_cast<ZorRc>(ZOR_S_OK);
}

void VdHwDevice::WaitMicroseconds(DWORD nMicroseconds)
{
    if (OsaGetExecutionLevel() == OSA_LEVEL_PASSIVE)
    {
        OsaStallExecution(nMicroseconds);
        return;
    }
    // Inside a lock the thread must not sleep.
    for (DWORD nWaited = 0; nWaited < nMicroseconds; nWaited += BUSY_WAIT_STEP_US)
    {
        OsaBusyWait(BUSY_WAIT_STEP_US);
    }
}

ZorRc VdHwDevice::HwResetCycle(DWORD nMicroseconds)
{
    if (m_pRegisterBus == nullptr)
    {
        return ZOR_S_OK;
    }
    ZorRc rc = m_pRegisterBus->AssertHwReset(GetHwDeviceType(), GetInstance());
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    // The first wait holds the chip in reset and the second gives it time after the release, so a
    // cycle asked for with 1000 lasts about 2000 microseconds. If asserting the reset fails,
    // neither the wait nor the release is attempted.
    WaitMicroseconds(nMicroseconds);
    rc = m_pRegisterBus->ReleaseHwReset(GetHwDeviceType(), GetInstance());
    if (ZOR_FAILED(rc))
    {
        return rc;
    }
    WaitMicroseconds(nMicroseconds);
    return ZOR_S_OK;
}

ZorRc VdHwDevice::OnSyncEnable(DWORD nArgument)
{
    // The bus is told before the base class is, and its answer is dropped: the caller sees only
    // the base class's result. OnSyncDisable keeps to the same order.
    if (m_pRegisterBus != nullptr)
    {
        (void)m_pRegisterBus->EnableHwInterrupt(GetHwDeviceType(), GetInstance());
    }
    return VdDevice::OnSyncEnable(nArgument);
}

ZorRc VdHwDevice::OnSyncDisable(DWORD nArgument)
{
    if (m_pRegisterBus != nullptr)
    {
        (void)m_pRegisterBus->DisableHwInterrupt(GetHwDeviceType(), GetInstance());
    }
    return VdDevice::OnSyncDisable(nArgument);
}

ZorRc VdHwDevice::WaitHwInterrupt(DWORD nTimeoutMs)
{
    // Success would tell the caller that an interrupt had arrived, so a missing bus is a failure
    // here, unlike in the reset calls.
    if (m_pRegisterBus == nullptr)
    {
        return VD_RC_HWDEV_WAIT_IRQ_NO_BOARD;
    }
    return m_pRegisterBus->WaitHwInterrupt(GetHwDeviceType(), GetInstance(), nTimeoutMs);
}

DWORD VdHwDevice::MapRegisterOffset(DWORD nOffset)
{
    return m_pRegisterBus != nullptr ? m_pRegisterBus->TranslateRegAddress(nOffset, m_nRegisterMap) : nOffset;
}

// --- Register access: only the boards provide it -----------------------------------------------

ZorRc VdHwDevice::ReportRegisterMisuse(const char* pszOperation) const
{
    // The trace carries the operation's name because the returned code is the same for every
    // register operation.
    OSA_TRACE("VdHwDevice::%s() v^v^v^v^v^v Should not be called\n", pszOperation);
    (void)pszOperation;
    return VD_RC_HWDEV_REGISTER_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::WriteReg32(DWORD, DWORD)
{
    return ReportRegisterMisuse("WriteReg32");
}

ZorRc VdHwDevice::ReadReg32(DWORD, DWORD*)
{
    // The output is not written on this path, so a caller has to check the result before using the
    // value; the other reads behave alike.
    return ReportRegisterMisuse("ReadReg32");
}

ZorRc VdHwDevice::WriteReg16(DWORD, WORD)
{
    return ReportRegisterMisuse("WriteReg16");
}

ZorRc VdHwDevice::ReadReg16(DWORD, WORD*)
{
    return ReportRegisterMisuse("ReadReg16");
}

ZorRc VdHwDevice::WriteReg8(DWORD, BYTE)
{
    return ReportRegisterMisuse("WriteReg8");
}

ZorRc VdHwDevice::ReadReg8(DWORD, BYTE*)
{
    return ReportRegisterMisuse("ReadReg8");
}

ZorRc VdHwDevice::ReadReg2x8Buf(DWORD, DWORD, WORD*, DWORD)
{
    return ReportRegisterMisuse("ReadReg2x8Buf");
}

ZorRc VdHwDevice::ReadReg2x8(DWORD, DWORD, WORD*)
{
    return ReportRegisterMisuse("ReadReg2x8");
}

ZorRc VdHwDevice::WriteReg2x8Buf(DWORD, DWORD, const WORD*, DWORD)
{
    return ReportRegisterMisuse("WriteReg2x8Buf");
}

ZorRc VdHwDevice::WriteReg2x8(DWORD, DWORD, WORD)
{
    return ReportRegisterMisuse("WriteReg2x8");
}

void VdHwDevice::WriteBufToOneReg8(DWORD, const BYTE*, DWORD)
{
    (void)ReportRegisterMisuse("WriteBufToOneReg8");
}

// With no return value, misuse shows up only in the trace, and the buffer keeps its former
// content.
void VdHwDevice::ReadBufFromOneReg8(DWORD, BYTE*, DWORD)
{
    (void)ReportRegisterMisuse("ReadBufFromOneReg8");
}

ZorRc VdHwDevice::Read2Reg8(DWORD, DWORD, BYTE*, BYTE*)
{
    return ReportRegisterMisuse("Read2Reg8");
}

// --- Pipes and logical devices: the defaults ---------------------------------------------------

ZorRc VdHwDevice::ConnectPipe(VdPipe*, DWORD, LONG, const BYTE*, DWORD)
{
    return VD_RC_HWDEV_CONNECT_PIPE_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::DisconnectPipe(VdPipe* pPipe, DWORD nEnd)
{
    // Unlike the ConnectPipe default this one does real work, so a device that records its ends
    // through RegisterPipeConnection can leave disconnecting to the base.
    return UnregisterPipeConnection(pPipe, nEnd);
}

ZorRc VdHwDevice::EnablePipe(VdPipe*, DWORD nEnd)
{
    // The from end needs no action in the base and succeeds. A device that serves as the to end
    // has to override this, and DisablePipe as well, or it gets the failure code.
    return nEnd == VD_PIPE_END_FROM ? ZOR_S_OK : VD_RC_HWDEV_ENABLE_PIPE_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::DisablePipe(VdPipe*, DWORD nEnd)
{
    return nEnd == VD_PIPE_END_FROM ? ZOR_S_OK : VD_RC_HWDEV_DISABLE_PIPE_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::CreateLogicalDevice(DWORD, LONG, VdDevice** ppDevice)
{
    // The pointer is cleared before failing, so a caller cannot mistake an old value for a new
    // device.
    if (ppDevice != nullptr)
    {
        *ppDevice = nullptr;
    }
    return VD_RC_HWDEV_CREATE_LOGICAL_NOT_IMPLEMENTED;
}

// The base keeps no record of hosted devices, so there is nothing to forget and repeated calls
// have no effect.
void VdHwDevice::OnLogicalDeviceClosing(VdDevice*) {}

ZorRc VdHwDevice::ConnectLogicalDevice(VdDevice*, DWORD, VdDevice*, DWORD)
{
    return VD_RC_HWDEV_CONNECT_LOGICAL_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::DisconnectLogicalDevice(VdDevice*, DWORD, VdDevice*, DWORD)
{
    return VD_RC_HWDEV_DISCONNECT_LOGICAL_NOT_IMPLEMENTED;
}

ZorRc VdHwDevice::IdentifyProgrammableLogic(char*, DWORD)
{
    // The text is left as it was, without even a NUL written, so the caller must hand in a
    // terminated string.
    return ZOR_S_OK;
}

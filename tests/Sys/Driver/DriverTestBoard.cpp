/*
 * A simulated board whose effects a test can observe. Register accesses of all widths end in one
 * locked map, interrupt service leaves its findings in atomics, and Create publishes the new board
 * so that a test can reach the object the driver made.
 */
#include "tests/Sys/Driver/DriverTestBoard.h"

#include <ZorDeviceTypes.h>
#include "Sys/Core/VdDeviceRegistry.h"

// The board's answer to OnServeIrqs: success, with a reason of its own so a test can tell it
// came from here.
constexpr ZorRc DRIVER_TEST_BOARD_SERVED = ZOR_S_PENDING;

const VdClassInfo DriverTestBoard::s_ClassInfo = {"DriverTestBoard", &DriverTestBoard::Create,
                                                  &VdPnpDevice::s_ClassInfo, 0};
std::atomic<DriverTestBoard*> DriverTestBoard::ms_pLast{nullptr};

VdDevice* DriverTestBoard::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    DriverTestBoard* pBoard = CreateUnder<DriverTestBoard>(pParent);
    // The pointer does not own the board and may be used only while that board exists.
    ms_pLast.store(pBoard);
    return pBoard;
}

const VdClassInfo* DriverTestBoard::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG DriverTestBoard::GetApiDeviceType() const
{
    return ZOR_DEVICE_BRAK_PCMCIA;
}

ZorRc DriverTestBoard::EventCode2String(LONG nEventCode, const char** ppszText)
{
    if (nEventCode != DRIVER_TEST_BOARD_EVENT_CODE)
    {
        return VdPnpDevice::EventCode2String(nEventCode, ppszText);
    }
    *ppszText = DRIVER_TEST_BOARD_EVENT_TEXT;
    return ZOR_S_OK;
}

ZorRc DriverTestBoard::OnServeIrqs()
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    // A missing registry or mutex counts as not held. The flag is only ever lowered here, so one
    // call without the mutex stays visible after later correct ones.
    OsaMutex* pMutex = pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
    if (pMutex == nullptr || !pMutex->IsHeldByCaller())
    {
        m_bServedUnderMutex.store(false);
    }
    ++m_nServeCount;
    return DRIVER_TEST_BOARD_SERVED;
}

ZorRc DriverTestBoard::OnInit()
{
    const LONG anHighways[] = {DRIVER_TEST_BOARD_HIGHWAY};
    // One mask for the one highway; all 32 bits are set, one for each of the time slots 0 to 31.
    const DWORD anMasks[] = {0xFFFFFFFFu};
    return SetupHighwaysFromBitMasks(1, anHighways, anMasks);
}

ZorRc DriverTestBoard::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    return RegisterPipeConnection(pPipe, nEnd, nHighway, pMask, cbMask);
}

ZorRc DriverTestBoard::Write(DWORD nRegister, DWORD nValue)
{
    std::lock_guard<std::mutex> guard(m_registerLock);
    m_registers[nRegister] = nValue;
    return ZOR_S_OK;
}

DWORD DriverTestBoard::Read(DWORD nRegister)
{
    std::lock_guard<std::mutex> guard(m_registerLock);
    // Uses find because indexing the map would add an entry for a register that was only read.
    auto it = m_registers.find(nRegister);
    return it != m_registers.end() ? it->second : 0;
}

DWORD DriverTestBoard::RegisterValue(DWORD nRegister)
{
    return Read(nRegister);
}

ZorRc DriverTestBoard::WriteReg32(DWORD nRegister, DWORD nValue) { return Write(nRegister, nValue); }
// Narrow writes replace the whole stored value instead of merging: 0xABCD written over 0x12345678
// leaves 0x0000ABCD.
ZorRc DriverTestBoard::WriteReg16(DWORD nRegister, WORD nValue) { return Write(nRegister, nValue); }
ZorRc DriverTestBoard::WriteReg8(DWORD nRegister, BYTE nValue) { return Write(nRegister, nValue); }

ZorRc DriverTestBoard::ReadReg32(DWORD nRegister, DWORD* pnValue)
{
    *pnValue = Read(nRegister);
    return ZOR_S_OK;
}

// Narrow reads keep the low bits: a stored 0x12345678 reads as 0x5678 here and as 0x78 through
// ReadReg8.
ZorRc DriverTestBoard::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    *pnValue = static_cast<WORD>(Read(nRegister));
    return ZOR_S_OK;
}

ZorRc DriverTestBoard::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    *pnValue = static_cast<BYTE>(Read(nRegister));
    return ZOR_S_OK;
}

/*
 * Puts a fake board and chip behind the driver's real device interfaces. Register calls made on
 * the board end in its own fake bus, and Carry points a chip at that same bus, so board and chips
 * share one set of scripted registers. Static hooks shared by all boards let a test step into the
 * start, interrupt and deferred routines of boards it did not create itself. They outlive any one
 * board, so a test that sets them calls ResetHooks before the next one relies on base behaviour.
 */
#include "tests/support/TestBoard.h"

#include "Sys/Core/VdDeviceRegistry.h"

const VdClassInfo TestBoard::s_ClassInfo = {"TestBoard", &TestBoard::Create, &VdPnpDevice::s_ClassInfo, 0};
std::function<void(TestBoard*)> TestBoard::ms_afterStart;
std::function<DWORD(TestBoard*)> TestBoard::ms_onIsr;
std::function<void(TestBoard*, WORD)> TestBoard::ms_onDpc;

VdDevice* TestBoard::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<TestBoard>(pParent);
}

TestBoard::TestBoard() = default;

const VdClassInfo* TestBoard::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG TestBoard::GetApiDeviceType() const
{
    return ZOR_DEVICE_BRAK_PCMCIA;
}

LONG TestBoard::GetHwDeviceType() const
{
    return VD_HW_TYPE_BOARD;
}

ZorRc TestBoard::EventCode2String(LONG nEventCode, const char** ppszText)
{
    if (nEventCode != TEST_BOARD_EVENT_CODE)
    {
        return VdPnpDevice::EventCode2String(nEventCode, ppszText);
    }
    *ppszText = TEST_BOARD_EVENT_TEXT;
    return ZOR_S_OK;
}

ZorRc TestBoard::OnServeIrqs()
{
    VdDeviceRegistry* pRegistry = VdDeviceRegistry::GetCurrent();
    OsaMutex* pMutex = pRegistry != nullptr ? pRegistry->GetDriverMutex() : nullptr;
    // A missing registry or a missing mutex counts as "not held", the same as a mutex that another
    // thread holds.
    if (pMutex == nullptr || !pMutex->IsHeldByCaller())
    {
        // The flag starts true and is only ever cleared, so one call outside the mutex stays
        // visible however many correct calls follow.
        m_bServedUnderMutex.store(false);
    }
    ++m_nServeCount;
    return TEST_BOARD_SERVED;
}

ZorRc TestBoard::OnInit()
{
    // Counted before the early return, so failed attempts show up too.
    ++m_nInits;
    if (ZOR_FAILED(m_rcInit))
    {
        return m_rcInit;
    }
    const LONG anHighways[] = {TEST_BOARD_HIGHWAY};
    const DWORD anMasks[] = {0xFFFFFFFFu};
    ZorRc rc = SetupHighwaysFromBitMasks(1, anHighways, anMasks);
    // Returns m_rcInit rather than rc, so a particular success code survives: with m_rcInit at
    // ZOR_S_PENDING and the highway set up, the caller gets ZOR_S_PENDING.
    return ZOR_FAILED(rc) ? rc : m_rcInit;
}

ZorRc TestBoard::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    return RegisterPipeConnection(pPipe, nEnd, nHighway, pMask, cbMask);
}

LONG TestBoard::StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources)
{
    const LONG nResult = VdPnpDevice::StartDevice(pRecord, pResources);
    // The hook runs after the base's start and cannot alter the result; a failed start skips it.
    if (nResult == VD_PNP_START_OK && ms_afterStart)
    {
        ms_afterStart(this);
    }
    return nResult;
}

DWORD TestBoard::OnIsr()
{
    // A set hook replaces the base routine; it does not run in addition to it.
    return ms_onIsr ? ms_onIsr(this) : VdPnpDevice::OnIsr();
}

void TestBoard::OnDpc(WORD nArgument)
{
    if (ms_onDpc)
    {
        ms_onDpc(this, nArgument);
        return;
    }
    VdPnpDevice::OnDpc(nArgument);
}

void TestBoard::ResetHooks()
{
    ms_afterStart = nullptr;
    ms_onIsr = nullptr;
    ms_onDpc = nullptr;
}

bool TestBoard::IsPcmciaBoard() const
{
    return m_bPcmcia;
}

void TestBoard::Carry(VdHwDevice* pChip, const std::string& name, ZorCard::CardChip* pModel)
{
    // The chip gets a pointer to a member of this board, so the board must outlive the chip's use
    // of the bus.
    pChip->SetRegisterBus(&m_bus);
    m_bus.ScriptChip(pChip->GetHwDeviceType(), pChip->GetInstance(), name, pModel);
}

// The root device's register requests reach the board's bus.
ZorRc TestBoard::WriteReg32(DWORD nRegister, DWORD nValue)
{
    return m_bus.WriteReg32(nRegister, nValue);
}

ZorRc TestBoard::ReadReg32(DWORD nRegister, DWORD* pnValue)
{
    return m_bus.ReadReg32(nRegister, pnValue);
}

ZorRc TestBoard::WriteReg16(DWORD nRegister, WORD nValue)
{
    return m_bus.WriteReg16(nRegister, nValue);
}

ZorRc TestBoard::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    return m_bus.ReadReg16(nRegister, pnValue);
}

ZorRc TestBoard::WriteReg8(DWORD nRegister, BYTE nValue)
{
    return m_bus.WriteReg8(nRegister, nValue);
}

ZorRc TestBoard::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    return m_bus.ReadReg8(nRegister, pnValue);
}

// --- TestBoardChip ---------------------------------------------------------------------------------

const VdClassInfo TestBoardChip::s_ClassInfo = {"TestBoardChip", &TestBoardChip::Create,
                                                &VdHwDevice::s_ClassInfo, 0};

VdDevice* TestBoardChip::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<TestBoardChip>(pParent);
}

const VdClassInfo* TestBoardChip::GetClassInfo() const
{
    return &s_ClassInfo;
}

ZorRc TestBoardChip::ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask)
{
    return RegisterPipeConnection(pPipe, nEnd, nHighway, pMask, cbMask);
}

ZorRc TestBoardChip::EnablePipe(VdPipe* pPipe, DWORD nEnd)
{
    // Counted before the answer is chosen, so calls handed to the base are included.
    ++m_nPipeEnables;
    return m_bTakesPipeEnable ? static_cast<ZorRc>(ZOR_S_OK) : VdHwDevice::EnablePipe(pPipe, nEnd);
}

ZorRc TestBoardChip::DisablePipe(VdPipe* pPipe, DWORD nEnd)
{
    ++m_nPipeDisables;
    return m_bTakesPipeEnable ? static_cast<ZorRc>(ZOR_S_OK) : VdHwDevice::DisablePipe(pPipe, nEnd);
}

void TestBoardChip::OnLogicalDeviceClosing(VdDevice* pLogicalDevice)
{
    // Keeps the bare pointer in order of notice, repeats included; it may outlive the device, so
    // compare it rather than follow it.
    m_apClosingNotices.push_back(pLogicalDevice);
}

TestBoardChip* MakeChipOnBoard(TestBoard* pBoard, LONG nInstance, LONG nHighway, DWORD nTimeslotMask,
                               DWORD hOwner)
{
    TestBoardChip* pChip = static_cast<TestBoardChip*>(TestBoardChip::Create(pBoard, 0));
    if (pChip == nullptr)
    {
        return nullptr;
    }
    // The instance is set first because Carry reads it back from the chip when scripting the bus.
    pChip->SetInstance(nInstance);
    if (!pBoard->RegisterChild(pChip))
    {
        // A chip that was not registered still belongs to this function.
        delete pChip;
        return nullptr;
    }
    // Hardware type 3 with instance 2 would give the name "3.2". No model is passed, so the reset
    // line drives nothing.
    pBoard->Carry(pChip, std::to_string(pChip->GetHwDeviceType()) + "." + std::to_string(nInstance));
    (void)pChip->SetupHighwaysFromBitMasks(1, &nHighway, &nTimeslotMask);
    (void)pChip->StartUp(0, 0);
    (void)pChip->Open(hOwner, -1);
    return pChip;
}

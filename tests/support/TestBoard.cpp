#include "tests/support/TestBoard.h"

#include <stdio.h>

namespace
{
std::string Hex(DWORD nValue)
{
    char szText[16];
    snprintf(szText, sizeof(szText), "0x%X", (unsigned)nValue);
    return szText;
}

std::string ChipKey(LONG nHwType, LONG nInstance)
{
    return std::to_string(nHwType) + "." + std::to_string(nInstance);
}
}  // namespace

const VdClassInfo TestBoard::s_ClassInfo = {"TestBoard", &TestBoard::Create, &VdPnpDevice::s_ClassInfo, 0};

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

ZorRc TestBoard::OnInit()
{
    ++m_nInits;
    return m_rcInit;
}

void TestBoard::Record(const std::string& line)
{
    LARGE_INTEGER counter = {};
    LARGE_INTEGER frequency = {};
    long long nTimeUs = 0;
    if (QueryPerformanceCounter(&counter) && QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0)
    {
        nTimeUs = counter.QuadPart * 1000000 / frequency.QuadPart;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.push_back(line);
    m_anLogTimesUs.push_back(nTimeUs);
}

std::vector<long long> TestBoard::LogTimesUs() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_anLogTimesUs;
}

std::vector<std::string> TestBoard::Log() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_log;
}

void TestBoard::ClearLog()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_log.clear();
    m_anLogTimesUs.clear();
}

void TestBoard::SetRegister(DWORD nRegister, WORD nValue)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_registers[nRegister] = nValue;
}

WORD TestBoard::GetRegister(DWORD nRegister) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_registers.find(nRegister);
    return it != m_registers.end() ? it->second : 0;
}

WORD TestBoard::Read(DWORD nRegister)
{
    return GetRegister(nRegister);
}

ZorRc TestBoard::WriteReg16(DWORD nRegister, WORD nValue)
{
    SetRegister(nRegister, nValue);
    Record("W16 " + Hex(nRegister) + "=" + Hex(nValue));
    return ZOR_S_OK;
}

ZorRc TestBoard::ReadReg16(DWORD nRegister, WORD* pnValue)
{
    *pnValue = Read(nRegister);
    Record("R16 " + Hex(nRegister) + "=" + Hex(*pnValue));
    return ZOR_S_OK;
}

ZorRc TestBoard::WriteReg8(DWORD nRegister, BYTE nValue)
{
    SetRegister(nRegister, nValue);
    Record("W8 " + Hex(nRegister) + "=" + Hex(nValue));
    return ZOR_S_OK;
}

ZorRc TestBoard::ReadReg8(DWORD nRegister, BYTE* pnValue)
{
    *pnValue = static_cast<BYTE>(Read(nRegister));
    Record("R8 " + Hex(nRegister) + "=" + Hex(*pnValue));
    return ZOR_S_OK;
}

// A 16-bit word through two byte registers: the high byte first.
ZorRc TestBoard::ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue)
{
    BYTE nHigh = 0;
    BYTE nLow = 0;
    (void)ReadReg8(nRegHigh, &nHigh);
    (void)ReadReg8(nRegLow, &nLow);
    *pnValue = static_cast<WORD>((nHigh << 8) | nLow);
    return ZOR_S_OK;
}

ZorRc TestBoard::WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue)
{
    (void)WriteReg8(nRegHigh, static_cast<BYTE>(nValue >> 8));
    (void)WriteReg8(nRegLow, static_cast<BYTE>(nValue & 0xFF));
    return ZOR_S_OK;
}

ZorRc TestBoard::ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)ReadReg2x8(nRegHigh, nRegLow, &pBuffer[i]);
    }
    return ZOR_S_OK;
}

ZorRc TestBoard::WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteReg2x8(nRegHigh, nRegLow, pBuffer[i]);
    }
    return ZOR_S_OK;
}

void TestBoard::WriteBufToOneReg8(DWORD nRegister, const BYTE* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)WriteReg8(nRegister, pBuffer[i]);
    }
}

void TestBoard::ReadBufFromOneReg8(DWORD nRegister, BYTE* pBuffer, DWORD nCount)
{
    for (DWORD i = 0; i < nCount; ++i)
    {
        (void)ReadReg8(nRegister, &pBuffer[i]);
    }
}

// The first register read once as 16 bits; the second is not used.
ZorRc TestBoard::Read2Reg8(DWORD nRegister, DWORD /*nRegister2*/, BYTE* pnLow, BYTE* pnHigh)
{
    WORD nValue = 0;
    (void)ReadReg16(nRegister, &nValue);
    *pnLow = static_cast<BYTE>(nValue & 0xFF);
    *pnHigh = static_cast<BYTE>(nValue >> 8);
    return ZOR_S_OK;
}

ZorRc TestBoard::AssertHwReset(LONG nHwType, LONG nInstance)
{
    Record("reset-on " + ChipKey(nHwType, nInstance));
    return m_rcReset;
}

ZorRc TestBoard::ReleaseHwReset(LONG nHwType, LONG nInstance)
{
    Record("reset-off " + ChipKey(nHwType, nInstance));
    return m_rcReset;
}

ZorRc TestBoard::EnableHwInterrupt(LONG nHwType, LONG nInstance)
{
    Record("irq-on " + ChipKey(nHwType, nInstance));
    return m_rcInterrupt;
}

ZorRc TestBoard::DisableHwInterrupt(LONG nHwType, LONG nInstance)
{
    Record("irq-off " + ChipKey(nHwType, nInstance));
    return m_rcInterrupt;
}

ZorRc TestBoard::WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs)
{
    Record("irq-wait " + ChipKey(nHwType, nInstance) + " " + std::to_string(nTimeoutMs));
    return m_rcInterrupt;
}

DWORD TestBoard::TranslateRegAddress(DWORD nOffset, LONG nRegisterMap)
{
    return nOffset * static_cast<DWORD>(nRegisterMap * m_nRegisterStride);
}

bool TestBoard::IsPcmciaBoard() const
{
    return m_bPcmcia;
}

// --- TestBoardChip ---------------------------------------------------------------------------------

const VdClassInfo TestBoardChip::s_ClassInfo = {"TestBoardChip", &TestBoardChip::Create, &VdHwDevice::s_ClassInfo, 0};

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
    m_apClosingNotices.push_back(pLogicalDevice);
}

TestBoardChip* MakeChipOnBoard(TestBoard* pBoard, LONG nInstance, LONG nHighway, DWORD nTimeslotMask, DWORD hOwner)
{
    TestBoardChip* pChip = static_cast<TestBoardChip*>(TestBoardChip::Create(pBoard, 0));
    if (pChip == nullptr)
    {
        return nullptr;
    }
    pChip->SetInstance(nInstance);
    if (!pBoard->RegisterChild(pChip))
    {
        delete pChip;
        return nullptr;
    }
    (void)pChip->SetupHighwaysFromBitMasks(1, &nHighway, &nTimeslotMask);
    (void)pChip->StartUp(0, 0);
    (void)pChip->Open(hOwner, -1);
    return pChip;
}

// Test fixtures built on the hardware device base:
//  - TestBoard: a plug-and-play board that keeps a register file and logs, in order, every
//    register access and every reset and interrupt request that its chips make ("W8 0x2010=0x5A",
//    "reset-on 9.1"). It can act as a PCMCIA board (the default) or as a board cabled to a CT bus.
//  - TestBoardChip: a chip on a board with a configurable hardware type; it takes pipe ends on its
//    highways and records its pipe enables and the logical devices it was told about.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "Sys/Core/VdPnpDevice.h"

class TestBoard : public VdPnpDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    TestBoard();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;

    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;
    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;
    ZorRc ReadReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, WORD* pBuffer, DWORD nCount) override;
    ZorRc ReadReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD* pnValue) override;
    ZorRc WriteReg2x8Buf(DWORD nRegHigh, DWORD nRegLow, const WORD* pBuffer, DWORD nCount) override;
    ZorRc WriteReg2x8(DWORD nRegHigh, DWORD nRegLow, WORD nValue) override;
    void WriteBufToOneReg8(DWORD nRegister, const BYTE* pBuffer, DWORD nCount) override;
    void ReadBufFromOneReg8(DWORD nRegister, BYTE* pBuffer, DWORD nCount) override;
    ZorRc Read2Reg8(DWORD nRegister, DWORD nRegister2, BYTE* pnLow, BYTE* pnHigh) override;

    ZorRc AssertHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc ReleaseHwReset(LONG nHwType, LONG nInstance) override;
    ZorRc EnableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc DisableHwInterrupt(LONG nHwType, LONG nInstance) override;
    ZorRc WaitHwInterrupt(LONG nHwType, LONG nInstance, DWORD nTimeoutMs) override;
    DWORD TranslateRegAddress(DWORD nOffset, LONG nRegisterMap) override;
    bool IsPcmciaBoard() const override;
    ZorRc OnInit() override;
    using VdHwDevice::WaitHwInterrupt;

    // The log so far, and a fresh start of it.
    std::vector<std::string> Log() const;
    // The high-resolution counter, in microseconds, when each log line was written.
    std::vector<long long> LogTimesUs() const;
    void ClearLog();
    // A register's content (byte registers use the low byte); unwritten registers read 0.
    void SetRegister(DWORD nRegister, WORD nValue);
    WORD GetRegister(DWORD nRegister) const;

    bool m_bPcmcia = true;
    ZorRc m_rcReset = ZOR_S_OK;        // answer of the reset requests
    ZorRc m_rcInterrupt = ZOR_S_OK;    // answer of the interrupt requests
    ZorRc m_rcInit = ZOR_S_OK;         // answer of OnInit
    LONG m_nRegisterStride = 1;        // TranslateRegAddress: offset * register-map word * stride
    int m_nInits = 0;

private:
    void Record(const std::string& line);
    WORD Read(DWORD nRegister);

    mutable std::mutex m_lock;
    std::vector<std::string> m_log;
    std::vector<long long> m_anLogTimesUs;
    std::map<DWORD, WORD> m_registers;
};

class TestBoardChip : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    TestBoardChip() = default;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override { return m_nDeviceType; }
    LONG GetHwDeviceType() const override { return m_nHwType; }
    // Takes a pipe end on one of its highways (the mask as given).
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc EnablePipe(VdPipe* pPipe, DWORD nEnd) override;
    ZorRc DisablePipe(VdPipe* pPipe, DWORD nEnd) override;
    void OnLogicalDeviceClosing(VdDevice* pLogicalDevice) override;

    LONG m_nDeviceType = ZOR_DEVICE_LI_T1E1;
    LONG m_nHwType = VD_HW_TYPE_FRAMER;
    bool m_bTakesPipeEnable = true;    // false: EnablePipe/DisablePipe as the base does
    std::atomic<int> m_nPipeEnables{0};
    std::atomic<int> m_nPipeDisables{0};
    std::vector<VdDevice*> m_apClosingNotices;
};

// Makes a chip on the board: registered with that instance number, one highway with the usable
// time slots of the mask, started and opened for the owner; null when it cannot be made.
TestBoardChip* MakeChipOnBoard(TestBoard* pBoard, LONG nInstance, LONG nHighway, DWORD nTimeslotMask, DWORD hOwner);

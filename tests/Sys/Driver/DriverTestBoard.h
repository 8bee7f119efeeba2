// A board for the driver tests: a plug-and-play device with a small register file, an interrupt
// service that counts its calls and checks that the driver-wide mutex is held, event texts, and
// one highway (number 0, time slots 0-31) on which pipes connect.
#pragma once

#include <atomic>
#include <map>
#include <mutex>

#include "Sys/Core/VdPnpDevice.h"

// The device id row that the tests give this class (the standard card's).
constexpr DWORD DRIVER_TEST_BOARD_DEVICE_ID = 0x03F4;
// Event code with a known text, and that text (20 characters).
constexpr LONG DRIVER_TEST_BOARD_EVENT_CODE = 5;
// The board's one highway.
constexpr LONG DRIVER_TEST_BOARD_HIGHWAY = 0;
#define DRIVER_TEST_BOARD_EVENT_TEXT "Test board event #5."

class DriverTestBoard : public VdPnpDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc OnServeIrqs() override;
    ZorRc OnInit() override;
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;

    ZorRc WriteReg32(DWORD nRegister, DWORD nValue) override;
    ZorRc ReadReg32(DWORD nRegister, DWORD* pnValue) override;
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;
    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;

    // The last full value written to a register (0 when never written).
    DWORD RegisterValue(DWORD nRegister);
    DWORD ServeCount() const { return m_nServeCount.load(); }
    bool ServedUnderDriverMutex() const { return m_bServedUnderMutex.load(); }

    // The board that this class made last.
    static DriverTestBoard* Last() { return ms_pLast.load(); }

private:
    ZorRc Write(DWORD nRegister, DWORD nValue);
    DWORD Read(DWORD nRegister);

    std::mutex m_registerLock;
    std::map<DWORD, DWORD> m_registers;
    std::atomic<DWORD> m_nServeCount{0};
    std::atomic<bool> m_bServedUnderMutex{true};
    static std::atomic<DriverTestBoard*> ms_pLast;
};

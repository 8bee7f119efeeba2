// Test fixtures built on the hardware device base:
//  - TestBoard: the board of every test that needs a board device: a plug-and-play board that
//    carries a recording fake register bus. The chips on it are given that bus (Carry), and the
//    board's own register operations, which the root device's register requests reach, go to it
//    as well. It has one highway on which pipes connect, an event text, an interrupt service
//    that counts its calls and checks that the driver-wide mutex is held, and hooks for the
//    boards that the driver makes through its class table (start, interrupt and deferred
//    routine). It can act as a PCMCIA board (the default) or as a board cabled to a CT bus.
//  - TestBoardChip: a chip on a board with a configurable hardware type; it takes pipe ends on its
//    highways and records its pipe enables and the logical devices it was told about.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "Sys/Core/VdPnpDevice.h"
#include "tests/support/FakeRegisterBus.h"

// Event code with a known text, and that text (20 characters).
constexpr LONG TEST_BOARD_EVENT_CODE = 5;
#define TEST_BOARD_EVENT_TEXT "Test board event #5."
// The board's one highway, all of its 32 time slots usable.
constexpr LONG TEST_BOARD_HIGHWAY = 0;
// The board's answer to OnServeIrqs: success, with a reason of its own so a test can tell it came
// from the board.
constexpr ZorRc TEST_BOARD_SERVED = ZOR_S_PENDING;

class TestBoard : public VdPnpDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    TestBoard();

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc EventCode2String(LONG nEventCode, const char** ppszText) override;
    ZorRc OnServeIrqs() override;
    // Counts, answers m_rcInit, and sets the highway up when that is a success.
    ZorRc OnInit() override;
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    bool IsPcmciaBoard() const override;
    LONG StartDevice(OsaDevice* pRecord, const OsaResourceList* pResources) override;
    DWORD OnIsr() override;
    void OnDpc(WORD nArgument) override;

    ZorRc WriteReg32(DWORD nRegister, DWORD nValue) override;
    ZorRc ReadReg32(DWORD nRegister, DWORD* pnValue) override;
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;
    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;

    FakeRegisterBus& Bus() { return m_bus; }
    // Gives the chip (its instance set) this board's bus, on which it may use the board's
    // services under the name; its reset line drives the model's reset (may be null).
    void Carry(VdHwDevice* pChip, const std::string& name, ZorCard::CardChip* pModel = nullptr);

    DWORD ServeCount() const { return m_nServeCount.load(); }
    bool ServedUnderDriverMutex() const { return m_bServedUnderMutex.load(); }

    // For the boards that the driver makes: run after a successful start (the interrupt is
    // connected, the driver not yet open), as the interrupt routine and as the deferred routine.
    // Without them the board's routines are the plug-and-play base's.
    static std::function<void(TestBoard*)> ms_afterStart;
    static std::function<DWORD(TestBoard*)> ms_onIsr;
    static std::function<void(TestBoard*, WORD)> ms_onDpc;
    static void ResetHooks();

    bool m_bPcmcia = true;
    ZorRc m_rcInit = ZOR_S_OK; // answer of OnInit
    int m_nInits = 0;

private:
    FakeRegisterBus m_bus;
    std::atomic<DWORD> m_nServeCount{0};
    std::atomic<bool> m_bServedUnderMutex{true};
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
    bool m_bTakesPipeEnable = true; // false: EnablePipe/DisablePipe as the base does
    std::atomic<int> m_nPipeEnables{0};
    std::atomic<int> m_nPipeDisables{0};
    std::vector<VdDevice*> m_apClosingNotices;
};

// Makes a chip on the board: registered with that instance number, carried on the board's bus
// under its "type.instance" name, one highway with the usable time slots of the mask, started
// and opened for the owner; null when it cannot be made.
TestBoardChip* MakeChipOnBoard(TestBoard* pBoard, LONG nInstance, LONG nHighway, DWORD nTimeslotMask,
                               DWORD hOwner);

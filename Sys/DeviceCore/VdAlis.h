// VdAlis: the device of one analog telephone line, one line-interface chip behind the analog
// interface controller (VdAic), which creates eight of them numbered 0-7 and reaches each chip
// for them: the line's chip number is its instance number. Towards the application it goes off
// and on hook, flashes the hook, pulse-dials, sets and reads its power state (the request's line
// mode), carries one 128 kbit/s pipe on its two time slots and posts the chip's line events.
// The only hook state the driver keeps is the off-hook flag, which only a hook flash tests.
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdAic;

class VdAlis : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    static constexpr DWORD ATTR_FLAG = 8; // stored and reported only

    // Byte registers of the register requests: CR0-CR5, then XR0-XR7.
    static constexpr DWORD REG8_FIRST_XR = 6;
    static constexpr DWORD REG8_COUNT = 14;

    // Line events (both parameters 0).
    enum Event : LONG
    {
        EVENT_WAKE_UP = 1,
        EVENT_RING = 2,
        EVENT_VDD_OK = 3,
        EVENT_VDD_NOT_OK = 4,
        EVENT_CADENCE = 5,
        EVENT_CALLER_ID = 6,
    };

    VdAlis();
    ~VdAlis() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc DbgDump(LONG nCmd) override;
    ZorRc OnServeIrqs() override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnEnable() override;
    ZorRc OnDisable() override;
    ZorRc OnInit() override;
    ZorRc WriteReg8(DWORD nRegister, BYTE nValue) override;
    ZorRc ReadReg8(DWORD nRegister, BYTE* pnValue) override;
    ZorRc ConnectPipe(VdPipe* pPipe, DWORD nEnd, LONG nHighway, const BYTE* pMask, DWORD cbMask) override;
    ZorRc DisconnectPipe(VdPipe* pPipe, DWORD nEnd) override;

    // --- Line operations ---------------------------------------------------------------------------
    ZorRc OffHook();
    ZorRc OnHook();
    ZorRc HookFlash(DWORD nMs);
    ZorRc PulseDial(DWORD nMakeMs, DWORD nBreakMs, DWORD nPauseMs, const BYTE* pDigits, DWORD nCount);
    // Only the four power states; anything else is refused and nothing written.
    ZorRc SetLineMode(DWORD nState);
    ZorRc GetLineMode(DWORD* pnState);

    // --- The line's state, kept for the controller -----------------------------------------------
    DWORD GetPowerState() const { return m_nPowerState; }
    void SetPowerStateMember(DWORD nState) { m_nPowerState = nState; }
    BYTE GetChipMask() const { return m_nChipMask; }
    bool IsOffHook() const { return m_bOffHook != 0; }

private:
    static constexpr DWORD FLAG_VDD = 0x1;      // the last VDD level the interrupt service saw
    static constexpr DWORD FLAGS_CLEARED = 0x7; // bits 0-2, cleared at construction and start

    // The parent controller, null when the parent is none.
    VdAic* Controller() const;
    // Reads CR4, writes it with the enable bit set or cleared, reads it again.
    void SwitchChipEnable(VdAic* pAic, bool bEnable);
    LONG AnswerRequest(OsaIrp* pIrp);

    DWORD m_nPowerState;
    BYTE m_nChipMask;
    DWORD m_nFlags;
    DWORD m_bFlagAttribute;
    DWORD m_bOffHook;
};

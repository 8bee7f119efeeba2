// VdAsm: the base of the add-on DSP modules, daughter boards that sit on a carrier board with one
// to four signal processors and programmable logic. A module is a hardware device, child of its
// carrier, whose 16-bit registers are a window of the carrier's: module register r lies at carrier
// address StartAddr + r x register-map word. It reaches the carrier only through the carrier's
// register bus, which it also hands to its processors and to the JTAG controller it makes for
// the identity or configuration of its logic.
//
// The base creates and starts the processors of the concrete module (registering their reset and
// interrupt bits 2-5 in the carrier's tables), runs the JTAG procedure of the concrete modules
// and appends their identity texts.
#pragma once

#include "Sys/Core/VdHwDevice.h"

class VdTbc;

constexpr DWORD VD_ASM_MAX_DSPS = 4;
constexpr LONG VD_ASM_FIRST_HIGHWAY = 10;
constexpr LONG VD_ASM_DSP_FIRST_BIT = 2; // processor i: reset and interrupt bit i + 2
// Module registers (numbers of the module's window).
constexpr DWORD VD_ASM_BIDR_REG = 0;
constexpr DWORD VD_ASM_BCTL_REG = 2;
constexpr DWORD VD_ASM_DSP_CONTROL_REG = 8; // + 2 x processor
// JTAG data scans: one device or two in the chain.
constexpr DWORD VD_ASM_ID_BITS = 32;

class VdAsm : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdAsm();
    ~VdAsm() override;

    // --- Overrides ----------------------------------------------------------------------------
    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc OnInit() override;
    // A module register through the carrier.
    ZorRc WriteReg16(DWORD nRegister, WORD nValue) override;
    ZorRc ReadReg16(DWORD nRegister, WORD* pnValue) override;

    // --- Appended operations, in slot order ---------------------------------------------------
    // The host-port reset bit of processor nDev, and its host-to-DSP interrupt.
    /* 1 */ virtual ZorRc SetHpicResetBit(LONG nDev);
    /* 2 */ virtual ZorRc IssueDspInt(LONG nDev);

    ZorRc GetNumberOfDsps(DWORD* pnCount) const;
    LONG GetJtagChain() const { return m_nJtagChain; }
    LONG GetFirstHighway() const { return m_nFirstHighway; }
    VdHwDevice* GetDsp(DWORD nIndex) const { return nIndex < VD_ASM_MAX_DSPS ? m_apDsps[nIndex] : nullptr; }

protected:
    // What a module makes of its processors.
    struct DspKind
    {
        const VdClassInfo* m_pClassInfo;
        DWORD m_nDspType;
        LONG m_nHwType;
        bool m_bResetPulse;      // the C54x processors: a 1 ms reset pulse after registration
        bool m_bSharedHpiBase;   // all on StartAddr2 (told apart by instance), else StartAddr2 + 16 (i + 1) x
                                 // map word
        const char* m_pszFamily; // in the traces: "C55x", "C54x"
    };

    void SetNumberOfDsps(DWORD nCount) { m_nDsps = nCount < VD_ASM_MAX_DSPS ? nCount : VD_ASM_MAX_DSPS; }
    // Creates, registers and starts the processors (the number set); a processor whose start
    // fails is traced and left.
    ZorRc CreateDsps(const DspKind& kind);
    // A test-bus controller on the module's carrier, started and enabled, or the failure (the
    // controller already deleted).
    ZorRc OpenTbc(VdTbc** ppTbc);
    static void CloseTbc(VdTbc* pTbc);
    // The start of an identity read: the base's identity, then a controller (OpenTbc).
    ZorRc BeginIdentityRead(char* pszText, DWORD cchText, VdTbc** ppTbc);
    // One device's 32-bit register: the instruction scan, the data scan, and the device's bits
    // of the capture from character nFirst on (pszCode holds 33).
    void ScanDeviceCode(VdTbc* pTbc, const char* pszInstructions, const char* pszData, DWORD nFirst,
                        char* pszCode);
    // Appends label, the four characters of the 32-bit user code and a line end.
    // pszTrace, when given, traces the four characters (its one %s).
    static void AppendUserCode(char* pszText, DWORD cchText, const char* pszLabel, const char* pszBits,
                               const char* pszTrace = nullptr);

private:
    DWORD m_nDsps;
    LONG m_nJtagChain;
    LONG m_nFirstHighway;
    VdHwDevice* m_apDsps[VD_ASM_MAX_DSPS];
};

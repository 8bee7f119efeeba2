// VdFalc56: the FALC56 T1/E1 framer and line interface of the Plus card family. Everything a
// framer does is VdFalc's; this class re-points the logical registers to the FALC56's addresses,
// adds a second map for the registers the FALC-LH does not have (extended indices 118-167, each
// with its own shadow that a software reset replays), and replaces the chip-specific operations:
// line-mode set-up, system time offsets, remote-alarm bits, receive threshold and slicer, monitor
// mode, single-bit defect insertion, the robbed-bit packing (two channels per register), the
// register self test and the software reset.
#pragma once

#include "Sys/DeviceCore/VdFalc.h"

// The extended map: indices below FA56_FIRST_EXT_REG hold the not-present value.
constexpr DWORD FA56_REG_COUNT = 168;
constexpr DWORD FA56_FIRST_EXT_REG = 118;

// Logical indices of the registers this class names.
enum VdFalc56Register : DWORD
{
    FA56_SIC1 = 114,
    FA56_SBDI = 118, // single-bit defect insertion
    FA56_ESM = 122,
    FA56_TPC0 = 133,
    FA56_CLOCK_GEN_FIRST = 135, // 135-140: clock-generation set-up
    FA56_MODE2 = 146,
    FA56_CHIP_ID = 166,
};

class VdFalc56 : public VdFalc
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    VdFalc56();
    ~VdFalc56() override;

    const VdClassInfo* GetClassInfo() const override;
    // Replays the base and the extended shadow after a reset pulse; one command, no 0x80.
    ZorRc SwReset() override;
    ZorRc OnServeIrqs() override;
    ZorRc OnOpen() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;
    // Indices 0-116 are the base's, 118-167 the extended registers; 117 and 168 on are refused.
    ZorRc WriteReg8(DWORD faReg, BYTE nValue) override;
    ZorRc ReadReg8(DWORD faReg, BYTE* pnValue) override;

    ZorRc SetSystemTval() override;
    ZorRc TestRegisterAccess() override;
    // Disables the hosting board while the chip is reprogrammed, restores it on every path, and
    // cycles the framer itself when it was working so that the new interrupt masks reach it.
    ZorRc SetLiMode(LONG nLiMode) override;
    ZorRc SetClockMode(LONG nMode) override;
    ZorRc SetIpcOptions() override;
    ZorRc SetLineTermination(LONG nMode) override;
    ZorRc SetMonitorMode(DWORD bOn) override;
    ZorRc SetReceiveSlicer(LONG nMode) override;
    ZorRc SetReceiveInputThreshold(DWORD nMillivolts) override;
    ZorRc GetReceiveInputThreshold(DWORD* pnMillivolts) override;
    ZorRc InsertSingleBitDefect(DWORD nDefectType) override;
    // Two channels per register; C and D only in ESF, as on the FALC-LH.
    ZorRc GetBitRobData(DWORD* pBlock) override;
    ZorRc WriteBitRobData() override;
    ZorRc SetRemoteAlarmModes(LONG nTxMode, LONG nRxMode) override;
    // The register's byte by any index (0 when refused).
    /* 76 */ virtual BYTE ReadExtReg8(DWORD faReg);

    // The extended registers (0 / reason 9 for an index of 168 or more).
    BYTE Fa56ReadReg8(DWORD faReg);
    ZorRc Fa56WriteReg8(DWORD faReg, BYTE nValue);
    // The extended shadow (-1 while not written since the last open, also for a bad index).
    LONG GetExtShadow(DWORD faReg) const;
    // The board address of an extended index, -1 for an index of 168 or more.
    LONG GetExtRegisterAddress(DWORD faReg) const;

private:
    bool IsExtPresent(DWORD faReg) const;
    // The clock generation, system interface and line-interface set-up both modes share.
    void WriteCommonSetup();
    // Steps of the self test: the mismatches counted.
    DWORD ExpectResetValues();
    DWORD Expect(BYTE nRead, BYTE nExpected, const char* pszName);

    LONG m_sqFa56RegAddr[FA56_REG_COUNT];
    LONG m_sqFa56RegShadow[FA56_REG_COUNT];
};

// VdTbc: the JTAG test-bus controller. It drives IEEE 1149.1 test access ports by toggling single
// bits (pins) of its board's 16-bit registers: TCK, TDI, the TDO input and one TMS line per scan
// chain (up to seven). Bit strings are text, one '0' or '1' a bit, the first character shifted
// last. The board supplies the pin map at start-up; every pin change is a fresh read-modify-write
// of the pin's register, so no other path may change pins of the same register concurrently.
#pragma once

#include "Sys/Core/VdHwDevice.h"

// One pin: the board's 16-bit register that holds it and the pin's bit there.
struct TbcPin
{
    DWORD m_nRegister;
    WORD m_nMask;
    WORD m_nUnused;
};

enum TbcPinNumber : LONG
{
    VD_TBC_PIN_TMS1 = 1, // TMS of chains 1-7: pins 1-7
    VD_TBC_PIN_TMS7 = 7,
    VD_TBC_PIN_AUX9 = 9, // auxiliary outputs driven at open and close
    VD_TBC_PIN_AUX10 = 10,
    VD_TBC_PIN_TDI = 11,
    VD_TBC_PIN_TCK = 12,
    VD_TBC_PIN_LEVEL13 = 13, // follows the pin-13 level attribute
    VD_TBC_PIN_TDO = 14,
    VD_TBC_PIN_COUNT = 15,
};

struct TbcPinMap
{
    TbcPin m_aPins[VD_TBC_PIN_COUNT];
};
static_assert(sizeof(TbcPinMap) == 120, "the board's pin map is 15 entries of 8 bytes");

class VdTbc : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    // The attribute that holds pin 13's level.
    static constexpr DWORD ATTR_PIN13_LEVEL = 8;
    static constexpr DWORD VECTOR_BUFFER = 512;

    VdTbc();
    ~VdTbc() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    LONG GetHwDeviceType() const override;
    ZorRc GetAttributeType(DWORD nId, DWORD* pnType, DWORD* pnSize, DWORD* pbReadOnly) override;
    ZorRc GetAttributeValue(DWORD nId, void* pBuffer, DWORD cbBuffer, DWORD* pcbReturned) override;
    ZorRc SetAttributeValue(DWORD nId, const void* pValue, DWORD cbValue) override;
    ZorRc DbgDump(LONG nCmd) override;
    LONG OnIoControl(OsaIrp* pIrp) override;
    ZorRc OnOpen() override;
    ZorRc OnClose() override;
    ZorRc OnSyncEnable(DWORD nArgument) override;
    ZorRc OnSyncDisable(DWORD nArgument) override;
    ZorRc OnInit() override;

    // --- Pins ----------------------------------------------------------------------------------
    ZorRc SetPin(LONG nPin);
    ZorRc ClearPin(LONG nPin);
    ZorRc PulseTck();

    // --- Scans: from Run-Test/Idle back to Run-Test/Idle; an empty vector touches no pin --------
    void ScanIr(LONG nTms, const char* pszVector, char* pszCapture);
    void ScanDr(LONG nTms, const char* pszVector, char* pszCapture);
    // Shifts in the Shift state, the last bit with TMS high (ends in Exit1).
    void ShiftVector(LONG nTms, const char* pszVector, char* pszCapture);
    // Shifts without leaving the Shift state.
    void ShiftVectorStay(LONG nTms, const char* pszVector, char* pszCapture);
    void TapEnterShiftDr(LONG nTms);
    void TapIdleClock(LONG nTms);

    // --- Vector text ---------------------------------------------------------------------------
    static LONG CompareVector(const char* pszCaptured, const char* pszTemplate, char cBit);
    static char InvertBit(char cBit);
    static void PrintVector(const char* pszVector);
    // Cuts a text at a position, one cut at a time: with a text, puts a NUL at the position
    // (remembering the character there) and returns the text; with null, first puts the
    // remembered character back, then cuts again the given number of characters further on and
    // returns the part that starts at the previous cut. Splits a captured code into its fields.
    // The cut is the calling thread's own.
    static char* CutVectorString(char* pszVector, DWORD nPosition);
    // nCount '0' characters (below VECTOR_BUFFER), or "" traced; the two vectors one after the
    // other (together below VECTOR_BUFFER), or "" traced. The result lives in a buffer of the
    // calling thread, until its next call.
    static const char* MakeZeroVector(DWORD nCount);
    static const char* ConcatVectors(const char* pszFirst, const char* pszSecond);

private:
    bool TdoHigh();
    // TDI from a vector character; false when the character is not one the shift accepts.
    bool DriveTdi(char cBit, bool bStay);
    void DrivePin13();
    void SetAllTms();
    void ClearAllTms();
    LONG AnswerScan(OsaIrp* pIrp, bool bInstruction);

    TbcPinMap m_pinMap;
    DWORD m_bPin13Level;
};

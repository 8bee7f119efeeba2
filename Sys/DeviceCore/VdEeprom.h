// VdEeprom: a three-wire serial EEPROM of 16-bit words (chip select, clock, data in, data out),
// driven bit by bit through general-purpose bits of 16-bit board registers. Its creator hands it
// the wiring and the command set of its part; it reads and writes single words, runs of words
// from address 0, and the write-all command. No lock of its own: a creator that shares the
// registers with other users keeps them apart.
#pragma once

#include "Sys/Core/VdHwDevice.h"

// One line: the board's 16-bit register that holds it and the line's bit mask there.
struct EepromLine
{
    DWORD m_nRegister;
    WORD m_nMask;
    WORD m_nUnused;
};

enum EepromLineIndex : LONG
{
    VD_EEPROM_LINE_CHIP_SELECT = 0,
    VD_EEPROM_LINE_DATA_OUT = 1, // the EEPROM's output: read only
    VD_EEPROM_LINE_DATA_IN = 2,
    VD_EEPROM_LINE_CLOCK = 3,
    VD_EEPROM_LINE_COUNT = 4,
};

struct EepromWiring
{
    EepromLine m_aLines[VD_EEPROM_LINE_COUNT];
};
static_assert(sizeof(EepromWiring) == 32, "the wiring record is four 8-byte lines");

// The command words hold start bit, opcode and (EWEN, EWDS, WRAL) their fixed address bits,
// right-aligned in the command length.
struct EepromCommandSet
{
    WORD m_nAddressMask;
    WORD m_nCommandLength; // bits, 1-16
    WORD m_nRead;
    WORD m_nWrite;
    WORD m_nEwen;
    WORD m_nEwds;
    WORD m_nWral;
};

class VdEeprom : public VdHwDevice
{
public:
    static const VdClassInfo s_ClassInfo;
    static VdDevice* Create(VdDevice* pParent, DWORD nArgument);

    // Polls of data out after a write, 1 ms apart (about two seconds).
    static constexpr DWORD READY_POLLS = 2001;
    static constexpr unsigned long long READY_POLL_INTERVAL_US = 1000;
    static constexpr DWORD WORD_BITS = 16;

    VdEeprom();
    ~VdEeprom() override;

    const VdClassInfo* GetClassInfo() const override;
    LONG GetApiDeviceType() const override;
    ZorRc OnInit() override;

    ZorRc SetWiring(const EepromWiring* pWiring);
    ZorRc SetCommandSet(const EepromCommandSet* pCommands);

    ZorRc ReadWords(WORD* pBuffer, DWORD nCount);
    ZorRc WriteWords(const WORD* pBuffer, DWORD nCount);
    ZorRc ReadWord(DWORD nAddress, WORD* pnWord);
    ZorRc WriteWord(DWORD nAddress, WORD nWord);
    ZorRc WriteAll(WORD nWord);

    // --- Line operations ---------------------------------------------------------------------
    ZorRc SetLine(LONG nLine);
    ZorRc ClearLine(LONG nLine);
    // 1 when data out is high.
    DWORD ReadDataOut();
    void ClockPulse();
    bool SendCommand(WORD nCommand);
    // Shifts the word in and starts the write cycle; true when the EEPROM reported ready.
    bool WriteData(WORD nWord);

private:
    ZorRc ChangeLine(LONG nLine, bool bSet, ZorRc rcInvalid);
    void DriveDataIn(bool bHigh);

    EepromWiring m_wiring;
    EepromCommandSet m_commands;
};

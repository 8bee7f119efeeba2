/*
 * Shifts commands and 16-bit words, highest bit first, over lines that are single bits of board
 * registers. SetWiring and SetCommandSet must both run before the first transfer, since the
 * constructor leaves both records zeroed. A read sends its command and then samples data out once
 * per clock pulse. A write sends the enable command, the write command and the data, waits for
 * ready and then sends the disable command. The public word and line methods meet in SendCommand,
 * WriteData and ChangeLine, and chip select carries over from one call to the next.
 */
#include "Sys/DeviceCore/VdEeprom.h"

#include <string.h>

#include <ZorDeviceTypes.h>
#include "Osa/OsaTime.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdRegisterBus.h"
#include "Sys/DeviceCore/VdEepromRc.h"

const VdClassInfo VdEeprom::s_ClassInfo = {"VdEeprom", &VdEeprom::Create, &VdHwDevice::s_ClassInfo, 0};

VdDevice* VdEeprom::Create(VdDevice* pParent, DWORD /*nArgument*/)
{
    return CreateUnder<VdEeprom>(pParent);
}

VdEeprom::VdEeprom()
{
    memset(&m_wiring, 0, sizeof(m_wiring));
    memset(&m_commands, 0, sizeof(m_commands));
}

VdEeprom::~VdEeprom() = default;

const VdClassInfo* VdEeprom::GetClassInfo() const
{
    return &s_ClassInfo;
}

LONG VdEeprom::GetApiDeviceType() const
{
    return ZOR_DEVICE_EEPROM;
}

ZorRc VdEeprom::OnInit()
{
    const ZorRc rc = VdHwDevice::OnInit();
    // Any success code of the base is answered as plain ZOR_S_OK; only failures pass through
    // unchanged.
    return ZOR_FAILED(rc) ? rc : static_cast<ZorRc>(ZOR_S_OK);
}

ZorRc VdEeprom::SetWiring(const EepromWiring* pWiring)
{
    m_wiring = *pWiring;
    return ZOR_S_OK;
}

ZorRc VdEeprom::SetCommandSet(const EepromCommandSet* pCommands)
{
    // The length drives the bit loop in SendCommand: 0 would send nothing, and more than 16 would
    // ask for bits that a WORD does not have. A refused set leaves the previous one in force.
    if (pCommands->m_nCommandLength == 0 || pCommands->m_nCommandLength > WORD_BITS)
    {
        return VD_RC_EEPROM_COMMAND_LENGTH_INVALID;
    }
    m_commands = *pCommands;
    return ZOR_S_OK;
}

// --- Words ----------------------------------------------------------------------------------------

ZorRc VdEeprom::ReadWords(WORD* pBuffer, DWORD nCount)
{
    // Stops at the first failure and leaves the words read so far in the buffer. A count of 0
    // succeeds without touching the lines.
    for (DWORD nAddress = 0; nAddress < nCount; ++nAddress)
    {
        const ZorRc rc = ReadWord(nAddress, &pBuffer[nAddress]);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        OSA_TRACE(".");
    }
    return ZOR_S_OK;
}

ZorRc VdEeprom::WriteWords(const WORD* pBuffer, DWORD nCount)
{
    // Each word gets its own enable, write and disable cycle, so after a failure the words before
    // the failing address stay written.
    for (DWORD nAddress = 0; nAddress < nCount; ++nAddress)
    {
        const ZorRc rc = WriteWord(nAddress, pBuffer[nAddress]);
        if (ZOR_FAILED(rc))
        {
            return rc;
        }
        OSA_TRACE(".");
    }
    return ZOR_S_OK;
}

// Chip select stays high after the word until the next command.
ZorRc VdEeprom::ReadWord(DWORD nAddress, WORD* pnWord)
{
    (void)SendCommand(static_cast<WORD>(m_commands.m_nRead | (nAddress & m_commands.m_nAddressMask)));
    // The address was cut to the mask when the command was built: with a mask of 0x3F, address
    // 0x41 selects word 1.
    WORD nWord = 0;
    for (DWORD i = 0; i < WORD_BITS; ++i)
    {
        // The shift comes before the sample, so the first bit received ends up in bit 15. A stream
        // of 1, 0, 1 and thirteen zeros gives 0xA000.
        nWord = static_cast<WORD>(nWord << 1);
        ClockPulse();
        if (ReadDataOut() == 1)
        {
            nWord |= 1;
        }
    }
    *pnWord = nWord;
    return ZOR_S_OK;
}

// Without the ready signal write disable is not sent: the EEPROM stays write-enabled.
ZorRc VdEeprom::WriteWord(DWORD nAddress, WORD nWord)
{
    (void)SendCommand(m_commands.m_nEwen);
    (void)SendCommand(static_cast<WORD>(m_commands.m_nWrite | (nAddress & m_commands.m_nAddressMask)));
    // The enable command had to go first, because EEPROMs of this kind ignore writes until they
    // are enabled.
    if (!WriteData(nWord))
    {
        OSA_TRACE("WriteWord(): Busy timeout EEPROM addr:0x%2.2x\n", (unsigned)nAddress);
        return VD_RC_EEPROM_WRITE_WORD_BUSY_TIMEOUT;
    }
    (void)SendCommand(m_commands.m_nEwds);
    return ZOR_S_OK;
}

// Same sequence as WriteWord, except that the write-all command is sent exactly as stored, with no
// address merged into it.
ZorRc VdEeprom::WriteAll(WORD nWord)
{
    (void)SendCommand(m_commands.m_nEwen);
    (void)SendCommand(m_commands.m_nWral);
    if (!WriteData(nWord))
    {
        OSA_TRACE("WriteAll(): Busy timeout\n");
        return VD_RC_EEPROM_WRITE_ALL_BUSY_TIMEOUT;
    }
    (void)SendCommand(m_commands.m_nEwds);
    return ZOR_S_OK;
}

// --- Lines ----------------------------------------------------------------------------------------

ZorRc VdEeprom::SetLine(LONG nLine)
{
    return ChangeLine(nLine, true, VD_RC_EEPROM_SET_LINE_INVALID);
}

ZorRc VdEeprom::ClearLine(LONG nLine)
{
    return ChangeLine(nLine, false, VD_RC_EEPROM_CLEAR_LINE_INVALID);
}

ZorRc VdEeprom::ChangeLine(LONG nLine, bool bSet, ZorRc rcInvalid)
{
    // The check also keeps nLine inside m_aLines. Data out is refused along with unknown numbers,
    // and each caller supplies the code for its own refusal.
    if (nLine != VD_EEPROM_LINE_CHIP_SELECT && nLine != VD_EEPROM_LINE_DATA_IN &&
        nLine != VD_EEPROM_LINE_CLOCK)
    {
        return rcInvalid;
    }
    const EepromLine& line = m_wiring.m_aLines[nLine];
    VdRegisterBus* pBus = GetRegisterBus();
    WORD nValue = 0;
    (void)pBus->ReadReg16(line.m_nRegister, &nValue);
    // Only the masked bit changes, since the register may hold other signals. With mask 0x0004, a
    // register at 0x00F0 becomes 0x00F4 on set and returns to 0x00F0 on clear.
    nValue = bSet ? static_cast<WORD>(nValue | line.m_nMask) : static_cast<WORD>(nValue & ~line.m_nMask);
    return pBus->WriteReg16(line.m_nRegister, nValue);
}

DWORD VdEeprom::ReadDataOut()
{
    const EepromLine& line = m_wiring.m_aLines[VD_EEPROM_LINE_DATA_OUT];
    WORD nValue = 0;
    (void)GetRegisterBus()->ReadReg16(line.m_nRegister, &nValue);
    return (nValue & line.m_nMask) != 0 ? 1 : 0;
}

// Each phase lasts one register read: no wait is inserted.
void VdEeprom::ClockPulse()
{
    const EepromLine& clock = m_wiring.m_aLines[VD_EEPROM_LINE_CLOCK];
    WORD nIgnored = 0;
    (void)SetLine(VD_EEPROM_LINE_CLOCK);
    (void)GetRegisterBus()->ReadReg16(clock.m_nRegister, &nIgnored);
    (void)ClearLine(VD_EEPROM_LINE_CLOCK);
    (void)GetRegisterBus()->ReadReg16(clock.m_nRegister, &nIgnored);
}

void VdEeprom::DriveDataIn(bool bHigh)
{
    (void)(bHigh ? SetLine(VD_EEPROM_LINE_DATA_IN) : ClearLine(VD_EEPROM_LINE_DATA_IN));
}

// Every command starts with a low-to-high edge of chip select.
bool VdEeprom::SendCommand(WORD nCommand)
{
    (void)ClearLine(VD_EEPROM_LINE_CLOCK);
    (void)ClearLine(VD_EEPROM_LINE_DATA_IN);
    (void)ClearLine(VD_EEPROM_LINE_CHIP_SELECT);
    (void)SetLine(VD_EEPROM_LINE_CHIP_SELECT);
    // Testing before the decrement lets an unsigned counter reach bit 0 and stop: a length of 9
    // sends bits 8 down to 0. Data in is set before each pulse so that it is stable at the rising
    // clock edge.
    for (DWORD nBit = m_commands.m_nCommandLength; nBit-- > 0;)
    {
        DriveDataIn(((nCommand >> nBit) & 1) != 0);
        ClockPulse();
    }
    return true;
}

// Dropping and raising chip select starts the write cycle and makes data out show ready.
bool VdEeprom::WriteData(WORD nWord)
{
    for (DWORD nBit = WORD_BITS; nBit-- > 0;)
    {
        DriveDataIn(((nWord >> nBit) & 1) != 0);
        ClockPulse();
    }
    (void)ClearLine(VD_EEPROM_LINE_CHIP_SELECT);
    (void)SetLine(VD_EEPROM_LINE_CHIP_SELECT);
    // The first poll comes without a wait, so a chip that is ready at once costs no stall. Chip
    // select is left high on success and on time-out; the next SendCommand lowers it.
    for (DWORD nPoll = 0; nPoll < READY_POLLS; ++nPoll)
    {
        if (ReadDataOut() == 1)
        {
            return true;
        }
        OsaStallExecution(READY_POLL_INTERVAL_US);
    }
    return false;
}

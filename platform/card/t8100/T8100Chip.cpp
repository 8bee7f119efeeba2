/*
 * Simulates a time-slot switch chip behind four byte ports, with its registers, connection
 * memories and three CAMs. A driver latches an address through ports 1 and 2, and each access to
 * port 3 then goes to ReadData or WriteData, which pick the target from the high address byte. CAM
 * commands take their operands from data registers written beforehand and leave their answer in
 * the m_readOut queue, which later data reads empty. Every data access also starts the busy time
 * that reads of port 0 count down. Misuse is logged through Violation, and the call still returns
 * normally.
 */
#include "platform/card/t8100/T8100Chip.h"

#include <cstdio>
#include <cstring>

namespace ZorCard
{

namespace
{
// Storage registers: they read back what was written.
const std::uint16_t STORAGE_REGISTERS[] = {0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0009,
                                           0x000C, 0x0010, 0x0011, 0x0018, 0x0020, 0x0021, 0x002B};

// Command codes, which arrive as the high address byte. The low address byte is the entry index
// for reads and clears; the codes with 0xC as their upper digit add HIGH_HALF to it, so 0xCC with
// low byte 0x05 reads CAM-E entry 261.
constexpr std::uint8_t CMD_WRITE_EVEN = 0xE0;
constexpr std::uint8_t CMD_WRITE_ODD = 0xE1;
constexpr std::uint8_t CMD_WRITE_LOCAL = 0xE3;
constexpr std::uint8_t CMD_DELETE_EVEN = 0xE4;
constexpr std::uint8_t CMD_DELETE_ODD = 0xE5;
constexpr std::uint8_t CMD_DELETE_LOCAL = 0xE7;
constexpr std::uint8_t CMD_READ_EVEN = 0xEC;
constexpr std::uint8_t CMD_READ_ODD = 0xED;
constexpr std::uint8_t CMD_READ_LOCAL = 0xEF;
constexpr std::uint8_t CMD_READ_EVEN_HIGH = 0xCC;
constexpr std::uint8_t CMD_READ_ODD_HIGH = 0xCD;
constexpr std::uint8_t CMD_READ_LOCAL_HIGH = 0xCF;
constexpr std::uint8_t CMD_CLEAR_ODD = 0xE9;
constexpr std::uint8_t CMD_CLEAR_ODD_HIGH = 0xC9;
constexpr std::uint8_t CMD_SEARCH_EVEN = 0xF0;
constexpr std::uint8_t CMD_SEARCH_ODD = 0xF1;
constexpr std::uint8_t CMD_SEARCH_LOCAL = 0xF3;
constexpr std::uint32_t HIGH_HALF = 256;

// The valid flag and the time slot share the first byte of an entry that is read back: a valid
// entry for slot 5 reads 0x85.
constexpr std::uint8_t ENTRY_VALID = 0x80;
constexpr std::uint8_t TIMESLOT_MASK = 0x7F;
constexpr std::uint8_t MCR_SELF_CLEARING = 0xE0;
constexpr std::uint8_t DEVICE_ID_FAMILY_MASK = 0xF0;
constexpr std::uint8_t DEVICE_ID_FAMILY_LARGE_CAM_A = 0x20;
constexpr std::uint8_t DEVICE_ID_FAMILY_LARGE_CAM_B = 0x50;
constexpr std::uint32_t SMALL_CAM_ENTRIES = 256;

// This table and the two after it are indexed by the Cam enum, so their order must stay even, odd,
// local.
const char* const CAM_NAMES[] = {"CAM-E", "CAM-O", "CAM-L"};
const std::uint8_t NO_MATCH_BITS[] = {T8100Chip::SYSERR_NO_MATCH_EVEN, T8100Chip::SYSERR_NO_MATCH_ODD,
                                      T8100Chip::SYSERR_NO_MATCH_LOCAL};
const std::uint8_t OVERFLOW_BITS[] = {T8100Chip::SYSERR_OVERFLOW_EVEN, T8100Chip::SYSERR_OVERFLOW_ODD,
                                      T8100Chip::SYSERR_OVERFLOW_LOCAL};

// nDigits is a minimum width padded with zeros: 0x2A with 4 digits gives "002A". A 32-bit value
// needs at most 8 digits, so with the widths of 2 and 4 used here the buffer is large enough.
std::string Hex(unsigned nValue, int nDigits)
{
    char szText[16];
    std::snprintf(szText, sizeof(szText), "%0*X", nDigits, nValue);
    return szText;
}
} // namespace

// PowerOn is needed here because the connection memories have no initialisers and the storage
// register map starts empty.
T8100Chip::T8100Chip(std::uint8_t nDeviceId) : m_nDeviceId(nDeviceId)
{
    PowerOn();
}

// The failing clocks, the configured busy reads and the violation log are kept, since they
// describe the chip's surroundings and the test rather than chip state. A pending or active hang
// is removed.
void T8100Chip::PowerOn()
{
    m_nMasterControl = 0;
    m_nAddressLow = m_nAddressHigh = 0;
    m_registers.clear();
    // The keys entered here define which storage registers exist; IsStorageRegister looks for
    // nothing else.
    for (std::uint16_t nAddress : STORAGE_REGISTERS)
    {
        m_registers[nAddress] = 0;
    }
    m_nClockErrors = m_nSystemErrors = 0;
    std::memset(m_aConnectionData, 0, sizeof(m_aConnectionData));
    std::memset(m_aConnectionControl, 0, sizeof(m_aConnectionControl));
    for (auto& cam : m_aCams)
    {
        for (CamEntry& entry : cam)
        {
            entry = CamEntry();
        }
    }
    m_nCamTimeslot = m_nCamStream = 0;
    m_nCamTag = 0;
    m_nTagBytes = 0;
    m_readOut.clear();
    m_nBusyLeft = 0;
    m_nHangCountdown = 0;
    m_bHung = false;
}

// The upper four bits of the device id decide: the default 0x41 gives 256 entries, 0x21 gives 512.
std::uint32_t T8100Chip::CamSize() const
{
    const std::uint8_t nFamily = m_nDeviceId & DEVICE_ID_FAMILY_MASK;
    return nFamily == DEVICE_ID_FAMILY_LARGE_CAM_A || nFamily == DEVICE_ID_FAMILY_LARGE_CAM_B
               ? MAX_CAM_ENTRIES
               : SMALL_CAM_ENTRIES;
}

std::uint32_t T8100Chip::UsedEntries(Cam eCam) const
{
    std::uint32_t nUsed = 0;
    // Walks all 512 places even on a 256-entry chip, where the upper half never becomes valid
    // because CamWrite stops at CamSize.
    for (const CamEntry& entry : m_aCams[eCam])
    {
        nUsed += entry.m_bValid ? 1 : 0;
    }
    return nUsed;
}

// Has no side effects and logs nothing. The error latches and the device id live outside the map,
// so they are answered first.
std::uint8_t T8100Chip::Register(std::uint16_t nAddress) const
{
    switch (nAddress)
    {
    case REG_CLOCK_ERRORS:
        return m_nClockErrors;
    case REG_SYSTEM_ERRORS:
        return m_nSystemErrors;
    case REG_DEVICE_ID:
        return m_nDeviceId;
    default:
        break;
    }
    const auto it = m_registers.find(nAddress);
    return it == m_registers.end() ? 0 : it->second;
}

std::uint8_t T8100Chip::ConnectionData(std::uint32_t nStream, std::uint32_t nTimeslot) const
{
    // Indexes wrap here, so stream 16 reads stream 0, whereas the data port refuses a time slot
    // above 127.
    return m_aConnectionData[nStream % LOCAL_STREAMS][nTimeslot % LOCAL_TIMESLOTS];
}

std::uint8_t T8100Chip::ConnectionControl(std::uint32_t nStream, std::uint32_t nTimeslot) const
{
    return m_aConnectionControl[nStream % LOCAL_STREAMS][nTimeslot % LOCAL_TIMESLOTS];
}

// --- Ports ---------------------------------------------------------------------------------------

std::uint8_t T8100Chip::ReadRegister(std::uint32_t offset)
{
    if (m_bInReset)
    {
        Violation("port " + std::to_string(offset) + " read while the chip is held in reset");
        return 0;
    }
    switch (offset)
    {
    case PORT_MASTER_CONTROL:
        // A hung chip never counts down; only PowerOn or HangAtDataAccess ends this state.
        if (m_bHung)
        {
            return static_cast<std::uint8_t>(m_nMasterControl | MCR_BUSY);
        }
        // Each read of this port uses up one unit of busy time. With a busy count of 2, two reads
        // after a data access show bit 0 set and the third shows it clear.
        if (m_nBusyLeft > 0)
        {
            --m_nBusyLeft;
            return static_cast<std::uint8_t>(m_nMasterControl | MCR_BUSY);
        }
        return m_nMasterControl;
    case PORT_ADDRESS_LOW:
        return m_nAddressLow;
    case PORT_ADDRESS_HIGH:
        return m_nAddressHigh;
    case PORT_DATA:
        return ReadData();
    default:
        Violation("read of port " + std::to_string(offset) + ", which the chip does not have");
        return 0;
    }
}

void T8100Chip::WriteRegister(std::uint32_t offset, std::uint8_t value)
{
    if (m_bInReset)
    {
        Violation("port " + std::to_string(offset) + " written while the chip is held in reset");
        return;
    }
    switch (offset)
    {
    case PORT_MASTER_CONTROL:
        WriteMasterControl(value);
        break;
    case PORT_ADDRESS_LOW:
        m_nAddressLow = value;
        // Bytes left over from a CAM read or search belong to the old address, so a new address
        // byte drops them and the next data read goes to the addressed register.
        m_readOut.clear();
        break;
    case PORT_ADDRESS_HIGH:
        m_nAddressHigh = value;
        m_readOut.clear();
        break;
    case PORT_DATA:
        WriteData(value);
        break;
    default:
        Violation("write of port " + std::to_string(offset) + ", which the chip does not have");
        break;
    }
}

void T8100Chip::SetReset(bool asserted)
{
    // The state is wiped when reset is asserted, not when it is released. Port accesses in between
    // are refused, so they cannot alter the cleared registers.
    if (asserted)
    {
        PowerOn();
    }
    m_bInReset = asserted;
}

bool T8100Chip::InterruptActive() const
{
    // The level is worked out afresh on each call, so clearing the errors or the enable bit drops
    // the interrupt without a separate acknowledge.
    return (m_nMasterControl & MCR_INTERRUPT_ENABLE) != 0 && (m_nClockErrors != 0 || m_nSystemErrors != 0);
}

void T8100Chip::WriteMasterControl(std::uint8_t nValue)
{
    // Reset runs first, so the other bits of the same write still take effect on the fresh state.
    // It also zeroes the clock-error mask, so a clock that is still failing is not recorded again
    // by the clear below.
    if ((nValue & MCR_RESET) != 0)
    {
        const std::uint8_t nDeviceId = m_nDeviceId;
        PowerOn();
        m_nDeviceId = nDeviceId;
    }
    if ((nValue & MCR_CLEAR_CLOCK_ERRORS) != 0)
    {
        m_nClockErrors = 0;
        // A clock that is still failing is recorded again at once.
        LatchClockErrors();
    }
    if ((nValue & MCR_CLEAR_SYSTEM_ERRORS) != 0)
    {
        m_nSystemErrors = 0;
    }
    // The action bits and the busy bit are not stored: writing 0xE7 leaves 0x06.
    m_nMasterControl = static_cast<std::uint8_t>(nValue & ~MCR_SELF_CLEARING & ~MCR_BUSY);
}

// --- Internal registers and memories ---------------------------------------------------------------

bool T8100Chip::IsStorageRegister(std::uint16_t nAddress) const
{
    return m_registers.find(nAddress) != m_registers.end();
}

std::uint8_t T8100Chip::ReadData()
{
    // An access during busy time is logged but still carried out, and it restarts the busy time
    // below.
    if (m_nBusyLeft > 0 || m_bHung)
    {
        Violation("data read while the previous access is busy");
    }
    StartBusy();
    // Queued answer bytes take priority over the latched address, which after a command still
    // holds the command code. Once the queue is empty, a read at that address is logged as an
    // unknown register.
    if (!m_readOut.empty())
    {
        const std::uint8_t nValue = m_readOut.front();
        m_readOut.pop_front();
        return nValue;
    }
    const std::uint16_t nAddress = Address();
    if ((m_nAddressHigh & 0xF0) == PAGE_CONNECTION_DATA || (m_nAddressHigh & 0xF0) == PAGE_CONNECTION_CONTROL)
    {
        // The low four bits of the page select the stream: address 0x4305 is the data byte of
        // stream 3, time slot 5, and 0x5305 its control byte.
        const std::uint32_t nStream = m_nAddressHigh & 0x0F;
        if (m_nAddressLow >= LOCAL_TIMESLOTS)
        {
            Violation("connection memory read past time slot 127 at 0x" + Hex(nAddress, 4));
            return 0;
        }
        return (m_nAddressHigh & 0xF0) == PAGE_CONNECTION_DATA ? m_aConnectionData[nStream][m_nAddressLow]
                                                               : m_aConnectionControl[nStream][m_nAddressLow];
    }
    // Register answers 0 for an address it does not know, so existence has to be checked here for
    // the violation to be logged.
    if (nAddress == REG_CLOCK_ERRORS || nAddress == REG_SYSTEM_ERRORS || nAddress == REG_DEVICE_ID ||
        IsStorageRegister(nAddress))
    {
        return Register(nAddress);
    }
    Violation("read of internal register 0x" + Hex(nAddress, 4) + ", which the chip does not have");
    return 0;
}

void T8100Chip::WriteData(std::uint8_t nValue)
{
    if (m_nBusyLeft > 0 || m_bHung)
    {
        Violation("data write while the previous access is busy");
    }
    StartBusy();
    m_readOut.clear();
    const std::uint16_t nAddress = Address();
    const std::uint8_t nPage = m_nAddressHigh & 0xF0;
    if (nPage == PAGE_CONNECTION_DATA || nPage == PAGE_CONNECTION_CONTROL)
    {
        if (m_nAddressLow >= LOCAL_TIMESLOTS)
        {
            Violation("connection memory written past time slot 127 at 0x" + Hex(nAddress, 4));
            return;
        }
        auto& memory = nPage == PAGE_CONNECTION_DATA ? m_aConnectionData : m_aConnectionControl;
        memory[m_nAddressHigh & 0x0F][m_nAddressLow] = nValue;
        return;
    }
    switch (m_nAddressHigh)
    {
    case PAGE_CAM_TIMESLOT:
        m_nCamTimeslot = nValue;
        // Writing the time slot starts a new entry, so the next tag byte counts as the low one
        // again.
        m_nTagBytes = 0;
        return;
    case PAGE_CAM_STREAM:
        m_nCamStream = nValue;
        return;
    case PAGE_CAM_TAG:
        if (m_nTagBytes == 0)
        {
            // Assigning the whole tag clears the high byte of the previous one. On a 512-entry
            // chip the bytes 0x34 and then 0x01 give tag 0x0134, which is 308.
            m_nCamTag = nValue;
        }
        else if (m_nTagBytes == 1 && CamSize() > SMALL_CAM_ENTRIES)
        {
            m_nCamTag = static_cast<std::uint16_t>(m_nCamTag | (nValue << 8));
        }
        else
        {
            Violation("a further tag byte 0x" + Hex(nValue, 2) + " that the chip has no place for");
        }
        ++m_nTagBytes;
        return;
    default:
        break;
    }
    if (m_nAddressHigh >= 0xC0)
    {
        // A mismatch is only logged; the command in the address byte runs all the same.
        if (nValue != m_nAddressHigh)
        {
            Violation("command 0x" + Hex(m_nAddressHigh, 2) + " written with the data 0x" + Hex(nValue, 2));
        }
        RunCommand(m_nAddressHigh, m_nAddressLow);
        return;
    }
    if (nAddress == REG_CLOCK_ERRORS || nAddress == REG_SYSTEM_ERRORS || nAddress == REG_DEVICE_ID)
    {
        Violation("write of the read-only register 0x" + Hex(nAddress, 4));
        return;
    }
    if (!IsStorageRegister(nAddress))
    {
        Violation("write of internal register 0x" + Hex(nAddress, 4) + ", which the chip does not have");
        return;
    }
    m_registers[nAddress] = nValue;
    if (nAddress == REG_CLOCK_ERROR_MASK)
    {
        // Unmasking a clock that is already failing must record it now, since SetClocksFailed
        // latches only at the moment it is called.
        LatchClockErrors();
    }
}

void T8100Chip::RunCommand(std::uint8_t nCommand, std::uint8_t nLow)
{
    switch (nCommand)
    {
    case CMD_WRITE_EVEN:
        return CamWrite(CAM_EVEN);
    case CMD_WRITE_ODD:
        return CamWrite(CAM_ODD);
    case CMD_WRITE_LOCAL:
        return CamWrite(CAM_LOCAL);
    case CMD_DELETE_EVEN:
        return CamDelete(CAM_EVEN);
    case CMD_DELETE_ODD:
        return CamDelete(CAM_ODD);
    case CMD_DELETE_LOCAL:
        return CamDelete(CAM_LOCAL);
    case CMD_READ_EVEN:
        return CamRead(CAM_EVEN, nLow);
    case CMD_READ_ODD:
        return CamRead(CAM_ODD, nLow);
    case CMD_READ_LOCAL:
        return CamRead(CAM_LOCAL, nLow);
    case CMD_READ_EVEN_HIGH:
        return CamRead(CAM_EVEN, HIGH_HALF + nLow);
    case CMD_READ_ODD_HIGH:
        return CamRead(CAM_ODD, HIGH_HALF + nLow);
    case CMD_READ_LOCAL_HIGH:
        return CamRead(CAM_LOCAL, HIGH_HALF + nLow);
    case CMD_CLEAR_ODD:
    case CMD_CLEAR_ODD_HIGH:
    {
        const std::uint32_t nIndex = nCommand == CMD_CLEAR_ODD ? nLow : HIGH_HALF + nLow;
        // An index past the end is skipped without a message here because CamRead logs it.
        if (nIndex < CamSize())
        {
            m_aCams[CAM_ODD][nIndex] = CamEntry();
        }
        // The cleared entry reads back like a read of it.
        return CamRead(CAM_ODD, nIndex);
    }
    case CMD_SEARCH_EVEN:
        return CamSearch(CAM_EVEN);
    case CMD_SEARCH_ODD:
        return CamSearch(CAM_ODD);
    case CMD_SEARCH_LOCAL:
        return CamSearch(CAM_LOCAL);
    default:
        Violation("unknown command 0x" + Hex(nCommand, 2));
        return;
    }
}

// Returns the lowest matching index. The time slot is masked as CamWrite masks it on storing, so a
// register value of 133 finds an entry for slot 5. The stream byte is compared whole, sink flag
// included.
int T8100Chip::FindMatch(Cam eCam) const
{
    for (std::uint32_t i = 0; i < CamSize(); ++i)
    {
        const CamEntry& entry = m_aCams[eCam][i];
        if (entry.m_bValid && entry.m_nTimeslot == (m_nCamTimeslot & TIMESLOT_MASK) &&
            entry.m_nStream == m_nCamStream)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void T8100Chip::CamWrite(Cam eCam)
{
    // Built before the checks so that the log shows the time slot as written, before masking.
    const std::string what = std::string(CAM_NAMES[eCam]) + " {ts " + std::to_string(m_nCamTimeslot) +
                             ", stream 0x" + Hex(m_nCamStream, 2) + ", tag " + std::to_string(m_nCamTag) +
                             "}";
    m_nTagBytes = 0;
    if (m_nCamTimeslot > TIMESLOT_MASK)
    {
        Violation("time slot out of range in " + what);
    }
    if (m_nCamTag >= CamSize())
    {
        Violation("tag out of range in " + what);
    }
    // Like the range checks above, this only logs: a duplicate still takes a place of its own, and
    // a later delete removes the one with the lower index.
    if (FindMatch(eCam) >= 0)
    {
        Violation("duplicate entry written: " + what);
    }
    // Takes the lowest free place, so one emptied by a delete or clear is used again before higher
    // ones.
    for (std::uint32_t i = 0; i < CamSize(); ++i)
    {
        CamEntry& entry = m_aCams[eCam][i];
        if (!entry.m_bValid)
        {
            entry.m_bValid = true;
            entry.m_nTimeslot = m_nCamTimeslot & TIMESLOT_MASK;
            entry.m_nStream = m_nCamStream;
            entry.m_nTag = m_nCamTag;
            return;
        }
    }
    // Reached only when the loop found no free place. The bit stays set until the system errors
    // are cleared or the chip is reset.
    m_nSystemErrors |= OVERFLOW_BITS[eCam];
    Violation("write into a full CAM: " + what);
}

void T8100Chip::CamDelete(Cam eCam)
{
    const int nIndex = FindMatch(eCam);
    if (nIndex < 0)
    {
        m_nSystemErrors |= NO_MATCH_BITS[eCam];
        Violation(std::string("delete without a match in ") + CAM_NAMES[eCam] + ": {ts " +
                  std::to_string(m_nCamTimeslot) + ", stream 0x" + Hex(m_nCamStream, 2) + "}");
        return;
    }
    // The other entries keep their places, so indexes found earlier stay valid.
    m_aCams[eCam][nIndex] = CamEntry();
}

void T8100Chip::CamSearch(Cam eCam)
{
    m_readOut.clear();
    const int nIndex = FindMatch(eCam);
    if (nIndex < 0)
    {
        // A miss sets the error bit but is no violation, unlike in CamDelete. The queued 0 could
        // also mean entry 0, so the caller has to look at the error bit to tell them apart.
        m_nSystemErrors |= NO_MATCH_BITS[eCam];
        m_readOut.push_back(0);
        return;
    }
    m_readOut.push_back(static_cast<std::uint8_t>(nIndex));
}

void T8100Chip::CamRead(Cam eCam, std::uint32_t nIndex)
{
    m_readOut.clear();
    // Stays empty for an index out of range, so the data port still gets the usual number of
    // bytes, all zero.
    CamEntry entry;
    if (nIndex < CamSize())
    {
        entry = m_aCams[eCam][nIndex];
    }
    else
    {
        Violation(std::string("read of ") + CAM_NAMES[eCam] + " entry " + std::to_string(nIndex) +
                  ", which the chip does not have");
    }
    // Bytes are queued in the order the driver reads them. A valid entry with slot 3, stream 0x82
    // and tag 7 gives 0x83, 0x82, 0x07, and a 512-entry chip adds 0x00 for the high tag byte.
    m_readOut.push_back(static_cast<std::uint8_t>((entry.m_bValid ? ENTRY_VALID : 0) | entry.m_nTimeslot));
    m_readOut.push_back(entry.m_nStream);
    m_readOut.push_back(static_cast<std::uint8_t>(entry.m_nTag & 0xFF));
    if (CamSize() > SMALL_CAM_ENTRIES)
    {
        m_readOut.push_back(static_cast<std::uint8_t>(entry.m_nTag >> 8));
    }
}

// Called at the start of every data access, including those refused later, so they all count
// towards the hang. With a countdown of 1 this access still completes, but the chip reads busy
// from then on.
void T8100Chip::StartBusy()
{
    m_nBusyLeft = m_nBusyReads;
    if (m_nHangCountdown > 0 && --m_nHangCountdown == 0)
    {
        m_bHung = true;
    }
}

// --- Errors ----------------------------------------------------------------------------------------

void T8100Chip::LatchClockErrors()
{
    // Bits are only added. With failing clocks 0x03 and mask 0x02, just 0x02 is recorded.
    m_nClockErrors |= static_cast<std::uint8_t>(m_nFailingClocks & m_registers[REG_CLOCK_ERROR_MASK]);
}

void T8100Chip::SetClocksFailed(std::uint8_t nClocks, bool bFailed)
{
    if (bFailed)
    {
        m_nFailingClocks |= nClocks;
        LatchClockErrors();
    }
    else
    {
        // The recorded error remains after the clock recovers; it goes only with a clear through
        // master control or a reset.
        m_nFailingClocks = static_cast<std::uint8_t>(m_nFailingClocks & ~nClocks);
    }
}

void T8100Chip::RaiseSystemErrors(std::uint8_t nBits)
{
    m_nSystemErrors |= nBits;
}

void T8100Chip::Violation(const std::string& text)
{
    // Only the last entry is compared, so a polling loop adds one line, while the sequence A, B, A
    // is logged as three.
    if (m_violations.empty() || m_violations.back() != text)
    {
        m_violations.push_back(text);
    }
}

} // namespace ZorCard

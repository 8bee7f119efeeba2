// A T8100 time-slot switch at its microprocessor port: four byte ports (0 master control, 1 and 2
// the low and high byte of an internal register address, 3 the data of the addressed register).
// The address latch keeps its two bytes until they are written again, so one address write can
// serve several data accesses.
//
// Internal registers: the clock registers (0x0000-0x0003, 0x0009), the stream rates (0x000C,
// 0x0010, 0x0011), further storage registers (0x0004-0x0006, 0x0018, 0x0020, 0x0021), the clock
// errors (0x0028, read only), the system errors (0x002A, read only), the clock-error mask (0x002B:
// a failing clock is recorded in 0x0028 only while its bit is set there) and the device id (0x00FE).
// Connection memory of the sixteen local output streams: page 0x40 + stream holds the data byte,
// page 0x50 + stream the control byte of each output time slot (0-127, the low address byte).
//
// Three connection CAMs (even H-bus streams, odd H-bus streams, local streams) of 256 entries, or
// 512 for device ids 0x2_ and 0x5_. An entry is {valid + time slot, sink flag + stream, tag}; a
// command (its code as the high address byte, written again as the data) writes the entry from the
// data registers 0xB000 (time slot), 0xB100 (stream byte) and 0xB200 (tag low byte, then high
// byte on a 512-entry chip) into the first free place, deletes the entry that matches time slot
// and stream byte, reads one entry back through the data port, clears a CAM-O entry, or searches
// for an entry (its address then reads from the data port). A write into a full CAM sets the
// CAM's overflow bit in 0x002A and stores nothing; a delete or search without a match sets its
// no-match bit.
//
// Master control: bit 7 resets the registers, memories and CAMs, bit 6 (CER) clears the recorded
// clock errors, bit 5 the system errors (the three act on the write and read back 0); bit 2
// enables the interrupt output, which is active while 0x0028 or 0x002A is not 0; bit 0 reads as
// busy for a while after each data access. Power-on: every register 0, the clock-error mask too.
//
// What the real chip would mis-handle goes to the violation log: an access while held in reset, a
// data access while busy, an unknown or read-only register written, an unknown register read, a
// command whose data is not its code, a CAM write into a full CAM or one that duplicates an entry,
// a delete without a match, a time slot or tag out of range, connection memory past time slot 127.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/card/chip/CardChip.h"

namespace ZorCard
{

class T8100Chip : public CardChip
{
public:
    // Ports.
    static constexpr std::uint32_t PORT_MASTER_CONTROL = 0;
    static constexpr std::uint32_t PORT_ADDRESS_LOW = 1;
    static constexpr std::uint32_t PORT_ADDRESS_HIGH = 2;
    static constexpr std::uint32_t PORT_DATA = 3;
    static constexpr std::uint32_t PORT_COUNT = 4;

    // Master control bits.
    static constexpr std::uint8_t MCR_RESET = 0x80;
    static constexpr std::uint8_t MCR_CLEAR_CLOCK_ERRORS = 0x40;
    static constexpr std::uint8_t MCR_CLEAR_SYSTEM_ERRORS = 0x20;
    static constexpr std::uint8_t MCR_SPLIT_CLOCK = 0x08;
    static constexpr std::uint8_t MCR_INTERRUPT_ENABLE = 0x04;
    static constexpr std::uint8_t MCR_RUN = 0x02;
    static constexpr std::uint8_t MCR_BUSY = 0x01;

    // Internal registers.
    static constexpr std::uint16_t REG_CLOCK_MODE = 0x0000;
    static constexpr std::uint16_t REG_CLOCK_ERRORS = 0x0028;
    static constexpr std::uint16_t REG_SYSTEM_ERRORS = 0x002A;
    static constexpr std::uint16_t REG_CLOCK_ERROR_MASK = 0x002B;
    static constexpr std::uint16_t REG_DEVICE_ID = 0x00FE;

    // Pages (high address bytes).
    static constexpr std::uint8_t PAGE_CONNECTION_DATA = 0x40;
    static constexpr std::uint8_t PAGE_CONNECTION_CONTROL = 0x50;
    static constexpr std::uint8_t PAGE_CAM_TIMESLOT = 0xB0;
    static constexpr std::uint8_t PAGE_CAM_STREAM = 0xB1;
    static constexpr std::uint8_t PAGE_CAM_TAG = 0xB2;

    static constexpr std::uint32_t LOCAL_STREAMS = 16;
    static constexpr std::uint32_t LOCAL_TIMESLOTS = 128;
    static constexpr std::uint32_t MAX_CAM_ENTRIES = 512;

    // System-error bits.
    static constexpr std::uint8_t SYSERR_NO_MATCH_EVEN = 0x80;
    static constexpr std::uint8_t SYSERR_NO_MATCH_ODD = 0x40;
    static constexpr std::uint8_t SYSERR_NO_MATCH_LOCAL = 0x20;
    static constexpr std::uint8_t SYSERR_OVERFLOW_EVEN = 0x10;
    static constexpr std::uint8_t SYSERR_OVERFLOW_ODD = 0x08;
    static constexpr std::uint8_t SYSERR_OVERFLOW_LOCAL = 0x04;

    enum Cam
    {
        CAM_EVEN = 0,
        CAM_ODD = 1,
        CAM_LOCAL = 2,
        CAM_COUNT = 3,
    };

    struct CamEntry
    {
        bool m_bValid = false;
        std::uint8_t m_nTimeslot = 0;
        std::uint8_t m_nStream = 0; // bit 7: sink
        std::uint16_t m_nTag = 0;
    };

    explicit T8100Chip(std::uint8_t nDeviceId = 0x41);

    // --- CardChip -------------------------------------------------------------------------------
    std::uint8_t ReadRegister(std::uint32_t offset) override;
    void WriteRegister(std::uint32_t offset, std::uint8_t value) override;
    void SetReset(bool asserted) override;
    bool InterruptActive() const override;

    // --- The world around the chip --------------------------------------------------------------
    // Clock inputs that stop (bFailed) or run again; bits as in the clock-error register.
    void SetClocksFailed(std::uint8_t nClocks, bool bFailed);
    // Errors of the switching core (the bits of 0x002A) that happen now.
    void RaiseSystemErrors(std::uint8_t nBits);
    // After each data access, bit 0 of master control reads busy for this many reads.
    void SetBusyReads(std::uint32_t nReads) { m_nBusyReads = nReads; }
    // A chip that hangs: the nAccess-th data access from now (1 the next) leaves it busy until a
    // reset; 0 takes the fault away.
    void HangAtDataAccess(std::uint32_t nAccess)
    {
        m_nHangCountdown = nAccess;
        m_bHung = false;
    }

    // --- What a test looks at -------------------------------------------------------------------
    std::uint32_t CamSize() const;
    const CamEntry& Entry(Cam eCam, std::uint32_t nIndex) const
    {
        return m_aCams[eCam][nIndex % MAX_CAM_ENTRIES];
    }
    std::uint32_t UsedEntries(Cam eCam) const;
    // The value of a storage or read-only register (0 for one the chip does not have).
    std::uint8_t Register(std::uint16_t nAddress) const;
    std::uint8_t ConnectionData(std::uint32_t nStream, std::uint32_t nTimeslot) const;
    std::uint8_t ConnectionControl(std::uint32_t nStream, std::uint32_t nTimeslot) const;
    std::uint8_t MasterControl() const { return m_nMasterControl; }
    // Consecutive repeats of one violation are logged once.
    const std::vector<std::string>& Violations() const { return m_violations; }
    void ClearViolations() { m_violations.clear(); }

private:
    void PowerOn();
    void WriteMasterControl(std::uint8_t nValue);
    void WriteData(std::uint8_t nValue);
    std::uint8_t ReadData();
    bool IsStorageRegister(std::uint16_t nAddress) const;
    void RunCommand(std::uint8_t nCommand, std::uint8_t nLow);
    void CamWrite(Cam eCam);
    void CamDelete(Cam eCam);
    void CamSearch(Cam eCam);
    void CamRead(Cam eCam, std::uint32_t nIndex);
    // The index of the valid entry that matches the data registers, -1 for none.
    int FindMatch(Cam eCam) const;
    void LatchClockErrors();
    // Busy time of the data access that has just begun.
    void StartBusy();
    void Violation(const std::string& text);
    std::uint16_t Address() const
    {
        return static_cast<std::uint16_t>((m_nAddressHigh << 8) | m_nAddressLow);
    }

    std::uint8_t m_nDeviceId;
    bool m_bInReset = false;
    std::uint8_t m_nMasterControl = 0;
    std::uint8_t m_nAddressLow = 0;
    std::uint8_t m_nAddressHigh = 0;
    std::map<std::uint16_t, std::uint8_t> m_registers;
    std::uint8_t m_nClockErrors = 0;
    std::uint8_t m_nSystemErrors = 0;
    std::uint8_t m_nFailingClocks = 0;
    std::uint8_t m_aConnectionData[LOCAL_STREAMS][LOCAL_TIMESLOTS];
    std::uint8_t m_aConnectionControl[LOCAL_STREAMS][LOCAL_TIMESLOTS];
    CamEntry m_aCams[CAM_COUNT][MAX_CAM_ENTRIES];
    std::uint8_t m_nCamTimeslot = 0;
    std::uint8_t m_nCamStream = 0;
    std::uint16_t m_nCamTag = 0;
    std::uint32_t m_nTagBytes = 0;
    std::deque<std::uint8_t> m_readOut; // bytes the data port answers after a read or a search
    std::uint32_t m_nBusyReads = 0;
    std::uint32_t m_nBusyLeft = 0;
    std::uint32_t m_nHangCountdown = 0;
    bool m_bHung = false;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

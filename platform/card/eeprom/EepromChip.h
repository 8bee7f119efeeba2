// A three-wire serial EEPROM of 64 16-bit words (the 93C46 kind in its x16 organisation), modelled
// at its pins: chip select, serial clock and data in are driven by whoever is wired to them, data
// out is read back. A command is a start bit, a two-bit opcode and six address bits, clocked in on
// rising clock edges while chip select is high:
//   READ 10 a   WRITE 01 a + 16 data bits   ERASE 11 a
//   EWEN 00 11xxxx   EWDS 00 00xxxx   WRAL 00 01xxxx + 16 data bits   ERAL 00 10xxxx
// A write, erase, write-all or erase-all starts its self-timed programming cycle on the falling
// edge of chip select; while chip select is high again data out shows the state (low busy, high
// ready). Power-on: write-disabled, all words 0xFFFF.
//
// What the real chip would mis-handle (a command while it programs, a write while write-disabled,
// a write cut short, clocks past the data) goes to the violation log.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZorCard
{

class EepromChip
{
public:
    static constexpr std::uint32_t WORDS = 64;
    static constexpr std::uint32_t ADDRESS_BITS = 6;
    static constexpr std::uint32_t DATA_BITS = 16;
    // The programming cycle of one write or erase (the datasheet's maximum).
    static constexpr std::uint64_t PROGRAM_TIME_US = 10000;

    // nowUs: the clock the programming cycle is timed by, in microseconds.
    explicit EepromChip(std::function<std::uint64_t()> nowUs);

    // The input pins, all at once (one board register write drives them together).
    void DrivePins(bool bChipSelect, bool bClock, bool bDataIn);
    // The data-out pin; low while chip select is low (the board's pull-down).
    bool DataOut() const;

    // Power off and on: the words stay, a programming cycle ends, writes are disabled.
    void PowerCycle();
    // A chip that never finishes programming (a worn-out part): ready never shows.
    void SetStuckBusy(bool bStuck) { m_bStuckBusy = bStuck; }

    std::uint16_t Word(std::uint32_t nAddress) const { return m_anWords[nAddress % WORDS]; }
    void SetWord(std::uint32_t nAddress, std::uint16_t nValue) { m_anWords[nAddress % WORDS] = nValue; }
    bool WriteEnabled() const { return m_bWriteEnabled; }
    const std::vector<std::string>& Violations() const { return m_violations; }

private:
    enum class State
    {
        WaitStart,  // chip select high, waiting for the start bit
        Command,    // opcode and address bits
        Reading,    // shifting a word out
        DataIn,     // a write's data bits
        Programmed, // all data bits in; the cycle starts when chip select falls
        Done,       // a command without data has run; further clocks are ignored
    };
    enum class Pending
    {
        None,
        Write,
        WriteAll,
        Erase,
        EraseAll,
    };

    void OnChipSelectRise();
    void OnChipSelectFall();
    void OnClockRise();
    void DecodeCommand();
    void StartProgramming();
    bool Busy() const;
    void Violation(const std::string& text);

    std::function<std::uint64_t()> m_nowUs;
    std::uint16_t m_anWords[WORDS];
    bool m_bChipSelect = false;
    bool m_bClock = false;
    bool m_bDataIn = false;
    bool m_bDataOut = false;
    bool m_bWriteEnabled = false;
    bool m_bStuckBusy = false;
    bool m_bShowStatus = false; // data out shows ready/busy after a programming start
    std::uint64_t m_nBusyUntilUs = 0;
    State m_state = State::WaitStart;
    Pending m_pending = Pending::None;
    std::uint32_t m_nBits = 0;
    std::uint32_t m_nShift = 0;
    std::uint32_t m_nAddress = 0;
    std::vector<std::string> m_violations;
};

} // namespace ZorCard

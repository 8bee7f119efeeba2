// One command as the program takes it from the mailbox: its code, handle and task reference and
// the bytes of all its parts joined (each part's words little-endian, an odd part's last word
// carrying one byte).
#pragma once

#include <cstdint>
#include <vector>

namespace ZorCard
{

struct DspFirmwareCommand
{
    std::uint16_t nCode = 0;
    std::uint16_t nHandle = 0;
    std::uint16_t nTaskRef = 0;
    std::vector<std::uint8_t> bytes;

    // The bytes as little-endian words; an odd last byte stands alone in bits 0-7.
    std::vector<std::uint16_t> Words() const;
};

// One part as the host wrote it, kept for inspection.
struct DspFirmwarePart
{
    std::uint16_t nCodeWord = 0;
    std::uint16_t nHandle = 0;
    std::uint16_t nTaskRef = 0;
    std::uint32_t nBytes = 0;
    std::vector<std::uint8_t> bytes; // the part's own data
};

// How the program frames commands and records: which optional head words it reads or writes.
struct DspFirmwareFraming
{
    bool bHandle = true;
    bool bTaskRef = true;
    bool bTimeStamp = false; // records only
};

} // namespace ZorCard

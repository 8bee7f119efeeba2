// The interface version record that the API library and the driver compare when the library
// connects: four little-endian 16-bit numbers, 8 bytes (01 00 00 00 00 00 8D 00). A status of 0
// marks a preliminary version, printed with the letter P ("1.0-P141"), any other status R.
#ifndef ZOR_INTERFACE_VERSION_H
#define ZOR_INTERFACE_VERSION_H

#include <stdint.h>

#pragma pack(push, 1)
struct ZorInterfaceVersion
{
    uint16_t m_nMajor;
    uint16_t m_nMinor;
    uint16_t m_nStatus; // 0 preliminary, otherwise released
    uint16_t m_nLevel;  // preliminary level
};
#pragma pack(pop)

static_assert(sizeof(ZorInterfaceVersion) == 8, "the version record is 8 bytes");

constexpr uint16_t ZOR_INTERFACE_STATUS_PRELIMINARY = 0;

// The version this build of driver and library speaks.
constexpr ZorInterfaceVersion ZOR_INTERFACE_VERSION = {1, 0, ZOR_INTERFACE_STATUS_PRELIMINARY, 141};

// Its printed form ("%d.%d-%c%d"), 9 bytes with the NUL.
#define ZOR_INTERFACE_VERSION_TEXT "1.0-P141"

// The letter of the printed form for a status.
constexpr char ZorInterfaceStatusLetter(uint16_t nStatus)
{
    return nStatus == ZOR_INTERFACE_STATUS_PRELIMINARY ? 'P' : 'R';
}

#endif

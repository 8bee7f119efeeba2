// The firmware the library carries: per selector and processor type, the image's format, its
// exact length in words and its entry address. The images themselves are generated at build
// time from this list (tools/firmware-images), so that lengths and entries have one source.
#pragma once

#include <stdint.h>

#include <ZorDspIoctl.h>

enum class ZorLibDspImageKind : uint32_t
{
    CommandStream,
    WordRecords,
    ByteRecords,
};

struct ZorLibDspSpmEntry
{
    uint32_t m_nSelector;
    uint32_t m_nDspType;
    ZorLibDspImageKind m_eKind;
    uint16_t m_nWords;
    uint32_t m_nEntry;
};

constexpr uint32_t ZOR_LIB_DSP_SPM_SELECTORS = 6;

constexpr ZorLibDspSpmEntry ZOR_LIB_DSP_SPM_CATALOG[] = {
    {0, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 21552, 0x7D38},
    {0, ZOR_DSP_TYPE_C54CST, ZorLibDspImageKind::WordRecords, 11119, 0x346E},
    {0, ZOR_DSP_TYPE_C5410A, ZorLibDspImageKind::WordRecords, 11896, 0x6750},
    {0, ZOR_DSP_TYPE_C5416, ZorLibDspImageKind::WordRecords, 11967, 0x2A76C},
    {1, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 26634, 0x7B89},
    {1, ZOR_DSP_TYPE_C54CST, ZorLibDspImageKind::WordRecords, 13568, 0x3D9F},
    {1, ZOR_DSP_TYPE_C5410A, ZorLibDspImageKind::WordRecords, 14431, 0x68D4},
    {1, ZOR_DSP_TYPE_C5416, ZorLibDspImageKind::WordRecords, 14504, 0x2B0F2},
    {1, ZOR_DSP_TYPE_C55X, ZorLibDspImageKind::ByteRecords, 26556, 0x19BF9},
    {2, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 26770, 0x7BC6},
    {3, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 17312, 0x7AF6},
    {4, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 16672, 0x7A74},
    {4, ZOR_DSP_TYPE_C54CST, ZorLibDspImageKind::WordRecords, 9215, 0x2C99},
    {4, ZOR_DSP_TYPE_C5410A, ZorLibDspImageKind::WordRecords, 9496, 0x4C82},
    {4, ZOR_DSP_TYPE_C5416, ZorLibDspImageKind::WordRecords, 9509, 0x5C8F},
    {4, ZOR_DSP_TYPE_C55X, ZorLibDspImageKind::ByteRecords, 22030, 0x17AE5},
    {5, ZOR_DSP_TYPE_C548_C549, ZorLibDspImageKind::CommandStream, 11864, 0x78E1},
};

constexpr uint32_t ZOR_LIB_DSP_SPM_COUNT =
    sizeof(ZOR_LIB_DSP_SPM_CATALOG) / sizeof(ZOR_LIB_DSP_SPM_CATALOG[0]);

// The generated images, one per catalog entry in the same order.
extern const uint16_t* const ZOR_LIB_DSP_SPM_IMAGES[ZOR_LIB_DSP_SPM_COUNT];

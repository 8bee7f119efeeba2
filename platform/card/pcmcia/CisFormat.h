// Field layouts inside the CONFIG and CFTABLE_ENTRY tuples that the CIS
// builder writes and the parser reads.
#pragma once

#include <cstdint>

namespace ZorCard
{

// CONFIG: size byte = register-address bytes - 1 (bits 1-0), mask bytes - 1 (bits 5-2).
constexpr std::uint8_t kConfigAddressSizeMask = 0x03;
constexpr std::uint8_t kConfigMaskSizeShift = 2;
constexpr std::uint8_t kConfigMaskSizeMask = 0x0F;

// CFTABLE_ENTRY index byte.
constexpr std::uint8_t kEntryInterfacePresent = 0x80;
constexpr std::uint8_t kEntryDefault = 0x40;
constexpr std::uint8_t kEntryIndexMask = 0x3F;

// Interface byte.
constexpr std::uint8_t kInterfaceTypeMask = 0x0F;
constexpr std::uint8_t kInterfaceBvdActive = 0x10;
constexpr std::uint8_t kInterfaceWpActive = 0x20;
constexpr std::uint8_t kInterfaceReadyActive = 0x40;
constexpr std::uint8_t kInterfaceWaitRequired = 0x80;

// Feature-selection byte.
constexpr std::uint8_t kFeaturePowerMask = 0x03; // 0 none, 1 Vcc, 2 Vcc + shared Vpp, 3 Vcc, Vpp1, Vpp2
constexpr std::uint8_t kFeaturePowerVccVpp = 2;
constexpr std::uint8_t kFeaturePowerVccVpp1Vpp2 = 3;
constexpr std::uint8_t kFeatureTiming = 0x04;
constexpr std::uint8_t kFeatureIo = 0x08;
constexpr std::uint8_t kFeatureIrq = 0x10;

// Power descriptor: the parameter-selection byte names up to 7 parameters,
// the first three of them voltages.
constexpr std::uint32_t kPowerParameterCount = 7;
constexpr std::uint32_t kPowerVoltageCount = 3;

// Timing byte: scales whose value is all ones carry no speed byte.
constexpr std::uint8_t kTimingWaitMask = 0x03;
constexpr std::uint8_t kTimingReadyShift = 2;
constexpr std::uint8_t kTimingReadyMask = 0x07;
constexpr std::uint8_t kTimingReservedShift = 5;
constexpr std::uint8_t kTimingReservedMask = 0x07;

// I/O descriptor byte, then the range byte.
constexpr std::uint8_t kIoAddrLinesMask = 0x1F;
constexpr std::uint8_t kIoAccessShift = 5;
constexpr std::uint8_t kIoAccessMask = 0x03;
constexpr std::uint8_t kIoRangesFollow = 0x80;
constexpr std::uint8_t kIoRangeCountMask = 0x0F;
constexpr std::uint8_t kIoAddressSizeShift = 4;
constexpr std::uint8_t kIoLengthSizeShift = 6;
constexpr std::uint8_t kIoSizeCodeMask = 0x03;

// Byte counts of the 2-bit size codes (0, 1, 2, 4 bytes).
constexpr std::uint32_t kSizeCodeBytes[4] = {0, 1, 2, 4};

} // namespace ZorCard

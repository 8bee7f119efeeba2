// Failure codes of the hardware device base, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Highway set-up: count outside 0..48.
constexpr ZorRc VD_RC_HWDEV_HIGHWAYS_BAD_COUNT = ZorMakeRc(VD_FILE_HW_DEVICE, 1208, ZOR_E_INVALID_ARG);
// Highway set-up: no memory for the maps of the highways.
constexpr ZorRc VD_RC_HWDEV_HIGHWAYS_NO_MEMORY = ZorMakeRc(VD_FILE_HW_DEVICE, 1214, ZOR_E_OUT_OF_MEMORY);
// A highway number that is not set up on the device.
constexpr ZorRc VD_RC_HWDEV_HIGHWAY_NOT_SET_UP = ZorMakeRc(VD_FILE_HW_DEVICE, 1290, ZOR_E_UNEXPECTED);
// Pipe end on a device that is not open.
constexpr ZorRc VD_RC_HWDEV_PIPE_DEVICE_NOT_OPEN = ZorMakeRc(VD_FILE_HW_DEVICE, 1330, ZOR_E_WRONG_CONTEXT);
// Pipe end: a pipe end number other than 0 or 1.
constexpr ZorRc VD_RC_HWDEV_PIPE_BAD_END = ZorMakeRc(VD_FILE_HW_DEVICE, 1336, ZOR_E_INVALID_ARG);
// Pipe end: a requested time slot is not usable on the highway.
constexpr ZorRc VD_RC_HWDEV_PIPE_TIMESLOT_NOT_USABLE = ZorMakeRc(VD_FILE_HW_DEVICE, 1352, ZOR_E_IN_USE);
// Pipe to end: a requested time slot is taken by another pipe's to end.
constexpr ZorRc VD_RC_HWDEV_PIPE_TIMESLOT_IN_USE = ZorMakeRc(VD_FILE_HW_DEVICE, 1361, ZOR_E_IN_USE);
// Pipe end: no memory to record it.
constexpr ZorRc VD_RC_HWDEV_PIPE_NO_MEMORY = ZorMakeRc(VD_FILE_HW_DEVICE, 1398, ZOR_E_OUT_OF_MEMORY);
// Unregistering a pipe end that is not recorded.
constexpr ZorRc VD_RC_HWDEV_UNREGISTER_NOT_CONNECTED =
    ZorMakeRc(VD_FILE_HW_DEVICE, 1440, ZOR_E_NOT_CONNECTED);
// Unregistering a pipe end whose pipe names another device at that end.
constexpr ZorRc VD_RC_HWDEV_UNREGISTER_WRONG_DEVICE = ZorMakeRc(VD_FILE_HW_DEVICE, 1452, ZOR_E_NOT_CONNECTED);
// Mask check: more than 512 bytes.
constexpr ZorRc VD_RC_HWDEV_MASK_TOO_LONG = ZorMakeRc(VD_FILE_HW_DEVICE, 1530, ZOR_E_INVALID_ARG);
// Mask check: a capacity of 64 kbit/s or more that is not a multiple of 64.
constexpr ZorRc VD_RC_HWDEV_MASK_BAD_CAPACITY = ZorMakeRc(VD_FILE_HW_DEVICE, 1535, ZOR_E_INVALID_ARG);
// Mask check: a byte that is no sub-channel pattern.
constexpr ZorRc VD_RC_HWDEV_MASK_BAD_SUBCHANNEL = ZorMakeRc(VD_FILE_HW_DEVICE, 1552, ZOR_E_INVALID_ARG);
// Mask check: a byte other than 0x00 or 0xFF for 64 kbit/s and more.
constexpr ZorRc VD_RC_HWDEV_MASK_BAD_TIMESLOT = ZorMakeRc(VD_FILE_HW_DEVICE, 1566, ZOR_E_INVALID_ARG);
// Mask check: the set bits do not make the capacity.
constexpr ZorRc VD_RC_HWDEV_MASK_BAD_BIT_COUNT = ZorMakeRc(VD_FILE_HW_DEVICE, 1580, ZOR_E_INVALID_ARG);
// Free mask search: a capacity above 64 kbit/s that is not a multiple of 64.
constexpr ZorRc VD_RC_HWDEV_FIND_BAD_CAPACITY = ZorMakeRc(VD_FILE_HW_DEVICE, 1620, ZOR_E_INVALID_ARG);
// Free mask search: a capacity up to 64 kbit/s other than 8, 16, 32, 56 or 64.
constexpr ZorRc VD_RC_HWDEV_FIND_BAD_SMALL_CAPACITY = ZorMakeRc(VD_FILE_HW_DEVICE, 1628, ZOR_E_INVALID_ARG);
// Free mask search: no free window.
constexpr ZorRc VD_RC_HWDEV_FIND_NONE_FREE = ZorMakeRc(VD_FILE_HW_DEVICE, 1655, ZOR_E_OUT_OF_RESOURCES);
// Mask conflict: a bit set in both the map and the mask.
constexpr ZorRc VD_RC_HWDEV_MASK_CONFLICT = ZorMakeRc(VD_FILE_HW_DEVICE, 1680, ZOR_E_IN_USE);
// Bit string: no output.
constexpr ZorRc VD_RC_HWDEV_BITS_NO_OUTPUT = ZorMakeRc(VD_FILE_HW_DEVICE, 1720, ZOR_E_INVALID_ARG);
// Bit string: not 32 characters.
constexpr ZorRc VD_RC_HWDEV_BITS_BAD_LENGTH = ZorMakeRc(VD_FILE_HW_DEVICE, 1726, ZOR_E_INVALID_ARG);
// Interrupt wait of a device that has no other board to wait on.
constexpr ZorRc VD_RC_HWDEV_WAIT_IRQ_NO_BOARD = ZorMakeRc(VD_FILE_HW_DEVICE, 1760, ZOR_E_NO_INTERRUPT);
// The class connects no pipes.
constexpr ZorRc VD_RC_HWDEV_CONNECT_PIPE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE, 1805, ZOR_E_NOT_IMPLEMENTED);
// The class enables no pipe to ends.
constexpr ZorRc VD_RC_HWDEV_ENABLE_PIPE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE, 1830, ZOR_E_NOT_IMPLEMENTED);
// The class disables no pipe to ends.
constexpr ZorRc VD_RC_HWDEV_DISABLE_PIPE_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE, 1846, ZOR_E_NOT_IMPLEMENTED);
// The class hosts no logical devices.
constexpr ZorRc VD_RC_HWDEV_CREATE_LOGICAL_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE, 1862, ZOR_E_NOT_IMPLEMENTED);

// Made by the inline members of the class's header.
// The class connects no logical devices.
constexpr ZorRc VD_RC_HWDEV_CONNECT_LOGICAL_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE_HEADER, 142, ZOR_E_NOT_IMPLEMENTED);
// The class disconnects no logical devices.
constexpr ZorRc VD_RC_HWDEV_DISCONNECT_LOGICAL_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE_HEADER, 147, ZOR_E_NOT_IMPLEMENTED);
// A register operation that the class does not provide.
constexpr ZorRc VD_RC_HWDEV_REGISTER_NOT_IMPLEMENTED =
    ZorMakeRc(VD_FILE_HW_DEVICE_HEADER, 101, ZOR_E_NOT_IMPLEMENTED);

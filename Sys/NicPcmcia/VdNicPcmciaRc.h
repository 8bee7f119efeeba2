// Failure codes of the PCMCIA board, one named constant per failing place.
#pragma once

#include "Sys/Core/VdSourceFile.h"

// Direct control registers: an index above 15.
constexpr ZorRc VD_RC_NICPC_CTRL_WRITE_BAD_INDEX = ZorMakeRc(VD_FILE_NIC_PCMCIA, 188, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_NICPC_CTRL_READ_BAD_INDEX = ZorMakeRc(VD_FILE_NIC_PCMCIA, 201, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_NICPC_CTRL_MODIFY_BAD_INDEX = ZorMakeRc(VD_FILE_NIC_PCMCIA, 214, ZOR_E_INVALID_ARG);

// Bit operations of a chip that holds no bit.
constexpr ZorRc VD_RC_NICPC_SET_RESET_NO_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 402, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_CLEAR_RESET_NO_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 421, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_ENABLE_IRQ_NO_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 440, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_DISABLE_IRQ_NO_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 459, ZOR_E_FAIL);
// Interrupt wait: no bit, a bit above 7, time-out.
constexpr ZorRc VD_RC_NICPC_WAIT_IRQ_NO_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 478, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_WAIT_IRQ_BAD_BIT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 482, ZOR_E_UNEXPECTED);
constexpr ZorRc VD_RC_NICPC_WAIT_IRQ_TIMEOUT = ZorMakeRc(VD_FILE_NIC_PCMCIA, 497, ZOR_E_NO_INTERRUPT);

// Identity regions that are not programmed.
constexpr ZorRc VD_RC_NICPC_SERIAL_NOT_PROGRAMMED = ZorMakeRc(VD_FILE_NIC_PCMCIA, 540, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_FIRMWARE_NOT_PROGRAMMED = ZorMakeRc(VD_FILE_NIC_PCMCIA, 546, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_CIS_REV_NOT_PROGRAMMED = ZorMakeRc(VD_FILE_NIC_PCMCIA, 552, ZOR_E_FAIL);
constexpr ZorRc VD_RC_NICPC_USER_STRING_NOT_PROGRAMMED = ZorMakeRc(VD_FILE_NIC_PCMCIA, 558, ZOR_E_FAIL);

// Attributes: buffers too small.
constexpr ZorRc VD_RC_NICPC_ATTR_CIS_REV_SMALL = ZorMakeRc(VD_FILE_NIC_PCMCIA, 611, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_NICPC_ATTR_SOCKET_SMALL = ZorMakeRc(VD_FILE_NIC_PCMCIA, 617, ZOR_E_INVALID_ARG);
constexpr ZorRc VD_RC_NICPC_ATTR_DONGLE_SMALL = ZorMakeRc(VD_FILE_NIC_PCMCIA, 623, ZOR_E_INVALID_ARG);

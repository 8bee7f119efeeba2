// Source-file numbers that the driver's result codes carry (bits 30-23). Each source file that makes
// failure codes has its number here, so that no two files share one; a new file takes a free number.
// The API library's files use 103-113 and 134 for its own codes.
#pragma once

#include <ZorResult.h>

enum VdSourceFile : uint32_t
{
    VD_FILE_DEVICE = 8,
    VD_FILE_EVENT_QUEUE = 9,
    VD_FILE_HW_DEVICE = 10,
    VD_FILE_PIPE = 12,
    VD_FILE_AIC = 15,
    VD_FILE_ALIS = 16,
    VD_FILE_AMB_T8100 = 17,
    VD_FILE_CODEC = 19,
    VD_FILE_CT_BUS = 20,
    VD_FILE_DSP_C54X = 22, // the C54x family, its host port and the boot-loader variant
    VD_FILE_DSP_C5400X = 23,
    VD_FILE_DSP_COMMAND_STREAM = 24,
    VD_FILE_DSP_CLOCK_MODE = 25,
    VD_FILE_DSP_C55X = 28,
    VD_FILE_EEPROM = 29,
    VD_FILE_DRIVER = 44,
    VD_FILE_DRIVER_DEVICE = 45,
    VD_FILE_FALC_HDLC_RECEIVER = 50,
    VD_FILE_FALC_HDLC_SENDER = 51,
    VD_FILE_HDLC_RECEIVER = 55,
    VD_FILE_HDLC_SENDER = 56,
    VD_FILE_RAW_DATA_RECEIVER = 58,
    VD_FILE_RAW_DATA_SENDER = 59,
    VD_FILE_SPM1_CONST_VAL_GENERATOR = 60,
    VD_FILE_SPM1_DTMF_DETECTOR = 62,
    VD_FILE_SPM1_DTMF_DIALER = 63,
    VD_FILE_SPM1_DUAL_DETECTOR = 64,
    VD_FILE_SPM1_EFFECTS_GENERATOR = 65,
    VD_FILE_SPM1_MF_DETECTOR = 69,
    VD_FILE_SPM1_MF_DIALER = 70,
    VD_FILE_SPM1_SILENCE_DETECTOR = 73,
    VD_FILE_SPM1_SINEWAVE_GENERATOR = 74,
    VD_FILE_SPM1_SINGLE_DETECTOR = 75,
    VD_FILE_SPM1_VAL_SAMPLER = 76,
    VD_FILE_SPM_LOGICAL_DEVICE = 77,
    VD_FILE_NIC = 90,
    VD_FILE_NIC_PCMCIA = 91,
    VD_FILE_BRAK2_PCMCIA = 92,
    VD_FILE_BRAK2_PCMCIA_PLUS = 93,
    VD_FILE_BRAK2_PCMCIA_PLUS_C549 = 94,
    VD_FILE_BRAK2_PCMCIA_PLUS_CST = 95,
    VD_FILE_BRAK2_PCMCIA_PLUS_EX = 96,
    VD_FILE_BRAK2_PCMCIA_PLUS_PRO = 97,
    VD_FILE_BRAK2_PCMCIA_STD = 98,
    VD_FILE_DEVICE_HEADER = 116, // the inline members of VdDevice
    VD_FILE_EVENT_RING_BUFFER = 117,
    VD_FILE_HW_DEVICE_HEADER = 118,
    VD_FILE_LOGICAL_DEVICE_HEADER = 119,
    VD_FILE_PNP_DEVICE_HEADER = 120,
    VD_FILE_E1_ABCD_BIT_ACCESS = 124,
    VD_FILE_E1_S_BIT_ACCESS = 125,
    VD_FILE_T1_DL_BIT_ACCESS = 128,
    VD_FILE_T1_ROB_BIT_ACCESS = 129,
    VD_FILE_HDLC_RECEIVER_HEADER = 126, // the generic bodies of the HDLC receiver
    VD_FILE_HDLC_SENDER_HEADER = 127,
    VD_FILE_NIC_HEADER = 130, // the board operations that only a bus board provides
    VD_FILE_FALC = 131,
    VD_FILE_FALC56 = 132,
    VD_FILE_FS_FIFO = 140,
    VD_FILE_TBC = 141,
    VD_FILE_ISAC = 147,
    VD_FILE_ASM = 150, // the add-on module base
    VD_FILE_KESTU_55X4_ASM = 151,
    VD_FILE_KESTU_5X_ASM = 152, // the C54x modules
};

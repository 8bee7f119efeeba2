// Device-type numbers shared by the driver, the API library and the programs.
//
// Physical devices (the driver, boards, chips, buses) count up from 0; logical
// devices (event queues, pipes, protocol and signal functions) count down from -1.
// Many numbers belong to the interface only: no class of this driver reports them.
#ifndef ZOR_DEVICE_TYPES_H
#define ZOR_DEVICE_TYPES_H

#include <stdint.h>

// Numbers the kinds of device and gives each number its display text. The sign of a number picks
// the name table: zero and positive values index one array directly, negative values index the
// other after being mirrored. The enumerators, the two end markers and the two tables form one set
// and change together, with static assertions comparing table lengths with the markers. The
// numbers cross the driver interface as 32-bit words, so renumbering an entry breaks programs
// built with the old value.
enum ZorDeviceType
{
    // Zero has a text of its own, so the name lookup returns "UNKNOWN" for it and not a null
    // pointer.
    ZOR_DEVICE_UNKNOWN = 0,
    ZOR_DEVICE_DRIVER = 1,
    ZOR_DEVICE_ZELTO_PCI = 2,
    ZOR_DEVICE_NUVASK_PCMCIA = 3,
    ZOR_DEVICE_NUVASK_S_PCI = 4,
    ZOR_DEVICE_NUVASK_U_PCI = 5,
    ZOR_DEVICE_BRAK_PCI = 6,
    ZOR_DEVICE_BRAK_PCMCIA = 7,
    ZOR_DEVICE_KESTU_5x_PCI = 8,
    ZOR_DEVICE_KESTU_6x_PCI = 9,
    ZOR_DEVICE_WUL_PCI = 10,
    ZOR_DEVICE_KESTU_5x_ASM = 11,
    ZOR_DEVICE_KESTU_6x_ASM = 12,
    ZOR_DEVICE_KESTU_55x4_ASM = 13,
    ZOR_DEVICE_LI_CONTROLLER = 14,
    ZOR_DEVICE_LI_POTS = 15,
    ZOR_DEVICE_LI_SLIC = 16,
    ZOR_DEVICE_LI_T1E1 = 17,
    ZOR_DEVICE_LI_BRI_S = 18,
    ZOR_DEVICE_LI_BRI_U = 19,
    // The physical HDLC type. HDLC_SENDER (-21) and HDLC_RECEIVER (-22) are separate logical types
    // with their own attributes, so the three are not interchangeable.
    ZOR_DEVICE_HDLC = 20,
    ZOR_DEVICE_TSS = 21,
    ZOR_DEVICE_DSP = 22,
    ZOR_DEVICE_PROCESSOR = 23,
    ZOR_DEVICE_PCI_BRIDGE = 24,
    ZOR_DEVICE_CODEC = 25,
    ZOR_DEVICE_EEPROM = 26,
    ZOR_DEVICE_TBC = 27,
    ZOR_DEVICE_QUAD_T1E1 = 28,
    ZOR_DEVICE_QUAD_CODEC = 29,
    ZOR_DEVICE_BRAK_8_PCI = 30,
    ZOR_DEVICE_CT_BUS = 31,
    ZOR_DEVICE_FAVRIN_PCI = 32,
    ZOR_DEVICE_ROSKEL_16_PCI = 33,
    ZOR_DEVICE_KESTU_5X1_ASM_BASIC = 34,
    ZOR_DEVICE_BRAK_1_PCI_BASIC = 35,
    ZOR_DEVICE_KESTU_5X4_ASM_CST = 36,
    ZOR_DEVICE_KESTU_5X4_ASM_V90 = 37,
    ZOR_DEVICE_KESTU_5X4_ASM_EX = 38,
    ZOR_DEVICE_BRAK_8_PCI_PLUS = 39,
    ZOR_DEVICE_BRAK_2_PCI_PLUS = 40,
    ZOR_DEVICE_TALLISK_1_PCI = 41,
    ZOR_DEVICE_KESTU_55X12_PCI = 42,
    // Control codes are reused between device classes: 0x222668 is the send request here, the
    // clock request on a board and the init request on a data converter. The type of the addressed
    // device decides which record layout applies.
    ZOR_DEVICE_BURST = 43,
    ZOR_DEVICE_BRAK_PCMCIA_PRO = 44,
    // The highest physical number. A new physical type goes after it as 46, and
    // ZOR_DEVICE_LAST_PHYSICAL and the end of s_aPhysical must move with it.
    ZOR_DEVICE_KESTU_5X4_ASM_PRO = 45,

    // In an enumeration reply -1 in the type field means this type, while -1 in the next-index
    // field means the end of the list. The device-type attribute is an unsigned word, where -1
    // appears as 4294967295, so convert it to int32_t before comparing or looking up its name.
    ZOR_DEVICE_EVENT_QUEUE = -1,
    ZOR_DEVICE_PIPE = -2,
    ZOR_DEVICE_TONE_CONST_VAL_GENERATOR = -3,
    ZOR_DEVICE_TONE_EFFECTS_GENERATOR = -4,
    ZOR_DEVICE_TONE_SINEWAVE_GENERATOR = -5,
    ZOR_DEVICE_TONE_DTMF_GENERATOR = -6,
    ZOR_DEVICE_TONE_MF_GENERATOR = -7,
    ZOR_DEVICE_TONE_SEQUENCE_GENERATOR = -8,
    ZOR_DEVICE_TONE_DTMF_DIALER = -9,
    ZOR_DEVICE_TONE_MF_DIALER = -10,
    ZOR_DEVICE_TONE_SILENCE_DETECTOR = -11,
    ZOR_DEVICE_TONE_DIALTONE_DETECTOR = -12,
    ZOR_DEVICE_TONE_DTMF_DETECTOR = -13,
    ZOR_DEVICE_TONE_MF_DETECTOR = -14,
    ZOR_DEVICE_TONE_FSK_DETECTOR = -15,
    ZOR_DEVICE_DATA_RAW_SENDER = -16,
    ZOR_DEVICE_DATA_RAW_RECEIVER = -17,
    ZOR_DEVICE_DATA_CONVERTER = -18,
    ZOR_DEVICE_DATA_MIXER = -19,
    ZOR_DEVICE_DATA_CONFERENCE_BRIDGE = -20,
    // Attribute ids from 8 up depend on the type: id 8 is a writable option here, the frame limit
    // of the FIFO on the receiver and the bound user event on an event queue.
    ZOR_DEVICE_HDLC_SENDER = -21,
    ZOR_DEVICE_HDLC_RECEIVER = -22,
    ZOR_DEVICE_T1_ROB_BIT_ACCESS = -23,
    ZOR_DEVICE_E1_S_BIT_ACCESS = -24,
    ZOR_DEVICE_E1_ABCD_BIT_ACCESS = -25,
    ZOR_DEVICE_MODEM_V34_SENDER = -26,
    ZOR_DEVICE_MODEM_V34_RECEIVER = -27,
    ZOR_DEVICE_FAX_V17_SENDER = -28,
    ZOR_DEVICE_FAX_V17_RECEIVER = -29,
    ZOR_DEVICE_VOICE_ECHO_CANCELLER = -30,
    ZOR_DEVICE_VOICE_SILENCE_SUPRESSOR = -31,
    ZOR_DEVICE_VOICE_CODEC_G723_ENCODER = -32,
    ZOR_DEVICE_VOICE_CODEC_G723_DECODER = -33,
    ZOR_DEVICE_VOICE_CODEC_G729_ENCODER = -34,
    ZOR_DEVICE_VOICE_CODEC_G729_DECODER = -35,
    ZOR_DEVICE_USER_APPLICATION = -36,
    ZOR_DEVICE_TONE_VAL_SAMPLER = -37,
    ZOR_DEVICE_T1_DL_BIT_ACCESS = -38,
    ZOR_DEVICE_TONE_DUAL_DETECTOR = -39,
    // The lowest logical number. A new logical type continues at -41, with ZOR_DEVICE_LAST_LOGICAL
    // and s_aLogical extended in the same change.
    ZOR_DEVICE_TONE_SINGLE_DETECTOR = -40
};

// State word of every device (ZORDRV_IO_GET_STATE).
enum ZorDeviceState
{
    // The values are not in order of life cycle: a device goes from 0 to 3 when initialised, to 1
    // when enabled and back to 3 when disabled. Test for equality, not with less-than or
    // greater-than; 2 has no name here.
    ZOR_DEVICE_CREATED = 0, // from construction
    ZOR_DEVICE_WORKING = 1, // after a successful enable
    ZOR_DEVICE_STOPPED = 3  // after initialisation and after every disable
};

// The ends of the two ranges: the highest physical and the lowest logical number.
#define ZOR_DEVICE_LAST_PHYSICAL ZOR_DEVICE_KESTU_5X4_ASM_PRO
// Both markers expand to enumerators, which the preprocessor reads as 0, so they work in
// static_assert and ordinary code but not in an #if.
#define ZOR_DEVICE_LAST_LOGICAL ZOR_DEVICE_TONE_SINGLE_DETECTOR

// Display text of a device type (its name, hyphens kept), or a null pointer for a
// number that is no device type.
inline const char* ZorDeviceTypeName(int32_t nType)
{
    // The position is the device type, so the order must match the enumeration. Two texts differ
    // from their enumerators by a hyphen, at 35 (BRAK_1_PCI-BASIC) and 42 (KESTU-55X12_PCI); code
    // that compares these strings has to use that spelling.
    static const char* const s_aPhysical[] = {"UNKNOWN",
                                              "DRIVER",
                                              "ZELTO_PCI",
                                              "NUVASK_PCMCIA",
                                              "NUVASK_S_PCI",
                                              "NUVASK_U_PCI",
                                              "BRAK_PCI",
                                              "BRAK_PCMCIA",
                                              "KESTU_5x_PCI",
                                              "KESTU_6x_PCI",
                                              "WUL_PCI",
                                              "KESTU_5x_ASM",
                                              "KESTU_6x_ASM",
                                              "KESTU_55x4_ASM",
                                              "LI_CONTROLLER",
                                              "LI_POTS",
                                              "LI_SLIC",
                                              "LI_T1E1",
                                              "LI_BRI_S",
                                              "LI_BRI_U",
                                              "HDLC",
                                              "TSS",
                                              "DSP",
                                              "PROCESSOR",
                                              "PCI_BRIDGE",
                                              "CODEC",
                                              "EEPROM",
                                              "TBC",
                                              "QUAD_T1E1",
                                              "QUAD_CODEC",
                                              "BRAK_8_PCI",
                                              "CT_BUS",
                                              "FAVRIN_PCI",
                                              "ROSKEL_16_PCI",
                                              "KESTU_5X1_ASM_BASIC",
                                              "BRAK_1_PCI-BASIC",
                                              "KESTU_5X4_ASM_CST",
                                              "KESTU_5X4_ASM_V90",
                                              "KESTU_5X4_ASM_EX",
                                              "BRAK_8_PCI_PLUS",
                                              "BRAK_2_PCI_PLUS",
                                              "TALLISK_1_PCI",
                                              "KESTU-55X12_PCI",
                                              "BURST",
                                              "BRAK_PCMCIA_PRO",
                                              "KESTU_5X4_ASM_PRO"};
    // Position i holds the name of type -(i + 1): EVENT_QUEUE (-1) is at 0 and
    // TONE_SINGLE_DETECTOR (-40) at 39.
    static const char* const s_aLogical[] = {"EVENT_QUEUE",
                                             "PIPE",
                                             "TONE_CONST_VAL_GENERATOR",
                                             "TONE_EFFECTS_GENERATOR",
                                             "TONE_SINEWAVE_GENERATOR",
                                             "TONE_DTMF_GENERATOR",
                                             "TONE_MF_GENERATOR",
                                             "TONE_SEQUENCE_GENERATOR",
                                             "TONE_DTMF_DIALER",
                                             "TONE_MF_DIALER",
                                             "TONE_SILENCE_DETECTOR",
                                             "TONE_DIALTONE_DETECTOR",
                                             "TONE_DTMF_DETECTOR",
                                             "TONE_MF_DETECTOR",
                                             "TONE_FSK_DETECTOR",
                                             "DATA_RAW_SENDER",
                                             "DATA_RAW_RECEIVER",
                                             "DATA_CONVERTER",
                                             "DATA_MIXER",
                                             "DATA_CONFERENCE_BRIDGE",
                                             "HDLC_SENDER",
                                             "HDLC_RECEIVER",
                                             "T1_ROB_BIT_ACCESS",
                                             "E1_S_BIT_ACCESS",
                                             "E1_ABCD_BIT_ACCESS",
                                             "MODEM_V34_SENDER",
                                             "MODEM_V34_RECEIVER",
                                             "FAX_V17_SENDER",
                                             "FAX_V17_RECEIVER",
                                             "VOICE_ECHO_CANCELLER",
                                             "VOICE_SILENCE_SUPRESSOR",
                                             "VOICE_CODEC_G723_ENCODER",
                                             "VOICE_CODEC_G723_DECODER",
                                             "VOICE_CODEC_G729_ENCODER",
                                             "VOICE_CODEC_G729_DECODER",
                                             "USER_APPLICATION",
                                             "TONE_VAL_SAMPLER",
                                             "T1_DL_BIT_ACCESS",
                                             "TONE_DUAL_DETECTOR",
                                             "TONE_SINGLE_DETECTOR"};
    // Types 0 to 45 need 46 names. A missing comma would join two adjacent strings, shorten the
    // table and stop the build here. Only the count is checked: two swapped names still compile.
    static_assert(sizeof(s_aPhysical) / sizeof(s_aPhysical[0]) == ZOR_DEVICE_LAST_PHYSICAL + 1,
                  "one name per physical type");
    // There is no entry for zero in this table, so the count is the negated marker, 40, without
    // the extra one of the physical table.
    static_assert(sizeof(s_aLogical) / sizeof(s_aLogical[0]) == -ZOR_DEVICE_LAST_LOGICAL,
                  "one name per logical type");
    // Both bounds are tested before the array is read, since the number may come from a caller; 45
    // is the last accepted value and 46 falls through to the null return.
    if (nType >= 0 && nType <= ZOR_DEVICE_LAST_PHYSICAL)
        return s_aPhysical[nType];
    // The lower bound is tested before the negation, so even the smallest 32-bit value is turned
    // away before -nType could overflow. For -18 the index is 18 - 1 = 17, DATA_CONVERTER.
    if (nType < 0 && nType >= ZOR_DEVICE_LAST_LOGICAL)
        return s_aLogical[-nType - 1];
    // Reached for numbers above 45 or below -40. Callers must check for null before printing; any
    // other result points to a string literal that lasts for the whole run and must not be freed.
    return nullptr;
}

#endif

/*
 * Describes the requests the fuzzer can send as constant data: for a code and the kind of object
 * it is sent to, the exact request and reply sizes, where the target's handle lies, which further
 * fields name objects and which point to caller buffers. Other code walks the rows through a begin
 * and end pointer, or takes the expanded list, in which a row meant for every device becomes one
 * case per device kind. Two lookups go with the table, from a kind to its printed name and to the
 * device type of a started program. Everything here is read-only after initialisation, so calls
 * need no order among themselves.
 */
#include "tests/reliability/RequestTable.h"

#include <iterator>
#include <utility>

#include <ZorBoardIoctl.h>
#include <ZorDataIoctl.h>
#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorHdlcIoctl.h>
#include <ZorJtagIoctl.h>
#include <ZorPotsIoctl.h>
#include <ZorRawDataIoctl.h>
#include <ZorT1E1BitIoctl.h>
#include <ZorT1E1Ioctl.h>
#include <ZorToneIoctl.h>

namespace
{
// The usual place of the target's handle, in the header that the requests share. The row macros
// without a position argument use it, so a request that carries its target elsewhere needs ROW_AT
// or ROW_NAMING.
constexpr DWORD kAtHandle = ZOR_IO_REQUEST_HANDLE_OFFSET;
// Stands in the same column as a real handle offset, so offset 0 can't be used in the table for a
// handle.
constexpr DWORD kNoTarget = 0; // the request names no object

// Makes a single entry for the list of named objects in ROW_NAMING. The parentheses of the call
// keep the offset and the kind together as one macro argument, and the kind tells which sort of
// handle belongs in that field: One(24, RequestTarget::Framer) asks for a framer's handle at +24.
constexpr HandleField One(DWORD nAt, RequestTarget kind)
{
    return HandleField{nAt, kind};
}

// The plain row: target's handle at the usual offset, no other object named, no caller buffer,
// answered by its target. #code keeps the code's spelling as text beside its value, so a row
// carries a readable name without a second list to maintain. The values are positional, so their
// order has to match the members of RequestRow, here and in the macros below.
#define ROW(target, code, cbRequest, cbReply)                                                                \
    {                                                                                                        \
        RequestTarget::target, code, cbRequest, cbReply, #code, kAtHandle, {}, {}, true                      \
    }
// For requests whose target isn't found at the usual offset: either there is none (kNoTarget), or
// the handle lies in a field of its own, as with m_hHost in the request for a device handle.
#define ROW_AT(target, code, cbRequest, cbReply, nTargetAt)                                                  \
    {                                                                                                        \
        RequestTarget::target, code, cbRequest, cbReply, #code, nTargetAt, {}, {}, true                      \
    }
// For requests that carry handles besides the target's. The variable arguments become the list of
// those fields, so a request naming two objects would take two One(...) entries separated by a
// comma.
#define ROW_NAMING(target, code, cbRequest, cbReply, nTargetAt, ...)                                         \
    {                                                                                                        \
        RequestTarget::target, code, cbRequest, cbReply, #code, nTargetAt, {__VA_ARGS__}, {}, true           \
    }
// For requests that hold the addresses of caller buffers. Each buffer is a braced group of address
// offset, count offset, width of the count in bytes and bytes per element. The preprocessor splits
// such a group at its commas, but __VA_ARGS__ puts the commas back, so the scan rows can pass two
// groups and get two list entries.
#define ROW_BUFFERS(target, code, cbRequest, cbReply, ...)                                                   \
    {                                                                                                        \
        RequestTarget::target, code, cbRequest, cbReply, #code, kAtHandle, {}, {__VA_ARGS__}, true           \
    }
// Shorthand for one buffer. For the memory-window read, 28, 24, 4, 2 means an address at +28 and a
// 4-byte count at +24 of 2-byte elements, so a count of 16 describes 32 bytes. The program image
// has 20, 24, 2, 2: its count is only 2 bytes wide, which is why that request ends at 24 + 2 = 26
// bytes.
#define ROW_BUFFER(target, code, cbRequest, cbReply, nAddressAt, nCountAt, cbCount, cbElement)               \
    ROW_BUFFERS(target, code, cbRequest, cbReply, {nAddressAt, nCountAt, cbCount, cbElement})
// Marks a pair of code and target that isn't expected to be answered, while the sizes stay known.
// The flag belongs to the pair and not to the code: ZORDSP_IO_CONTROL is unanswered on a
// processor, yet has an answered row on the user-application channel with the same sizes.
#define ROW_UNANSWERED(target, code, cbRequest, cbReply)                                                     \
    {                                                                                                        \
        RequestTarget::target, code, cbRequest, cbReply, #code, kAtHandle, {}, {}, false                     \
    }

// The sizes are the exact ones in bytes and include the headers: no request here is shorter than
// 20 bytes and no reply shorter than 12. Connecting a board takes 24, the 20 bytes before the
// field plus the 4-byte handle at +20. A code doesn't identify a row by itself: creating a logical
// device is listed for a processor and for a framer, and some differently named codes share a
// value, so a search needs the target as well. When adding a row, keep its offsets inside its
// request size.
const RequestRow kRows[] = {
    // The base device: enumeration, attributes and result texts (attribute value: a 4-byte area;
    // the result text goes to the caller's buffer at +24, +28 bytes long).
    ROW(EveryDevice, ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 20),
    ROW(EveryDevice, ZORDRV_IO_ENUM_DEVICE, 28, 20),
    ROW(EveryDevice, ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 24),
    ROW(EveryDevice, ZORDRV_IO_GET_ATTRIBUTE_VALUE, 28, 20),
    ROW(EveryDevice, ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12),
    ROW_BUFFER(EveryDevice, ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12, 24, 28, 4, 1),
    // The two-line card.
    ROW(Board, ZORBRD_IO_SET_CLOCKS, 28, 12),
    // The CT bus: the board to connect at +20.
    ROW_NAMING(CtBus, ZORDRV_IO_CONNECT_BOARD, 24, 12, kAtHandle, One(20, RequestTarget::Board)),
    // The signal processors: the image at +20 (16-bit count of words at +24), the memory window's
    // buffer at +28 (count of words at +24).
    ROW(Processor, ZORDSP_IO_LOAD_KERNEL, 20, 12),
    ROW(Processor, ZORDSP_IO_START_PROGRAM, 28, 12),
    ROW(Processor, ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, 292, 12),
    ROW(Processor, ZORDSP_IO_HW_RESET_ON, 20, 12),
    ROW_BUFFER(Processor, ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12, 20, 24, 2, 2),
    ROW(Processor, ZORDSP_IO_RESTART_PROGRAM, 20, 12),
    ROW_BUFFER(Processor, ZORDSP_IO_READ_HPI, 32, 12, 28, 24, 4, 2),
    ROW_BUFFER(Processor, ZORDSP_IO_WRITE_HPI, 32, 12, 28, 24, 4, 2),
    ROW(Processor, ZORDSP_IO_GET_DSP_TYPE, 20, 16),
    // The root device's own codes, each on an object it acts on.
    ROW(Board, ZORDRV_IO_ENABLE, 28, 12),
    ROW(Board, ZORDRV_IO_DISABLE, 28, 12),
    ROW(Board, ZORDRV_IO_RESET, 20, 12),
    ROW_NAMING(Pipe, ZORDRV_IO_CONNECT_PIPE, 548, 12, kAtHandle, One(24, RequestTarget::Framer)),
    ROW(Pipe, ZORDRV_IO_DISCONNECT_PIPE, 24, 12),
    ROW(Board, ZORDRV_IO_CLOSE, 20, 12),
    ROW(Board, ZORDRV_IO_EVENT_CODE_2_STRING, 28, 268),
    ROW_NAMING(Pipe, ZORDRV_IO_CONNECT_LOGICAL_DEVICE, 32, 12, kAtHandle,
               One(24, RequestTarget::LogicalDevice)),
    ROW_NAMING(Pipe, ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, 32, 12, kAtHandle,
               One(24, RequestTarget::LogicalDevice)),
    ROW(Board, ZORDRV_IO_GET_STATE, 20, 16),
    ROW(Board, ZORDRV_IO_DBG_DUMP, 24, 12),
    ROW(Framer, ZORDRV_IO_READ_REG8, 24, 16),
    ROW(Framer, ZORDRV_IO_READ_REG16, 24, 16),
    ROW(Board, ZORDRV_IO_WRITE_REG8, 28, 12),
    ROW(Board, ZORDRV_IO_WRITE_REG16, 28, 12),
    ROW(Board, ZORDRV_IO_WRITE_REG32, 28, 12),
    ROW(Board, ZORDRV_IO_READ_REG32, 24, 16),
    ROW_AT(Driver, ZORDRV_IO_QUERY_INTERFACE, 24, 12, kNoTarget),
    ROW_AT(Driver, ZOR_IO_CMD_ZorDrvGetDeviceHandle, 24, 12, offsetof(ZorGetDeviceHandleRequest, m_hHost)),
    ROW_NAMING(Driver, ZORDRV_IO_OPEN_PHYSICAL_DEVICE, 36, 16, kAtHandle, One(28, RequestTarget::EventQueue)),
    ROW_NAMING(Processor, ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16, kAtHandle,
               One(24, RequestTarget::EventQueue)),
    ROW_NAMING(Framer, ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16, kAtHandle,
               One(24, RequestTarget::EventQueue)),
    ROW_AT(Driver, ZORDRV_IO_CREATE_EVENT_QUEUE, 28, 16, kNoTarget),
    ROW_AT(Driver, ZORDRV_IO_CREATE_PIPE, 24, 16, kNoTarget),
    ROW(Board, ZORDRV_IO_POLL_EVENTS, 20, 12),
    ROW_AT(Driver, ZORDRV_IO_CLOSE_ALL, 20, 12, kNoTarget),
    ROW_AT(Driver, ZORDRV_IO_GET_CURRENT_TIME, 20, 20, kNoTarget),
    ROW_NAMING(Board, ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, 28, 12, kAtHandle,
               One(24, RequestTarget::EventQueue)),
    // The posted record's source at +36.
    ROW_NAMING(EventQueue, ZORDRV_IO_SET_EVENT_DATA, 52, 12, kAtHandle, One(36, RequestTarget::Board)),
    ROW(EventQueue, ZORDRV_IO_GET_EVENT_DATA, 20, 44),
    // The records go to the caller's array at +20, +24 records long.
    ROW_BUFFER(EventQueue, ZORDRV_IO_GET_EVENT_DATA_EX, 28, 16, 20, 24, 4, ZOR_EVENT_RECORD_CB),
    // The framers' line interface.
    ROW(Framer, ZORT1E1_IO_SET_LI_MODE, 24, 12),
    ROW(Framer, ZORT1E1_IO_SET_T1_CONFIGURATION, 80, 12),
    ROW(Framer, ZORT1E1_IO_GET_T1_CONFIGURATION, 20, 72),
    ROW(Framer, ZORT1E1_IO_SET_E1_CONFIGURATION, 76, 12),
    ROW(Framer, ZORT1E1_IO_GET_E1_CONFIGURATION, 20, 68),
    ROW(Framer, ZORT1E1_IO_ALARM_ON, 24, 12),
    ROW(Framer, ZORT1E1_IO_ALARM_OFF, 24, 12),
    ROW(Framer, ZORT1E1_IO_SET_LINE_LOOP, 24, 12),
    ROW(Framer, ZORT1E1_IO_FORCE_RESYNCH, 20, 12),
    ROW(Framer, ZORT1E1_IO_GET_LAYER1_STATUS, 20, 16),
    ROW(Framer, ZORT1E1_IO_XMIT_PIN_CONTROL, 24, 12),
    ROW(Framer, ZORT1E1_IO_SET_LINE_TERMINATION, 24, 12),
    ROW(Framer, ZORT1E1_IO_SET_MONITOR_MODE, 24, 12),
    ROW(Framer, ZORT1E1_IO_SET_E1_PRBS_CONFIG, 28, 12),
    ROW(Framer, ZORT1E1_IO_INSERT_SINGLE_BIT_DEFECT, 24, 12),
    // The framer's signalling-bit devices.
    ROW(AbcdBitAccess, ZORT1E1_IO_E1_SET_ABCD_BIT_DATA, 36, 12),
    ROW(AbcdBitAccess, ZORT1E1_IO_E1_GET_ABCD_BIT_DATA, 20, 28),
    ROW(AbcdBitAccess, ZORT1E1_IO_E1_SET_CHANNELIZED_ABCD_BIT_DATA, 26, 12),
    ROW(AbcdBitAccess, ZORT1E1_IO_E1_GET_CHANNELIZED_ABCD_BIT_DATA, 24, 14),
    ROW(SBitAccess, ZORT1E1_IO_E1_GET_SA_BIT, 24, 16),
    ROW(SBitAccess, ZORT1E1_IO_E1_SET_SA_BIT, 26, 12),
    ROW(SBitAccess, ZORT1E1_IO_E1_GET_SI_BIT, 20, 14),
    ROW(SBitAccess, ZORT1E1_IO_E1_SET_SI_BIT, 22, 12),
    ROW(RobBitAccess, ZORT1E1_IO_T1_SET_ROB_BIT_DATA, 36, 12),
    ROW(RobBitAccess, ZORT1E1_IO_T1_GET_ROB_BIT_DATA, 20, 28),
    ROW(RobBitAccess, ZORT1E1_IO_T1_SET_CHANNELIZED_ROB_BIT_DATA, 26, 12),
    ROW(RobBitAccess, ZORT1E1_IO_T1_GET_CHANNELIZED_ROB_BIT_DATA, 24, 14),
    ROW(DlBitAccess, ZORT1E1_IO_T1_SET_DL_BIT_DATA, 24, 12),
    // Sent by the library to a user program's logical device, which no class of this build hosts
    // yet; on a processor they reach the device base.
    ROW_UNANSWERED(Processor, ZORDSP_IO_CONTROL, 2022, 1998),
    ROW_UNANSWERED(Processor, ZORDSP_IO_READ_DATA, 32, 20),
    // The chip bench's classes: the codec's law; the test-bus controller's pins and scans, whose
    // vector (+24, +28 bytes) and capture buffer (+32, +36 bytes) are the caller's.
    ROW(Codec, ZORBRD_IO_CODEC_SET_LAW, 24, 12),
    ROW(Tbc, ZORJTAG_IO_CONTROL, 24, 12),
    ROW_BUFFERS(Tbc, ZORJTAG_IO_SCAN_IR, 40, 12, {24, 28, 4, 1}, {32, 36, 4, 1}),
    ROW_BUFFERS(Tbc, ZORJTAG_IO_SCAN_DR, 40, 12, {24, 28, 4, 1}, {32, 36, 4, 1}),
    // The ISDN transceiver has no codes of its own: the device base's answer it.
    ROW(Isac, ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12),
    // The analog line interface's hook, dialling and line-mode requests.
    ROW(Alis, ZORPOTS_IO_OFF_HOOK, 20, 12),
    ROW(Alis, ZORPOTS_IO_ON_HOOK, 20, 12),
    ROW(Alis, ZORPOTS_IO_HOOK_FLASH, 32, 12),
    ROW(Alis, ZORPOTS_IO_PULSE_DIAL, 172, 12),
    ROW(Alis, ZORPOTS_IO_SET_LI_MODE, 24, 12),
    ROW(Alis, ZORPOTS_IO_GET_LI_MODE, 20, 16),
    // The time-slot switch's constant byte.
    ROW(T8100, ZORBRD_IO_TSS_CONST_BYTE, 30, 12),
    // The framer's HDLC sender: the frame at +32, +20 octets long.
    ROW(HdlcSender, ZORHDLC_IO_INIT_SENDER, 44, 12),
    ROW_BUFFER(HdlcSender, ZORHDLC_IO_SEND_DATA, 36, 12, 32, 20, 4, 1),
    ROW(HdlcSender, ZORHDLC_IO_SENDER_FLUSH, 20, 12),
    // The framer's HDLC receiver: a read's buffer at +24 (+20 bytes), a multi-frame read's at +20
    // (+24 bytes).
    ROW(HdlcReceiver, ZORHDLC_IO_INIT_RECEIVER, 48, 12),
    ROW_BUFFER(HdlcReceiver, ZORHDLC_IO_READ_DATA, 28, 32, 24, 20, 4, 1),
    ROW_BUFFER(HdlcReceiver, ZORHDLC_IO_READ_DATA_EX, 36, 16, 20, 24, 4, 1),
    ROW(HdlcReceiver, ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, 20, 28),
    ROW(HdlcReceiver, ZORHDLC_IO_SS7_SET_FILTER, 24, 12),
    ROW(HdlcReceiver, ZORHDLC_IO_SS7_GET_FILTER, 20, 16),
    // The firmware functions' DTMF and MF detectors and diallers.
    ROW(DtmfDetector, ZORTONE_DTMF_DETECTOR_INIT, 28, 12),
    ROW(DtmfDetector, ZORTONE_DTMF_DETECTOR_STATUS, 20, 16),
    ROW(DtmfDialer, ZORTONE_IO_DTMF_DIALLER_INIT, 36, 12),
    ROW(DtmfDialer, ZORTONE_IO_DTMF_DIAL, 160, 12),
    ROW(MfDetector, ZORTONE_MF_DETECTOR_INIT, 38, 12),
    ROW(MfDetector, ZORTONE_MF_DETECTOR_STATUS, 20, 16),
    ROW(MfDialer, ZORTONE_IO_MF_DIALLER_INIT, 40, 12),
    ROW(MfDialer, ZORTONE_IO_MF_DIAL, 160, 12),
    // The processor's HDLC receiver: the HDLC receiver's requests, read buffers as above.
    ROW(SpmHdlcReceiver, ZORHDLC_IO_INIT_RECEIVER, 48, 12),
    ROW_BUFFER(SpmHdlcReceiver, ZORHDLC_IO_READ_DATA, 28, 32, 24, 20, 4, 1),
    ROW_BUFFER(SpmHdlcReceiver, ZORHDLC_IO_READ_DATA_EX, 36, 16, 20, 24, 4, 1),
    ROW(SpmHdlcReceiver, ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, 20, 28),
    ROW(SpmHdlcReceiver, ZORHDLC_IO_SS7_SET_FILTER, 24, 12),
    ROW(SpmHdlcReceiver, ZORHDLC_IO_SS7_GET_FILTER, 20, 16),
    // The processor's HDLC sender: a frame at +32 (+20 octets long), a signal unit at +36.
    ROW(SpmHdlcSender, ZORHDLC_IO_INIT_SENDER, 44, 12),
    ROW_BUFFER(SpmHdlcSender, ZORHDLC_IO_SEND_DATA, 36, 12, 32, 20, 4, 1),
    ROW_BUFFER(SpmHdlcSender, ZORHDLC_IO_SS7_SEND_DATA, 40, 12, 36, 20, 4, 1),
    ROW_BUFFER(SpmHdlcSender, ZORHDLC_IO_START_REPEAT_DATA, 36, 12, 32, 20, 4, 1),
    ROW(SpmHdlcSender, ZORHDLC_IO_STOP_REPEAT_DATA, 20, 12),
    ROW(SpmHdlcSender, ZORHDLC_IO_SENDER_FLUSH, 20, 12),
    // The firmware's raw-data receiver and sender: a read's buffer at +24 (+20 bytes), the data at
    // +32 (+20 octets long).
    ROW(SpmRawDataReceiver, ZORRAWDATA_IO_RECEIVER_INIT, 34, 12),
    ROW_BUFFER(SpmRawDataReceiver, ZORRAWDATA_IO_READ_DATA, 28, 20, 24, 20, 4, 1),
    ROW(SpmRawDataSender, ZORRAWDATA_IO_SENDER_INIT, 30, 12),
    ROW_BUFFER(SpmRawDataSender, ZORRAWDATA_IO_SEND_DATA, 36, 12, 32, 20, 4, 1),
    ROW(SpmRawDataSender, ZORRAWDATA_IO_SENDER_FLUSH, 20, 12),
    // The user-application channel: a read's buffer at +28 (+24 bytes).
    ROW(UserApplication, ZORDSP_IO_CONTROL, 2022, 1998),
    ROW_BUFFER(UserApplication, ZORDSP_IO_READ_DATA, 32, 20, 28, 24, 4, 1),
    // The firmware functions' generators.
    ROW(SineWaveGenerator, ZORTONE_IO_SINEWAVE_GENERATOR_INIT, 62, 12),
    ROW(ConstValGenerator, ZORTONE_IO_CONST_VAL_GENERATOR_INIT, 26, 12),
    ROW(EffectsGenerator, ZORTONE_IO_EFFECTS_GENERATOR_INIT, 32, 12),
    // The firmware functions' single-tone, dual-tone and silence detectors.
    ROW(SingleDetector, ZORTONE_SINGLE_DETECTOR_INIT, 50, 12),
    ROW(SingleDetector, ZORTONE_SINGLE_DETECTOR_STATUS, 20, 16),
    ROW(DualDetector, ZORTONE_DUAL_DETECTOR_INIT, 50, 12),
    ROW(DualDetector, ZORTONE_DUAL_DETECTOR_STATUS, 20, 16),
    ROW(SilenceDetector, ZORTONE_SILENCE_DETECTOR_INIT, 32, 12),
    ROW(SilenceDetector, ZORTONE_SILENCE_DETECTOR_STATUS, 20, 16),
    // The firmware functions' data converter (its init has the constant-value generator's code)
    // and FSK detector (its init has the HDLC sender flush's code).
    ROW(DataConverter, ZORDATA_IO_CONVERTER_INIT, 28, 12),
    ROW(FskDetector, ZORTONE_FSK_DETECTOR_INIT, 24, 12),
    // The firmware functions' value sampler.
    ROW(ValSampler, ZORTONE_IO_VAL_SAMPLER_INIT, 26, 12),
    ROW(ValSampler, ZORTONE_IO_VAL_SAMPLER_READ_DATA, 20, 14),
    // The generic raw-data receiver: a read's buffer at +24 (+20 bytes).
    ROW(RawDataReceiver, ZORRAWDATA_IO_RECEIVER_INIT, 34, 12),
    ROW_BUFFER(RawDataReceiver, ZORRAWDATA_IO_READ_DATA, 28, 20, 24, 20, 4, 1),
    // The generic raw-data sender: the data at +32, +20 octets long.
    ROW(RawDataSender, ZORRAWDATA_IO_SENDER_INIT, 30, 12),
    ROW_BUFFER(RawDataSender, ZORRAWDATA_IO_SEND_DATA, 36, 12, 32, 20, 4, 1),
    ROW(RawDataSender, ZORRAWDATA_IO_SENDER_FLUSH, 20, 12),
};

#undef ROW
#undef ROW_AT
#undef ROW_NAMING
#undef ROW_BUFFER
#undef ROW_BUFFERS
#undef ROW_UNANSWERED

// The rows give field offsets as plain numbers. These checks tie such numbers to the request
// structures, so a changed layout stops the build instead of making the fuzzer put handles and
// addresses into the wrong fields. A changed offset has to be corrected in the row and in its
// check together.
static_assert(offsetof(ZorConnectBoardRequest, m_hBoard) == 20, "table field");
static_assert(offsetof(ZorConnectPipeRequest, m_hDevice) == 24, "table field");
// The row that connects a logical device and the one that disconnects it both use this offset for
// the logical device's handle.
static_assert(offsetof(ZorConnectLogicalRequest, m_hObjectB) == 24, "table field");
static_assert(offsetof(ZorOpenPhysicalRequest, m_hEventQueue) == 28, "table field");
// Both rows that create a logical device, on a processor and on a framer, place the event queue's
// handle here.
static_assert(offsetof(ZorCreateLogicalRequest, m_hEventQueue) == 24, "table field");
// The extended open has its event queue at +24, while the plain open above has it at +28; the two
// rows can't share a number.
static_assert(offsetof(ZorOpenPhysicalExRequest, m_hEventQueue) == 24, "table field");
// The source handle sits inside a record that is itself embedded in the request, so its place is
// the sum of the record's offset and the handle's offset within the record.
static_assert(offsetof(ZorSetEventDataRequest, m_record) + offsetof(EventRecord, m_hSource) == 36,
              "table field");
// Address and count are checked together, because the row's buffer group is only right if both
// are: the count at +24 is in records, and ZOR_EVENT_RECORD_CB turns it into bytes.
static_assert(offsetof(ZorGetEventDataExRequest, m_nArrayAddress) == 20 &&
                  offsetof(ZorGetEventDataExRequest, m_nMaxRecords) == 24,
              "table field");
// Covers both buffers of the two scan rows: the vector as address 24 and length 28, the capture as
// address 32 and length 36. Swapping a pair would still compile in the rows, but not here.
static_assert(offsetof(ZorJtagScanRequest, m_nVectorAddress) == 24 &&
                  offsetof(ZorJtagScanRequest, m_cbVector) == 28 &&
                  offsetof(ZorJtagScanRequest, m_nCaptureAddress) == 32 &&
                  offsetof(ZorJtagScanRequest, m_cbCapture) == 36,
              "table field");
// The processor requests are checked through the header's field constants. The image row takes its
// address from the first field and its count from the second; the memory-window rows take the
// count from the second and the address from the third.
static_assert(ZORDSP_FIELD_1 == 20 && ZORDSP_FIELD_2 == 24 && ZORDSP_FIELD_3 == 28, "table field");
} // namespace

// The table has internal linkage, so other files reach it only through these pointers. They stay
// valid for the life of the program, which lets a caller keep a pointer to a row instead of a
// copy.
const RequestRow* RequestRowsBegin()
{
    return std::begin(kRows);
}

// One past the last row, for a half-open walk from RequestRowsBegin(); it must not be
// dereferenced.
const RequestRow* RequestRowsEnd()
{
    return std::end(kRows);
}

// Counts rows as written, so a row for every device counts once. For the number of code and kind
// pairs use the size of ExpandedRequestCases(), which is a different figure.
size_t RequestRowCount()
{
    return std::size(kRows);
}

// Codes without any row, so neither sizes nor a target are known for them here. A code that is
// unanswered only on a certain kind belongs in the table as ROW_UNANSWERED instead.
const DWORD kUnansweredCodes[] = {ZORDRV_IO_START_WATCHDOG_TIMER};
// Taken from the array itself, so adding a code above needs no second edit.
const size_t kUnansweredCodeCount = std::size(kUnansweredCodes);

// Gives a kind's name for printed text. The result is a string literal: it is never null and the
// caller doesn't free it. The switch has no default label, so a compiler that warns about
// unhandled enumerators can point out a kind added without a name.
const char* RequestTargetName(RequestTarget target)
{
    switch (target)
    {
    case RequestTarget::Driver:
        return "driver";
    case RequestTarget::Board:
        return "board";
    case RequestTarget::CtBus:
        return "CT bus";
    case RequestTarget::Framer:
        return "framer";
    case RequestTarget::Processor:
        return "processor";
    case RequestTarget::EventQueue:
        return "event queue";
    case RequestTarget::Pipe:
        return "pipe";
    case RequestTarget::LogicalDevice:
        return "logical device";
    case RequestTarget::Codec:
        return "codec";
    case RequestTarget::Tbc:
        return "test-bus controller";
    case RequestTarget::Isac:
        return "ISDN transceiver";
    case RequestTarget::Alis:
        return "analog line interface";
    case RequestTarget::T8100:
        return "time-slot switch";
    // Raw-data and HDLC devices exist in two variants each, so their names carry the owner
    // ("generic" or "firmware's", "framer's" or "processor's"); without it two kinds would print
    // alike.
    case RequestTarget::RawDataReceiver:
        return "generic raw-data receiver";
    case RequestTarget::RawDataSender:
        return "generic raw-data sender";
    case RequestTarget::HdlcSender:
        return "framer's HDLC sender";
    case RequestTarget::HdlcReceiver:
        return "framer's HDLC receiver";
    case RequestTarget::RobBitAccess:
        return "framer's robbed-bit access";
    case RequestTarget::SBitAccess:
        return "framer's Sa-bit access";
    case RequestTarget::AbcdBitAccess:
        return "framer's ABCD-bit access";
    case RequestTarget::DlBitAccess:
        return "framer's DL-bit access";
    case RequestTarget::DtmfDetector:
        return "DTMF detector";
    case RequestTarget::DtmfDialer:
        return "DTMF dialler";
    case RequestTarget::MfDetector:
        return "MF detector";
    case RequestTarget::MfDialer:
        return "MF dialler";
    case RequestTarget::SpmHdlcReceiver:
        return "processor's HDLC receiver";
    case RequestTarget::SpmHdlcSender:
        return "processor's HDLC sender";
    case RequestTarget::SpmRawDataReceiver:
        return "firmware's raw-data receiver";
    case RequestTarget::SpmRawDataSender:
        return "firmware's raw-data sender";
    case RequestTarget::UserApplication:
        return "user-application channel";
    case RequestTarget::SineWaveGenerator:
        return "sine-wave generator";
    case RequestTarget::ConstValGenerator:
        return "constant-value generator";
    case RequestTarget::EffectsGenerator:
        return "effects generator";
    case RequestTarget::SingleDetector:
        return "single-tone detector";
    case RequestTarget::DualDetector:
        return "dual-tone detector";
    case RequestTarget::SilenceDetector:
        return "silence detector";
    case RequestTarget::ValSampler:
        return "value sampler";
    case RequestTarget::DataConverter:
        return "data converter";
    case RequestTarget::FskDetector:
        return "FSK detector";
    // Not the kind of a single object but a mark for rows that apply to all device kinds, so it
    // has no name and shares the fallback below.
    case RequestTarget::EveryDevice:
        break;
    }
    // Also reached by a value outside the enumeration, so a bad cast still yields printable text.
    return "?";
}

// Finds the device type for a kind by a linear search of a short list. Kinds not listed give 0, so
// a caller has to test for 0 before using the result as a type. SpmHdlcSender gives
// ZOR_DEVICE_HDLC_SENDER, for example, whereas HdlcSender, the framer's own sender, gives 0.
LONG StartedProgramDeviceType(RequestTarget target)
{
    // Each kind appears once, so the order of the entries doesn't affect the result. Being static,
    // the list is built once and not on every call.
    static const std::pair<RequestTarget, LONG> s_aTypes[] = {
        {RequestTarget::DtmfDetector, ZOR_DEVICE_TONE_DTMF_DETECTOR},
        {RequestTarget::DtmfDialer, ZOR_DEVICE_TONE_DTMF_DIALER},
        {RequestTarget::MfDetector, ZOR_DEVICE_TONE_MF_DETECTOR},
        {RequestTarget::MfDialer, ZOR_DEVICE_TONE_MF_DIALER},
        {RequestTarget::SpmHdlcReceiver, ZOR_DEVICE_HDLC_RECEIVER},
        {RequestTarget::SpmHdlcSender, ZOR_DEVICE_HDLC_SENDER},
        {RequestTarget::SpmRawDataReceiver, ZOR_DEVICE_DATA_RAW_RECEIVER},
        {RequestTarget::SpmRawDataSender, ZOR_DEVICE_DATA_RAW_SENDER},
        {RequestTarget::UserApplication, ZOR_DEVICE_USER_APPLICATION},
        {RequestTarget::SineWaveGenerator, ZOR_DEVICE_TONE_SINEWAVE_GENERATOR},
        {RequestTarget::ConstValGenerator, ZOR_DEVICE_TONE_CONST_VAL_GENERATOR},
        {RequestTarget::EffectsGenerator, ZOR_DEVICE_TONE_EFFECTS_GENERATOR},
        {RequestTarget::SingleDetector, ZOR_DEVICE_TONE_SINGLE_DETECTOR},
        {RequestTarget::DualDetector, ZOR_DEVICE_TONE_DUAL_DETECTOR},
        {RequestTarget::SilenceDetector, ZOR_DEVICE_TONE_SILENCE_DETECTOR},
        {RequestTarget::DataConverter, ZOR_DEVICE_DATA_CONVERTER},
        {RequestTarget::FskDetector, ZOR_DEVICE_TONE_FSK_DETECTOR},
        {RequestTarget::ValSampler, ZOR_DEVICE_TONE_VAL_SAMPLER},
    };
    for (const std::pair<RequestTarget, LONG>& type : s_aTypes)
    {
        if (type.first == target)
        {
            return type.second;
        }
    }
    return 0;
}

// Turns the table into pairs of a row and a concrete kind. Six rows are for every device, so the
// result holds the other rows once each plus six times the number of entries in kDeviceKinds; with
// 30 kinds those six would give 180 cases. The order follows the table, then kDeviceKinds, and is
// the same on each call. The vector is built anew every time, so a caller that needs it often
// should keep it.
std::vector<RequestCase> ExpandedRequestCases()
{
    std::vector<RequestCase> cases;
    // Must iterate by reference: the cases store the row's address, and the address of a loop copy
    // would dangle once the iteration ends.
    for (const RequestRow& row : kRows)
    {
        if (row.target != RequestTarget::EveryDevice)
        {
            // A row with its own kind passes through unchanged, including the rows marked
            // unanswered; the caller has to look at the row's flag to tell them apart.
            cases.push_back(RequestCase{&row, row.target});
            continue;
        }
        // Nothing removes duplicates. The ISDN transceiver has its own row for the result text, so
        // if its kind is in kDeviceKinds, that code appears for it twice, from two different rows.
        for (RequestTarget kind : kDeviceKinds)
        {
            // The concrete kind is only in the case; the row it points to still says EveryDevice.
            // Code that picks a handle therefore has to use the case's kind and not the row's
            // target.
            cases.push_back(RequestCase{&row, kind});
        }
    }
    return cases;
}

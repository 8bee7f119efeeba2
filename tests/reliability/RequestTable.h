// Every request code that a built class answers, with the exact sizes it answers, the kind of
// object it goes to and the request words that name further objects or caller's buffers; and the
// codes that the library sends to a class this build does not host yet. One table serves every
// test that sends requests by it (the missing-buffer tests of the card and of the chip bench, the
// request fuzzer, its seed corpus and its bounded run): a class that joins the driver adds its
// codes here, and a new kind of object a RequestTarget (and its handle in the tests that address
// it).
#pragma once

#include <windows.h>

#include <ZorDeviceTypes.h>

#include <cstddef>
#include <vector>

// The object that a request addresses: its handle goes to request byte 16 (ZorDrvGetDeviceHandle:
// byte 12). EveryDevice rows go to each of kDeviceKinds.
enum class RequestTarget
{
    Driver,
    Board,
    CtBus,
    Framer,
    Processor,
    EventQueue,
    Pipe,
    LogicalDevice,
    // The framer's hosted logical devices, in the order of kFramerHostedTypes.
    HdlcSender,
    HdlcReceiver,
    RobBitAccess,
    SBitAccess,
    AbcdBitAccess,
    DlBitAccess,
    // Classes that no card of this build creates: their requests are answered on the chip bench.
    Codec,
    Tbc,
    Isac,
    Alis,
    T8100,
    // The firmware functions' devices, which exist only on a processor with a started program:
    // their requests are answered on the processor's test board with the program model.
    DtmfDetector,
    DtmfDialer,
    MfDetector,
    MfDialer,
    SpmHdlcReceiver,
    SpmHdlcSender,
    SpmRawDataReceiver,
    SpmRawDataSender,
    UserApplication,
    SineWaveGenerator,
    ConstValGenerator,
    EffectsGenerator,
    SingleDetector,
    DualDetector,
    SilenceDetector,
    DataConverter,
    FskDetector,
    ValSampler,
    // The generic raw-data receiver and sender, which no device of this build hosts: answered on a
    // small test host.
    RawDataReceiver,
    RawDataSender,
    EveryDevice
};

// Whether the standard card carries objects of the kind (the chip bench's kinds it does not).
constexpr bool RequestTargetOnTheCard(RequestTarget target)
{
    return target < RequestTarget::Codec || target == RequestTarget::EveryDevice;
}

// Whether objects of the kind live on a processor with a started program.
constexpr bool RequestTargetOnAStartedProgram(RequestTarget target)
{
    return target >= RequestTarget::DtmfDetector && target <= RequestTarget::ValSampler;
}

// The device type that a processor with a started program creates for a kind of its devices
// (RequestTargetOnAStartedProgram); 0 for every other kind. A kind that joins those devices adds
// its type here (FirmwareRequestRunTest fails while the fuzzer's firmware session cannot make it).
LONG StartedProgramDeviceType(RequestTarget target);

constexpr RequestTarget kDeviceKinds[] = {
    RequestTarget::Driver,       RequestTarget::Board,      RequestTarget::CtBus,
    RequestTarget::Framer,       RequestTarget::Processor,  RequestTarget::EventQueue,
    RequestTarget::Pipe,         RequestTarget::HdlcSender, RequestTarget::HdlcReceiver,
    RequestTarget::RobBitAccess, RequestTarget::SBitAccess, RequestTarget::AbcdBitAccess,
    RequestTarget::DlBitAccess};

// The device types of the framer's hosted logical devices, from HdlcSender on.
constexpr LONG kFramerHostedTypes[] = {ZOR_DEVICE_HDLC_SENDER,        ZOR_DEVICE_HDLC_RECEIVER,
                                       ZOR_DEVICE_T1_ROB_BIT_ACCESS,  ZOR_DEVICE_E1_S_BIT_ACCESS,
                                       ZOR_DEVICE_E1_ABCD_BIT_ACCESS, ZOR_DEVICE_T1_DL_BIT_ACCESS};
constexpr DWORD kFramerHostedCount = sizeof(kFramerHostedTypes) / sizeof(kFramerHostedTypes[0]);

// A further request word that names an object, and the kind of object it wants.
struct HandleField
{
    DWORD nAt; // byte offset; 0: no field
    RequestTarget kind;
};

// A caller's buffer whose address a request carries, with the field that counts its elements.
struct CallerBufferField
{
    DWORD nAddressAt; // byte offset of the 32-bit address; 0: the request carries none
    DWORD nCountAt;   // byte offset of the count
    DWORD cbCount;    // 2 or 4: width of the count
    DWORD cbElement;  // bytes per counted element
};

constexpr size_t kMaxHandleFields = 2;
constexpr size_t kMaxCallerBuffers = 2;

struct RequestRow
{
    RequestTarget target;
    DWORD nCode;
    DWORD cbRequest; // the code's exact request size for this class
    DWORD cbReply;   // the code's exact reply size for this class
    const char* pszName;
    DWORD nTargetAt; // where the addressed object's handle goes
    HandleField aHandles[kMaxHandleFields];
    CallerBufferField aBuffers[kMaxCallerBuffers];
    // False for a code that the library sends but no class of this build answers yet: it
    // completes as unsupported (after the size checks that every request passes).
    bool bAnswered;
};

// Whether the stack on the standard card answers the row's requests.
inline bool AnsweredOnTheCard(const RequestRow& row)
{
    return row.bAnswered && RequestTargetOnTheCard(row.target);
}

// The rows, in the order of the table.
const RequestRow* RequestRowsBegin();
const RequestRow* RequestRowsEnd();
size_t RequestRowCount();

// Codes that the interface defines but that no class answers: they complete as unsupported.
extern const DWORD kUnansweredCodes[];
extern const size_t kUnansweredCodeCount;

const char* RequestTargetName(RequestTarget target);

// One row on one kind of object: EveryDevice rows once on each device kind.
struct RequestCase
{
    const RequestRow* pRow;
    RequestTarget target;
};
std::vector<RequestCase> ExpandedRequestCases();

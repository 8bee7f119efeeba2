// A request whose caller states a buffer length but passes a null buffer: every code that the
// driver answers, on every kind of object that answers it, is refused as a wrong size (status -7,
// no reply bytes) before anything reads the request or writes the reply, and nothing else
// happens: no card access, the other buffer untouched, the objects as they were.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorBoardIoctl.h>
#include <ZorDeviceTypes.h>
#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorResult.h>
#include <ZorT1E1Ioctl.h>
#include "tests/integration/LinkedDriverSession.h"

namespace
{
// The object that a request addresses: its handle goes to request byte 16. EveryDevice rows run
// on each of the kinds before it.
enum class Target
{
    Driver,
    Board,
    CtBus,
    Framer,
    Processor,
    EventQueue,
    Pipe,
    // The framer's hosted logical devices, in the order of kFramerHostedTypes.
    HdlcSender,
    HdlcReceiver,
    RobBitAccess,
    SBitAccess,
    AbcdBitAccess,
    DlBitAccess,
    EveryDevice
};

constexpr Target kDeviceKinds[] = {
    Target::Driver,     Target::Board,         Target::CtBus,      Target::Framer,       Target::Processor,
    Target::EventQueue, Target::Pipe,          Target::HdlcSender, Target::HdlcReceiver, Target::RobBitAccess,
    Target::SBitAccess, Target::AbcdBitAccess, Target::DlBitAccess};

constexpr LONG kFramerHostedTypes[] = {ZOR_DEVICE_HDLC_SENDER,        ZOR_DEVICE_HDLC_RECEIVER,
                                       ZOR_DEVICE_T1_ROB_BIT_ACCESS,  ZOR_DEVICE_E1_S_BIT_ACCESS,
                                       ZOR_DEVICE_E1_ABCD_BIT_ACCESS, ZOR_DEVICE_T1_DL_BIT_ACCESS};
constexpr DWORD kFramerHostedCount = sizeof(kFramerHostedTypes) / sizeof(kFramerHostedTypes[0]);

struct RequestRow
{
    Target target;
    DWORD nCode;
    DWORD cbRequest; // the code's exact request size for this class
    DWORD cbReply;   // the code's exact reply size for this class
    const char* pszName;
};

#define ROW(target, code, cbRequest, cbReply)                                                                \
    {                                                                                                        \
        Target::target, code, cbRequest, cbReply, #code                                                      \
    }

// Every request code that a built class answers, with the sizes it answers. A class that joins
// the driver adds its codes here (and, for a new kind of object, a Target and its handle in
// HandleOf); the test then holds the class to the same rule.
const RequestRow kRows[] = {
    // The base device: enumeration, attributes and result texts (attribute value: a 4-byte area).
    ROW(EveryDevice, ZORDRV_IO_ENUM_DEVICE_TYPE, 24, 20),
    ROW(EveryDevice, ZORDRV_IO_ENUM_DEVICE, 28, 20),
    ROW(EveryDevice, ZORDRV_IO_GET_ATTRIBUTE_TYPE, 24, 24),
    ROW(EveryDevice, ZORDRV_IO_GET_ATTRIBUTE_VALUE, 28, 20),
    ROW(EveryDevice, ZORDRV_IO_SET_ATTRIBUTE_VALUE, 32, 12),
    ROW(EveryDevice, ZORDRV_IO_RESULT_CODE_2_STRING, 32, 12),
    // The two-line card.
    ROW(Board, ZORBRD_IO_SET_CLOCKS, 28, 12),
    // The CT bus.
    ROW(CtBus, ZORDRV_IO_CONNECT_BOARD, 24, 12),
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
    // The signal processors.
    ROW(Processor, ZORDSP_IO_LOAD_KERNEL, 20, 12),
    ROW(Processor, ZORDSP_IO_START_PROGRAM, 28, 12),
    ROW(Processor, ZORDSP_IO_DOWNLOAD_PROGRAM_BLOCK, 292, 12),
    ROW(Processor, ZORDSP_IO_HW_RESET_ON, 20, 12),
    ROW(Processor, ZORDSP_IO_DOWNLOAD_PROGRAM_IMAGE, 26, 12),
    ROW(Processor, ZORDSP_IO_RESTART_PROGRAM, 20, 12),
    ROW(Processor, ZORDSP_IO_READ_HPI, 32, 12),
    ROW(Processor, ZORDSP_IO_WRITE_HPI, 32, 12),
    ROW(Processor, ZORDSP_IO_GET_DSP_TYPE, 20, 16),
    // Sent by the library to a user program's logical device, which no class of this build hosts
    // yet; on a processor they reach the device base.
    ROW(Processor, ZORDSP_IO_CONTROL, 2022, 1998),
    ROW(Processor, ZORDSP_IO_READ_DATA, 32, 20),
    // The root device's own codes, each on an object it acts on.
    ROW(Board, ZORDRV_IO_ENABLE, 28, 12),
    ROW(Board, ZORDRV_IO_DISABLE, 28, 12),
    ROW(Board, ZORDRV_IO_RESET, 20, 12),
    ROW(Pipe, ZORDRV_IO_CONNECT_PIPE, 548, 12),
    ROW(Pipe, ZORDRV_IO_DISCONNECT_PIPE, 24, 12),
    ROW(Board, ZORDRV_IO_CLOSE, 20, 12),
    ROW(Board, ZORDRV_IO_EVENT_CODE_2_STRING, 28, 268),
    ROW(Pipe, ZORDRV_IO_CONNECT_LOGICAL_DEVICE, 32, 12),
    ROW(Pipe, ZORDRV_IO_DISCONNECT_LOGICAL_DEVICE, 32, 12),
    ROW(Board, ZORDRV_IO_GET_STATE, 20, 16),
    ROW(Board, ZORDRV_IO_DBG_DUMP, 24, 12),
    ROW(Framer, ZORDRV_IO_READ_REG8, 24, 16),
    ROW(Framer, ZORDRV_IO_READ_REG16, 24, 16),
    ROW(Board, ZORDRV_IO_WRITE_REG8, 28, 12),
    ROW(Board, ZORDRV_IO_WRITE_REG16, 28, 12),
    ROW(Board, ZORDRV_IO_WRITE_REG32, 28, 12),
    ROW(Board, ZORDRV_IO_READ_REG32, 24, 16),
    ROW(Driver, ZORDRV_IO_QUERY_INTERFACE, 24, 12),
    ROW(Driver, ZOR_IO_CMD_ZorDrvGetDeviceHandle, 24, 12),
    ROW(Driver, ZORDRV_IO_OPEN_PHYSICAL_DEVICE, 36, 16),
    ROW(Processor, ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16),
    ROW(Framer, ZORDRV_IO_CREATE_LOGICAL_DEVICE, 36, 16),
    ROW(Driver, ZORDRV_IO_CREATE_EVENT_QUEUE, 28, 16),
    ROW(Driver, ZORDRV_IO_CREATE_PIPE, 24, 16),
    ROW(Board, ZORDRV_IO_POLL_EVENTS, 20, 12),
    ROW(Driver, ZORDRV_IO_CLOSE_ALL, 20, 12),
    ROW(Driver, ZORDRV_IO_GET_CURRENT_TIME, 20, 20),
    ROW(Board, ZORDRV_IO_OPEN_PHYSICAL_DEVICE_EX, 28, 12),
    ROW(EventQueue, ZORDRV_IO_SET_EVENT_DATA, 52, 12),
    ROW(EventQueue, ZORDRV_IO_GET_EVENT_DATA, 20, 44),
    ROW(EventQueue, ZORDRV_IO_GET_EVENT_DATA_EX, 28, 16),
};

#undef ROW

constexpr BYTE kUntouched = 0xCC;
constexpr DWORD kDriverHandle = 0; // the root device
constexpr DWORD kHandleOffset = 16;

const char* KindName(Target target)
{
    switch (target)
    {
    case Target::Driver:
        return "driver";
    case Target::Board:
        return "board";
    case Target::CtBus:
        return "CT bus";
    case Target::Framer:
        return "framer";
    case Target::Processor:
        return "processor";
    case Target::EventQueue:
        return "event queue";
    case Target::Pipe:
        return "pipe";
    case Target::HdlcSender:
        return "framer's HDLC sender";
    case Target::HdlcReceiver:
        return "framer's HDLC receiver";
    case Target::RobBitAccess:
        return "framer's robbed-bit access";
    case Target::SBitAccess:
        return "framer's Sa-bit access";
    case Target::AbcdBitAccess:
        return "framer's ABCD-bit access";
    case Target::DlBitAccess:
        return "framer's DL-bit access";
    case Target::EveryDevice:
        break;
    }
    return "?";
}

// One row on one kind of object.
struct Case
{
    const RequestRow* pRow;
    Target target;
};

std::vector<Case> ExpandedCases()
{
    std::vector<Case> cases;
    for (const RequestRow& row : kRows)
    {
        if (row.target != Target::EveryDevice)
        {
            cases.push_back(Case{&row, row.target});
            continue;
        }
        for (Target kind : kDeviceKinds)
        {
            cases.push_back(Case{&row, kind});
        }
    }
    return cases;
}

DWORD WordAt(const std::vector<BYTE>& bytes, size_t nOffset)
{
    DWORD nValue = 0;
    std::memcpy(&nValue, bytes.data() + nOffset, sizeof(nValue));
    return nValue;
}

class MissingBufferRequestTest : public LinkedDriverSession
{
protected:
    void SetUp() override
    {
        LinkedDriverSession::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        m_hBoard = ChildHandle(kDriverHandle, ZOR_DEVICE_BRAK_PCMCIA);
        m_hCtBus = ChildHandle(kDriverHandle, ZOR_DEVICE_CT_BUS);
        m_hFramer = ChildHandle(m_hBoard, ZOR_DEVICE_LI_T1E1);
        m_hProcessor = ChildHandle(m_hBoard, ZOR_DEVICE_DSP);
        m_hQueue = Create(ZORDRV_IO_CREATE_EVENT_QUEUE, {16, static_cast<DWORD>(-1), 0});
        m_hPipe = Create(ZORDRV_IO_CREATE_PIPE, {64, 0});
        for (DWORD i = 0; i < kFramerHostedCount; ++i)
        {
            m_ahHosted[i] = Create(ZORDRV_IO_CREATE_LOGICAL_DEVICE,
                                   {m_hFramer, static_cast<DWORD>(kFramerHostedTypes[i]), m_hQueue, 0, 0});
        }
    }

    // A request of cbRequest bytes, zero but for the handle of the addressed object.
    std::vector<BYTE> RequestFor(const Case& c) const
    {
        std::vector<BYTE> request(c.pRow->cbRequest, 0);
        const DWORD hTarget = HandleOf(c.target);
        std::memcpy(request.data() + kHandleOffset, &hTarget, sizeof(hTarget));
        return request;
    }

    DWORD HandleOf(Target target) const
    {
        switch (target)
        {
        case Target::Driver:
            return kDriverHandle;
        case Target::Board:
            return m_hBoard;
        case Target::CtBus:
            return m_hCtBus;
        case Target::Framer:
            return m_hFramer;
        case Target::Processor:
            return m_hProcessor;
        case Target::EventQueue:
            return m_hQueue;
        case Target::Pipe:
            return m_hPipe;
        case Target::HdlcSender:
        case Target::HdlcReceiver:
        case Target::RobBitAccess:
        case Target::SBitAccess:
        case Target::AbcdBitAccess:
        case Target::DlBitAccess:
            return m_ahHosted[static_cast<int>(target) - static_cast<int>(Target::HdlcSender)];
        case Target::EveryDevice:
            break;
        }
        return static_cast<DWORD>(-1);
    }

    // Each object's state word and the result of asking for it, in kind order.
    std::vector<DWORD> States()
    {
        std::vector<DWORD> states;
        for (Target kind : kDeviceKinds)
        {
            std::vector<BYTE> request(20, 0);
            const DWORD hTarget = HandleOf(kind);
            std::memcpy(request.data() + kHandleOffset, &hTarget, sizeof(hTarget));
            std::vector<BYTE> reply(16, kUntouched);
            const OsaIrp irp = Send(ZORDRV_IO_GET_STATE, request.data(), 20, reply.data(), 16);
            EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus) << KindName(kind);
            states.push_back(WordAt(reply, 8));
            states.push_back(WordAt(reply, 12));
        }
        return states;
    }

    // The number of card accesses that one request made.
    size_t CardAccessesOf(const std::function<void()>& send)
    {
        ZorCard::SimCard& card = ZorCard::TheCard();
        card.ClearAccessLog();
        send();
        return card.AccessLogEntries().size();
    }

    DWORD m_hBoard = 0;
    DWORD m_hCtBus = 0;
    DWORD m_hFramer = 0;
    DWORD m_hProcessor = 0;
    DWORD m_hQueue = 0;
    DWORD m_hPipe = 0;
    DWORD m_ahHosted[kFramerHostedCount] = {};

private:
    DWORD ChildHandle(DWORD hHost, LONG nType)
    {
        ZorGetDeviceHandleRequest request = {};
        request.m_hHost = hHost;
        request.m_nDeviceType = nType;
        request.m_nInstance = 0;
        ZorGetDeviceHandleReply reply = {};
        const OsaIrp irp =
            Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, &request, sizeof(request), &reply, sizeof(reply));
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
        EXPECT_EQ(0u, reply.m_rc) << "device type " << nType;
        return reply.m_hDevice;
    }

    // A queue or pipe created for the session: the words from request byte 16 on.
    DWORD Create(DWORD nCode, const std::vector<DWORD>& fields)
    {
        std::vector<BYTE> request(kHandleOffset + fields.size() * sizeof(DWORD), 0);
        std::memcpy(request.data() + kHandleOffset, fields.data(), fields.size() * sizeof(DWORD));
        ZorHandleReply reply = {};
        const OsaIrp irp =
            Send(nCode, request.data(), static_cast<DWORD>(request.size()), &reply, sizeof(reply));
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
        EXPECT_EQ(0u, reply.m_rc);
        return reply.m_hDevice;
    }
};

TEST_F(MissingBufferRequestTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    ZorCard::TheCard().EnableAccessLog(true);
    const std::vector<DWORD> statesBefore = States();
    const std::vector<Case> cases = ExpandedCases();

    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + KindName(c.target));

        // The request as the class wants it, the reply missing.
        std::vector<BYTE> request = RequestFor(c);
        const std::vector<BYTE> requestSent = request;
        OsaIrp irp = {};
        EXPECT_EQ(0u, CardAccessesOf(
                          [&] {
                              irp = Send(c.pRow->nCode, request.data(), c.pRow->cbRequest, nullptr,
                                         c.pRow->cbReply);
                          }))
            << "null reply";
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus) << "null reply";
        EXPECT_EQ(0u, irp.m_nBytesReturned) << "null reply";
        EXPECT_EQ(requestSent, request) << "null reply";

        // The reply area given, the request missing.
        std::vector<BYTE> reply(c.pRow->cbReply, kUntouched);
        EXPECT_EQ(0u, CardAccessesOf(
                          [&] {
                              irp = Send(c.pRow->nCode, nullptr, c.pRow->cbRequest, reply.data(),
                                         c.pRow->cbReply);
                          }))
            << "null request";
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus) << "null request";
        EXPECT_EQ(0u, irp.m_nBytesReturned) << "null request";
        EXPECT_EQ(std::vector<BYTE>(c.pRow->cbReply, kUntouched), reply) << "null request";
    }

    // No object was closed, opened, reset or posted to.
    EXPECT_EQ(statesBefore, States());
    std::vector<BYTE> request(20, 0);
    std::memcpy(request.data() + kHandleOffset, &m_hQueue, sizeof(m_hQueue));
    std::vector<BYTE> record(44, kUntouched);
    ASSERT_EQ(OSA_IRP_STATUS_ANSWERED,
              Send(ZORDRV_IO_GET_EVENT_DATA, request.data(), 20, record.data(), 44).m_nStatus);
    EXPECT_EQ(ZOR_S_FALSE, WordAt(record, 40)) << "the queue stays empty";

    // The table's sizes are the classes' own: with both buffers given, no row is refused as a
    // wrong size (so the refusals above come from the missing buffer alone).
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + KindName(c.target));
        std::vector<BYTE> given = RequestFor(c);
        std::vector<BYTE> reply(c.pRow->cbReply, kUntouched);
        const OsaIrp irp =
            Send(c.pRow->nCode, given.data(), c.pRow->cbRequest, reply.data(), c.pRow->cbReply);
        EXPECT_NE(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus);
    }
}
} // namespace

// A request whose caller states a buffer length but passes a null buffer: every code that the
// driver answers, on every kind of object that answers it, is refused as a wrong size (status -7,
// no reply bytes) before anything reads the request or writes the reply, and nothing else
// happens: no card access, the other buffer untouched, the objects as they were.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <SimCard.h>

#include "LinkedDriverSession.h"
#include "RequestTable.h"
#include "ZorDeviceTypes.h"
#include "ZorDriverIoctl.h"
#include "ZorResult.h"

namespace
{
using Target = RequestTarget;

constexpr BYTE kUntouched = 0xCC;
constexpr DWORD kDriverHandle = 0;   // the root device
constexpr DWORD kHandleOffset = 16;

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
    }

    // A request of cbRequest bytes, zero but for the handle of the addressed object.
    std::vector<BYTE> RequestFor(const RequestCase& c) const
    {
        std::vector<BYTE> request(c.pRow->cbRequest, 0);
        const DWORD hTarget = HandleOf(c.target);
        if (c.pRow->nTargetAt != 0)
        {
            std::memcpy(request.data() + c.pRow->nTargetAt, &hTarget, sizeof(hTarget));
        }
        return request;
    }

    DWORD HandleOf(Target target) const
    {
        switch (target)
        {
        case Target::Driver: return kDriverHandle;
        case Target::Board: return m_hBoard;
        case Target::CtBus: return m_hCtBus;
        case Target::Framer: return m_hFramer;
        case Target::Processor: return m_hProcessor;
        case Target::EventQueue: return m_hQueue;
        case Target::Pipe: return m_hPipe;
        case Target::LogicalDevice:
        case Target::EveryDevice: break;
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
            EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus) << RequestTargetName(kind);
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

private:
    DWORD ChildHandle(DWORD hHost, LONG nType)
    {
        ZorGetDeviceHandleRequest request = {};
        request.m_hHost = hHost;
        request.m_nDeviceType = nType;
        request.m_nInstance = 0;
        ZorGetDeviceHandleReply reply = {};
        const OsaIrp irp = Send(ZOR_IO_CMD_ZorDrvGetDeviceHandle, &request, sizeof(request), &reply, sizeof(reply));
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
        const OsaIrp irp = Send(nCode, request.data(), static_cast<DWORD>(request.size()), &reply, sizeof(reply));
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
        EXPECT_EQ(0u, reply.m_rc);
        return reply.m_hDevice;
    }
};

TEST_F(MissingBufferRequestTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    ZorCard::TheCard().EnableAccessLog(true);
    const std::vector<DWORD> statesBefore = States();
    const std::vector<RequestCase> cases = ExpandedRequestCases();

    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + RequestTargetName(c.target));

        // The request as the class wants it, the reply missing.
        std::vector<BYTE> request = RequestFor(c);
        const std::vector<BYTE> requestSent = request;
        OsaIrp irp = {};
        EXPECT_EQ(0u, CardAccessesOf([&] {
                      irp = Send(c.pRow->nCode, request.data(), c.pRow->cbRequest, nullptr, c.pRow->cbReply);
                  })) << "null reply";
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus) << "null reply";
        EXPECT_EQ(0u, irp.m_nBytesReturned) << "null reply";
        EXPECT_EQ(requestSent, request) << "null reply";

        // The reply area given, the request missing.
        std::vector<BYTE> reply(c.pRow->cbReply, kUntouched);
        EXPECT_EQ(0u, CardAccessesOf([&] {
                      irp = Send(c.pRow->nCode, nullptr, c.pRow->cbRequest, reply.data(), c.pRow->cbReply);
                  })) << "null request";
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus) << "null request";
        EXPECT_EQ(0u, irp.m_nBytesReturned) << "null request";
        EXPECT_EQ(std::vector<BYTE>(c.pRow->cbReply, kUntouched), reply) << "null request";
    }

    // No object was closed, opened, reset or posted to.
    EXPECT_EQ(statesBefore, States());
    std::vector<BYTE> request(20, 0);
    std::memcpy(request.data() + kHandleOffset, &m_hQueue, sizeof(m_hQueue));
    std::vector<BYTE> record(44, kUntouched);
    ASSERT_EQ(OSA_IRP_STATUS_ANSWERED, Send(ZORDRV_IO_GET_EVENT_DATA, request.data(), 20, record.data(), 44).m_nStatus);
    EXPECT_EQ(ZOR_S_FALSE, WordAt(record, 40)) << "the queue stays empty";

    // The table's sizes are the classes' own: with both buffers given, no row is refused as a
    // wrong size (so the refusals above come from the missing buffer alone).
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + RequestTargetName(c.target));
        std::vector<BYTE> given = RequestFor(c);
        std::vector<BYTE> reply(c.pRow->cbReply, kUntouched);
        const OsaIrp irp = Send(c.pRow->nCode, given.data(), c.pRow->cbRequest, reply.data(), c.pRow->cbReply);
        EXPECT_NE(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus);
    }
}
}  // namespace

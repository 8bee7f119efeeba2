// A request whose caller states a buffer length but passes a null buffer: every code that the
// driver answers, on every kind of object that answers it, is refused as a wrong size (status -7,
// no reply bytes) before anything reads the request or writes the reply, and nothing else
// happens: no card access, the other buffer untouched, the objects as they were.
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/card/pcmcia/SimCard.h"

#include <ZorDriverIoctl.h>
#include <ZorResult.h>
#include "tests/reliability/LinkedObjectsSession.h"
#include "tests/reliability/RequestTable.h"

namespace
{
using Target = RequestTarget;

constexpr BYTE kUntouched = 0xCC;
constexpr DWORD kHandleOffset = 16;

DWORD WordAt(const std::vector<BYTE>& bytes, size_t nOffset)
{
    DWORD nValue = 0;
    std::memcpy(&nValue, bytes.data() + nOffset, sizeof(nValue));
    return nValue;
}

class MissingBufferRequestTest : public LinkedObjectsSession
{
protected:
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
};

TEST_F(MissingBufferRequestTest, ANullBufferOfAStatedLengthIsAWrongSizeForEveryCode)
{
    ZorCard::TheCard().EnableAccessLog(true);
    const std::vector<DWORD> statesBefore = States();
    // The chip bench's classes, which no card of this build creates, are held to the same rule on
    // the bench (PeripheralNullBufferTest).
    std::vector<RequestCase> cases = ExpandedRequestCases();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [](const RequestCase& c) { return !RequestTargetOnTheCard(c.target); }),
                cases.end());

    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + RequestTargetName(c.target));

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
    for (const RequestCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.pRow->pszName) + " on the " + RequestTargetName(c.target));
        std::vector<BYTE> given = RequestFor(c);
        std::vector<BYTE> reply(c.pRow->cbReply, kUntouched);
        const OsaIrp irp =
            Send(c.pRow->nCode, given.data(), c.pRow->cbRequest, reply.data(), c.pRow->cbReply);
        EXPECT_NE(OSA_IRP_STATUS_BAD_LENGTH, irp.m_nStatus);
    }
}
} // namespace

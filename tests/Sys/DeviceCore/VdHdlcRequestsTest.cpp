// The generic HDLC receiver's and sender's requests against host classes that record each
// operation: every code's exact sizes (a wrong size completes with -7, no data and no call), where
// each field is read and each output and the result are put in the reply, the callers' buffers
// that cannot be locked, the sender's refusals, the filter word's drop-every bits, and the peak
// attribute that a read resets.
#include <gtest/gtest.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <ZorAttributes.h>
#include <ZorHdlcIoctl.h>
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdHdlcReceiver.h"
#include "Sys/DeviceCore/VdHdlcSender.h"
#include "Sys/DeviceCore/VdHdlcSenderRc.h"

namespace
{
// Fills each reply before the request, so an octet that the device did not write can be told from
// one it set to zero.
constexpr BYTE UNTOUCHED = 0xCC;
// What every recording operation answers: a failure, which must still travel with status 0.
constexpr ZorRc HOST_RESULT = ZorMakeRc(61, 777, 49);

// Upper case without prefix or padding, so the logged numbers are hexadecimal: a size of 40 reads
// as "28".
std::string Hex(DWORD nValue)
{
    char sz[16];
    snprintf(sz, sizeof(sz), "%X", static_cast<unsigned>(nValue));
    return sz;
}

// A request carries addresses as 32-bit words, so a buffer must lie where its address survives
// this cut.
DWORD Address(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

// Low octet first: 0x1234 becomes 34 12 00 00.
std::vector<BYTE> WordBytes(DWORD nValue)
{
    return {static_cast<BYTE>(nValue), static_cast<BYTE>(nValue >> 8), static_cast<BYTE>(nValue >> 16),
            static_cast<BYTE>(nValue >> 24)};
}

std::vector<BYTE> Words(std::initializer_list<DWORD> anValues)
{
    std::vector<BYTE> bytes;
    for (DWORD nValue : anValues)
    {
        const std::vector<BYTE> word = WordBytes(nValue);
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    return bytes;
}

// Stands in for a concrete receiver: each override writes its arguments to the log and returns
// HOST_RESULT, so a test sees whether the operation was reached, with which values, and whether
// its result came back unchanged.
class RecordingReceiver : public VdHdlcReceiver
{
public:
    // The six values are logged in parameter order; the test passes six different numbers, so two
    // swapped fields change the text.
    ZorRc HdlcReceiverInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType,
                           DWORD nHdlcOption, DWORD bDeviceFcs, DWORD bEventPerFrame) override
    {
        return Log("Init " + Hex(eInterFrameFill) + " " + Hex(nInterFrameTimeFill) + " " + Hex(eFcsType) +
                   " " + Hex(nHdlcOption) + " " + Hex(bDeviceFcs) + " " + Hex(bEventPerFrame));
    }
    // Each output gets its own value, so one put in the wrong place of the reply shows up. It
    // writes one octet to pBuffer and therefore needs a buffer of at least one; the requests with
    // none must be refused before they get here.
    ZorRc ExtractFrame(BYTE* pBuffer, DWORD cbBuffer, DWORD* pcbFrame, DWORD* pnSequence, DWORD* pnStatus,
                       BYTE* pTimeStamp) override
    {
        *pcbFrame = 0x11;
        *pnSequence = 0x22;
        *pnStatus = 0x33;
        // Eight different octets, A0 to A7, show that the time stamp arrives whole and in order.
        for (BYTE i = 0; i < 8; ++i)
        {
            pTimeStamp[i] = static_cast<BYTE>(0xA0 + i);
        }
        pBuffer[0] = 0x5A;
        return Log("Extract " + Hex(cbBuffer));
    }
    ZorRc ExtractFrames(BYTE* pBuffer, DWORD cbBuffer, DWORD nMaxFrames, DWORD bTruncate,
                        DWORD* pcoFrames) override
    {
        *pcoFrames = 0x44;
        pBuffer[0] = 0x5A;
        return Log("ExtractFrames " + Hex(cbBuffer) + " " + Hex(nMaxFrames) + " " + Hex(bTruncate));
    }
    // Returns the fixed result so that an override can record and answer in one statement.
    ZorRc Log(const std::string& call)
    {
        m_calls.push_back(call);
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

class RecordingSender : public VdHdlcSender
{
public:
    // A send is refused unless the state is working, so the sender starts in that state; tests of
    // the refusal change it afterwards.
    RecordingSender() { SetState(ZOR_DEVICE_WORKING); }
    ZorRc HdlcSenderInit(DWORD eInterFrameFill, DWORD nInterFrameTimeFill, DWORD eFcsType, DWORD nHdlcOption,
                         DWORD bDeviceFcs) override
    {
        return Log("Init " + Hex(eInterFrameFill) + " " + Hex(nInterFrameTimeFill) + " " + Hex(eFcsType) +
                   " " + Hex(nHdlcOption) + " " + Hex(bDeviceFcs));
    }
    // The request stays current: the queue keeps what follows it.
    ZorRc SendData(VdIrp* pIrp) override
    {
        // The first octet is read from the IRP's own buffer pointer, which shows that the caller's
        // frame can be reached through it. Log's failure is dropped here, because a send is
        // expected to answer ZOR_S_OK.
        Log("Send " + Hex(pIrp->m_cbIoBuffer) + " tag " + Hex(pIrp->m_nFirstWord) + " first " +
            Hex(pIrp->m_sqIoBuffer[0]));
        return ZOR_S_OK;
    }
    ZorRc Log(const std::string& call)
    {
        m_calls.push_back(call);
        return HOST_RESULT;
    }
    std::vector<std::string> m_calls;
};

struct Reply
{
    LONG nStatus;
    DWORD cbReturned;
    std::vector<BYTE> bytes;
};

// The request's fields from byte 20 on; the record sits one byte off alignment.
Reply Send(VdDevice* pDevice, DWORD nCode, DWORD cbRequest, DWORD cbReply, const std::vector<BYTE>& fields)
{
    // The record starts at index 1, so field octet 0, at byte 20 of the record, lands at index 21.
    // The loop stops at cbRequest: a request made one octet short loses its last field octet
    // instead of being written past its end.
    std::vector<BYTE> request(cbRequest + 1, 0);
    for (size_t i = 0; i < fields.size() && 20 + i < cbRequest; ++i)
    {
        request[1 + 20 + i] = fields[i];
    }
    std::vector<BYTE> reply(cbReply + 1, UNTOUCHED);
    OsaIrp irp = {nCode, request.data() + 1, reply.data() + 1, cbRequest, cbReply, 0, 0, 0};
    const LONG nStatus = pDevice->OnIoControl(&irp);
    EXPECT_EQ(nStatus, irp.m_nStatus);
    // Drops the padding octet, so that index 0 of the returned bytes is byte 0 of the reply
    // record.
    reply.erase(reply.begin());
    return {nStatus, irp.m_nBytesReturned, reply};
}

// The result fills the last four octets whatever the layout, so the reply must have at least four.
ZorRc ResultOf(const Reply& reply)
{
    DWORD nResult = 0;
    memcpy(&nResult, &reply.bytes[reply.bytes.size() - 4], 4);
    return nResult;
}

BYTE s_aUserBuffer[64];
// One octet longer than the largest frame, so the request that is one over still points at memory
// of that size. The leading 0x7C is what the sender logs as "first 7C".
BYTE s_aUserFrame[VD_IOBUFFER_CB + 1] = {0x7C};

enum Kind
{
    RECEIVER,
    SENDER,
};

// One row gives a request and all that must follow from it. The wrong-size test uses the same rows
// and changes only the two sizes.
struct RequestCase
{
    const char* pszName;
    Kind eKind;
    DWORD nCode;
    DWORD cbRequest;
    DWORD cbReply;
    std::vector<BYTE> fields;  // from byte 20
    // Empty when the request must be answered without reaching the operation.
    std::string call;          // the operation with the values it got
    std::vector<BYTE> outputs; // reply bytes 8 up to the result, which fills the last four
    ZorRc rc;                  // the result in the reply
};

std::vector<RequestCase> Cases()
{
    const DWORD nBuffer = Address(s_aUserBuffer);
    const DWORD nFrame = Address(s_aUserFrame);
    std::vector<BYTE> timeStamp;
    for (BYTE i = 0; i < 8; ++i)
    {
        timeStamp.push_back(static_cast<BYTE>(0xA0 + i));
    }
    // Three words and eight time stamp octets make 20, which with the 8 octets in front and the 4
    // of the result fill the 32-octet reply. The five zero words of a refused read cover the same
    // 20.
    std::vector<BYTE> readOutputs = Words({0x11, 0x22, 0x33});
    readOutputs.insert(readOutputs.end(), timeStamp.begin(), timeStamp.end());
    // A refused read reports no frame.
    const std::vector<BYTE> refusedRead = Words({0, 0, 0, 0, 0});
    // Sizes follow from the fields: a read has two words after byte 20, hence 28. The single read
    // takes the size before the address, the multi-frame read the address before the size. A field
    // of 0xEE is one the operation does not receive, so it must not appear in the call. "Send 800"
    // is the largest frame, 2048 octets, in hexadecimal.
    return {
        {"receiver init",
         RECEIVER,
         ZORHDLC_IO_INIT_RECEIVER,
         48,
         12,
         Words({1, 2, 3, 4, 5, 0xEE, 6}),
         "Init 1 2 3 4 5 6",
         {},
         HOST_RESULT},
        {"read", RECEIVER, ZORHDLC_IO_READ_DATA, 28, 32, Words({40, nBuffer}), "Extract 28", readOutputs,
         HOST_RESULT},
        {"read, buffer of no octets", RECEIVER, ZORHDLC_IO_READ_DATA, 28, 32, Words({0, nBuffer}), "",
         refusedRead, ZOR_E_FAIL},
        {"read, no buffer", RECEIVER, ZORHDLC_IO_READ_DATA, 28, 32, Words({40, 0}), "", refusedRead,
         ZOR_E_FAIL},
        {"multi-frame read", RECEIVER, ZORHDLC_IO_READ_DATA_EX, 36, 16, Words({nBuffer, 48, 7, 1}),
         "ExtractFrames 30 7 1", WordBytes(0x44), HOST_RESULT},
        {"multi-frame read, buffer of no octets", RECEIVER, ZORHDLC_IO_READ_DATA_EX, 36, 16,
         Words({nBuffer, 0, 7, 1}), "", WordBytes(0), ZOR_E_FAIL},
        {"filter set", RECEIVER, ZORHDLC_IO_SS7_SET_FILTER, 24, 12, WordBytes(0x08), "", {}, ZOR_S_OK},
        {"filter get", RECEIVER, ZORHDLC_IO_SS7_GET_FILTER, 20, 16, {}, "", WordBytes(0), ZOR_S_OK},
        {"receive status",
         RECEIVER,
         ZORHDLC_IO_SS7_GET_RECEIVE_STATUS,
         20,
         28,
         {},
         "",
         Words({0, 0, 0, 0}),
         ZOR_S_OK},
        {"sender init",
         SENDER,
         ZORHDLC_IO_INIT_SENDER,
         44,
         12,
         Words({1, 2, 3, 4, 5, 0xEE}),
         "Init 1 2 3 4 5",
         {},
         HOST_RESULT},
        {"send",
         SENDER,
         ZORHDLC_IO_SEND_DATA,
         36,
         12,
         Words({5, 0x1234, 0xEE, nFrame}),
         "Send 5 tag 1234 first 7C",
         {},
         ZOR_S_OK},
        {"send of the largest frame",
         SENDER,
         ZORHDLC_IO_SEND_DATA,
         36,
         12,
         Words({VD_IOBUFFER_CB, 9, 0, nFrame}),
         "Send 800 tag 9 first 7C",
         {},
         ZOR_S_OK},
        {"send of a frame one octet over",
         SENDER,
         ZORHDLC_IO_SEND_DATA,
         36,
         12,
         Words({VD_IOBUFFER_CB + 1, 9, 0, nFrame}),
         "",
         {},
         VD_HDLC_REASON_FRAME_TOO_LONG},
        {"send of no octets",
         SENDER,
         ZORHDLC_IO_SEND_DATA,
         36,
         12,
         Words({0, 9, 0, nFrame}),
         "",
         {},
         ZOR_E_FAIL},
        {"send, no frame", SENDER, ZORHDLC_IO_SEND_DATA, 36, 12, Words({5, 9, 0, 0}), "", {}, ZOR_E_FAIL},
        {"flush", SENDER, ZORHDLC_IO_SENDER_FLUSH, 20, 12, {}, "", {}, ZOR_S_OK},
    };
}

// Made anew for each case, so that no call, queued send or filter word carries over into the next.
struct Hosts
{
    RecordingReceiver receiver;
    RecordingSender sender;

    // The cast gives both branches a common type; the two pointers are of unrelated classes
    // otherwise.
    VdDevice* Device(Kind eKind) { return eKind == RECEIVER ? static_cast<VdDevice*>(&receiver) : &sender; }
    std::vector<std::string>& Calls(Kind eKind)
    {
        return eKind == RECEIVER ? receiver.m_calls : sender.m_calls;
    }
};

// A host's own result travels whole; the generic class's refusals are checked by their reason.
ZorRc Comparable(ZorRc rc, ZorRc expected)
{
    // HOST_RESULT and ZOR_S_OK are compared as they are. For any other expected value, such as
    // ZOR_E_FAIL, only the reason part of the actual result counts.
    return expected == HOST_RESULT || expected == ZOR_S_OK ? rc : ZorRcGetReason(rc);
}

TEST(VdHdlcRequests, EachCodeReadsItsFieldsAndPutsOutputsAndResultInItsLayout)
{
    for (const RequestCase& c : Cases())
    {
        SCOPED_TRACE(c.pszName);
        Hosts hosts;
        const Reply reply = Send(hosts.Device(c.eKind), c.nCode, c.cbRequest, c.cbReply, c.fields);
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, reply.nStatus);
        EXPECT_EQ(c.cbReply, reply.cbReturned);
        // Compares the whole log, so an operation that ran twice fails as surely as one that did
        // not run.
        EXPECT_EQ(c.call.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.call},
                  hosts.Calls(c.eKind));
        // Guards the slices below: the 8 leading octets, the outputs and the 4 of the result must
        // add up to the reply size, for the multi-frame read 8 + 4 + 4 = 16.
        ASSERT_EQ(c.cbReply, 8 + c.outputs.size() + 4) << "table row";
        // The first eight octets of the reply are not the device's to write, even when the request
        // succeeds.
        EXPECT_EQ(std::vector<BYTE>(8, UNTOUCHED),
                  std::vector<BYTE>(reply.bytes.begin(), reply.bytes.begin() + 8));
        EXPECT_EQ(c.outputs, std::vector<BYTE>(reply.bytes.begin() + 8, reply.bytes.end() - 4));
        EXPECT_EQ(c.rc, Comparable(ResultOf(reply), c.rc));
    }
}

TEST(VdHdlcRequests, AWrongSizeCompletesWithMinus7NoDataAndNoCall)
{
    for (const RequestCase& c : Cases())
    {
        // One octet less and one more on each side, since the sizes must match exactly and a
        // larger buffer is refused just like a smaller one.
        const struct
        {
            const char* pszName;
            DWORD cbRequest;
            DWORD cbReply;
        } aSizes[] = {{"input one short", c.cbRequest - 1, c.cbReply},
                      {"input one over", c.cbRequest + 1, c.cbReply},
                      {"output one short", c.cbRequest, c.cbReply - 1},
                      {"output one over", c.cbRequest, c.cbReply + 1}};
        for (const auto& size : aSizes)
        {
            SCOPED_TRACE(std::string(c.pszName) + ", " + size.pszName);
            Hosts hosts;
            const Reply reply = Send(hosts.Device(c.eKind), c.nCode, size.cbRequest, size.cbReply, c.fields);
            EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, reply.nStatus);
            EXPECT_EQ(0u, reply.cbReturned);
            // Even the result field stays unwritten, so a caller learns of the wrong size from the
            // request's status alone.
            EXPECT_EQ(std::vector<BYTE>(size.cbReply, UNTOUCHED), reply.bytes);
            EXPECT_TRUE(hosts.Calls(c.eKind).empty());
            EXPECT_EQ(0u, hosts.sender.GetVdIrpQueueLength(0));
        }
    }
}

// A send while the sender, or the device it hangs under, does not work is refused and queues
// nothing; so is one past the largest frame.
TEST(VdHdlcRequests, ASendIsRefusedUnlessTheSenderAndItsHostWork)
{
    // The third row has two reasons for a refusal and expects the one for the state: the state is
    // checked before the length.
    const struct
    {
        const char* pszName;
        LONG nSenderState;
        LONG nHostState;
        DWORD cbFrame;
        ZorRc nReason;
    } aCases[] = {
        {"sender stopped", ZOR_DEVICE_STOPPED, ZOR_DEVICE_WORKING, 5, ZOR_E_NOT_WORKING},
        {"host stopped", ZOR_DEVICE_WORKING, ZOR_DEVICE_STOPPED, 5, ZOR_E_NOT_WORKING},
        {"too long while stopped", ZOR_DEVICE_STOPPED, ZOR_DEVICE_WORKING, VD_IOBUFFER_CB + 1,
         ZOR_E_NOT_WORKING},
        {"too long", ZOR_DEVICE_WORKING, ZOR_DEVICE_WORKING, VD_IOBUFFER_CB + 1,
         VD_HDLC_REASON_FRAME_TOO_LONG},
    };
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        RecordingReceiver host;
        host.SetState(c.nHostState);
        RecordingSender sender;
        // Puts the sender under the host, whose state then counts as well; with a working sender,
        // a stopped host is enough for a refusal.
        sender.SetParent(&host);
        sender.SetState(c.nSenderState);
        const Reply reply =
            Send(&sender, ZORHDLC_IO_SEND_DATA, 36, 12, Words({c.cbFrame, 1, 0, Address(s_aUserFrame)}));
        EXPECT_EQ(c.nReason, ZorRcGetReason(ResultOf(reply)));
        EXPECT_TRUE(sender.m_calls.empty());
        // A refused send must not stay in the queue, where it would hold up the sends after it.
        EXPECT_EQ(0u, sender.GetVdIrpQueueLength(0));
        // Undoes the link before the two local objects are destroyed.
        sender.SetParent(nullptr);
    }
}

// The flush ends the current send and drops the queue behind it; the next send starts at once.
TEST(VdHdlcRequests, AFlushEndsTheCurrentSendAndDropsTheQueue)
{
    RecordingSender sender;
    for (DWORD nTag = 1; nTag <= 3; ++nTag)
    {
        ASSERT_EQ(ZOR_S_OK, ResultOf(Send(&sender, ZORHDLC_IO_SEND_DATA, 36, 12,
                                          Words({4, nTag, 0, Address(s_aUserFrame)}))));
    }
    // The first send was handed to SendData and still counts, since nothing completed it; the
    // other two wait behind it.
    EXPECT_EQ(3u, sender.GetVdIrpQueueLength(0));
    // Set by hand, as the recording sender never transmits; the flush has to clear it.
    sender.m_bIsHdlcTxBusy = 1;
    EXPECT_EQ(ZOR_S_OK, ResultOf(Send(&sender, ZORHDLC_IO_SENDER_FLUSH, 20, 12, {})));
    EXPECT_EQ(0u, sender.GetVdIrpQueueLength(0));
    EXPECT_EQ(0u, sender.m_bIsHdlcTxBusy);
    ASSERT_EQ(ZOR_S_OK,
              ResultOf(Send(&sender, ZORHDLC_IO_SEND_DATA, 36, 12, Words({4, 9, 0, Address(s_aUserFrame)}))));
    // Tags 2 and 3 are absent because they were dropped while waiting. Tag 9 was handed on at
    // once, which needs an empty queue.
    EXPECT_EQ((std::vector<std::string>{"Send 4 tag 1 first 7C", "Send 4 tag 9 first 7C"}), sender.m_calls);
}

// Each drop-every bit brings its drop-repeated bit; the word reads back as stored.
TEST(VdHdlcRequests, TheFilterWordTakesTheDropRepeatedBitOfEachDropEveryBit)
{
    // The added bit lies four places below the written one: 0x10 brings 0x01, 0x20 brings 0x02 and
    // 0x40 brings 0x04. So 0x78 gains 0x07 and becomes 0x7F, while 0x08 gains nothing. It does not
    // work the other way: 0x06 is stored as it is.
    const struct
    {
        DWORD nWritten;
        DWORD nStored;
    } aCases[] = {{0x00, 0x00}, {0x01, 0x01}, {0x08, 0x08}, {0x10, 0x11},
                  {0x20, 0x22}, {0x40, 0x44}, {0x78, 0x7F}, {0x06, 0x06}};
    for (const auto& c : aCases)
    {
        SCOPED_TRACE(Hex(c.nWritten));
        // A new receiver for each row, so that bits stored by an earlier row cannot hide a missing
        // one.
        RecordingReceiver receiver;
        EXPECT_EQ(ZOR_S_OK,
                  ResultOf(Send(&receiver, ZORHDLC_IO_SS7_SET_FILTER, 24, 12, WordBytes(c.nWritten))));
        // Looks at the stored word itself, so a set that goes wrong is told apart from a get that
        // does.
        EXPECT_EQ(c.nStored, receiver.m_nSs7Filter);
        const Reply reply = Send(&receiver, ZORHDLC_IO_SS7_GET_FILTER, 20, 16, {});
        EXPECT_EQ(WordBytes(c.nStored), std::vector<BYTE>(reply.bytes.begin() + 8, reply.bytes.begin() + 12));
    }
}

// The counters and the last kept FISU come back through the status request.
TEST(VdHdlcRequests, TheReceiveStatusCarriesTheCountersAndTheLastFisu)
{
    RecordingReceiver receiver;
    receiver.m_coFisu = 7;
    // Needs more than 16 bits, so a counter cut to a word on its way into the reply would come
    // back as 2.
    receiver.m_coLssu = 0x10002;
    receiver.m_coMsu = 3;
    receiver.m_nLastFisu = 0x00C28281; // length-indicator octet with its two spare bits set
    const Reply reply = Send(&receiver, ZORHDLC_IO_SS7_GET_RECEIVE_STATUS, 20, 28, {});
    std::vector<BYTE> expected = Words({7, 0x10002, 3});
    // The word goes out low octet first, with the two top bits of the third octet cleared: 0xC2
    // becomes 0x02.
    expected.insert(expected.end(), {0x81, 0x82, 0x02, 0x00});
    EXPECT_EQ(expected, std::vector<BYTE>(reply.bytes.begin() + 8, reply.bytes.end() - 4));
}

// The peak octet mark: the first read gives the highest count held, and resets the mark to the
// count held now, which the second read gives.
TEST(VdHdlcRequests, ThePeakOctetsReadTwiceGiveThePeakThenTheCountNow)
{
    RecordingReceiver receiver;
    VdFsFifo fifo;
    ASSERT_TRUE(fifo.Init(8, 256));
    receiver.m_pHdlcDataFifo = &fifo;
    const BYTE aFrame[40] = {};
    ASSERT_TRUE(fifo.Insert(1, 0, 1, aFrame, 40));
    ASSERT_TRUE(fifo.Insert(2, 0, 2, aFrame, 10));
    // Both frames are held, 40 + 10 = 50 octets, which is the peak. Once the first is taken out,
    // 10 remain.
    const DWORD nPeak = fifo.GetOctetsInUse();
    BYTE aOut[40];
    DWORD cbFrame = 0;
    uint64_t nTag = 0;
    DWORD nStatus = 0;
    DWORD nSequence = 0;
    ASSERT_EQ(ZOR_S_OK, fifo.Extract(&nTag, &nStatus, &nSequence, aOut, sizeof(aOut), &cbFrame, true));
    const DWORD nNow = fifo.GetOctetsInUse();
    // If both counts were equal, the two reads below could not show that the first one reset the
    // mark.
    ASSERT_NE(nPeak, nNow);
    DWORD anRead[2] = {};
    // The same read twice, with no insert or extract between, so any change of value comes from
    // the reading itself.
    for (DWORD& nValue : anRead)
    {
        DWORD cbReturned = 0;
        ASSERT_EQ(ZOR_S_OK, receiver.GetAttributeValue(ZOR_ATTR_HDLC_FIFO_PEAK_OCTETS, &nValue,
                                                       sizeof(nValue), &cbReturned));
        EXPECT_EQ(sizeof(DWORD), cbReturned);
    }
    EXPECT_EQ(nPeak, anRead[0]);
    EXPECT_EQ(nNow, anRead[1]);
    // The FIFO is declared after the receiver and thus destroyed before it, so the receiver must
    // let go of the pointer first.
    receiver.m_pHdlcDataFifo = nullptr;
}
} // namespace

// What the request fuzzer found, each as a directed case on the whole stack: the request as the
// fuzzer sent it, every buffer allocated at exactly its stated size (so that the sanitizer sees
// any byte past it), and the completion it must get: its status and no more returned bytes than
// the reply buffer holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include <ZorBoardIoctl.h>
#include <ZorDriverIoctl.h>
#include <ZorDspIoctl.h>
#include <ZorResult.h>
#include <ZorT1E1Config.h>
#include <ZorT1E1Ioctl.h>
#include "tests/reliability/LinkedObjectsSession.h"
#include "tests/reliability/RequestTable.h"

namespace
{
constexpr bool kNullReply = true;            // the reply's size stated, its buffer null
constexpr DWORD kOffTableCode = 0xADBBFEC6u; // no class knows it

struct FindingCase
{
    const char* pszWhat;
    DWORD nCode;
    RequestTarget target;
    DWORD cbRequest;
    DWORD cbReply;
    bool bNullReply;
    LONG nStatus;
    DWORD cbReturned;
};

const FindingCase kFindings[] = {
    // An unsupported code completes with 4 bytes, but never more than the reply holds.
    {"unsupported, reply of 1 byte", kOffTableCode, RequestTarget::Pipe, 44, 1, false,
     OSA_IRP_STATUS_NOT_SUPPORTED, 1},
    {"unsupported, no reply", kOffTableCode, RequestTarget::Board, 20, 0, false, OSA_IRP_STATUS_NOT_SUPPORTED,
     0},
    {"unsupported, reply of 3 bytes", ZORDRV_IO_START_WATCHDOG_TIMER, RequestTarget::Board, 20, 3, false,
     OSA_IRP_STATUS_NOT_SUPPORTED, 3},
    {"unsupported, reply of 4 bytes", ZORDRV_IO_START_WATCHDOG_TIMER, RequestTarget::Driver, 20, 4, false,
     OSA_IRP_STATUS_NOT_SUPPORTED, 4},
    {"board code on a queue, reply of 2 bytes", ZORBRD_IO_SET_CLOCKS, RequestTarget::EventQueue, 28, 2, false,
     OSA_IRP_STATUS_NOT_SUPPORTED, 2},
    // The board's and the CT bus's own codes with a null reply of their size (found by the random
    // run on the code before the dispatcher refused missing buffers).
    {"clock request, null reply", ZORBRD_IO_SET_CLOCKS, RequestTarget::Board, 28, 12, kNullReply,
     OSA_IRP_STATUS_BAD_LENGTH, 0},
    {"board connection, null reply", ZORDRV_IO_CONNECT_BOARD, RequestTarget::CtBus, 24, 12, kNullReply,
     OSA_IRP_STATUS_BAD_LENGTH, 0},
};

class FuzzFindingTest : public LinkedObjectsSession
{
protected:
    // A memory-window request on a caller's buffer of nWords words that starts at pWords: its
    // result.
    ZorRc HpiWindow(DWORD nCode, DWORD nAddress, DWORD nWords, void* pWords)
    {
        BYTE request[ZORDSP_HPI_WINDOW_REQUEST_CB] = {};
        const DWORD aFields[] = {m_hProcessor, nAddress, nWords,
                                 static_cast<DWORD>(reinterpret_cast<uintptr_t>(pWords))};
        std::memcpy(request + ZOR_IO_REQUEST_HANDLE_OFFSET, aFields, sizeof(aFields));
        ZorResultReply reply = {};
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED,
                  Send(nCode, request, sizeof(request), &reply, sizeof(reply)).m_nStatus);
        return reply.m_rc;
    }

    // A framer request with its one value (none for the resynchronisation): its result.
    ZorRc Framer(DWORD nCode, DWORD nValue)
    {
        ZorT1E1ValueRequest request = {};
        request.hLi = m_hFramer;
        request.nValue = nValue;
        const DWORD cbRequest = nCode == ZORT1E1_IO_FORCE_RESYNCH ? sizeof(ZorT1E1Request) : sizeof(request);
        ZorT1E1ResultReply reply = {};
        const OsaIrp irp = Send(nCode, &request, cbRequest, &reply, sizeof(reply));
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, irp.m_nStatus);
        EXPECT_EQ(sizeof(reply), irp.m_nBytesReturned);
        return reply.rc;
    }
};

TEST_F(FuzzFindingTest, EachFindingCompletesWithinItsBuffers)
{
    for (const FindingCase& c : kFindings)
    {
        SCOPED_TRACE(c.pszWhat);
        // Exactly the stated sizes: the sanitizer reports a byte read or written past them.
        std::unique_ptr<BYTE[]> request(new BYTE[c.cbRequest]());
        std::unique_ptr<BYTE[]> reply(c.bNullReply ? nullptr : new BYTE[c.cbReply]());
        const DWORD hTarget = HandleOf(c.target);
        std::memcpy(request.get() + ZOR_IO_REQUEST_HANDLE_OFFSET, &hTarget, sizeof(hTarget));
        const OsaIrp irp = Send(c.nCode, request.get(), c.cbRequest, reply.get(), c.cbReply);
        EXPECT_EQ(c.nStatus, irp.m_nStatus);
        EXPECT_EQ(c.cbReturned, irp.m_nBytesReturned);
        EXPECT_LE(irp.m_nBytesReturned, c.bNullReply ? 0 : c.cbReply);
    }
}

// The memory window's caller buffer needs no alignment: words written from a buffer at an odd
// address read back the same into another one.
TEST_F(FuzzFindingTest, AMemoryWindowOnACallerBufferAtAnOddAddressMovesTheSameWords)
{
    constexpr DWORD kWindowAddress = 0x1000;
    constexpr DWORD kWords = 5;
    const BYTE aPattern[kWords * 2] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA};
    // Each buffer exactly its stated size, one byte into its block.
    std::unique_ptr<BYTE[]> written(new BYTE[sizeof(aPattern) + 1]);
    std::memcpy(written.get() + 1, aPattern, sizeof(aPattern));
    EXPECT_EQ(ZOR_S_OK, HpiWindow(ZORDSP_IO_WRITE_HPI, kWindowAddress, kWords, written.get() + 1));
    std::unique_ptr<BYTE[]> read(new BYTE[sizeof(aPattern) + 1]());
    EXPECT_EQ(ZOR_S_OK, HpiWindow(ZORDSP_IO_READ_HPI, kWindowAddress, kWords, read.get() + 1));
    EXPECT_EQ(0, std::memcmp(aPattern, read.get() + 1, sizeof(aPattern)));
}
// The forced resynchronisation of a T1 line passes the framer's bit operation two bits, which
// the diagnostic driver reports as a failed single-bit assertion and still sets and clears (the
// fuzzer's finding after an input had set a framer up for T1): the request is answered.
TEST_F(FuzzFindingTest, AForcedResynchronisationOfAT1LineIsAnswered)
{
    ZorT1E1SetT1ConfigurationRequest request = {};
    request.hLi = m_hFramer;
    request.record.eTxLineCode = 1; // B8ZS
    request.record.eRxLineCode = 1;
    request.record.eFrameFormat = 2; // ESF
    request.record.bCrc = 1;
    request.record.eResynchronization = 1;
    request.record.nLineLength = 300;
    ZorT1E1ResultReply reply = {};
    ASSERT_EQ(
        OSA_IRP_STATUS_ANSWERED,
        Send(ZORT1E1_IO_SET_T1_CONFIGURATION, &request, sizeof(request), &reply, sizeof(reply)).m_nStatus);
    ASSERT_EQ(ZOR_S_OK, reply.rc);
    ASSERT_EQ(ZOR_S_OK, Framer(ZORT1E1_IO_SET_LI_MODE, FA_LI_MODE_T1));
    EXPECT_EQ(ZOR_S_OK, Framer(ZORT1E1_IO_FORCE_RESYNCH, 0));
}
} // namespace

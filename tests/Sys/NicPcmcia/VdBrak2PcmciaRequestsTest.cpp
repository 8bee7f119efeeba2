// The two-line card's own request ZORBRD_IO_SET_CLOCKS, and the board attributes 8-25 as a
// started card answers them.
#include <string.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorBoardIoctl.h>
#include "Osa/OsaIrp.h"
#include "tests/Sys/NicPcmcia/Brak2BoardFixture.h"

namespace
{
// Sends clock requests to a board through OnIoControl and reads the attributes of a started board,
// checking statuses, reply bytes and reason codes. SendSetClocks builds the request and returns a
// SentRequest holding what the board wrote. ClockRecordingBoard shows which arguments arrived,
// while the plain card shows the default answer. In each test BuildBoard has to come before the
// first request or attribute read.
constexpr ZorRc kClockResult = 0x00000001;

// A card class that records its clock requests.
class ClockRecordingBoard : public VdBrak2Pcmcia
{
public:
    ZorRc SetClocks(DWORD nFirstArgument, DWORD nClockSource) override
    {
        ++m_nCalls;
        m_nFirstArgument = nFirstArgument;
        m_nClockSource = nClockSource;
        // Nonzero, so a reply that carries it must have taken it from this call and not from a
        // cleared variable.
        return kClockResult;
    }

    int m_nCalls = 0;
    DWORD m_nFirstArgument = 0;
    DWORD m_nClockSource = 0;
};

struct SentRequest
{
    LONG nStatus;
    DWORD cbReturned;
    std::vector<BYTE> reply;

    // The result starts at byte 8, so the reply must hold at least 8 + sizeof(rc) bytes. Tests
    // with other reply sizes compare the raw bytes instead.
    ZorRc Result() const
    {
        ZorRc rc = 0;
        memcpy(&rc, reply.data() + 8, sizeof(rc));
        return rc;
    }
};

// The default sizes, 28 bytes in and 12 out, are the pair the board accepts; a test overrides them
// to provoke a length error.
SentRequest SendSetClocks(VdDevice* pBoard, DWORD nFirstArgument, DWORD nSource, DWORD cbRequest = 28,
                          DWORD cbReply = 12, DWORD nCode = ZORBRD_IO_SET_CLOCKS)
{
    // One spare byte in front, so that the records are not 4-byte aligned.
    std::vector<BYTE> request(cbRequest + 1, 0);
    ZorBrdSetClocksRequest fields = {};
    fields.hBoard = pBoard->GetHandle();
    fields.nFirstArgument = nFirstArgument;
    fields.nClockSource = nSource;
    // A short request is cut off, for example to its first 24 bytes, and an oversized one keeps
    // the vector's zeros at its end.
    memcpy(request.data() + 1, &fields, cbRequest < sizeof(fields) ? cbRequest : sizeof(fields));
    // Bytes the board leaves alone stay 0xCC. The spare byte also keeps the vector from being
    // empty when cbReply is 0.
    SentRequest sent = {0, 0, std::vector<BYTE>(cbReply + 1, 0xCC)};
    // The sizes given to the board leave out the spare byte, so they match the shifted pointers.
    OsaIrp irp = {nCode, request.data() + 1, sent.reply.data() + 1, cbRequest, cbReply, 0,
                  0,     BOARD_TEST_OWNER};
    sent.nStatus = pBoard->OnIoControl(&irp);
    EXPECT_EQ(sent.nStatus, irp.m_nStatus);
    sent.cbReturned = irp.m_nBytesReturned;
    // Drops the spare byte, so index 0 is the first byte of the board's reply and the size is
    // cbReply again.
    sent.reply.erase(sent.reply.begin());
    return sent;
}

class VdBrak2PcmciaRequestsTest : public Brak2BoardFixture
{
};

TEST_F(VdBrak2PcmciaRequestsTest, SetClocksPassesBothWordsAndAnswersTheResult)
{
    ClockRecordingBoard* pBoard = new ClockRecordingBoard();
    BuildBoard(pBoard, false);
    // The last value names no source: it must reach SetClocks like the others, because the request
    // path does not filter sources.
    const DWORD aSources[] = {
        ZOR_CLOCK_INTERNAL,   ZOR_CLOCK_LINE0_RECEIVE, ZOR_CLOCK_LINE1_RECEIVE, ZOR_CLOCK_EXTERNAL,
        ZOR_CLOCK_SPLIT_BOTH, ZOR_CLOCK_SPLIT_LINE0,   ZOR_CLOCK_SPLIT_LINE1,   0xFFFFFFFFu};
    DWORD nFirst = 0;
    for (DWORD nSource : aSources)
    {
        SCOPED_TRACE(nSource);
        SentRequest sent = SendSetClocks(pBoard, nFirst, nSource);
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, sent.nStatus);
        EXPECT_EQ(12u, sent.cbReturned);
        EXPECT_EQ(kClockResult, sent.Result());
        // The board counts all 12 bytes as returned but writes only the result; the first eight
        // keep their fill.
        EXPECT_EQ(std::vector<BYTE>(8, 0xCC), std::vector<BYTE>(sent.reply.begin(), sent.reply.begin() + 8));
        EXPECT_EQ(nFirst, pBoard->m_nFirstArgument);
        EXPECT_EQ(nSource, pBoard->m_nClockSource);
        // Runs 0, 1, 2, 0 and so on, so the first word changes independently of the source and
        // swapped arguments would show.
        nFirst = (nFirst + 1) % 3;
    }
}

TEST_F(VdBrak2PcmciaRequestsTest, SetClocksOfTheWrongSizeFailsWithoutCallingTheBoard)
{
    ClockRecordingBoard* pBoard = new ClockRecordingBoard();
    BuildBoard(pBoard, false);
    struct Case
    {
        DWORD cbRequest;
        DWORD cbReply;
    };
    // Both sizes must match exactly: 32 for 28 or 16 for 12 is refused just like a size that is
    // too small.
    const Case cases[] = {{24, 12}, {32, 12}, {0, 12}, {28, 8}, {28, 16}, {28, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cbRequest << "/" << c.cbReply);
        SentRequest sent = SendSetClocks(pBoard, 0, ZOR_CLOCK_INTERNAL, c.cbRequest, c.cbReply);
        EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, sent.nStatus);
        EXPECT_EQ(0u, sent.cbReturned);
        EXPECT_EQ(std::vector<BYTE>(c.cbReply, 0xCC), sent.reply);
    }
    // One board serves all six cases, so a single stray call in any of them shows here.
    EXPECT_EQ(0, pBoard->m_nCalls);
}

TEST_F(VdBrak2PcmciaRequestsTest, SetClocksOfACardWithoutClockSelectionAnswersNotImplemented)
{
    BuildBoard(new VdBrak2Pcmcia(), false);
    SentRequest sent = SendSetClocks(m_pBoard, 0, ZOR_CLOCK_EXTERNAL);
    // The request itself succeeds; the card's refusal travels in the result inside the reply.
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, sent.nStatus);
    EXPECT_TRUE(ZOR_FAILED(sent.Result()));
    EXPECT_EQ(6u, ZorRcGetReason(sent.Result()));
    EXPECT_EQ(6u, ZorRcGetReason(m_pBoard->RegisterXpmValues(nullptr)));

    // Codes the board does not know go to the device base.
    sent = SendSetClocks(m_pBoard, 0, 0, 28, 12, ZORBRD_IO_SET_CLOCKS + 4);
    EXPECT_EQ(OSA_IRP_STATUS_NOT_SUPPORTED, sent.nStatus);
}

TEST_F(VdBrak2PcmciaRequestsTest, BoardAttributesWithTheirTypesSizesAndWriteFlags)
{
    VdBrak2Pcmcia* pBoard = new VdBrak2Pcmcia();
    pBoard->SetRevision(0x420);
    ASSERT_TRUE(pBoard->SetRegistryPath(u"Drivers\\Active\\27")); // 17 characters
    BuildBoard(pBoard, false);
    // Seven characters and the NUL give the size 8 in the dongle row below.
    pBoard->SetDonglePartNumber("QKB-LIM");

    struct Case
    {
        DWORD nId;
        DWORD nType;
        DWORD nSize;
        DWORD bReadOnly;
        bool bAnswered;
    };
    // An id that is not answered still gets a type, a size and a flag: binary, 0 and read-only.
    // The PnP id is the registry path in two-byte characters, (17 + 1) * 2 = 36 bytes.
    const Case cases[] = {
        {ZOR_ATTR_BRD_SERIAL_NUMBER, ZOR_ATTR_TYPE_STRING, 16, 1, true}, // "B2MX10120000001"
        {ZOR_ATTR_BRD_FIRMWARE_BUILD, ZOR_ATTR_TYPE_STRING, 4, 1, true},
        {ZOR_ATTR_BRD_CIS_REV, ZOR_ATTR_TYPE_STRING, 4, 1, true},
        {11, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
        {ZOR_ATTR_BRD_BUS_NUMBER, ZOR_ATTR_TYPE_UINT32, 4, 1, true},
        {ZOR_ATTR_BRD_SOCKET, ZOR_ATTR_TYPE_UINT32, 4, 1, true},
        {14, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
        {15, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
        {ZOR_ATTR_BRD_USER_STRING, ZOR_ATTR_TYPE_STRING, 1, 1, true},
        {ZOR_ATTR_BRD_DONGLE, ZOR_ATTR_TYPE_STRING, 8, 0, true},
        {ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, ZOR_ATTR_TYPE_UINT32, 4, 0, true},
        {ZOR_ATTR_BRD_PNP_ID, ZOR_ATTR_TYPE_BINARY, 36, 1, true},
        {ZOR_ATTR_BRD_AMP_20DB_0, ZOR_ATTR_TYPE_BINARY, 0, 1, false}, // the Plus cards' only
        {ZOR_ATTR_BRD_AMP_20DB_1, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
        {ZOR_ATTR_BRD_DEVICE_ID, ZOR_ATTR_TYPE_UINT32, 4, 1, true},
        {ZOR_ATTR_BRD_SUBSYSTEM_ID, ZOR_ATTR_TYPE_UINT32, 4, 1, true},
        {ZOR_ATTR_BRD_CLOCK_CONTROL, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
        {25, ZOR_ATTR_TYPE_BINARY, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nId);
        // 99 matches no expected value, so each output must really be written, even when the call
        // fails.
        DWORD nType = 99, nSize = 99, bReadOnly = 99;
        ZorRc rc = pBoard->GetAttributeType(c.nId, &nType, &nSize, &bReadOnly);
        EXPECT_EQ(c.bAnswered ? 0u : 16u, ZorRcGetReason(rc));
        EXPECT_EQ(!c.bAnswered, ZOR_FAILED(rc));
        EXPECT_EQ(c.nType, nType);
        EXPECT_EQ(c.nSize, nSize);
        EXPECT_EQ(c.bReadOnly, bReadOnly);

        BYTE aValue[64] = {};
        DWORD cbReturned = 99;
        rc = pBoard->GetAttributeValue(c.nId, aValue, sizeof(aValue), &cbReturned);
        EXPECT_EQ(c.bAnswered ? 0u : 16u, ZorRcGetReason(rc));
        // A failed read must set the count to 0 and not leave the 99.
        EXPECT_EQ(c.bAnswered ? c.nSize : 0u, cbReturned);
    }

    struct WordCase
    {
        DWORD nId;
        DWORD nValue;
    };
    // The subsystem id is the revision set before the start, 0x420.
    const WordCase words[] = {{ZOR_ATTR_BRD_BUS_NUMBER, 0xFFFFFFFFu},
                              {ZOR_ATTR_BRD_SOCKET, static_cast<DWORD>(BOARD_TEST_SOCKET)},
                              {ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, 250},
                              {ZOR_ATTR_BRD_DEVICE_ID, 1012},
                              {ZOR_ATTR_BRD_SUBSYSTEM_ID, 0x420}};
    for (const WordCase& w : words)
    {
        SCOPED_TRACE(w.nId);
        DWORD nValue = 0, cbReturned = 0;
        EXPECT_EQ(ZOR_S_OK, pBoard->GetAttributeValue(w.nId, &nValue, 4, &cbReturned));
        EXPECT_EQ(w.nValue, nValue);
    }
    // 18 characters are exactly 36 bytes, the smallest buffer that holds the path and its NUL.
    char16_t aPnpId[18] = {};
    DWORD cbReturned = 0;
    EXPECT_EQ(ZOR_S_OK, pBoard->GetAttributeValue(ZOR_ATTR_BRD_PNP_ID, aPnpId, sizeof(aPnpId), &cbReturned));
    EXPECT_EQ(std::u16string(u"Drivers\\Active\\27"), std::u16string(aPnpId));
    // One byte less than needed is refused; the text is not cut to fit.
    EXPECT_EQ(9u, ZorRcGetReason(pBoard->GetAttributeValue(ZOR_ATTR_BRD_PNP_ID, aPnpId, 35, &cbReturned)));
    EXPECT_EQ(ZOR_DEVICE_BRAK_PCMCIA, pBoard->GetApiDeviceType());
    EXPECT_EQ(VD_HW_TYPE_BOARD, pBoard->GetHwDeviceType());
}
} // namespace

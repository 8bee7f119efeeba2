// The HDLC sender on a started program with a recording function: the connect and init blocks
// word for word, frames in ping-pong pieces, repeated frames, signal units with their header
// and its FCS, and each refusal: at the request, as the request starts (event 3, the next
// request goes on), after a flush and while another command waits for its reply.
#include <cstdint>
#include <cstring>
#include <vector>

#include <ZorAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHdlcIoctl.h>
#include "Sys/SpmDevices/VdSpm1HdlcSender.h"
#include "tests/Sys/SpmDevices/SpmDeviceFixture.h"

namespace
{
constexpr DWORD PIPE = 0x2345;
constexpr WORD INIT = 0x0105;
constexpr WORD PINGPONG = 0x0109;
constexpr WORD DATA = 0x0102;
constexpr WORD REPEAT = 0x010D;
constexpr WORD MSU = 0x010F;
constexpr WORD TAKEN = 138;
constexpr WORD UNDERRUN = 139;
constexpr WORD REPEAT_STOPPED = 141;
constexpr WORD SHORT_FRAME = 157;
constexpr LONG EVENT_REFUSED = 3;
constexpr DWORD REASON_INVALID = 9;
constexpr DWORD REASON_TOO_LONG = 30;

DWORD AddressOf(const void* p)
{
    return static_cast<DWORD>(reinterpret_cast<uintptr_t>(p));
}

std::vector<BYTE> Octets(size_t cb, BYTE nFirst)
{
    std::vector<BYTE> octets(cb);
    for (size_t i = 0; i < cb; ++i)
    {
        octets[i] = static_cast<BYTE>(nFirst + i * 7);
    }
    return octets;
}

std::vector<BYTE> WithFcs(std::vector<BYTE> octets)
{
    const WORD nFcs = VdHdlcDevice::CalcFcs16(0xFFFF, octets.data(), static_cast<DWORD>(octets.size()));
    octets.push_back(static_cast<BYTE>(nFcs & 0xFF));
    octets.push_back(static_cast<BYTE>(nFcs >> 8));
    return octets;
}

// A data command as the firmware took it.
struct Piece
{
    WORD nCode;
    WORD nTaskRef;
    std::vector<BYTE> bytes;
    bool bEnd;
};

class SpmHdlcSenderTest : public SpmDeviceFixture
{
protected:
    void SetUp() override
    {
        SpmDeviceFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        for (WORD nCode : {DATA, REPEAT, MSU})
        {
            m_script.replies[nCode] = {}; // data commands take no reply
        }
        m_pSender = Working(256, 0);
        ASSERT_NE(nullptr, m_pSender);
    }
    ZorRc Connect(VdSpm1HdlcSender* pSender, WORD cbPingPong)
    {
        m_script.replies[PINGPONG] = {0, cbPingPong};
        std::vector<BYTE> mask(32, 0);
        mask[1] = 0x20;
        return OnApp([&] { return pSender->OnConnect(1, PIPE, 64, mask.data(), 32); });
    }
    ZorRc Init(DWORD bDeviceFcs, DWORD eFill = 1, DWORD nTimeFill = 1, DWORD eFcsType = 0, DWORD nOption = 0)
    {
        return OnApp([&]
                     { return m_pSender->HdlcSenderInit(eFill, nTimeFill, eFcsType, nOption, bDeviceFcs); });
    }
    // A sender made, connected with the ping-pong size, initialised and enabled.
    VdSpm1HdlcSender* Working(WORD cbPingPong, DWORD bDeviceFcs)
    {
        VdSpm1HdlcSender* pSender = Make<VdSpm1HdlcSender>(ZOR_DEVICE_HDLC_SENDER);
        if (pSender == nullptr)
        {
            return nullptr;
        }
        m_pSender = pSender;
        EXPECT_EQ(0u, Connect(pSender, cbPingPong));
        EXPECT_EQ(0u, Init(bDeviceFcs));
        EXPECT_EQ(0u, OnApp([&] { return pSender->Enable(); }));
        (void)DeviceEvents();
        (void)Pieces();
        ForgetSent();
        return pSender;
    }
    // A fresh sender in place of the fixture's.
    void Renew(WORD cbPingPong, DWORD bDeviceFcs)
    {
        ASSERT_EQ(0u, CloseDevice(m_pSender));
        m_pSender = Working(cbPingPong, bDeviceFcs);
        ASSERT_NE(nullptr, m_pSender);
    }
    DWORD Send(DWORD nCode, const std::vector<BYTE>& data, DWORD nTag, DWORD cbLength)
    {
        const Answer answer = Request(
            m_pSender, nCode,
            Record(36, {{20, cbLength}, {24, nTag}, {32, data.empty() ? 0 : AddressOf(data.data())}}), 12);
        RunCard();
        EXPECT_EQ(0, answer.nStatus);
        return answer.Result();
    }
    DWORD Send(const std::vector<BYTE>& data, DWORD nTag)
    {
        return Send(ZORHDLC_IO_SEND_DATA, data, nTag, static_cast<DWORD>(data.size()));
    }
    DWORD SendUnit(const std::vector<BYTE>& data, DWORD nHeader, DWORD nTag, DWORD cbLength)
    {
        const Answer answer = Request(m_pSender, ZORHDLC_IO_SS7_SEND_DATA,
                                      Record(40, {{20, cbLength},
                                                  {24, nHeader | 0xAB000000u},
                                                  {28, nTag},
                                                  {36, data.empty() ? 0 : AddressOf(data.data())}}),
                                      12);
        RunCard();
        EXPECT_EQ(0, answer.nStatus);
        return answer.Result();
    }
    DWORD StopRepeat()
    {
        const Answer answer = Request(m_pSender, ZORHDLC_IO_STOP_REPEAT_DATA, Record(20, {}), 12);
        RunCard();
        return answer.Result();
    }
    DWORD Flush()
    {
        const Answer answer = Request(m_pSender, ZORHDLC_IO_SENDER_FLUSH, Record(20, {}), 12);
        RunCard();
        return answer.Result();
    }
    // The data commands the firmware took since the last look, one per mailbox part.
    std::vector<Piece> Pieces()
    {
        std::vector<Piece> pieces;
        const std::vector<ZorCard::DspFirmwarePart>& parts = m_firmware.Parts();
        for (size_t i = m_nPartsSeen; i < parts.size(); ++i)
        {
            const WORD nCode = static_cast<WORD>(parts[i].nCodeWord & 0x0FFF);
            if ((nCode == DATA || nCode == REPEAT || nCode == MSU) &&
                parts[i].nHandle == static_cast<std::uint16_t>(m_pSender->m_iLocalDevId))
            {
                pieces.push_back({nCode, parts[i].nTaskRef, parts[i].bytes,
                                  (parts[i].nCodeWord & ZorCard::DspFirmwareProtocol::kCodeLastPart) != 0});
            }
        }
        m_nPartsSeen = parts.size();
        return pieces;
    }
    void FromFirmware(WORD nCode, WORD nTaskRef = 0)
    {
        Notify(static_cast<WORD>(m_pSender->m_iLocalDevId), nCode, nTaskRef, {});
        RunCard();
    }
    std::vector<EventRecord> Refusals()
    {
        std::vector<EventRecord> events = DeviceEvents();
        events.erase(std::remove_if(events.begin(), events.end(),
                                    [](const EventRecord& e) { return e.m_nEventCode != EVENT_REFUSED; }),
                     events.end());
        return events;
    }

    VdSpm1HdlcSender* m_pSender = nullptr;
    size_t m_nPartsSeen = 0;
};

TEST_F(SpmHdlcSenderTest, ConnectAsksForThePingPongSize)
{
    struct Case
    {
        std::vector<WORD> reply;
        DWORD nReason; // 0: accepted
        WORD cbExpected;
    };
    const Case aCases[] = {
        {{0, 160}, 0, 160}, {{0, 0}, 0, 0}, {{0}, 15, 0}, {{0, 1, 2}, 15, 0}, {{0x0207, 160}, 7, 0}};
    for (const Case& c : aCases)
    {
        VdSpm1HdlcSender* pSender = Make<VdSpm1HdlcSender>(ZOR_DEVICE_HDLC_SENDER);
        ASSERT_NE(nullptr, pSender);
        ForgetSent();
        m_script.replies[PINGPONG] = c.reply;
        std::vector<BYTE> mask(32, 0);
        mask[0] = 0x81;
        const ZorRc rc = OnApp([&] { return pSender->OnConnect(1, 0x00120034, 64, mask.data(), 32); });
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
        EXPECT_EQ(c.nReason == 0, ZOR_SUCCESS(rc));
        EXPECT_EQ(c.cbExpected, pSender->m_cbAllocatedPingPongBufSize);
        const std::vector<ZorCard::DspFirmwareCommand> sent = Sent(pSender->m_iLocalDevId);
        ASSERT_EQ(2u, sent.size());
        EXPECT_EQ(ZORDSP_SDK_IO_CONNECT, sent[0].nCode);
        std::vector<WORD> record(20, 0);
        record[0] = 1;
        record[1] = 64;
        record[2] = 0x0081;
        record[18] = 0x0034;
        record[19] = 0x0012;
        EXPECT_EQ(record, sent[0].Words());
        EXPECT_EQ(PINGPONG, sent[1].nCode);
        EXPECT_TRUE(sent[1].bytes.empty());
        ASSERT_EQ(0u, CloseDevice(pSender));
    }
}

TEST_F(SpmHdlcSenderTest, InitBlockWordForWordAndRefusals)
{
    struct Case
    {
        DWORD eFill;
        DWORD nTimeFill;
        DWORD eFcsType;
        DWORD nOption;
        DWORD bFirmwareOption;
        DWORD nReason; // 0: accepted
        std::vector<WORD> block;
    };
    const Case aCases[] = {
        {1, 5, 0, 0x12345, 1, 0, {0x7E, 0x2345, 1, 5, 1}},
        {2, 65535, 0, 7, 0x10002, 0, {0xFF, 7, 2, 0xFFFF, 1}},
        {3, 1, 0, 0, 0, REASON_INVALID, {}},
        {1, 0, 0, 0, 0, REASON_INVALID, {}},
        {1, 65536, 0, 0, 0, REASON_INVALID, {}},
        {1, 1, 2, 0, 0, REASON_INVALID, {}},
        {1, 1, 1, 0, 0, 6, {}},
    };
    for (const Case& c : aCases)
    {
        ASSERT_EQ(0u, OnApp(
                          [&]
                          {
                              return m_pSender->SetAttributeValue(ZOR_ATTR_HDLC_SENDER_FIRMWARE_OPTION,
                                                                  &c.bFirmwareOption, sizeof(DWORD));
                          }));
        ForgetSent();
        const ZorRc rc = Init(0, c.eFill, c.nTimeFill, c.eFcsType, c.nOption);
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc)) << "fill " << c.eFill << " time fill " << c.nTimeFill;
        const std::vector<std::vector<WORD>> sent = SentOf(m_pSender->m_iLocalDevId, INIT);
        if (c.nReason == 0)
        {
            EXPECT_EQ(std::vector<std::vector<WORD>>{c.block}, sent);
        }
        else
        {
            EXPECT_TRUE(sent.empty()) << "a refused init sends nothing";
        }
    }
    // The firmware's own reason comes back from its result word.
    m_script.replies[INIT] = {0x0311};
    EXPECT_EQ(0x11u, ZorRcGetReason(Init(0)));
    // A buffer smaller than 4 bytes is refused for every attribute.
    for (DWORD nId : {0u, 8u, 9u})
    {
        DWORD nValue = 0;
        DWORD cbReturned = 0;
        EXPECT_EQ(
            REASON_INVALID,
            ZorRcGetReason(OnApp([&] { return m_pSender->GetAttributeValue(nId, &nValue, 2, &cbReturned); })))
            << nId;
        EXPECT_EQ(REASON_INVALID,
                  ZorRcGetReason(OnApp([&] { return m_pSender->SetAttributeValue(nId, &nValue, 3); })))
            << nId;
    }
}

// A frame goes out in pieces of the buffer size, the last two halves of a rest below twice the
// size, each with the request's tag; the end flag marks the last. The request ends when the
// firmware took the last piece, and the next queued frame starts.
TEST_F(SpmHdlcSenderTest, FramesGoOutInPingPongPieces)
{
    struct Case
    {
        WORD cbPingPong;
        DWORD bDeviceFcs;
        size_t cbData;
        std::vector<size_t> pieces;
    };
    const Case aCases[] = {
        {256, 0, 1000, {256, 256, 244, 244}},
        {256, 0, 300, {150, 150}},
        {256, 0, 256, {256}},
        {256, 1, 10, {12}},
        {256, 1, 255, {128, 129}},
        {256, 1, 2046, {256, 256, 256, 256, 256, 256, 256, 256}},
        {100, 0, 2, {2}},
    };
    for (const Case& c : aCases)
    {
        Renew(c.cbPingPong, c.bDeviceFcs);
        const std::vector<BYTE> data = Octets(c.cbData, 3);
        const std::vector<BYTE> expected = c.bDeviceFcs != 0 ? WithFcs(data) : data;
        const std::vector<BYTE> next = Octets(5, 0x90);
        ASSERT_EQ(0u, Send(data, 0x51));
        ASSERT_EQ(0u, Send(next, 0x52));
        std::vector<BYTE> sent;
        std::vector<size_t> sizes;
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const std::vector<Piece> pieces = Pieces();
            ASSERT_EQ(1u, pieces.size()) << c.cbData << ": one piece per piece taken";
            EXPECT_EQ(DATA, pieces[0].nCode);
            EXPECT_EQ(0x51, pieces[0].nTaskRef);
            EXPECT_EQ(i + 1 == c.pieces.size(), pieces[0].bEnd) << c.cbData << " piece " << i;
            sizes.push_back(pieces[0].bytes.size());
            sent.insert(sent.end(), pieces[0].bytes.begin(), pieces[0].bytes.end());
            EXPECT_EQ(1u, m_pSender->m_bIsHdlcTxBusy);
            FromFirmware(TAKEN, 0x51);
        }
        EXPECT_EQ(c.pieces, sizes) << c.cbData;
        EXPECT_EQ(expected, sent) << c.cbData;
        const std::vector<Piece> after = Pieces();
        ASSERT_EQ(1u, after.size()) << c.cbData << ": the next frame starts";
        EXPECT_EQ(0x52, after[0].nTaskRef);
        EXPECT_EQ(c.bDeviceFcs != 0 ? WithFcs(next) : next, after[0].bytes);
        EXPECT_TRUE(Refusals().empty());
    }
}

// A repeated frame goes whole with the end flag (also without a ping-pong buffer) and stays
// current through the firmware's 138s; a stop sends an empty repeat command, and the
// firmware's 141 ends the request.
TEST_F(SpmHdlcSenderTest, ARepeatedFrameGoesWholeUntilStopped)
{
    for (WORD cbPingPong : {WORD{256}, WORD{0}})
    {
        Renew(cbPingPong, 1);
        const std::vector<BYTE> frame = Octets(10, 0x21);
        ASSERT_EQ(0u, Send(ZORHDLC_IO_START_REPEAT_DATA, frame, 0x61, 10));
        ASSERT_EQ(0u, Send(ZORHDLC_IO_START_REPEAT_DATA, Octets(3, 0), 0x62, 3));
        std::vector<Piece> pieces = Pieces();
        ASSERT_EQ(1u, pieces.size());
        EXPECT_EQ(REPEAT, pieces[0].nCode);
        EXPECT_EQ(0x61, pieces[0].nTaskRef);
        EXPECT_TRUE(pieces[0].bEnd);
        EXPECT_EQ(WithFcs(frame), pieces[0].bytes);
        FromFirmware(TAKEN, 0x61);
        EXPECT_TRUE(Pieces().empty()) << "a 138 does not end a repeat";
        ASSERT_EQ(0u, StopRepeat());
        pieces = Pieces();
        ASSERT_EQ(1u, pieces.size());
        EXPECT_EQ(REPEAT, pieces[0].nCode);
        EXPECT_EQ(0, pieces[0].nTaskRef);
        EXPECT_TRUE(pieces[0].bEnd);
        EXPECT_TRUE(pieces[0].bytes.empty());
        EXPECT_EQ(1u, m_pSender->m_bIsHdlcTxBusy) << "the stop itself ends nothing";
        FromFirmware(REPEAT_STOPPED);
        pieces = Pieces();
        ASSERT_EQ(1u, pieces.size()) << "the next repeat starts";
        EXPECT_EQ(0x62, pieces[0].nTaskRef);
        EXPECT_TRUE(Refusals().empty());
    }
}

// A signal unit goes whole: its data, the data's FCS with the device's FCS, a pad octet when the
// length is odd (the end flag says so), the three header octets and their FCS, low octet first.
TEST_F(SpmHdlcSenderTest, ASignalUnitCarriesItsHeaderAndItsFcs)
{
    struct Case
    {
        DWORD bDeviceFcs;
        size_t cbData;
        size_t cbPayload;
        bool bPad;
    };
    const Case aCases[] = {
        {0, 4, 9, false}, {0, 5, 11, true}, {1, 4, 11, false}, {1, 5, 13, true}, {0, 250, 255, false}};
    const DWORD nHeader = 0x3F2A15;
    const std::vector<BYTE> trailer = WithFcs({0x15, 0x2A, 0x3F});
    for (const Case& c : aCases)
    {
        Renew(256, c.bDeviceFcs);
        const std::vector<BYTE> data = Octets(c.cbData, 0x40);
        ASSERT_EQ(0u, SendUnit(data, nHeader, 0x71, static_cast<DWORD>(c.cbData)));
        ASSERT_EQ(0u, Send(Octets(4, 1), 0x72));
        const std::vector<Piece> pieces = Pieces();
        ASSERT_EQ(1u, pieces.size());
        EXPECT_EQ(MSU, pieces[0].nCode);
        EXPECT_EQ(0x71, pieces[0].nTaskRef);
        EXPECT_EQ(c.bPad, pieces[0].bEnd) << c.cbData;
        ASSERT_EQ(c.cbPayload, pieces[0].bytes.size()) << c.cbData;
        std::vector<BYTE> front = c.bDeviceFcs != 0 ? WithFcs(data) : data;
        EXPECT_TRUE(std::equal(front.begin(), front.end(), pieces[0].bytes.begin())) << c.cbData;
        EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), pieces[0].bytes.end() - 5)) << c.cbData;
        FromFirmware(TAKEN, 0x71);
        EXPECT_EQ(std::vector<size_t>{1}, std::vector<size_t>{Pieces().size()}) << "the next request starts";
    }
}

// Refused at the request: a frame while the ping-pong size is 0 (reason 9), a signal unit whose
// largest payload does not fit the buffer (9, also for lengths whose sum would wrap), anything
// that with what the device appends exceeds the request's 2048 octets (30), and no data (13).
// Nothing is queued.
TEST_F(SpmHdlcSenderTest, RequestsRefusedBeforeAnythingIsQueued)
{
    struct Case
    {
        WORD cbPingPong;
        DWORD bDeviceFcs;
        DWORD nCode;
        DWORD cbLength;
        DWORD nReason; // 0: accepted
    };
    const Case aCases[] = {
        {0, 0, ZORHDLC_IO_SEND_DATA, 10, REASON_INVALID},
        {256, 0, ZORHDLC_IO_SS7_SEND_DATA, 250, 0},
        {256, 0, ZORHDLC_IO_SS7_SEND_DATA, 251, REASON_INVALID},
        {256, 1, ZORHDLC_IO_SS7_SEND_DATA, 248, 0},
        {256, 1, ZORHDLC_IO_SS7_SEND_DATA, 249, REASON_INVALID},
        {5, 0, ZORHDLC_IO_SS7_SEND_DATA, 0, REASON_INVALID},
        {7, 1, ZORHDLC_IO_SS7_SEND_DATA, 0, REASON_INVALID},
        {256, 0, ZORHDLC_IO_SS7_SEND_DATA, 0xFFFFFFFF, REASON_INVALID},
        {256, 0, ZORHDLC_IO_SS7_SEND_DATA, 0xFFFFFFFB, REASON_INVALID},
        {4000, 0, ZORHDLC_IO_SS7_SEND_DATA, 2042, 0},
        {4000, 0, ZORHDLC_IO_SS7_SEND_DATA, 2043, REASON_TOO_LONG},
        {4000, 1, ZORHDLC_IO_SS7_SEND_DATA, 2040, 0},
        {4000, 1, ZORHDLC_IO_SS7_SEND_DATA, 2041, REASON_TOO_LONG},
        {256, 0, ZORHDLC_IO_SEND_DATA, 2048, 0},
        {256, 0, ZORHDLC_IO_SEND_DATA, 2049, REASON_TOO_LONG},
        {256, 1, ZORHDLC_IO_SEND_DATA, 2046, 0},
        {256, 1, ZORHDLC_IO_SEND_DATA, 2047, REASON_TOO_LONG},
        {256, 1, ZORHDLC_IO_SEND_DATA, 0xFFFFFFFF, REASON_TOO_LONG},
        {256, 1, ZORHDLC_IO_START_REPEAT_DATA, 2047, REASON_TOO_LONG},
        {256, 0, ZORHDLC_IO_SEND_DATA, 0, 13},
        {256, 0, ZORHDLC_IO_START_REPEAT_DATA, 0, 13},
    };
    const std::vector<BYTE> data = Octets(2100, 0);
    for (const Case& c : aCases)
    {
        Renew(c.cbPingPong, c.bDeviceFcs);
        // A frame in execution keeps an accepted request in the queue.
        if (c.cbPingPong != 0)
        {
            ASSERT_EQ(0u, Send(Octets(3, 0), 0x11));
            (void)Pieces();
        }
        const DWORD nResult = c.nCode == ZORHDLC_IO_SS7_SEND_DATA ? SendUnit(data, 0x010203, 0x12, c.cbLength)
                                                                  : Send(c.nCode, data, 0x12, c.cbLength);
        EXPECT_EQ(c.nReason, ZorRcGetReason(nResult)) << std::hex << c.nCode << std::dec << " " << c.cbLength;
        // The path counts the frame in execution too.
        EXPECT_EQ((c.cbPingPong != 0 ? 1u : 0u) + (c.nReason == 0 ? 1u : 0u),
                  m_pSender->GetVdIrpQueueLength(0))
            << c.cbLength;
        EXPECT_TRUE(Pieces().empty());
    }
}

// Refused as it starts: the request ends at once with event 3 (its tag, the reason) and the one
// behind it starts. A repeated frame longer than 10 octets; a frame or signal unit queued before
// an init turned the device's FCS on and no longer fits; requests that start while the device
// is disabled.
TEST_F(SpmHdlcSenderTest, ARequestRefusedAsItStartsEndsWithEvent3)
{
    struct Case
    {
        const char* pszName;
        DWORD nCode;
        DWORD cbLength;
        bool bFcsOnAfterQueueing;
        bool bDisable;
        DWORD nReason;
    };
    const Case aCases[] = {
        {"repeat of 11", ZORHDLC_IO_START_REPEAT_DATA, 11, false, false, REASON_TOO_LONG},
        {"frame of 2047, then FCS", ZORHDLC_IO_SEND_DATA, 2047, true, false, REASON_TOO_LONG},
        {"unit of 250, then FCS", ZORHDLC_IO_SS7_SEND_DATA, 250, true, false, REASON_TOO_LONG},
        {"frame while disabled", ZORHDLC_IO_SEND_DATA, 20, false, true, 26},
    };
    const std::vector<BYTE> data = Octets(2048, 5);
    for (const Case& c : aCases)
    {
        Renew(256, 0);
        ASSERT_EQ(0u, Send(Octets(3, 0), 0x11)) << c.pszName;
        ASSERT_EQ(1u, Pieces().size());
        const DWORD nResult = c.nCode == ZORHDLC_IO_SS7_SEND_DATA ? SendUnit(data, 0x010203, 0x12, c.cbLength)
                                                                  : Send(c.nCode, data, 0x12, c.cbLength);
        ASSERT_EQ(0u, nResult) << c.pszName << ": queued";
        ASSERT_EQ(0u, Send(Octets(4, 9), 0x13));
        if (c.bFcsOnAfterQueueing)
        {
            ASSERT_EQ(0u, Init(1));
        }
        if (c.bDisable)
        {
            ASSERT_EQ(0u, OnApp([&] { return m_pSender->Disable(); }));
        }
        FromFirmware(TAKEN, 0x11);
        const std::vector<EventRecord> refusals = Refusals();
        ASSERT_EQ(c.bDisable ? 2u : 1u, refusals.size()) << c.pszName;
        EXPECT_EQ(0x12, refusals[0].m_nParam1) << c.pszName;
        EXPECT_EQ(static_cast<LONG>(c.nReason), refusals[0].m_nParam2) << c.pszName;
        const std::vector<Piece> pieces = Pieces();
        if (c.bDisable)
        {
            EXPECT_TRUE(pieces.empty()) << c.pszName;
            EXPECT_EQ(0x13, refusals[1].m_nParam1);
        }
        else
        {
            ASSERT_EQ(1u, pieces.size()) << c.pszName << ": the request behind it starts";
            EXPECT_EQ(0x13, pieces[0].nTaskRef);
        }
        EXPECT_EQ(c.bDisable ? 0u : 1u, m_pSender->GetVdIrpQueueLength(0)) << c.pszName << ": in execution";
    }
}

// A flush clears the next-piece pointer, the remainder and the busy flag; the firmware's 138
// for the piece it had is then ignored, and the next frame starts from its own first octet. A
// 138 without a request is ignored as well.
TEST_F(SpmHdlcSenderTest, AFlushForgetsTheFrameAndALate138IsIgnored)
{
    FromFirmware(TAKEN, 0x30);
    EXPECT_TRUE(Pieces().empty());
    ASSERT_EQ(0u, Send(Octets(1000, 0), 0x31));
    ASSERT_EQ(1u, Pieces().size());
    EXPECT_EQ(744, m_pSender->m_cbHdlcTxRemaining);
    EXPECT_EQ(0u, Flush());
    EXPECT_EQ(0, m_pSender->m_cbHdlcTxRemaining);
    EXPECT_EQ(nullptr, m_pSender->m_pHdlcTxNext);
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);
    FromFirmware(TAKEN, 0x31);
    EXPECT_TRUE(Pieces().empty());
    const std::vector<BYTE> next = Octets(20, 0x40);
    ASSERT_EQ(0u, Send(next, 0x32));
    const std::vector<Piece> pieces = Pieces();
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(next, pieces[0].bytes);
    EXPECT_TRUE(Refusals().empty());
}

// Pieces the processor does not take (its request path full). Without anything queued the
// request ends at once with event 3; a later piece posts event 3 and leaves the sender busy with
// the request current, the frames behind it waiting, until an init and a flush free the path.
TEST_F(SpmHdlcSenderTest, PiecesTheProcessorRefuses)
{
    const DWORD nLimit = m_pDsp->GetVdIrpQueueLimit(VD_DSP_COMMAND_PATH);
    m_pDsp->SetVdIrpQueueLimit(VD_DSP_COMMAND_PATH, 0);
    ASSERT_EQ(0u, Send(Octets(100, 0), 0x51));
    std::vector<EventRecord> refusals = Refusals();
    ASSERT_EQ(1u, refusals.size());
    EXPECT_EQ(0x51, refusals[0].m_nParam1);
    EXPECT_EQ(25, refusals[0].m_nParam2);
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0)) << "the first piece was refused: the request ended";
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);

    m_pDsp->SetVdIrpQueueLimit(VD_DSP_COMMAND_PATH, nLimit);
    ASSERT_EQ(0u, Send(Octets(1000, 0), 0x52));
    ASSERT_EQ(0u, Send(Octets(10, 0), 0x53));
    ASSERT_EQ(1u, Pieces().size());
    m_pDsp->SetVdIrpQueueLimit(VD_DSP_COMMAND_PATH, 0);
    FromFirmware(TAKEN, 0x52);
    m_pDsp->SetVdIrpQueueLimit(VD_DSP_COMMAND_PATH, nLimit);
    refusals = Refusals();
    ASSERT_EQ(1u, refusals.size());
    EXPECT_EQ(0x52, refusals[0].m_nParam1);
    EXPECT_EQ(25, refusals[0].m_nParam2);
    EXPECT_EQ(1u, m_pSender->m_bIsHdlcTxBusy);
    EXPECT_EQ(2u, m_pSender->GetVdIrpQueueLength(0)) << "the request stays current, the next one waits";
    EXPECT_TRUE(Pieces().empty());
    ASSERT_EQ(0u, Init(0));
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);
    EXPECT_TRUE(Pieces().empty()) << "the init alone does not free the path";
    EXPECT_EQ(0u, Flush());
    const std::vector<BYTE> after = Octets(7, 0x70);
    ASSERT_EQ(0u, Send(after, 0x54));
    const std::vector<Piece> pieces = Pieces();
    ASSERT_EQ(1u, pieces.size());
    EXPECT_EQ(after, pieces[0].bytes);
}

// The firmware's notifications: 139 and 157 post events 1 and 2 with the current request's tag
// and leave the frame as it is.
TEST_F(SpmHdlcSenderTest, UnderrunAndShortFrameArePosted)
{
    ASSERT_EQ(0u, Send(Octets(600, 0), 0x41));
    ASSERT_EQ(1u, Pieces().size());
    const int16_t cbRemaining = m_pSender->m_cbHdlcTxRemaining;
    FromFirmware(UNDERRUN);
    FromFirmware(SHORT_FRAME);
    const std::vector<EventRecord> events = DeviceEvents();
    ASSERT_EQ(2u, events.size());
    EXPECT_EQ(1, events[0].m_nEventCode);
    EXPECT_EQ(2, events[1].m_nEventCode);
    for (const EventRecord& event : events)
    {
        EXPECT_EQ(0x41, event.m_nParam1);
        EXPECT_EQ(m_pSender->m_iLocalDevId & 0xFFFF, event.m_nParam2);
    }
    EXPECT_EQ(cbRemaining, m_pSender->m_cbHdlcTxRemaining);
    EXPECT_EQ(1u, m_pSender->m_bIsHdlcTxBusy);
}

// The hand-back of a frame's last piece (it carries the end flag) is no reply: a command queued
// behind it gets its own reply.
TEST_F(SpmHdlcSenderTest, AFramesHandBackIsNoReplyToTheCommandBehindIt)
{
    const std::vector<BYTE> frame = Octets(40, 1);
    ZorRc rcQueued = 1;
    ZorRc rcInit = 1;
    RunApplication(
        [&]
        {
            rcQueued = m_pSender->StartOrQueueVdIrp(ZORHDLC_IO_SEND_DATA, 0x21, 0, frame.data(),
                                                    static_cast<DWORD>(frame.size()), 0, 0, 0);
            rcInit = m_pSender->HdlcSenderInit(1, 1, 0, 0, 0);
        });
    RunCard();
    EXPECT_EQ(0u, rcQueued);
    EXPECT_EQ(0u, rcInit);
    const std::vector<Piece> pieces = Pieces();
    ASSERT_EQ(1u, pieces.size());
    EXPECT_TRUE(pieces[0].bEnd);
}
} // namespace

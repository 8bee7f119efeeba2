// The generic transparent-data sender on a test host: connect (time-slot count and packet size),
// requests through the ring in packets of whole units, their ends and events, a flush, packets the
// host refuses, and the send request's checks.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "Sys/DeviceCore/VdRingBuf.h"
#include "Sys/LogicalDevices/VdRawDataSender.h"
#include "tests/Sys/LogicalDevices/RawDataTestHost.h"

namespace
{
// Plays both sides of a sender: an application that issues send and flush requests, and a host
// that records packets and reports them taken. Octets of the current request move into the ring
// and leave it in packets of whole units, one octet per used time slot. A taken notification makes
// the sender refill the ring, hand over the next packet, or end the request and start the one
// queued behind it. Host answers such as the packet size must be set before connecting, since
// connect asks for them.
constexpr LONG HANDLE_ARG = 0x12345; // the packet notification's handle argument: 16 bits are passed on

class RawDataSenderTest : public RawDataHostFixture
{
protected:
    void SetUp() override
    {
        RawDataHostFixture::SetUp();
        m_pSender = Make<VdRawDataSender>();
        // These two values identify the sender in every packet; the test of whole units looks for
        // 0x0F00 and 2 in the recorded packet.
        m_pSender->m_iLocalDevId = 0x0F00;
        m_pSender->SetInstance(2);
    }

    // A map with the given number of used slots, spread out.
    ZorRc Connect(DWORD coSlots, LONG eInterface = 1)
    {
        // Used slots sit at the odd positions 1, 3, 5 and so on. The 32 entries hold up to 16 of
        // them, the last at 2 x 15 + 1 = 31, so coSlots must not exceed 16.
        std::vector<BYTE> map(32, 0);
        for (DWORD i = 0; i < coSlots; ++i)
        {
            map[2 * i + 1] = 0xFF;
        }
        return m_pSender->OnConnect(eInterface, 0x66, 64 * static_cast<LONG>(coSlots), map.data(),
                                    static_cast<DWORD>(map.size()));
    }

    void ConnectAndEnable(DWORD coSlots, DWORD cbPacket)
    {
        // Set before Connect, which takes the packet size over from the host; a later change has
        // no effect on an existing connection.
        m_pHost->m_cbPacket = cbPacket;
        ASSERT_EQ(ZOR_S_OK, Connect(coSlots));
        ASSERT_EQ(ZOR_S_OK, m_pSender->Enable());
    }

    ZorRc Send(DWORD cbData, BYTE bFirst, DWORD nTag)
    {
        std::vector<BYTE> data(cbData);
        for (DWORD i = 0; i < cbData; ++i)
        {
            data[i] = static_cast<BYTE>(bFirst + i);
        }
        // A request of no octets passes a null pointer explicitly, as data() of an empty vector is
        // unspecified.
        return SendRequest(cbData, data.empty() ? nullptr : data.data(), nTag);
    }

    // Separate from Send so that a test can combine a length with a pointer that does not match
    // it.
    ZorRc SendRequest(DWORD cbData, const BYTE* pData, DWORD nTag)
    {
        ZorFrameSendRequest request = {};
        request.m_hDevice = m_pSender->GetHandle();
        request.m_cbFrame = cbData;
        request.m_nTag = nTag;
        request.m_nFrameAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(pData));
        return Control(ZORRAWDATA_IO_SEND_DATA, &request, sizeof(request));
    }

    // Being answered and being accepted are two things: a refused request is answered too, with
    // the reason in the returned code.
    ZorRc Control(DWORD nCode, void* pRequest, DWORD cbRequest)
    {
        ZorResultReply reply = {};
        OsaIrp irp = {nCode, pRequest, &reply, cbRequest, sizeof(reply), 0, 0, 0};
        EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, m_pSender->OnIoControl(&irp));
        return reply.m_rc;
    }

    ZorRc Flush()
    {
        ZorHandleRequest request = {};
        request.m_hDevice = m_pSender->GetHandle();
        return Control(ZORRAWDATA_IO_SENDER_FLUSH, &request, sizeof(request));
    }

    // The task reference is the tag of the request the packet was sent for, so tests pass the same
    // tag they gave to Send.
    ZorRc PacketTaken(DWORD nTaskRef)
    {
        return m_pSender->OnDeviceNotify(VD_RAW_DATA_NOTIFY_TAKEN, nTaskRef, 0, 0, nullptr, 0, HANDLE_ARG, 0);
    }

    static std::vector<BYTE> OctetRun(DWORD cbOctets, BYTE bFirst)
    {
        std::vector<BYTE> octets(cbOctets);
        for (DWORD i = 0; i < cbOctets; ++i)
        {
            octets[i] = static_cast<BYTE>(bFirst + i);
        }
        return octets;
    }

    // at() throws when the packet was never handed over, so the test fails cleanly instead of
    // reading past the end.
    std::vector<BYTE> PacketOctets(size_t i) const { return m_pHost->m_packets.at(i).octets; }

    VdRawDataSender* m_pSender = nullptr;
};

TEST_F(RawDataSenderTest, ConnectNeedsTimeSlotsAndAPacketOfAtLeastOneUnit)
{
    struct Case
    {
        const char* pszName;
        DWORD coSlots;
        DWORD cbPacket;
        DWORD cbAnswer;
        ZorRc rcHost;
        ZorRc nReason; // 0: connected
    };
    const ZorRc rcHostFault = ZorMakeRc(10, 1, ZOR_E_NOT_WORKING);
    // A unit is 3 octets here. A packet of 16 need not be a multiple of it, 3 is just enough, and
    // 2 or 0 cannot carry one unit. The answer of 2 bytes is refused for its size, although the
    // packet size itself would do.
    const Case cases[] = {
        {"3 slots, 16 octets (not a multiple)", 3, 16, 4, ZOR_S_OK, 0},
        {"3 slots, exactly one unit", 3, 3, 4, ZOR_S_OK, 0},
        {"no time slot", 0, 16, 4, ZOR_S_OK, ZOR_E_INVALID_ARG},
        {"a packet below one unit", 3, 2, 4, ZOR_S_OK, ZOR_E_INVALID_ARG},
        {"a packet size of 0", 3, 0, 4, ZOR_S_OK, ZOR_E_INVALID_ARG},
        {"a packet size of 2 bytes", 3, 16, 2, ZOR_S_OK, ZOR_E_CALL_FAILED},
        {"the host fails", 3, 16, 4, rcHostFault, ZOR_E_NOT_WORKING},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A second connect would keep the first connection and ignore the new host settings, so
        // each case starts disconnected.
        ASSERT_EQ(ZOR_S_OK, m_pSender->OnDisconnect(1, 0x66, 0, nullptr, 0));
        m_pHost->m_cbPacket = c.cbPacket;
        m_pHost->m_cbPacketAnswer = c.cbAnswer;
        m_pHost->m_rcPacketSize = c.rcHost;
        const ZorRc rc = Connect(c.coSlots);
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
        if (c.nReason != 0)
        {
            EXPECT_TRUE(ZOR_FAILED(rc));
            EXPECT_EQ(nullptr, m_pSender->GetRing());
            // A refused connect leaves neither a ring nor a packet size from its failed attempt.
            EXPECT_EQ(0u, m_pSender->GetPacketSize());
            continue;
        }
        EXPECT_EQ(c.coSlots, m_pSender->GetTimeslotCount());
        EXPECT_EQ(c.cbPacket, m_pSender->GetPacketSize());
        ASSERT_NE(nullptr, m_pSender->GetRing());
    }
    // The comma expression sets the host's fault and then connects. Comparing the whole code, not
    // just the reason as above, shows that the host's result is passed on unchanged. The last case
    // failed, so no connection is in the way.
    EXPECT_EQ(rcHostFault, (m_pHost->m_rcPacketSize = rcHostFault, Connect(3)));
}

TEST_F(RawDataSenderTest, ConnectTakesOnlyItsDirectionAndASecondConnectKeepsTheFirst)
{
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_INVALID_ARG), ZorRcGetReason(Connect(3, 0)));
    ASSERT_EQ(ZOR_S_OK, Connect(3));
    VdRingBuf* pRing = m_pSender->GetRing();
    m_pHost->m_cbPacket = 64;
    // The second connect reports success, yet the 3 slots, the 16-octet packet size and the ring
    // all remain.
    ASSERT_EQ(ZOR_S_OK, Connect(5));
    EXPECT_EQ(3u, m_pSender->GetTimeslotCount());
    EXPECT_EQ(16u, m_pSender->GetPacketSize());
    EXPECT_EQ(pRing, m_pSender->GetRing());
}

TEST_F(RawDataSenderTest, ARequestGoesOutInWholeUnitsAndEndsWhenItsOctetsAreAllInTheRing)
{
    // Three slots make a unit of 3 octets, so 10 octets give 10 / 3 = 3 whole units, a packet of
    // 9.
    ConnectAndEnable(3, 16);
    ASSERT_EQ(ZOR_S_OK, Send(10, 0x00, 0xAA));
    // 10 octets in the ring, a 9-octet packet to the host, 1 octet left.
    ASSERT_EQ(1u, m_pHost->m_packets.size());
    EXPECT_EQ(static_cast<DWORD>(ZORRAWDATA_IO_SEND_DATA), m_pHost->m_packets[0].nCode);
    EXPECT_EQ(0xAAu, m_pHost->m_packets[0].nTaskRef);
    EXPECT_EQ(0x0F00u, m_pHost->m_packets[0].nOwner);
    EXPECT_EQ(2u, m_pHost->m_packets[0].nInstance);
    EXPECT_EQ(OctetRun(9, 0x00), PacketOctets(0));
    EXPECT_EQ(1u, m_pSender->GetRing()->GetCount());
    // All 10 octets are already in the ring, but the request stays queued until its packet is
    // reported taken.
    EXPECT_EQ(1u, m_pSender->GetVdIrpQueueLength(0));
    EXPECT_TRUE(TakeEvents().empty());
    // The host took it: the request ends with event 1 (the tag, the 16-bit handle).
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xAA));
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    const std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_RAW_TX_EVENT_DEPLETED, events[0].m_nEventCode);
    EXPECT_EQ(0xAA, events[0].m_nParam1);
    // 0x12345 cut to its low 16 bits.
    EXPECT_EQ(0x2345, events[0].m_nParam2);
    EXPECT_EQ(1u, m_pHost->m_packets.size()); // one octet is less than a unit
}

TEST_F(RawDataSenderTest, LessThanOneUnitHandsNothingEndsTheRequestAndStaysInTheRing)
{
    ConnectAndEnable(3, 16);
    ASSERT_EQ(ZOR_S_OK, Send(2, 0x40, 0xB1));
    // 2 octets are less than the unit of 3, so no packet goes out and no notification will follow.
    // The request therefore has to end at once, or it would block the queue for good.
    EXPECT_TRUE(m_pHost->m_packets.empty());
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_RAW_TX_EVENT_DEPLETED, events[0].m_nEventCode);
    EXPECT_EQ(0xB1, events[0].m_nParam1);
    // No packet notification was involved, so there is no handle to pass on and the parameter is
    // 0.
    EXPECT_EQ(0, events[0].m_nParam2);
    // The next request completes the unit with the two octets first.
    ASSERT_EQ(ZOR_S_OK, Send(1, 0x42, 0xB2));
    ASSERT_EQ(1u, m_pHost->m_packets.size());
    EXPECT_EQ(OctetRun(3, 0x40), PacketOctets(0));
    // Without data events the request still ends.
    const DWORD bOff = 0;
    ASSERT_EQ(ZOR_S_OK, m_pSender->SetAttributeValue(VD_RAW_DATA_SENDER_ATTR_GENERATE_DATA_EVENTS, &bOff,
                                                     sizeof(bOff)));
    // Ends the second request and leaves the ring empty, so that the 2 octets sent next again fall
    // short of a unit.
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xB2));
    (void)TakeEvents();
    ASSERT_EQ(ZOR_S_OK, Send(2, 0x50, 0xB3));
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(RawDataSenderTest, ARequestLargerThanTheRingEntersItAsPacketsAreTaken)
{
    ConnectAndEnable(4, 16);
    // 16 of the 40 octets enter the ring and leave as the first packet; 24 remain. The next two
    // notifications bring this to 8 and then 0.
    ASSERT_EQ(ZOR_S_OK, Send(40, 0x00, 0xC1));
    ASSERT_EQ(ZOR_S_OK, Send(4, 0x80, 0xC2)); // queued behind
    EXPECT_EQ(OctetRun(16, 0x00), PacketOctets(0));
    EXPECT_EQ(24u, m_pSender->GetRemaining());
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xC1));
    EXPECT_EQ(8u, m_pSender->GetRemaining());
    EXPECT_EQ(OctetRun(16, 0x10), PacketOctets(1));
    // The last 8 octets enter the ring: the first request ends there, the second starts and its
    // octets follow in the same packet.
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xC1));
    EXPECT_EQ(0u, m_pSender->GetRemaining());
    // With nothing remaining, the pointer to the next octets is cleared as well.
    EXPECT_EQ(nullptr, m_pSender->GetNext());
    std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_RAW_TX_EVENT_DEPLETED, events[0].m_nEventCode);
    EXPECT_EQ(0xC1, events[0].m_nParam1);
    EXPECT_EQ(1u, m_pSender->GetVdIrpQueueLength(0));
    ASSERT_EQ(3u, m_pHost->m_packets.size());
    std::vector<BYTE> joined = OctetRun(8, 0x20);
    const std::vector<BYTE> second = OctetRun(4, 0x80);
    joined.insert(joined.end(), second.begin(), second.end());
    EXPECT_EQ(joined, PacketOctets(2));
    // The packet holds 8 octets of the first request and 4 of the second, but carries the second
    // one's tag, as that is the current request by then.
    EXPECT_EQ(0xC2u, m_pHost->m_packets[2].nTaskRef);
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xC2));
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(0xC2, events[0].m_nParam1);
    // The last notification finds the ring empty and hands over no further packet.
    EXPECT_EQ(3u, m_pHost->m_packets.size());
}

TEST_F(RawDataSenderTest, AFlushClearsTheRemainderAndALaterPacketNotificationIsIgnored)
{
    ConnectAndEnable(4, 16);
    ASSERT_EQ(ZOR_S_OK, Send(40, 0x00, 0xD1));
    ASSERT_NE(0u, m_pSender->GetRemaining());
    // Flushing while 24 octets still wait outside the ring and one packet is with the host.
    ASSERT_EQ(ZOR_S_OK, Flush());
    EXPECT_EQ(0u, m_pSender->GetRemaining());
    EXPECT_EQ(nullptr, m_pSender->GetNext());
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    // The packet in flight is reported taken: no request waits for it.
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xD1));
    // The late notification succeeds but triggers neither a packet nor an event, so the flushed
    // request's tag is not reported as depleted.
    EXPECT_EQ(1u, m_pHost->m_packets.size());
    EXPECT_TRUE(TakeEvents().empty());
    // The next request runs normally.
    ASSERT_EQ(ZOR_S_OK, Send(4, 0x90, 0xD2));
    ASSERT_EQ(2u, m_pHost->m_packets.size());
    EXPECT_EQ(0xD2u, m_pHost->m_packets[1].nTaskRef);
}

TEST_F(RawDataSenderTest, ARefusedFirstPacketEndsTheRequestAndDisablesTheSender)
{
    ConnectAndEnable(4, 16);
    ASSERT_EQ(ZOR_DEVICE_WORKING, m_pSender->GetState());
    m_pHost->RefusePackets();
    // The send itself returns ZOR_S_OK even though the host refuses the packet; the refusal shows
    // in the empty queue and the stopped state.
    ASSERT_EQ(ZOR_S_OK, Send(40, 0x00, 0xE1));
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    EXPECT_EQ(0u, m_pSender->GetRemaining());
    EXPECT_EQ(nullptr, m_pSender->GetNext());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pSender->GetState());
}

TEST_F(RawDataSenderTest, ARefusedLaterPacketEndsTheRequestThatWaitsForIt)
{
    ConnectAndEnable(4, 16);
    ASSERT_EQ(ZOR_S_OK, Send(40, 0x00, 0xF1));
    ASSERT_EQ(ZOR_S_OK, Send(4, 0x80, 0xF2));
    // Refusal starts after the first packet was accepted, so it hits the follow-up packet sent
    // from within the notification.
    m_pHost->RefusePackets();
    ASSERT_EQ(ZOR_S_OK, PacketTaken(0xF1));
    // The first request ended without its event, the second started (its packet refused too,
    // which ends it and stops the sender).
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    EXPECT_EQ(0u, m_pSender->GetRemaining());
    // Other events may be present; what must not appear is a depleted event, which would report a
    // refused request as done.
    for (const EventRecord& record : TakeEvents())
    {
        EXPECT_NE(VD_RAW_TX_EVENT_DEPLETED, record.m_nEventCode);
    }
}

TEST_F(RawDataSenderTest, SendRequestChecksAndTheHostsEmptyNotification)
{
    ConnectAndEnable(3, 16);
    struct Case
    {
        const char* pszName;
        DWORD cbData;
        bool bNullData;
        ZorRc nReason;
    };
    // Each case breaks one rule: the empty request has a reachable buffer, and the unreachable one
    // has a valid length. 2049 is one above the longest accepted request.
    const Case cases[] = {
        {"empty", 0, false, ZOR_E_INVALID_ARG},
        {"above 2048 octets", 2049, false, VD_RAW_TX_REASON_TOO_LONG},
        {"data not reachable", 8, true, ZOR_E_FAIL},
    };
    std::vector<BYTE> data(4096, 0x11);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.nReason, ZorRcGetReason(SendRequest(c.cbData, c.bNullData ? nullptr : data.data(), 1)));
        // Refused requests must not stay queued, or they would hold up the valid one sent below.
        EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    }
    EXPECT_TRUE(m_pHost->m_packets.empty());
    ASSERT_EQ(ZOR_S_OK, Send(8, 0, 0x31)); // stays current: its packet was not reported taken
    ASSERT_EQ(ZOR_S_OK,
              m_pSender->OnDeviceNotify(VD_RAW_DATA_NOTIFY_EMPTY, 0x31, 0, 0, nullptr, 0, HANDLE_ARG, 0));
    const std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_RAW_TX_EVENT_SENT, events[0].m_nEventCode);
    EXPECT_EQ(0x31, events[0].m_nParam1);
    // The second parameter is 1 here, not the low half of the handle as in the depleted event.
    EXPECT_EQ(1, events[0].m_nParam2);
    const char* pszText = nullptr;
    ASSERT_EQ(ZOR_S_OK, m_pSender->ResultCode2String(true, 0, ZorMakeRc(59, 1, 29), &pszText));
    EXPECT_STREQ("Transmitter queue is full", pszText);
    ASSERT_EQ(ZOR_S_OK, m_pSender->EventCode2String(4, &pszText));
    EXPECT_STREQ(
        "Raw Data Buffer Underrun. The host is too slow supplying data to be sent to the Raw Data Sender",
        pszText);
}

TEST_F(RawDataSenderTest, APacketNotificationWithoutARingIsRefused)
{
    // Without a connect there is no ring, and the notification fails. After a flush the ring still
    // exists, and a notification nobody waits for is accepted.
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_UNEXPECTED), ZorRcGetReason(PacketTaken(1)));
}
} // namespace

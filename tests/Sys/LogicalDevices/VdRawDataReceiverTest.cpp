// The generic transparent-data receiver on a test host: attribute 8 and the FIFO it sizes on
// connect, block storage from data notifications (events, a full FIFO, a full event queue, a
// status that marks the newest block), reads that join blocks up to a marked one, and its requests.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include <ZorAttributes.h>
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/LogicalDevices/VdRawDataReceiver.h"
#include "tests/Sys/LogicalDevices/RawDataTestHost.h"

namespace
{
// Drives a receiver the way a device and a reader would: connect builds the FIFO, notifications
// fill it, and reads empty it. The fixture helpers wrap these steps, and each test checks the
// octets read, the FIFO counters and the events posted. Octet runs that count up from a chosen
// start value show which block an octet came from. Connecting has to come before a delivery that
// should be stored, and the octets-per-slot attribute has to be set before connecting to affect
// the FIFO size.
constexpr LONG KBITS_PER_SLOT = 64;

class RawDataReceiverTest : public RawDataHostFixture
{
protected:
    void SetUp() override
    {
        // The host part is set up first, so that the receiver is made on a ready host.
        RawDataHostFixture::SetUp();
        m_pReceiver = Make<VdRawDataReceiver>();
    }

    ZorRc SetOctetsPerSlot(DWORD nValue)
    {
        return m_pReceiver->SetAttributeValue(ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, &nValue, sizeof(nValue));
    }

    DWORD OctetsPerSlot()
    {
        DWORD nValue = 0;
        DWORD cbReturned = 0;
        EXPECT_EQ(ZOR_S_OK, m_pReceiver->GetAttributeValue(ZOR_ATTR_RAWDATA_OCTETS_PER_TIMESLOT, &nValue,
                                                           sizeof(nValue), &cbReturned));
        return nValue;
    }

    // The tests vary the capacity while the mask keeps two used slots out of four, so FIFO sizes
    // that differ between cases come from the capacity. Interface 0 is the direction the receiver
    // accepts; 1 is refused.
    ZorRc Connect(LONG nCapacity, LONG eInterface = 0)
    {
        const BYTE abMask[4] = {0, 1, 1, 0};
        return m_pReceiver->OnConnect(eInterface, 0x77, nCapacity, abMask, sizeof(abMask));
    }

    // A data notification of n octets starting at bFirst; a status-only one when n is 0.
    void Deliver(DWORD cbOctets, BYTE bFirst, DWORD nStatus = 0)
    {
        // One spare octet keeps the pointer valid for a status-only notification, where cbOctets
        // is 0.
        std::vector<BYTE> octets(cbOctets + 1);
        for (DWORD i = 0; i < cbOctets; ++i)
        {
            // The cast wraps at 256, so a run longer than that repeats: 5000 octets from 0x30
            // reach 0xFF and go on with 0x00.
            octets[i] = static_cast<BYTE>(bFirst + i);
        }
        // The length is passed in octets although the pointer is typed as WORD. A failed assertion
        // here leaves this helper but not the calling test, which goes on.
        ASSERT_EQ(ZOR_S_OK,
                  m_pReceiver->OnDeviceNotify(VD_RAW_DATA_NOTIFY_DATA, nStatus, 0x100, 0,
                                              reinterpret_cast<const WORD*>(octets.data()), cbOctets, 0, 0));
    }

    struct Read
    {
        ZorRc rc;
        DWORD cbOctets;
        DWORD bEndOfBlock;
        std::vector<BYTE> octets;
    };

    Read ReadWith(DWORD cbBuffer)
    {
        std::vector<BYTE> buffer(cbBuffer);
        // Zeroed first, so a read that sets no count yields an empty octet list.
        Read out = {};
        out.rc = m_pReceiver->ReadData(buffer.data(), cbBuffer, &out.cbOctets, &out.bEndOfBlock);
        // Trimmed to the reported count, so that comparisons see the octets read and not the zero
        // padding behind them.
        out.octets.assign(buffer.begin(), buffer.begin() + out.cbOctets);
        return out;
    }

    // Taking the events also removes them, so a later call shows just what was posted since this
    // one.
    std::vector<LONG> EventCodes()
    {
        std::vector<LONG> codes;
        for (const EventRecord& record : TakeEvents())
        {
            codes.push_back(record.m_nEventCode);
        }
        return codes;
    }

    VdRawDataReceiver* m_pReceiver = nullptr;
};

// Builds the same wrapping pattern as Deliver, as the expected value for one block.
std::vector<BYTE> OctetRun(DWORD cbOctets, BYTE bFirst)
{
    std::vector<BYTE> octets(cbOctets);
    for (DWORD i = 0; i < cbOctets; ++i)
    {
        octets[i] = static_cast<BYTE>(bFirst + i);
    }
    return octets;
}

TEST_F(RawDataReceiverTest, OctetsPerTimeSlotAcceptOnly16To65536)
{
    struct Case
    {
        DWORD nValue;
        bool bAccepted;
    };
    // Both limits are tested from either side: 15 and 16, 65536 and 65537.
    const Case cases[] = {{0, false},    {15, false},    {16, true},          {1024, true},
                          {65536, true}, {65537, false}, {0xFFFFFFFFu, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.nValue);
        // Back to a known valid value before each case, so that a refused value can be shown to
        // leave 4096 in place.
        ASSERT_EQ(ZOR_S_OK, SetOctetsPerSlot(4096));
        const ZorRc rc = SetOctetsPerSlot(c.nValue);
        if (c.bAccepted)
        {
            EXPECT_EQ(ZOR_S_OK, rc);
            EXPECT_EQ(c.nValue, OctetsPerSlot());
        }
        else
        {
            EXPECT_EQ(static_cast<ZorRc>(ZOR_E_INVALID_ARG), ZorRcGetReason(rc));
            EXPECT_EQ(4096u, OctetsPerSlot()); // nothing changed
        }
    }
}

TEST_F(RawDataReceiverTest, ConnectSizesTheFifoByTheTimeSlotsWithinTheCap)
{
    struct Case
    {
        const char* pszName;
        LONG nCapacity;
        DWORD nOctetsPerSlot;
        ZorRc nReason; // 0: connected
        DWORD coFrames;
        DWORD cbOctets;
    };
    // Slots are the capacity divided by 64, rounded down; octets are slots times octets per slot;
    // frames are octets divided by 16. For the partial slot, 191 / 64 gives 2 slots, 2 x 16 gives
    // 32 octets, and 32 / 16 gives 2 frames. The cap is 4 MiB, which 1024 slots of 4096 octets
    // reach exactly.
    const Case cases[] = {
        {"two slots, defaults", 2 * KBITS_PER_SLOT, 4096, 0, 512, 8192},
        {"two slots, 1024 octets each", 2 * KBITS_PER_SLOT, 1024, 0, 128, 2048},
        {"a partial slot does not count", 2 * KBITS_PER_SLOT + 63, 16, 0, 2, 32},
        {"exactly the cap", 1024 * KBITS_PER_SLOT, 4096, 0, 262144, 4u * 1024u * 1024u},
        {"one slot above the cap", 1025 * KBITS_PER_SLOT, 4096, ZOR_E_INVALID_ARG, 0, 0},
        // 65537 x 65536 wraps to 65536 in 32 bits, which would pass the cap.
        {"a product beyond 32 bits", 65537 * KBITS_PER_SLOT, 65536, ZOR_E_INVALID_ARG, 0, 0},
        {"below one slot", KBITS_PER_SLOT - 1, 4096, ZOR_E_INVALID_ARG, 0, 0},
        {"a negative capacity", -KBITS_PER_SLOT, 4096, ZOR_E_INVALID_ARG, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszName);
        // A connect keeps a FIFO that already exists, so without this disconnect a case would see
        // the size of the one before. It also has to succeed when nothing is connected, as in the
        // first round.
        ASSERT_EQ(ZOR_S_OK, m_pReceiver->OnDisconnect(0, 0x77, 0, nullptr, 0));
        ASSERT_EQ(ZOR_S_OK, SetOctetsPerSlot(c.nOctetsPerSlot));
        const ZorRc rc = Connect(c.nCapacity);
        EXPECT_EQ(c.nReason, ZorRcGetReason(rc));
        if (c.nReason != 0)
        {
            EXPECT_TRUE(ZOR_FAILED(rc));
            // A refused connect must leave no FIFO behind; the size checks below would dereference
            // null, hence the continue.
            EXPECT_EQ(nullptr, m_pReceiver->GetFifo());
            continue;
        }
        ASSERT_NE(nullptr, m_pReceiver->GetFifo());
        EXPECT_EQ(c.coFrames, m_pReceiver->GetFifo()->GetMaxFrames());
        EXPECT_EQ(c.cbOctets, m_pReceiver->GetFifo()->GetOctetBufferSize());
    }
}

TEST_F(RawDataReceiverTest, ConnectTakesOnlyItsDirectionAndKeepsAnExistingFifo)
{
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_INVALID_ARG), ZorRcGetReason(Connect(2 * KBITS_PER_SLOT, 1)));
    EXPECT_EQ(nullptr, m_pReceiver->GetFifo());
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    VdFsFifo* pFifo = m_pReceiver->GetFifo();
    // With 16 octets per slot and 8 slots a new FIFO would hold 128 octets. The second connect
    // succeeds, but the pointer and the 8192 octets stay those of the first.
    ASSERT_EQ(ZOR_S_OK, SetOctetsPerSlot(16));
    ASSERT_EQ(ZOR_S_OK, Connect(8 * KBITS_PER_SLOT));
    EXPECT_EQ(pFifo, m_pReceiver->GetFifo());
    EXPECT_EQ(8192u, pFifo->GetOctetBufferSize());
    // Filled with 0xEE so that an entry the call did not write would show.
    std::vector<BYTE> map(4, 0xEE);
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->GetTimeslotMap(4, map.data()));
    EXPECT_EQ((std::vector<BYTE>{0, 1, 1, 0}), map);
}

TEST_F(RawDataReceiverTest, BlocksAreStoredBeforeOneEventThatAReadOfAnEmptyFifoRearms)
{
    // The notification is still answered with ZOR_S_OK, as Deliver asserts; the octets are simply
    // not kept.
    Deliver(10, 0x10); // not connected: nothing stored, no event
    EXPECT_TRUE(EventCodes().empty());
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    Deliver(10, 0x20);
    Deliver(5000, 0x30); // only the first 4096 are kept
    // Two blocks but one event: the first block spends it, and the second arrives before it is
    // armed again.
    EXPECT_EQ((std::vector<LONG>{VD_RAW_RX_EVENT_DATA}), EventCodes());
    EXPECT_EQ(2u, m_pReceiver->GetFifo()->GetFramesInUse());
    EXPECT_EQ(10u + 4096u, m_pReceiver->GetFifo()->GetOctetsInUse());
    // Unmarked blocks join while they fit whole.
    Read all = ReadWith(8192);
    EXPECT_EQ(ZOR_S_OK, all.rc);
    std::vector<BYTE> expected = OctetRun(10, 0x20);
    const std::vector<BYTE> second = OctetRun(4096, 0x30);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, all.octets);
    EXPECT_EQ(0u, all.bEndOfBlock);
    // The read above emptied the FIFO but returned data, and that does not re-arm the event. A
    // reader has to go on until a read finds nothing, or it will not be told of the next block.
    Deliver(3, 0x40);
    EXPECT_TRUE(EventCodes().empty()); // not re-armed yet
    (void)ReadWith(100);
    EXPECT_EQ(ZOR_S_FALSE, ReadWith(100).rc); // the empty FIFO re-arms
    Deliver(3, 0x50);
    EXPECT_EQ((std::vector<LONG>{VD_RAW_RX_EVENT_DATA}), EventCodes());
}

TEST_F(RawDataReceiverTest, AStatusOnlyNotificationMarksTheNewestBlockOrIsDropped)
{
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    // If this mark were held back for the next block, the first read below would stop after 10
    // octets instead of 20.
    Deliver(0, 0, 1); // no block stored: the mark is dropped
    Deliver(10, 0x00);
    Deliver(10, 0x10);
    Deliver(10, 0x20);
    Deliver(0, 0, 1); // marks the third block
    Deliver(5, 0x30);
    Deliver(0, 0, 0); // neither octets nor a mark
    EXPECT_EQ(4u, m_pReceiver->GetFifo()->GetFramesInUse());
    // With a 25-byte buffer the third block does not fit and stays.
    Read part = ReadWith(25);
    // Two blocks make 20 octets; the third would make 30, more than 25. Blocks are joined whole,
    // so the remaining 5 octets of the buffer stay unused.
    EXPECT_EQ(20u, part.cbOctets);
    EXPECT_EQ(0u, part.bEndOfBlock);
    Read rest = ReadWith(100);
    // The 5-octet block behind would fit into the 100-octet buffer, but joining stops at the mark
    // so that the end flag belongs to the last octet returned.
    EXPECT_EQ(10u, rest.cbOctets); // up to and including the marked block
    EXPECT_EQ(1u, rest.bEndOfBlock);
    EXPECT_EQ(OctetRun(10, 0x20), rest.octets);
    Read last = ReadWith(100);
    EXPECT_EQ(OctetRun(5, 0x30), last.octets);
    EXPECT_EQ(0u, last.bEndOfBlock);
}

TEST_F(RawDataReceiverTest, AFullFifoDropsOnlyTheNewBlock)
{
    // 32 octets / 16 gives 2 descriptors. Two 10-octet blocks use both and leave 12 octets free,
    // so the third block fails for want of a descriptor, not of space.
    ASSERT_EQ(ZOR_S_OK, SetOctetsPerSlot(32)); // one slot: 2 blocks, 32 octets
    ASSERT_EQ(ZOR_S_OK, Connect(KBITS_PER_SLOT));
    Deliver(10, 0x00);
    Deliver(10, 0x10);
    (void)TakeEvents();
    Deliver(10, 0x20); // no descriptor left
    const std::vector<EventRecord> events = TakeEvents();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_RAW_RX_EVENT_OVERRUN, events[0].m_nEventCode);
    EXPECT_EQ(1, events[0].m_nParam2);
    EXPECT_EQ(1u, m_pReceiver->GetLostBlockCount());
    // The two older blocks come out whole and in order, 20 octets in one read.
    Read kept = ReadWith(100);
    EXPECT_EQ(ZOR_S_OK, kept.rc);
    std::vector<BYTE> expected = OctetRun(10, 0x00);
    const std::vector<BYTE> second = OctetRun(10, 0x10);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(expected, kept.octets);
}

TEST_F(RawDataReceiverTest, ABlockIsKeptWhenItsEventCannotBePosted)
{
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    EventRecord filler = {};
    // Fills the queue until it refuses a record, so that the receiver's own post has to fail.
    while (!ZOR_FAILED(m_queue.Put(filler)))
    {
    }
    Deliver(7, 0x60);
    // Lost events and lost blocks are counted apart: here the block is stored and just its event
    // is missing.
    EXPECT_EQ(1u, m_pReceiver->GetLostEventCount());
    EXPECT_EQ(0u, m_pReceiver->GetLostBlockCount());
    EXPECT_EQ(1u, m_pReceiver->GetFifo()->GetFramesInUse());
    (void)TakeEvents();
    // The event was not spent: the next block posts it.
    Deliver(7, 0x70);
    EXPECT_EQ((std::vector<LONG>{VD_RAW_RX_EVENT_DATA}), EventCodes());
    // Both 7-octet blocks are there, including the one whose event was lost.
    EXPECT_EQ(14u, ReadWith(100).cbOctets);
}

TEST_F(RawDataReceiverTest, AFirstBlockLargerThanTheBufferIsCutAndGone)
{
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    Deliver(300, 0x00);
    // The error comes with a count of 0 and the block is removed all the same, so a second read
    // with a larger buffer cannot get it back.
    Read cut = ReadWith(100);
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_BUFFER_TO_SMALL), ZorRcGetReason(cut.rc));
    EXPECT_EQ(0u, cut.cbOctets);
    EXPECT_EQ(0u, m_pReceiver->GetFifo()->GetFramesInUse());
}

TEST_F(RawDataReceiverTest, OverrunNotificationAndUnconnectedReadAndTexts)
{
    // Preset to 9 to show that the failing read itself writes the 0 checked below.
    DWORD cbOctets = 9;
    DWORD bEnd = 9;
    BYTE abBuffer[4];
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_UNEXPECTED),
              ZorRcGetReason(m_pReceiver->ReadData(abBuffer, sizeof(abBuffer), &cbOctets, &bEnd)));
    EXPECT_EQ(0u, cbOctets);
    // Still unconnected: an overrun notification posts its event without needing a FIFO.
    ASSERT_EQ(ZOR_S_OK,
              m_pReceiver->OnDeviceNotify(VD_RAW_DATA_NOTIFY_OVERRUN, 0, 0x200, 0, nullptr, 0, 0, 0));
    EXPECT_EQ((std::vector<LONG>{VD_RAW_RX_EVENT_OVERRUN}), EventCodes());
    const char* pszText = nullptr;
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->EventCode2String(3, &pszText));
    EXPECT_STREQ("Raw Data Receiver is now disabled.", pszText);
    // Code 3 has a text and 4 has none, so unknown codes fail instead of returning some default
    // text.
    EXPECT_TRUE(ZOR_FAILED(m_pReceiver->EventCode2String(4, &pszText)));
    EXPECT_TRUE(ZOR_FAILED(m_pReceiver->ResultCode2String(true, 0, ZorMakeRc(58, 1, 29), &pszText)));
    EXPECT_EQ(ZOR_DEVICE_DATA_RAW_RECEIVER, m_pReceiver->GetApiDeviceType());
}

// The requests as the library sends them.
TEST_F(RawDataReceiverTest, InitAndReadRequests)
{
    ASSERT_EQ(ZOR_S_OK, Connect(2 * KBITS_PER_SLOT));
    Deliver(6, 0x80);
    (void)TakeEvents();
    // Status 3 marks the stored 6-octet block just as 1 does; the read reply further down reports
    // the mark as 1.
    Deliver(0, 0, 3);
    ZorRawDataReceiverInitRequest init = {};
    init.m_hDevice = m_pReceiver->GetHandle();
    ZorResultReply initReply = {};
    OsaIrp initIrp = {ZORRAWDATA_IO_RECEIVER_INIT, &init, &initReply, sizeof(init),
                      sizeof(initReply),           0,     0,          0};
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, m_pReceiver->OnIoControl(&initIrp));
    EXPECT_EQ(ZOR_S_OK, initReply.m_rc);
    // The init re-arms the event but keeps the stored block, which the read below still returns
    // first.
    Deliver(4, 0x90); // re-armed by the init
    EXPECT_EQ((std::vector<LONG>{VD_RAW_RX_EVENT_DATA}), EventCodes());

    std::vector<BYTE> buffer(64, 0);
    ZorBufferReadRequest read = {};
    read.m_hDevice = m_pReceiver->GetHandle();
    read.m_cbBuffer = static_cast<uint32_t>(buffer.size());
    // The request carries the address in 32 bits, so the buffer has to lie where that is enough.
    read.m_nBufferAddress = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer.data()));
    ZorRawDataReadReply reply = {};
    OsaIrp irp = {ZORRAWDATA_IO_READ_DATA, &read, &reply, sizeof(read), sizeof(reply), 0, 0, 0};
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, m_pReceiver->OnIoControl(&irp));
    EXPECT_EQ(ZOR_S_OK, reply.m_rc);
    // 6 octets and not 10: the mark on the first block keeps the 4-octet block out of this read.
    EXPECT_EQ(6u, reply.m_nFirst);
    EXPECT_EQ(1u, reply.m_nSecond);
    EXPECT_EQ(OctetRun(6, 0x80), std::vector<BYTE>(buffer.begin(), buffer.begin() + 6));
    // A buffer that cannot be reached: reason 13.
    read.m_nBufferAddress = 0;
    // The same IRP is reused, as it points at the changed request. It is still answered, and the
    // failure appears in the reply's result code.
    EXPECT_EQ(OSA_IRP_STATUS_ANSWERED, m_pReceiver->OnIoControl(&irp));
    EXPECT_EQ(static_cast<ZorRc>(ZOR_E_FAIL), ZorRcGetReason(reply.m_rc));
    // Sizes must match exactly.
    OsaIrp shortIrp = {ZORRAWDATA_IO_READ_DATA, &read, &reply, sizeof(read) - 1, sizeof(reply), 0, 0, 0};
    // A wrong size is refused by the IRP status itself, unlike the failure above.
    EXPECT_EQ(OSA_IRP_STATUS_BAD_LENGTH, m_pReceiver->OnIoControl(&shortIrp));
}
} // namespace

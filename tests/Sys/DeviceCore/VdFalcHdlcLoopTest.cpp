// The framer's HDLC sender on line 0 and its HDLC receiver on line 1 of two framer models joined
// by one line: frames written block by block into one framer arrive, numbered, with their status,
// in the other's frame FIFO; the SS7 filter sorts signal units; the failure paths of both ends.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include <ZorHdlcIoctl.h>
#include "Osa/OsaLockGuard.h"
#include "Osa/OsaMutex.h"
#include "Sys/Core/VdPipe.h"
#include "Sys/DeviceCore/VdFalcHdlcReceiver.h"
#include "Sys/DeviceCore/VdFalcHdlcSender.h"
#include "Sys/DeviceCore/VdFsFifo.h"
#include "Sys/DeviceCore/VdHdlcSenderRc.h"
#include "tests/Sys/DeviceCore/VdFalcPairFixture.h"

namespace
{
constexpr DWORD STATUS_GOOD = 0;
// Multiframes that carry the largest frame on the test's pipe, and more.
constexpr DWORD RUN_LIMIT = 400;

struct ReceivedFrame
{
    std::vector<BYTE> octets;
    DWORD nSequence;
    DWORD nStatus;
};

std::vector<BYTE> Pattern(DWORD cbFrame, BYTE nSeed)
{
    std::vector<BYTE> frame(cbFrame);
    for (DWORD i = 0; i < cbFrame; ++i)
    {
        frame[i] = static_cast<BYTE>(nSeed + i * 7);
    }
    return frame;
}

class VdFalcHdlcLoop : public FalcPairTest
{
protected:
    void SetUp() override
    {
        FalcPairTest::SetUp();
        SetUpE1();
        m_pSender = static_cast<VdFalcHdlcSender*>(Host(0, ZOR_DEVICE_HDLC_SENDER));
        m_pReceiver = static_cast<VdFalcHdlcReceiver*>(Host(1, ZOR_DEVICE_HDLC_RECEIVER));
        ASSERT_NE(nullptr, m_pSender);
        ASSERT_NE(nullptr, m_pReceiver);
        // One time slot: a run of whole multiframes carries 16 octets between two services, which
        // the chip's two pools hold for a frame alone; back-to-back frames run frame by frame.
        std::vector<BYTE> mask(32, 0);
        mask[1] = VD_TIMESLOT_TAKEN;
        const DWORD nOff = 0;
        for (VdPipe& pipe : m_pipes)
        {
            pipe.SetCapacity(VD_KBPS_PER_TIMESLOT);
            ASSERT_EQ(ZOR_S_OK, pipe.SetAttributeValue(ZOR_ATTR_PIPE_AUTO_ENABLE, &nOff, sizeof(nOff)));
        }
        ASSERT_EQ(ZOR_S_OK, Falc(0)->ConnectPipe(&m_pipes[0], VD_PIPE_END_FROM, 16, mask.data(), 32));
        ASSERT_EQ(ZOR_S_OK, Falc(1)->ConnectPipe(&m_pipes[1], VD_PIPE_END_TO, 17, mask.data(), 32));
        ASSERT_EQ(ZOR_S_OK, Falc(0)->ConnectLogicalDevice(m_pSender, 0, &m_pipes[0], 0));
        ASSERT_EQ(ZOR_S_OK, Falc(1)->ConnectLogicalDevice(&m_pipes[1], 0, m_pReceiver, 0));
        ASSERT_EQ(ZOR_S_OK, m_pSender->HdlcSenderInit(1, 1, 0, 0, 1));
        ASSERT_EQ(ZOR_S_OK, m_pReceiver->HdlcReceiverInit(1, 1, 0, 0, 1, 1));
        RunMultiframes(2);
        (void)EventsOf(m_pSender);
        (void)EventsOf(m_pReceiver);
    }
    void TearDown() override
    {
        (void)Falc(0)->DisconnectLogicalDevice(m_pSender, 0, &m_pipes[0], 0);
        (void)Falc(1)->DisconnectLogicalDevice(&m_pipes[1], 0, m_pReceiver, 0);
        FalcPairTest::TearDown();
    }

    ZorRc Send(const std::vector<BYTE>& frame, DWORD nTag = 0)
    {
        return m_pSender->StartOrQueueVdIrp(ZORHDLC_IO_SEND_DATA, nTag, 0, frame.data(),
                                            static_cast<DWORD>(frame.size()), 0, 0, 0);
    }
    // Runs the line frame by frame, both framers serving their interrupts after every frame (one
    // octet on the test's pipe) as a host does that answers within an octet's time, until bDone
    // holds; the services run under pMutex when one is given.
    template <typename TDone> void RunFramesUntil(TDone bDone, OsaMutex* pMutex = nullptr)
    {
        for (DWORD i = 0; i < RUN_LIMIT * FALC_E1_MULTIFRAME && !bDone(); ++i)
        {
            m_line.Advance(1);
            if (pMutex == nullptr)
            {
                ServeBoth();
                continue;
            }
            OsaLockGuard guard(pMutex);
            ServeBoth();
        }
    }
    // Runs the line until the receiver holds nFrames frames and the sender is idle. A frame that
    // ends on a block boundary leaves its status octet a pool of its own, and the next frame
    // needs the other pool two octets later: the services come after every frame.
    void RunUntilReceived(DWORD nFrames)
    {
        RunFramesUntil(
            [&]
            {
                return m_pReceiver->m_pHdlcDataFifo->GetFramesInUse() >= nFrames &&
                       m_pSender->GetVdIrpQueueLength(0) == 0;
            });
    }
    // After a frame was discarded: nothing of its rest is kept, and the next frame arrives alone,
    // good, never joined to it.
    void ExpectOnlyTheNextFrame()
    {
        RunUntilReceived(1);
        EXPECT_TRUE(Received().empty()) << "nothing of the discarded frame is kept";
        ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, 2)));
        RunUntilReceived(1);
        const std::vector<ReceivedFrame> frames = Received();
        ASSERT_EQ(1u, frames.size());
        EXPECT_EQ(Pattern(40, 2), frames[0].octets);
        EXPECT_EQ(STATUS_GOOD, frames[0].nStatus);
    }
    std::vector<ReceivedFrame> Received()
    {
        std::vector<ReceivedFrame> frames;
        for (;;)
        {
            BYTE aBuffer[VD_FALC_HDLC_FRAME_CB];
            DWORD cbFrame = 0;
            ReceivedFrame frame = {};
            BYTE aTag[ZOR_HDLC_TAG_CB] = {};
            const ZorRc rc = m_pReceiver->ExtractFrame(aBuffer, sizeof(aBuffer), &cbFrame, &frame.nSequence,
                                                       &frame.nStatus, aTag);
            if (rc != ZOR_S_OK)
            {
                EXPECT_EQ(ZOR_S_FALSE, rc);
                return frames;
            }
            frame.octets.assign(aBuffer, aBuffer + cbFrame);
            uint64_t nTime = 0;
            memcpy(&nTime, aTag, sizeof(nTime));
            EXPECT_NE(0u, nTime) << "every frame carries its time stamp";
            frames.push_back(frame);
        }
    }

    VdFalcHdlcSender* m_pSender = nullptr;
    VdFalcHdlcReceiver* m_pReceiver = nullptr;
    VdPipe m_pipes[2];
};

TEST_F(VdFalcHdlcLoop, FramesOfEveryBlockShapeArriveWholeAndInOrder)
{
    // Back to back: each frame follows the one before it with one flag between them; the ones
    // after a frame that ends on a block boundary, or one octet past it, are among them.
    const DWORD acbFrame[] = {2, 31, 32, 33, 64, 2, 65, 1, 32, 64, 100, 2048, 32, 3};
    const DWORD coFrames = sizeof(acbFrame) / sizeof(acbFrame[0]);
    m_pSender->SetVdIrpQueueLimit(0, coFrames);
    BYTE nSeed = 1;
    for (DWORD cbFrame : acbFrame)
    {
        ASSERT_EQ(ZOR_S_OK, Send(Pattern(cbFrame, nSeed++)));
    }
    RunUntilReceived(coFrames);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(coFrames, frames.size());
    nSeed = 1;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(Pattern(acbFrame[i], nSeed++), frames[i].octets) << acbFrame[i];
        EXPECT_EQ(i + 1, frames[i].nSequence);
        // A 1-octet frame is under the controller's shortest frame.
        EXPECT_EQ(acbFrame[i] == 1 ? VD_FALC_HDLC_RX_INVALID : STATUS_GOOD, frames[i].nStatus) << acbFrame[i];
    }
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);
    EXPECT_EQ(0u, m_pReceiver->m_coLostFrames);
    FalcDeviceEvents expected;
    for (DWORD n = 1; n <= frames.size(); ++n)
    {
        expected.emplace_back(VD_HDLC_RX_EVENT_FRAME, static_cast<LONG>(n));
    }
    EXPECT_DEVICE_EVENTS(expected, EventsOf(m_pReceiver));
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(m_pSender));
}

TEST_F(VdFalcHdlcLoop, AOneOctetFrameArrivesFlaggedInvalid)
{
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(1, 9)));
    RunUntilReceived(1);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(1u, frames.size());
    EXPECT_NE(0u, frames[0].nStatus & VD_FALC_HDLC_RX_INVALID);
}

// Repeated FISUs are dropped (and counted), a changed one is kept; short units are not classified.
TEST_F(VdFalcHdlcLoop, TheSs7FilterDropsRepeatedFisusAndCountsEveryUnit)
{
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->Ss7SetFilter(VD_SS7_DROP_REPEATED_FISU | VD_SS7_DROP_MSU));
    const std::vector<BYTE> fisu = {0x81, 0x82, 0x00};
    const std::vector<BYTE> nextFisu = {0x83, 0x82, 0x00};
    const std::vector<BYTE> msu = {0x81, 0x82, 0x05, 1, 2, 3, 4, 5};
    const std::vector<BYTE> lssu = {0x81, 0x82, 0x01, 0x02};
    const std::vector<BYTE> shortUnit = {0x81, 0x82};
    for (const std::vector<BYTE>* pUnit : {&fisu, &fisu, &fisu, &nextFisu, &msu, &lssu, &lssu, &shortUnit})
    {
        ASSERT_EQ(ZOR_S_OK, Send(*pUnit));
    }
    RunUntilReceived(5);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(5u, frames.size());
    EXPECT_EQ(fisu, frames[0].octets);
    EXPECT_EQ(nextFisu, frames[1].octets);
    EXPECT_EQ(4u, frames[1].nSequence) << "dropped units take their sequence numbers";
    EXPECT_EQ(lssu, frames[2].octets);
    EXPECT_EQ(lssu, frames[3].octets) << "no LSSU filter bit is set";
    EXPECT_EQ(shortUnit, frames[4].octets);
    DWORD coFisu = 0;
    DWORD coLssu = 0;
    DWORD coMsu = 0;
    BYTE aStatus[4] = {};
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->Ss7GetReceiveStatus(&coFisu, &coLssu, &coMsu, aStatus));
    EXPECT_EQ(4u, coFisu);
    EXPECT_EQ(2u, coLssu);
    EXPECT_EQ(1u, coMsu);
    EXPECT_EQ((std::vector<BYTE>{0x83, 0x82, 0x00, 0x00}), std::vector<BYTE>(aStatus, aStatus + 4));
    EXPECT_EQ(0x00008283u, m_pReceiver->m_nLastFisu);
}

// A full FIFO drops only the new frame, counts it and reports it; the stored frames stay.
TEST_F(VdFalcHdlcLoop, AFullFifoDropsOnlyTheNewFrame)
{
    ASSERT_TRUE(m_pReceiver->m_pHdlcDataFifo->Init(2, 1024));
    for (BYTE n = 0; n < 3; ++n)
    {
        ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, n)));
        RunMultiframes(8);
    }
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(Pattern(40, 0), frames[0].octets);
    EXPECT_EQ(Pattern(40, 1), frames[1].octets);
    EXPECT_EQ(1u, m_pReceiver->m_coLostFrames);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{VD_HDLC_RX_EVENT_FRAME, 1},
                                           {VD_HDLC_RX_EVENT_FRAME, 2},
                                           {VD_HDLC_RX_EVENT_OVERRUN, 1}}),
                         EventsOf(m_pReceiver));
}

// A multi-frame read: each record is its head and its octets; a later frame that does not fit
// stays for the next read.
TEST_F(VdFalcHdlcLoop, AMultiFrameReadPacksRecordsAndLeavesWhatDoesNotFit)
{
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(10, 1)));
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(20, 2)));
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(30, 3)));
    RunUntilReceived(3);
    std::vector<BYTE> buffer(VD_HDLC_RECORD_HEAD_CB * 3 + 10 + 20 + 29, 0xEE);
    DWORD coFrames = 0;
    ASSERT_EQ(ZOR_S_OK,
              m_pReceiver->ExtractFrames(buffer.data(), static_cast<DWORD>(buffer.size()), 10, 1, &coFrames));
    ASSERT_EQ(2u, coFrames);
    DWORD nField = 0;
    memcpy(&nField, &buffer[0], 4);
    EXPECT_EQ(10u, nField);
    memcpy(&nField, &buffer[20], 4);
    EXPECT_EQ(VD_HDLC_RECORD_HEAD_CB + 10, nField);
    EXPECT_EQ(Pattern(10, 1), std::vector<BYTE>(buffer.begin() + 24, buffer.begin() + 34));
    const size_t nSecond = VD_HDLC_RECORD_HEAD_CB + 10;
    memcpy(&nField, &buffer[nSecond], 4);
    EXPECT_EQ(20u, nField);
    memcpy(&nField, &buffer[nSecond + 20], 4);
    EXPECT_EQ(0u, nField);
    EXPECT_EQ(Pattern(20, 2),
              std::vector<BYTE>(buffer.begin() + nSecond + 24, buffer.begin() + nSecond + 44));
    EXPECT_EQ(1u, m_pReceiver->m_pHdlcDataFifo->GetFramesInUse());

    // Now the 30-octet frame is first: it may be cut.
    std::vector<BYTE> small(VD_HDLC_RECORD_HEAD_CB + 8);
    EXPECT_EQ(ZOR_E_BUFFER_TO_SMALL, ZorRcGetReason(m_pReceiver->ExtractFrames(
                                         small.data(), static_cast<DWORD>(small.size()), 10, 1, &coFrames)));
    EXPECT_EQ(1u, coFrames);
    EXPECT_EQ(0u, m_pReceiver->m_pHdlcDataFifo->GetFramesInUse());
    EXPECT_EQ(ZOR_S_FALSE,
              m_pReceiver->ExtractFrames(small.data(), static_cast<DWORD>(small.size()), 10, 1, &coFrames));
}

// A flush in the middle of a frame resets the transmitter and forgets the frame and the queue.
TEST_F(VdFalcHdlcLoop, AFlushMidFrameAbortsItAndDropsTheQueue)
{
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(2000, 1)));
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(50, 2)));
    RunMultiframes(3);
    ASSERT_EQ(1u, m_pSender->m_bIsHdlcTxBusy);
    m_pSender->SwReset();
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);
    EXPECT_EQ(nullptr, m_pSender->m_pHdlcTxFrame);
    EXPECT_EQ(0u, m_pSender->m_cbHdlcTxFrame);
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    RunMultiframes(40);
    // What reached the line of the aborted frame arrives flagged.
    for (const ReceivedFrame& aborted : Received())
    {
        EXPECT_NE(STATUS_GOOD, aborted.nStatus);
    }
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, 3)));
    RunUntilReceived(1);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(Pattern(40, 3), frames[0].octets) << "never joined to the aborted frame";
    EXPECT_EQ(STATUS_GOOD, frames[0].nStatus);
}

// A disabled sender aborts its frame and starts no queued frame before the next enable.
TEST_F(VdFalcHdlcLoop, ADisableAbortsTheFrameAndHoldsTheQueueUntilTheEnable)
{
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(500, 1)));
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, 2)));
    RunMultiframes(2);
    ASSERT_EQ(ZOR_S_OK, m_pSender->Disable());
    EXPECT_EQ(0u, m_pSender->m_bIsHdlcTxBusy);
    EXPECT_EQ(1u, m_pSender->GetVdIrpQueueLength(0)) << "the next frame waits";
    RunMultiframes(60);
    (void)Received();
    EXPECT_EQ(1u, m_pSender->GetVdIrpQueueLength(0));
    ASSERT_EQ(ZOR_S_OK, m_pSender->Enable());
    RunUntilReceived(1);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(Pattern(40, 2), frames[0].octets);
}

// A refused frame ends its request, says so with event 3 (tag, reason), and the next one goes out.
TEST_F(VdFalcHdlcLoop, ARefusedFrameEndsItsRequestAndTheNextGoesOut)
{
    m_pSender->SetState(ZOR_DEVICE_STOPPED); // as a disable mid-way leaves it: the frame is refused
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, 1), 0x77));
    EXPECT_EQ(0u, m_pSender->GetVdIrpQueueLength(0));
    const FalcDeviceEvents events = EventsOf(m_pSender);
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(VD_HDLC_TX_EVENT_DATA_LOST, events[0].first);
    EXPECT_EQ(ZOR_E_NOT_WORKING, ZorRcGetReason(static_cast<ZorRc>(events[0].second)));
    m_pSender->SetState(ZOR_DEVICE_WORKING);
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(40, 2)));
    RunUntilReceived(1);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(1u, frames.size());
    EXPECT_EQ(Pattern(40, 2), frames[0].octets);
}

// A release that the framer refuses (its command register stays busy past the wait of an
// interrupt service) discards the frame under assembly and counts it; the receiver is reset
// before it serves another block, and the next frame arrives alone, never joined to the rest of
// the discarded one.
TEST_F(VdFalcHdlcLoop, ARefusedReleaseDiscardsTheFrameAndResetsTheReceiver)
{
    // The service runs under a mutex, as the driver's interrupt service does: a busy command
    // register is polled for a bounded time (about a hundred reads of SIS) before the command
    // is refused. The chip stays busy for the release's reads and part of the next command's.
    constexpr DWORD BUSY_SIS_READS = 150;
    OsaMutex serviceMutex;
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(80, 1)));
    Chip(1).HoldCommandBusy(BUSY_SIS_READS);
    RunFramesUntil([&] { return m_pReceiver->m_coLostFrames != 0; }, &serviceMutex);
    ASSERT_EQ(1u, m_pReceiver->m_coLostFrames) << "the first block's release was refused";
    EXPECT_EQ(0u, m_pReceiver->m_cbHdlcRxFrame);
    ExpectOnlyTheNextFrame();
    EXPECT_EQ(1u, m_pReceiver->m_coLostFrames);
}

// With one event until a read finds the FIFO empty: a frame whose event finds the queue full is
// kept all the same, and the event stays armed, so that the next frame posts it.
TEST_F(VdFalcHdlcLoop, AFrameWhoseEventFindsTheQueueFullIsKeptAndTheEventStaysArmed)
{
    constexpr DWORD QUEUE_LIMIT = 100000;
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->HdlcReceiverInit(1, 1, 0, 0, 1, 0));
    RunMultiframes(2); // the reset receiver waits for a flag
    const EventRecord filler = {};
    DWORD coPut = 0;
    while (coPut < QUEUE_LIMIT && m_queue.Put(filler) == ZOR_S_OK)
    {
        ++coPut;
    }
    ASSERT_LT(coPut, QUEUE_LIMIT) << "the queue is full";
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(20, 1)));
    RunUntilReceived(1);
    EXPECT_EQ(1u, m_pReceiver->m_bFrameEventArmed);
    EXPECT_DEVICE_EVENTS(FalcDeviceEvents{}, EventsOf(m_pReceiver));
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(20, 2)));
    RunUntilReceived(2);
    EXPECT_DEVICE_EVENTS((FalcDeviceEvents{{VD_HDLC_RX_EVENT_FRAME, 2}}), EventsOf(m_pReceiver));
    EXPECT_EQ(0u, m_pReceiver->m_bFrameEventArmed);
    const std::vector<ReceivedFrame> frames = Received();
    ASSERT_EQ(2u, frames.size());
    EXPECT_EQ(Pattern(20, 1), frames[0].octets);
    EXPECT_EQ(Pattern(20, 2), frames[1].octets);
    EXPECT_EQ(0u, m_pReceiver->m_coLostFrames);
}

// A receiver reset in the middle of a frame forgets what was assembled of it; the next frame is
// never joined to that part.
TEST_F(VdFalcHdlcLoop, AReceiverResetMidFrameForgetsTheFrameUnderAssembly)
{
    ASSERT_EQ(ZOR_S_OK, Send(Pattern(100, 1)));
    RunFramesUntil([&] { return m_pReceiver->m_cbHdlcRxFrame != 0; });
    ASSERT_NE(0u, m_pReceiver->m_cbHdlcRxFrame) << "a block of the frame is assembled";
    ASSERT_EQ(ZOR_S_OK, m_pReceiver->SwReset());
    EXPECT_EQ(0u, m_pReceiver->m_cbHdlcRxFrame);
    EXPECT_EQ(0u, m_pReceiver->m_nHdlcRxStatus);
    ExpectOnlyTheNextFrame();
}
} // namespace

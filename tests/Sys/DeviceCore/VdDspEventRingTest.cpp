// The event service against the model of the maker's program: records of several devices
// routed by their handles, the read pointer written back, records over the ring's end, the
// limits of one service call, the program's own notices, and the faults that disable the
// processor.
#include <ZorAttributes.h>
#include <ZorDspIoctl.h>
#include "Sys/DeviceCore/VdDspC54xRc.h"
#include "Sys/DeviceCore/VdDspProtocol.h"
#include "platform/card/dsp/DspFirmwareProtocol.h"
#include "tests/Sys/DeviceCore/DspProtocolFixture.h"

namespace
{
using namespace ZorCard::DspFirmwareProtocol;

const ZorCard::DspFirmwareMap kMap = FirmwareMapOf(ZorCard::DspClassId::C548C549);
constexpr WORD DETECTOR = 0x0300;
constexpr WORD DIALER = 0x0401;

class DspEventRingTest : public DspProtocolFixture
{
protected:
    void SetUp() override
    {
        DspProtocolFixture::SetUp();
        if (HasFatalFailure())
        {
            return;
        }
        StartOnWorkingBoard();
        m_pDetector = Create<TestDspDetector>(ZOR_DEVICE_TONE_DTMF_DETECTOR);
        m_pDialer = Create<TestDspDialer>(ZOR_DEVICE_TONE_DTMF_DIALER);
        ASSERT_NE(nullptr, m_pDetector);
        ASSERT_NE(nullptr, m_pDialer);
        ASSERT_EQ(DETECTOR, m_pDetector->m_iLocalDevId);
        ASSERT_EQ(DIALER, m_pDialer->m_iLocalDevId);
        Bus().ClearLog();
    }

    // The program writes what it has into the ring while the board does not serve the processor.
    void Fill()
    {
        m_bBoardServes = false;
        RunCard();
        m_bBoardServes = true;
    }
    // One call of the processor's event service, as the board makes it.
    ZorRc Serve()
    {
        VdDriverLockGuard lock;
        return m_pDsp->OnServeIrqs();
    }
    WORD PointerWord()
    {
        VdDriverLockGuard lock;
        return Memory(kMap.nEventReadPointer);
    }
    // The records' framing as both sides are built for: the option and the program's framing.
    void FrameRecords(DWORD nOption, DWORD nValue, const ZorCard::DspFirmwareFraming& framing)
    {
        ASSERT_EQ(0u, m_pDsp->SetAttributeValue(nOption, &nValue, sizeof(nValue)));
        m_firmware.SetRecordFraming(framing);
    }
    static std::vector<WORD> NoticeCodes(const TestDspDevice* pDevice)
    {
        std::vector<WORD> codes;
        for (const TestDspNotice& notice : pDevice->m_notices)
        {
            codes.push_back(notice.m_nCode);
        }
        return codes;
    }

    TestDspDetector* m_pDetector = nullptr;
    TestDspDialer* m_pDialer = nullptr;
};

// One record as the service reads it: HINT acknowledged, the record at the read pointer word by
// word, the read pointer written back, and the empty mark behind it.
TEST_F(DspEventRingTest, ARecordIsReadAtTheReadPointerAndThePointerWrittenBack)
{
    Notify(DETECTOR, 129, 0x0011, {0x0105});
    Fill();
    Bus().ClearLog();
    EXPECT_EQ(0u, Serve());
    const std::vector<std::string> expected = {"HPIC=0808",  "HPIA=1003",  "HPID+?0081", "HPID+?0300",
                                               "HPID+?0011", "HPID+?0001", "HPID+?0105", "HPIA=1001",
                                               "HPID+=1008", "HPIA=1008",  "HPID+?8000"};
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    ASSERT_EQ(1u, m_pDetector->m_notices.size());
    const TestDspNotice& notice = m_pDetector->m_notices[0];
    EXPECT_EQ(129, notice.m_nCode);
    EXPECT_EQ(0x0011u, notice.m_nTaskRef);
    EXPECT_EQ(std::vector<WORD>{0x0105}, notice.m_words);
    EXPECT_EQ(DETECTOR, notice.m_hDspDevHandle);
    EXPECT_EQ(0u, notice.m_bOddByte);
    EXPECT_NE(0u, notice.m_nTimeLow | notice.m_nTimeHigh) << "the host's time of the record";
    EXPECT_EQ(0x1008, PointerWord());
}

// Records of several devices reach each its own device in order; the odd-byte flag is cut from
// the code and given as the padded flag.
TEST_F(DspEventRingTest, RecordsOfSeveralDevicesReachTheirDevices)
{
    Notify(DETECTOR, 129, 0x11, {0x0105});
    Notify(DIALER, 132, 0x22, {});
    Notify(DETECTOR, 135, 0x33, {0x0201, 0x0003}, true);
    RunCard();
    EXPECT_EQ(0u, m_rcLastService);
    EXPECT_EQ((std::vector<WORD>{129, 135}), NoticeCodes(m_pDetector));
    EXPECT_EQ(std::vector<WORD>{132}, NoticeCodes(m_pDialer));
    EXPECT_EQ(1u, m_pDetector->m_notices[1].m_bOddByte);
    EXPECT_EQ((std::vector<WORD>{0x0201, 0x0003}), m_pDetector->m_notices[1].m_words);
    EXPECT_EQ(0x22u, m_pDialer->m_notices[0].m_nTaskRef);
    EXPECT_EQ(m_pDsp->GetHostReadPointer(), PointerWord());
    EXPECT_EQ(kMap.nEventRingStart + 5 + 4 + 6, PointerWord());
    EXPECT_TRUE(Events().empty());
}

TEST_F(DspEventRingTest, AnEmptyRingWithHintOnlyAcknowledgesIt)
{
    Chip().SetHostInterruptStuck(true);
    EXPECT_EQ(0u, Serve());
    Chip().SetHostInterruptStuck(false);
    EXPECT_TRUE(SameSequence({"HPIC=0808", "HPIA=1003", "HPID+?8000"}, Bus().Log()));
    EXPECT_EQ(kMap.nEventRingStart, PointerWord());
}

// A record that starts two words before the ring's end: its head wraps word by word (HPIA set to
// the ring's start), its five data words come in one read, the pointer lies inside the ring.
TEST_F(DspEventRingTest, ARecordOverTheRingsEndIsReadInTwoPieces)
{
    // 33 records of 46 words end two words before the ring's end (1518 of 1520).
    for (int i = 0; i < 33; ++i)
    {
        Notify(DETECTOR, 135, 0, std::vector<WORD>(42, static_cast<WORD>(i)));
    }
    RunCard();
    ASSERT_EQ(33u, m_pDetector->m_notices.size());
    ASSERT_EQ(kMap.nEventRingStart + 1518, m_pDsp->GetHostReadPointer());
    Notify(DIALER, 135, 0x44, {1, 2, 3, 4, 5});
    Fill();
    Bus().ClearLog();
    EXPECT_EQ(0u, Serve());
    const std::vector<std::string> expected = {"HPIC=0808",  "HPIA=15F1",  "HPID+?0087", "HPID+?0401",
                                               "HPIA=1003",  "HPID+?0044", "HPID+?0005", "HPID+?0001",
                                               "HPID+?0002", "HPID+?0003", "HPID+?0004", "HPID+?0005",
                                               "HPIA=1001",  "HPID+=100A", "HPIA=100A",  "HPID+?8000"};
    EXPECT_TRUE(SameSequence(expected, Bus().Log()));
    ASSERT_EQ(1u, m_pDialer->m_notices.size());
    EXPECT_EQ((std::vector<WORD>{1, 2, 3, 4, 5}), m_pDialer->m_notices[0].m_words);
}

// More records than the ring holds: the program writes behind the read pointer as the host
// frees the ring, and every record arrives whole and in order.
TEST_F(DspEventRingTest, TheRingIsRefilledBehindTheReadPointer)
{
    for (WORD i = 0; i < 40; ++i)
    {
        Notify(DIALER, static_cast<WORD>(200 + i), i, std::vector<WORD>(46, static_cast<WORD>(0x100 + i)));
    }
    RunCard();
    ASSERT_EQ(40u, m_pDialer->m_notices.size());
    for (WORD i = 0; i < 40; ++i)
    {
        EXPECT_EQ(200 + i, m_pDialer->m_notices[i].m_nCode);
        EXPECT_EQ(std::vector<WORD>(46, static_cast<WORD>(0x100 + i)), m_pDialer->m_notices[i].m_words);
    }
    EXPECT_EQ(kMap.nEventRingStart + (40u * 50u) % kMap.nEventRingLength, PointerWord());
}

TEST_F(DspEventRingTest, TwoHundredRecordsInOneCallPostAWarningOnce)
{
    for (int i = 0; i < 250; ++i)
    {
        Notify(DETECTOR, 129, 0, {});
    }
    Fill();
    EXPECT_EQ(0u, Serve());
    EXPECT_EQ(250u, m_pDetector->m_notices.size());
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ(std::vector<LONG>{ZOR_DSP_EVENT_FREQUENCY_SERIOUS}, Codes(events));
    EXPECT_EQ(200, events[0].m_nParam2);
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

// A program that writes faster than one call may serve: the thousandth record ends the call and
// disables the processor.
TEST_F(DspEventRingTest, AThousandRecordsInOneCallDisableTheProcessor)
{
    for (int i = 0; i < 1100; ++i)
    {
        Notify(DETECTOR, 129, 0, {});
    }
    Fill();
    EXPECT_EQ(VD_RC_DSP_C54X_RING_TOO_MANY, Serve());
    EXPECT_EQ(1000u, m_pDetector->m_notices.size());
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ((std::vector<LONG>{ZOR_DSP_EVENT_FREQUENCY_SERIOUS, ZOR_DSP_EVENT_FREQUENCY_TOO_HIGH,
                                 ZOR_DSP_EVENT_FATAL}),
              Codes(events));
    EXPECT_EQ(0, events[1].m_nParam2) << "the last record's data count";
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

// Receive overflows with the option on: the fifth disables the processor, the call still drains
// the ring, and each later one posts its events again; the count lasts until a reset.
TEST_F(DspEventRingTest, ReceiveOverflowsDisableTheProcessorAtTheLimit)
{
    for (WORD i = 0; i < 6; ++i)
    {
        Notify(kSystemHandle, kNotifyRxOverflow, i, {7});
    }
    Notify(DETECTOR, 129, 0x99, {});
    Fill();
    EXPECT_EQ(0u, Serve());
    const std::vector<EventRecord> events = Events();
    const LONG O = ZOR_DSP_EVENT_RX_OVERFLOW;
    const LONG F = ZOR_DSP_EVENT_FATAL;
    ASSERT_EQ((std::vector<LONG>{O, O, O, O, O, F, O, F}), Codes(events));
    EXPECT_EQ(7, events[0].m_nParam2);
    EXPECT_EQ(4, events[4].m_nParam1) << "the notice's task reference";
    EXPECT_EQ(1u, m_pDetector->m_notices.size()) << "the ring is drained in the same call";
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
    EXPECT_EQ(6u, m_pDsp->GetRxOverflowCount());
    EXPECT_EQ(0u, m_pDsp->Reset());
    EXPECT_EQ(0u, m_pDsp->GetRxOverflowCount());
}

TEST_F(DspEventRingTest, WithTheOverflowOptionOffOverflowsAreOnlyReported)
{
    const DWORD nOff = 0;
    ASSERT_EQ(0u, m_pDsp->SetAttributeValue(ZOR_ATTR_DSP_RX_OVERFLOW_LIMIT, &nOff, sizeof(nOff)));
    for (int i = 0; i < 6; ++i)
    {
        Notify(kSystemHandle, kNotifyRxOverflow, 0, {7});
    }
    RunCard();
    EXPECT_EQ(std::vector<LONG>(6, ZOR_DSP_EVENT_RX_OVERFLOW), Codes(Events()));
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

// The program's other notices: internal errors with their one word (or none), debug data only
// traced, unknown codes reported with the handle.
TEST_F(DspEventRingTest, TheProgramsOwnNoticesBecomeProcessorEvents)
{
    Notify(kSystemHandle, kNotifyInternalError, 1, {9});
    Notify(kSystemHandle, kNotifyInternalError, 2, {});
    Notify(kSystemHandle, kNotifyDebugData, 3, std::vector<WORD>(50, 0xDB));
    Notify(0xFF07, 77, 4, {1, 2});
    Notify(DIALER, 132, 5, {});
    RunCard();
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ((std::vector<LONG>{ZOR_DSP_EVENT_INTERNAL_ERROR, ZOR_DSP_EVENT_INTERNAL_ERROR,
                                 ZOR_DSP_EVENT_UNKNOWN_SYSTEM_NOTIFY}),
              Codes(events));
    EXPECT_EQ(9, events[0].m_nParam2);
    EXPECT_EQ(0xFFFF, events[1].m_nParam2);
    EXPECT_EQ(0xFF07, events[2].m_nParam2);
    EXPECT_EQ(4, events[2].m_nParam1);
    EXPECT_EQ(std::vector<WORD>{132}, NoticeCodes(m_pDialer)) << "the records behind them are read whole";
}

// A record for a slot without a device disables the processor and leaves the read pointer where
// it was; one for a slot that now holds another device is dropped.
TEST_F(DspEventRingTest, ARecordForAnEmptySlotDisablesTheProcessor)
{
    Notify(0x0305, 129, 0x66, {});
    Fill();
    EXPECT_EQ(VD_RC_DSP_C54X_RING_NO_DEVICE, Serve());
    const std::vector<EventRecord> events = Events();
    ASSERT_EQ((std::vector<LONG>{ZOR_DSP_EVENT_UNKNOWN_HANDLE, ZOR_DSP_EVENT_FATAL}), Codes(events));
    EXPECT_EQ(0x0305, events[0].m_nParam2);
    EXPECT_EQ(0x66, events[0].m_nParam1);
    EXPECT_EQ(kMap.nEventRingStart, PointerWord());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

TEST_F(DspEventRingTest, ARecordForTheFormerDeviceOfASlotIsDropped)
{
    Notify(0x1200, 129, 0, {}); // slot 0 holds the detector, 0x0300
    Notify(DETECTOR, 130, 0, {});
    RunCard();
    EXPECT_EQ(std::vector<WORD>{130}, NoticeCodes(m_pDetector));
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(ZOR_DEVICE_WORKING, m_pDsp->GetState());
}

TEST_F(DspEventRingTest, ARecordLongerThanTheRingDisablesTheProcessor)
{
    {
        VdDriverLockGuard lock;
        const WORD aRecord[] = {129, DETECTOR, 0, 0x05F1};
        for (WORD i = 0; i < 4; ++i)
        {
            Chip().Memory().Write(kMap.nEventRingStart + i, aRecord[i]);
        }
    }
    Chip().SetHostInterruptStuck(true);
    EXPECT_EQ(VD_RC_DSP_C54X_RING_TOO_LONG, Serve());
    Chip().SetHostInterruptStuck(false);
    EXPECT_EQ(std::vector<LONG>{ZOR_DSP_EVENT_FATAL}, Codes(Events()));
    EXPECT_TRUE(m_pDetector->m_notices.empty());
    EXPECT_EQ(ZOR_DEVICE_STOPPED, m_pDsp->GetState());
}

// Without handle words in the records every record is slot 0's.
TEST_F(DspEventRingTest, WithoutHandleWordsEveryRecordIsSlotZeros)
{
    ZorCard::DspFirmwareFraming framing;
    framing.bHandle = false;
    FrameRecords(ZOR_ATTR_DSP_EVENT_HAS_HANDLE, 0, framing);
    Notify(DIALER, 132, 0x77, {3});
    RunCard();
    EXPECT_TRUE(m_pDialer->m_notices.empty());
    ASSERT_EQ(1u, m_pDetector->m_notices.size());
    EXPECT_EQ(0, m_pDetector->m_notices[0].m_hDspDevHandle);
    EXPECT_EQ(0x77u, m_pDetector->m_notices[0].m_nTaskRef);
    EXPECT_EQ(std::vector<WORD>{3}, m_pDetector->m_notices[0].m_words);
}

TEST_F(DspEventRingTest, WithTimeStampWordsTheRecordsAreReadPastThem)
{
    ZorCard::DspFirmwareFraming framing;
    framing.bTimeStamp = true;
    FrameRecords(ZOR_ATTR_DSP_EVENT_HAS_TIMESTAMP, 1, framing);
    Notify(DIALER, 132, 0x77, {3, 4});
    RunCard();
    ASSERT_EQ(1u, m_pDialer->m_notices.size());
    EXPECT_EQ((std::vector<WORD>{3, 4}), m_pDialer->m_notices[0].m_words);
}

// Before a program runs, or while the processor does not work, the service reads nothing.
class DspEventServiceStateTest : public DspProtocolFixture
{
};

TEST_F(DspEventServiceStateTest, AKernelsHintIsOnlyAcknowledgedAndAStoppedProcessorTouchesNothing)
{
    {
        VdDriverLockGuard lock;
        EXPECT_EQ(0u, m_pDsp->OnServeIrqs());
    }
    EXPECT_TRUE(Bus().Log().empty());
    ASSERT_EQ(0u, m_pDsp->Enable());
    Bus().ClearLog();
    {
        VdDriverLockGuard lock;
        EXPECT_EQ(0u, m_pDsp->OnServeIrqs());
    }
    EXPECT_TRUE(SameSequence({"HPIC=0808"}, Bus().Log()));
    EXPECT_FALSE(Chip().InterruptActive());
}
} // namespace

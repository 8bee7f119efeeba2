// The two lines of the standard card as the machine wires them (line 0 to line 1), driven only
// through the library's line-interface calls: the configuration record of the mode stored and
// read back, the mode set, both lines up after a second of the machine's clock, and an alarm
// sent by line 0 seen by line 1 until it is switched off. E1 and T1 take the same steps.
#include <string.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include <ZorHwDllT1E1.h>
#include <ZorT1E1Attributes.h>
#include <ZorT1E1Ioctl.h>
#include <zor_machine.h>
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr int32_t kBoardSource = 29;
constexpr int32_t kLine0Source = 30;
constexpr int32_t kLine1Source = 31;
constexpr uint32_t kOneSecondMs = 1000;
constexpr uint32_t kAlarmSettleMs = 2;
// The framers report their layer-1 state with their once-a-second interrupt: a change is
// reported at the latest with the second after the one it happened in.
constexpr uint32_t kReportWithinMs = 2 * kOneSecondMs;
constexpr uint32_t kReportStepMs = 50;
constexpr ZOR_RESULT kEmptyQueue = 1;

// A record of each mode that a set-up accepts, all its fields non-zero where the framer allows
// so that a lost or shifted field shows in the read-back.
E1ConfigRecord SampleE1()
{
    E1ConfigRecord record = {};
    record.eTxLineCode = 1; // HDB3
    record.eRxLineCode = 1;
    record.eTxFrameFormat = 1; // CRC4 multiframe
    record.eRxFrameFormat = 1;
    record.eAisDetection = 1;
    record.eResynchronization = 1;
    record.nPcdValue = 0x0A;
    record.nPcrValue = 0x15;
    record.nLineLength = 100;
    return record;
}

T1ConfigRecord SampleT1()
{
    T1ConfigRecord record = {};
    record.eTxLineCode = 1; // B8ZS
    record.eRxLineCode = 1;
    record.eFrameFormat = 2; // ESF
    record.bCrc = 1;
    record.eResynchronization = 1;
    record.nPcdValue = 0x0A;
    record.nPcrValue = 0x15;
    record.nLineLength = 100;
    return record;
}

// Stores the record of the mode in the framer and reads it back: the same bytes.
template <class TRecord>
void StoreAndReadBack(ZOR_HANDLE hLine, const TRecord& record,
                      ZOR_RESULT (*pfnSet)(ZOR_HANDLE, const TRecord*),
                      ZOR_RESULT (*pfnGet)(ZOR_HANDLE, TRecord*))
{
    ASSERT_EQ(0, pfnSet(hLine, &record));
    TRecord stored;
    memset(&stored, 0xA5, sizeof(stored));
    ASSERT_EQ(0, pfnGet(hLine, &stored));
    EXPECT_EQ(0, memcmp(&record, &stored, sizeof(stored)));
}

void StoreE1(ZOR_HANDLE hLine)
{
    StoreAndReadBack(hLine, SampleE1(), ZorE1SetConfiguration, ZorE1GetConfiguration);
}

void StoreT1(ZOR_HANDLE hLine)
{
    StoreAndReadBack(hLine, SampleT1(), ZorT1SetConfiguration, ZorT1GetConfiguration);
}

struct LineModeCase
{
    const char* pszName;
    uint32_t nLiMode;
    uint32_t nTermination;
    void (*pfnStore)(ZOR_HANDLE hLine);
};

void PrintTo(const LineModeCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

const LineModeCase kLineModes[] = {
    {"E1", FA_LI_MODE_E1, ZOR_T1E1_TERM_120_OHM, StoreE1},
    {"T1", FA_LI_MODE_T1, ZOR_T1E1_TERM_100_OHM, StoreT1},
};

class LineInterfaceEndToEndTest : public StdCardSession, public ::testing::WithParamInterface<LineModeCase>
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
        ASSERT_EQ(0, ZorDrvCreateEventQueue(256, -1, &m_hQueue));
        ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, kBoardSource,
                                              m_hQueue, &m_hBoard));
        ASSERT_EQ(0, ZorDrvEnable(m_hBoard, 0, 0));
        ASSERT_EQ(
            0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 0, kLine0Source, m_hQueue, &m_hLine0));
        ASSERT_EQ(
            0, ZorDrvOpenPhysicalDevice(m_hBoard, ZOR_DEVICE_LI_T1E1, 1, kLine1Source, m_hQueue, &m_hLine1));
    }
    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvClose(m_hLine0));
        EXPECT_EQ(0, ZorDrvClose(m_hLine1));
        EXPECT_EQ(0, ZorDrvClose(m_hBoard));
        EXPECT_EQ(0, ZorDrvClose(m_hQueue));
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }

    // The machine's clock moves the frames along its wiring; the poll of each line then makes
    // sure whatever its framer raised has been served.
    void Advance(uint32_t nMilliseconds)
    {
        ASSERT_TRUE(StdCardStack::AdvanceAndSettle(nMilliseconds));
        ASSERT_EQ(0, ZorDrvPollEvents(m_hLine0));
        ASSERT_EQ(0, ZorDrvPollEvents(m_hLine1));
    }

    // Advances in steps until the line with that source id reported the code, at most
    // kReportWithinMs; the codes it reported meanwhile.
    std::vector<int32_t> AdvanceUntilReported(int32_t nSource, int32_t nCode)
    {
        std::vector<int32_t> codes;
        for (uint32_t nMs = 0; nMs < kReportWithinMs && !Has(codes, nCode); nMs += kReportStepMs)
        {
            Advance(kReportStepMs);
            const std::vector<int32_t> more = TakeEventsOf(nSource);
            codes.insert(codes.end(), more.begin(), more.end());
        }
        return codes;
    }

    uint32_t Layer1Of(ZOR_HANDLE hLine)
    {
        uint32_t nStatus = 0xFFFF;
        EXPECT_EQ(0, ZorT1E1GetLayer1Status(hLine, &nStatus));
        return nStatus;
    }

    // The codes of the events queued since the last call by the line with that source id.
    std::vector<int32_t> TakeEventsOf(int32_t nSource)
    {
        EventRecord record = {};
        ZOR_RESULT rc = 0;
        std::vector<int32_t> codes;
        while ((rc = ZorDrvGetEventData(m_hQueue, &record)) == 0)
        {
            if (record.m_nEventSourceId == nSource)
            {
                codes.push_back(record.m_nEventCode);
            }
        }
        EXPECT_EQ(kEmptyQueue, rc);
        return codes;
    }

    static bool Has(const std::vector<int32_t>& codes, int32_t nCode)
    {
        return std::find(codes.begin(), codes.end(), nCode) != codes.end();
    }

    ZOR_HANDLE m_hBoard = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hQueue = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hLine0 = ZOR_HANDLE_NONE;
    ZOR_HANDLE m_hLine1 = ZOR_HANDLE_NONE;
};

TEST_P(LineInterfaceEndToEndTest, AlarmSentOnLineZeroIsSeenOnLineOneUntilSwitchedOff)
{
    const LineModeCase& c = GetParam();
    for (ZOR_HANDLE hLine : {m_hLine0, m_hLine1})
    {
        ASSERT_EQ(0, ZorT1E1SetLineTermination(hLine, c.nTermination));
        ASSERT_NO_FATAL_FAILURE(c.pfnStore(hLine));
        ASSERT_EQ(0, ZorT1E1SetLiMode(hLine, c.nLiMode));
        ASSERT_EQ(0, ZorDrvEnable(hLine, 0, 0));
    }

    // Frames on the wire: both lines come up and report it with their second.
    EXPECT_TRUE(
        Has(AdvanceUntilReported(kLine1Source, ZOR_T1E1_EVENT_LAYER1_ACTIVE), ZOR_T1E1_EVENT_LAYER1_ACTIVE));
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, Layer1Of(m_hLine0));
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, Layer1Of(m_hLine1));

    // Line 0 sends AIS: line 1 loses its frames and reports the alarm; line 0 still hears
    // line 1.
    ASSERT_EQ(0, ZorT1E1AlarmOn(m_hLine0, ZOR_T1E1_ALARM_AIS));
    Advance(kAlarmSettleMs);
    EXPECT_EQ(ZOR_T1E1_LAYER1_DOWN, Layer1Of(m_hLine1));
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, Layer1Of(m_hLine0));
    EXPECT_TRUE(Has(TakeEventsOf(kLine1Source), ZOR_T1E1_EVENT_AIS));
    // With its second the framer's layer-1 state follows.
    EXPECT_TRUE(Has(AdvanceUntilReported(kLine1Source, ZOR_T1E1_EVENT_LAYER1_DEACTIVE),
                    ZOR_T1E1_EVENT_LAYER1_DEACTIVE));
    EXPECT_EQ(ZOR_T1E1_LAYER1_DOWN, Layer1Of(m_hLine1));

    // Off again: line 1 finds its frames within the second and reports the recovery.
    ASSERT_EQ(0, ZorT1E1AlarmOff(m_hLine0, ZOR_T1E1_ALARM_AIS));
    const std::vector<int32_t> recovered = AdvanceUntilReported(kLine1Source, ZOR_T1E1_EVENT_LAYER1_ACTIVE);
    EXPECT_EQ(ZOR_T1E1_LAYER1_UP, Layer1Of(m_hLine1));
    EXPECT_TRUE(Has(recovered, ZOR_T1E1_EVENT_AIS_RECOVERY));
    EXPECT_TRUE(Has(recovered, ZOR_T1E1_EVENT_LAYER1_ACTIVE));
}

INSTANTIATE_TEST_SUITE_P(LineModes, LineInterfaceEndToEndTest, ::testing::ValuesIn(kLineModes),
                         [](const ::testing::TestParamInfo<LineModeCase>& info)
                         { return info.param.pszName; });
} // namespace

// Request paths: queued requests start one at a time in order, completions during their own
// start run flat, flushes empty the path, and late completions of flushed requests end nothing.
#include <gtest/gtest.h>
#include <wince_test.h>

#include <string.h>

#include <thread>
#include <vector>

#include <ZorAttributes.h>
#include "Osa/OsaMutex.h"
#include "Osa/OsaTrace.h"
#include "Sys/Core/VdDeviceBaseRc.h"
#include "tests/Sys/Core/DeviceModelFakes.h"

namespace
{
// Starts requests and finishes them at once or on demand; records what it saw.
class QueueingDevice : public TestDevice
{
public:
    // Each start appends to all three vectors, so one index describes one request in each of them.
    // With m_bFinishAtOnce set, the request is completed before this method returns; otherwise it
    // stays current until FinishCurrent or a flush.
    ZorRc OnStartVdIrp(int eIrpType, VdIrp* pIrp) override
    {
        // Depth is above 1 only if the path calls this method again before an earlier call has
        // returned, so m_nMaxDepth exposes recursive starts.
        ++m_nDepth;
        m_nMaxDepth = m_nDepth > m_nMaxDepth ? m_nDepth : m_nMaxDepth;
        m_anStartedCodes.push_back(pIrp->m_nCode);
        m_anStartedSerials.push_back(pIrp->m_nSerial);
        // Requests without data record 0, which keeps this vector in step with the other two.
        m_abStartedData.push_back(pIrp->m_cbIoBuffer > 0 ? pIrp->m_sqIoBuffer[0] : 0);
        if (m_bNeedsDriverMutex)
        {
            // Because of the &=, a single start without the mutex leaves the flag false for good.
            // m_pDriverMutex must be set before the first request is queued.
            m_bDriverMutexHeldAtEveryStart &= OsaIsMutexLocked(m_pDriverMutex);
        }
        if (m_bFinishAtOnce)
        {
            // m_nDepth is still raised here, so a path that started the next request directly from
            // this call would show a depth of 2.
            UnqueueAndStartNextVdIrp(eIrpType, pIrp->m_nSerial);
        }
        --m_nDepth;
        return ZOR_S_OK;
    }
    bool StartVdIrpNeedsDriverMutex() const override { return m_bNeedsDriverMutex; }

    // The only data byte is a local that is gone when Queue returns, so a request that waits can't
    // rely on this address.
    ZorRc Queue(DWORD nCode)
    {
        BYTE bData = static_cast<BYTE>(nCode);
        return StartOrQueueVdIrp(nCode, 0, 0, &bData, 1, 0, 0, 0);
    }
    // Ends the request started last, whether or not it is still current; after a flush it
    // therefore acts as a late completion. At least one start must have been recorded, since
    // back() on an empty vector is undefined.
    void FinishCurrent() { UnqueueAndStartNextVdIrp(0, m_anStartedSerials.back()); }

    bool m_bFinishAtOnce = false;
    bool m_bNeedsDriverMutex = false;
    bool m_bDriverMutexHeldAtEveryStart = true;
    OsaMutex* m_pDriverMutex = nullptr;
    int m_nDepth = 0;
    int m_nMaxDepth = 0;
    std::vector<DWORD> m_anStartedCodes;
    std::vector<DWORD> m_anStartedSerials;
    std::vector<BYTE> m_abStartedData;
};

TEST(IrpPath, QueuedRequestsStartOneAtATimeInOrder)
{
    QueueingDevice device;
    for (DWORD nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, device.Queue(nCode));
    }
    EXPECT_EQ((std::vector<DWORD>{1}), device.m_anStartedCodes);
    // The running request counts too: 1 is running while 2 and 3 wait, which makes 3.
    EXPECT_EQ(3u, device.GetVdIrpQueueLength(0));
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 2}), device.m_anStartedCodes);
    device.FinishCurrent();
    // This ends request 3; nothing is waiting, so no further start is recorded.
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3}), device.m_anStartedCodes);
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
}

TEST(IrpPath, RequestsCarryACopyOfTheirData)
{
    QueueingDevice device;
    ASSERT_EQ(ZOR_S_OK, device.Queue(1));
    // A buffer of exactly VD_IOBUFFER_CB bytes is the largest that is still accepted.
    BYTE abData[VD_IOBUFFER_CB];
    memset(abData, 0xA5, sizeof(abData));
    ASSERT_EQ(ZOR_S_OK, device.StartOrQueueVdIrp(2, 0, 0, abData, sizeof(abData), 0, 0, 0));
    abData[0] = 0; // the caller's buffer is free again
    device.FinishCurrent();
    // Request 2 started only in FinishCurrent, after the caller's first byte had become 0, so 0xA5
    // can only come from the path's own copy.
    EXPECT_EQ(0xA5, device.m_abStartedData.back());
}

TEST(IrpPath, DataBeyondTheRequestAreaIsRefused)
{
    QueueingDevice device;
    static BYTE s_abData[VD_IOBUFFER_CB + 1];
    EXPECT_EQ(VD_RC_DEVICE_IRP_DATA_TOO_LARGE,
              device.StartOrQueueVdIrp(1, 0, 0, s_abData, sizeof(s_abData), 0, 0, 0));
    // One byte of data is within the limit, so here the path number 3 is the reason for the
    // refusal.
    EXPECT_EQ(VD_RC_DEVICE_IRP_BAD_PATH, device.StartOrQueueVdIrp(1, 0, 3, s_abData, 1, 0, 0, 0));
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
    EXPECT_TRUE(device.m_anStartedCodes.empty());
}

#if ZOR_DIAGNOSTIC
// Refused oversized data and a handle look-up without a root device are reported in the log.
TEST(IrpPath, RefusalsWithoutARootOrWithTooMuchDataAreReported)
{
    QueueingDevice device;
    static BYTE s_abData[VD_IOBUFFER_CB + 1];
    // With no current registry the handle look-up has no root device to begin at. The saved
    // pointer must be put back for the code that runs afterwards.
    VdDeviceRegistry* pSavedRegistry = VdDeviceRegistry::GetCurrent();
    VdDeviceRegistry::SetCurrent(nullptr);
    ASSERT_EQ(0, OsaStartDebugLog());
    EXPECT_EQ(VD_RC_DEVICE_IRP_DATA_TOO_LARGE,
              device.StartOrQueueVdIrp(1, 0, 0, s_abData, sizeof(s_abData), 0, 0, 0));
    EXPECT_EQ(nullptr, device.GetDeviceFromHandle(1));
    OsaStopDebugLog();
    VdDeviceRegistry::SetCurrent(pSavedRegistry);
    // The log is read only after it was stopped. The search texts begin at a closing parenthesis,
    // so whatever stands before it on the line doesn't matter.
    const std::string text = WinceTest::ReadFileText(u"\\ZorDbg.log");
    for (const char* pszLine :
         {") : ASSERT(cbIoBuffer <= VD_IOBUFFER_CB) FAILED\n", ") : ASSERT(pDriverDevice) FAILED\n"})
    {
        EXPECT_NE(std::string::npos, text.find(pszLine)) << pszLine << "\n" << text;
    }
}
#endif

TEST(IrpPath, TheLimitCountsTheRunningRequest)
{
    QueueingDevice device;
    for (DWORD nCode = 1; nCode <= 10; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, device.Queue(nCode));
    }
    // One running and nine waiting requests fill the limit of 10, so the eleventh gets the busy
    // code.
    EXPECT_EQ(0x84032D19u, device.Queue(11));
    DWORD nLength = 0;
    DWORD cbReturned = 0;
    ASSERT_EQ(ZOR_S_OK, device.GetAttributeValue(ZOR_ATTR_IRP_QUEUE_LENGTH, &nLength, 4, &cbReturned));
    EXPECT_EQ(10u, nLength);

    // Writing the limit flushes the path first; a limit of 0 makes every request busy.
    const DWORD nZero = 0;
    ASSERT_EQ(ZOR_S_OK, device.SetAttributeValue(ZOR_ATTR_IRP_QUEUE_LIMIT, &nZero, 4));
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
    // The path is empty, but a length of 0 already reaches a limit of 0, so even an idle path
    // refuses.
    EXPECT_EQ(0x84032D19u, device.Queue(12));
}

TEST(IrpPath, CompletionsDuringTheirOwnStartRunFlat)
{
    QueueingDevice device;
    for (DWORD nCode = 1; nCode <= 10; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, device.Queue(nCode));
    }
    // Request 1 was started with the flag off and is still current. Completing it starts 2, and
    // from there each request ends inside its own start until 10 is done.
    device.m_bFinishAtOnce = true;
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}), device.m_anStartedCodes);
    // If each completion started its successor by a nested call, requests 2 to 10 would reach a
    // depth of 9.
    EXPECT_EQ(1, device.m_nMaxDepth);
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));

    // A request that finishes inside the start made by the queuing call leaves the path idle.
    ASSERT_EQ(ZOR_S_OK, device.Queue(11));
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
    EXPECT_EQ(1, device.m_nMaxDepth);
}

TEST(IrpPath, FlushEmptiesThePathWithoutStartingAnything)
{
    QueueingDevice device;
    for (DWORD nCode = 1; nCode <= 3; ++nCode)
    {
        ASSERT_EQ(ZOR_S_OK, device.Queue(nCode));
    }
    // The flush drops the running request 1 as well as the waiting 2 and 3, and calls no start for
    // them.
    device.FlushVdIrp(0);
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
    EXPECT_EQ((std::vector<DWORD>{1}), device.m_anStartedCodes);
    device.FinishCurrent(); // the flushed request's late completion
    EXPECT_EQ((std::vector<DWORD>{1}), device.m_anStartedCodes);
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
}

TEST(IrpPath, ALateCompletionOfAFlushedRequestEndsNothingElse)
{
    QueueingDevice device;
    ASSERT_EQ(ZOR_S_OK, device.Queue(1));
    // The serial has to be saved now, because the start of request 2 appends its own and back()
    // would then name that one.
    DWORD nFlushedSerial = device.m_anStartedSerials.back();
    device.FlushVdIrp(0);
    ASSERT_EQ(ZOR_S_OK, device.Queue(2));
    ASSERT_EQ(ZOR_S_OK, device.Queue(3));

    // Request 2 is current but the serial is that of request 1, so the path must ignore the call.
    // Otherwise 3 would start while the device still works on 2.
    device.UnqueueAndStartNextVdIrp(0, nFlushedSerial);
    EXPECT_EQ((std::vector<DWORD>{1, 2}), device.m_anStartedCodes);
    EXPECT_EQ(2u, device.GetVdIrpQueueLength(0));
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 2, 3}), device.m_anStartedCodes);
}

// A device that could not begin the request that became current starts it again later: the same
// request, once more, and the path still ends it by its serial.
TEST(IrpPath, TheRequestInExecutionCanBeStartedAgain)
{
    QueueingDevice device;
    // On an idle path there is no current request, so a restart does nothing.
    device.RestartCurrentVdIrp(0);
    EXPECT_TRUE(device.m_anStartedCodes.empty());
    ASSERT_EQ(ZOR_S_OK, device.Queue(1));
    ASSERT_EQ(ZOR_S_OK, device.Queue(2));
    device.RestartCurrentVdIrp(0);
    EXPECT_EQ((std::vector<DWORD>{1, 1}), device.m_anStartedCodes);
    // The restart keeps the serial, so FinishCurrent ends the request whichever of its two starts
    // it refers to.
    EXPECT_EQ(device.m_anStartedSerials[0], device.m_anStartedSerials[1]);
    EXPECT_EQ(2u, device.GetVdIrpQueueLength(0));
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 1, 2}), device.m_anStartedCodes);
}

TEST(IrpPath, ACompletionFromAnotherThreadStartsTheNextThere)
{
    QueueingDevice device;
    ASSERT_EQ(ZOR_S_OK, device.Queue(1));
    ASSERT_EQ(ZOR_S_OK, device.Queue(2));
    std::thread interruptSide([&device] { device.FinishCurrent(); });
    // The recording vectors have no lock of their own; the join makes it valid to read them here.
    interruptSide.join();
    EXPECT_EQ((std::vector<DWORD>{1, 2}), device.m_anStartedCodes);
    EXPECT_EQ(1u, device.GetVdIrpQueueLength(0));
}

TEST(IrpPath, AStartThatNeedsTheDriverMutexRunsUnderIt)
{
    // Declared before the device, so it is destroyed after it and the mutex pointer kept by the
    // device stays valid.
    FakeDeviceRegistry registry;
    QueueingDevice device;
    device.m_bNeedsDriverMutex = true;
    device.m_pDriverMutex = registry.GetDriverMutex();
    // This thread doesn't hold the driver mutex, so the path has to take it around the start. The
    // second start comes from a thread that already holds it and must not block there.
    ASSERT_EQ(ZOR_S_OK, device.Queue(1));
    ASSERT_EQ(ZOR_S_OK, device.Queue(2));
    std::thread interruptSide(
        [&device, &registry]
        {
            // The interrupt side already holds the driver-wide mutex when it completes.
            registry.GetDriverMutex()->Lock();
            device.FinishCurrent();
            registry.GetDriverMutex()->Unlock();
        });
    interruptSide.join();
    device.FinishCurrent();
    EXPECT_EQ((std::vector<DWORD>{1, 2}), device.m_anStartedCodes);
    EXPECT_TRUE(device.m_bDriverMutexHeldAtEveryStart);
    EXPECT_FALSE(OsaIsMutexLocked(registry.GetDriverMutex()));
}

TEST(IrpPath, TheBaseStartCompletesAtOnce)
{
    TestDevice device;
    // No data is given as a null pointer with length 0. Nobody completes the request here, yet the
    // path is empty afterwards.
    ASSERT_EQ(ZOR_S_OK, device.StartOrQueueVdIrp(1, 0, 0, nullptr, 0, 0, 0, 0));
    EXPECT_EQ(0u, device.GetVdIrpQueueLength(0));
}
} // namespace

// The library's core calls against the real driver on the simulated standard card: attributes,
// a CT bus opened and closed, and an event travelling through an event queue to a user event.
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <ZorAttributes.h>
#include <ZorBoardAttributes.h>
#include <ZorDeviceTypes.h>
#include <ZorHwDll.h>
#include "tests/integration/StdCardSession.h"

namespace
{
constexpr ZOR_RESULT kEmptyQueue = 1;
constexpr ZOR_RESULT kReasonInUse = 24;
constexpr uint32_t kRootHiResTime = 11;
// The root device's answer to a result text whose buffer it cannot use.
constexpr ZOR_RESULT kTextBufferRefused = static_cast<ZOR_RESULT>(0x8402E50Du);

class LibraryEndToEndTest : public StdCardSession
{
protected:
    void SetUp() override
    {
        StdCardSession::SetUp();
        ASSERT_EQ(0, ZorDrvConnectLib());
    }

    void TearDown() override
    {
        EXPECT_EQ(0, ZorDrvReleaseLib());
        StdCardSession::TearDown();
    }
};

TEST_F(LibraryEndToEndTest, AttributesReadAndWriteThroughTheWholeStack)
{
    char aVersion[16] = {};
    EXPECT_EQ(0, ZorDrvGetAttributeValueSz(ZOR_HANDLE_DRIVER, ZOR_ATTR_LIB_VERSION_TEXT, aVersion,
                                           sizeof(aVersion)));
    EXPECT_STREQ("1.0-P141", aVersion);

    // The root's high-resolution time stamps: writable, and read back as written.
    EXPECT_EQ(0, ZorDrvSetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, 1));
    int32_t bOn = 0;
    EXPECT_EQ(0, ZorDrvGetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, &bOn));
    EXPECT_EQ(1, bOn);
    EXPECT_EQ(0, ZorDrvSetAttributeValueBool(ZOR_HANDLE_DRIVER, kRootHiResTime, 0));

    ZOR_HANDLE hBoard = ZOR_HANDLE_NONE;
    ASSERT_EQ(0, ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_BRAK_PCMCIA, 0, 5, ZOR_HANDLE_NONE,
                                          &hBoard));
    uint32_t nSlice = 0;
    EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hBoard, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nSlice));
    EXPECT_EQ(250u, nSlice);
    EXPECT_EQ(0, ZorDrvSetAttributeValueUint32(hBoard, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, 40));
    EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hBoard, ZOR_ATTR_BRD_MAX_DPC_TIMESLICE, &nSlice));
    EXPECT_EQ(40u, nSlice);
    // The accessory attribute takes a monitor dongle and refuses a Plus card's one.
    EXPECT_EQ(0, ZorDrvSetAttributeValueSz(hBoard, ZOR_ATTR_BRD_DONGLE, "QKM-1074-1-1.0"));
    EXPECT_LT(ZorDrvSetAttributeValueSz(hBoard, ZOR_ATTR_BRD_DONGLE, "QKM-1079-2-1.0"), 0);
    char aDongle[32] = {};
    EXPECT_EQ(0, ZorDrvGetAttributeValueSz(hBoard, ZOR_ATTR_BRD_DONGLE, aDongle, sizeof(aDongle)));
    EXPECT_STREQ("QKM-1074-1-1.0", aDongle);
    uint32_t nType = 99;
    uint32_t nSize = 0;
    uint32_t bReadOnly = 0;
    EXPECT_EQ(0, ZorDrvGetAttributeType(hBoard, ZOR_ATTR_BRD_DONGLE, &nType, &nSize, &bReadOnly));
    EXPECT_EQ(0u, nType);
    EXPECT_EQ(strlen("QKM-1074-1-1.0") + 1, nSize);
    EXPECT_EQ(0u, bReadOnly);
    EXPECT_EQ(0, ZorDrvClose(hBoard));
}

// The driver writes a result text straight into the caller's buffer and refuses one that is not
// the caller's memory; the library leaves the buffer to the driver, so an unmapped one gets the
// driver's refusal rather than a fault in the library.
TEST_F(LibraryEndToEndTest, ResultTextIntoAnUnmappedBufferGetsTheDriversRefusal)
{
    const size_t cbPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* pPage = mmap(nullptr, cbPage, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, pPage);
    EXPECT_EQ(kTextBufferRefused,
              ZorDrvResultCode2String(ZOR_HANDLE_DRIVER, 0, 64, static_cast<char*>(pPage)));
    EXPECT_EQ(0, munmap(pPage, cbPage));

    // The same request with a buffer of the caller's gets the text.
    char aText[64];
    memset(aText, 'x', sizeof(aText));
    EXPECT_EQ(0, ZorDrvResultCode2String(ZOR_HANDLE_DRIVER, 0, sizeof(aText), aText));
    EXPECT_STREQ("Everything ok", aText);
}

TEST_F(LibraryEndToEndTest, CtBusOpensOnceAndClosesAgain)
{
    ZOR_HANDLE hBus = ZOR_HANDLE_NONE;
    ASSERT_EQ(0,
              ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_CT_BUS, 3, 9, ZOR_HANDLE_NONE, &hBus));
    uint32_t nIndex = 0;
    EXPECT_EQ(0, ZorDrvGetAttributeValueUint32(hBus, ZOR_ATTR_DEVICE_INDEX, &nIndex));
    EXPECT_EQ(3u, nIndex);
    ZOR_HANDLE hSecond = ZOR_HANDLE_NONE;
    const ZOR_RESULT rcSecond =
        ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_CT_BUS, 3, 9, ZOR_HANDLE_NONE, &hSecond);
    EXPECT_LT(rcSecond, 0);
    EXPECT_EQ(kReasonInUse, rcSecond & 0xFF);
    EXPECT_EQ(0, ZorDrvClose(hBus));
    // Closed, it can be opened again.
    ASSERT_EQ(0,
              ZorDrvOpenPhysicalDevice(ZOR_HANDLE_DRIVER, ZOR_DEVICE_CT_BUS, 3, 9, ZOR_HANDLE_NONE, &hBus));
    EXPECT_EQ(0, ZorDrvClose(hBus));
}

TEST_F(LibraryEndToEndTest, EventQueueDeliversAnEventToItsUserEvent)
{
    int32_t nEvent = -1;
    ASSERT_EQ(0, ZorDrvCreateEvent(&nEvent));
    ZOR_HANDLE hQueue = ZOR_HANDLE_NONE;
    ASSERT_EQ(0, ZorDrvCreateEventQueue(16, nEvent, &hQueue));
    EXPECT_EQ(ZOR_HANDLE_KIND_EVENT_QUEUE, hQueue >> ZOR_HANDLE_KIND_SHIFT);

    EventRecord record = {};
    EXPECT_EQ(kEmptyQueue, ZorDrvGetEventData(hQueue, &record));
    ASSERT_EQ(0, ZorDrvSetEventData(hQueue, ZOR_DEVICE_BRAK_PCMCIA, 4711, hQueue, 42, 7, -3));
    EXPECT_EQ(0, ZorDrvWaitForSingleEvent(nEvent, 1000));
    ASSERT_EQ(0, ZorDrvGetEventData(hQueue, &record));
    EXPECT_EQ(42, record.m_nEventCode);
    EXPECT_EQ(4711, record.m_nEventSourceId);
    EXPECT_EQ(7, record.m_nParam1);
    EXPECT_EQ(-3, record.m_nParam2);
    EXPECT_EQ(kEmptyQueue, ZorDrvGetEventData(hQueue, &record));

    EXPECT_EQ(0, ZorDrvClose(hQueue));
    EXPECT_EQ(0, ZorDrvCloseEvent(nEvent));
}
} // namespace

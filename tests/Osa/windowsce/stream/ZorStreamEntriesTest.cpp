// The stream entries' own rules: the wait for the card, the single open, the power-saver flag,
// the open context of a close, the returned-count pointer, the unsupported entries, start-up
// and its failures.
#include <cardserv_test.h>
#include <devmgr.h>
#include <wince_test.h>

#include <ZorDriverIoctl.h>
#include <ZorInterfaceVersion.h>
#include <ZorResult.h>
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/stream/OsaProcessorKind.h"
#include "Osa/windowsce/stream/OsaStreamState.h"
#include "Osa/windowsce/stream/ZorStreamEntries.h"
#include "tests/Osa/windowsce/stream/StreamFixture.h"

namespace
{

constexpr DWORD kReplyBytes = 12;

class ZorStreamEntriesTest : public StreamFixture
{
protected:
    // Sends a version query straight to the entry, with a returned-count pointer that may be null.
    // The reply is filled with 0xCC first, so a result the driver did not write reads as
    // 0xCCCCCCCC and is not mistaken for an answer. pnResult is filled even when the request
    // fails.
    BOOL Query(PDWORD pnReturned, DWORD* pnResult = nullptr)
    {
        ZorQueryInterfaceRequest request = {};
        request.m_version = ZOR_INTERFACE_VERSION;
        BYTE reply[kReplyBytes] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
        const BOOL bDone =
            ZOR_IOControl(ZOR_DEVICE_CONTEXT, ZORDRV_IO_QUERY_INTERFACE, reinterpret_cast<PBYTE>(&request),
                          sizeof(request), reply, sizeof(reply), pnReturned);
        if (pnResult != nullptr)
        {
            memcpy(pnResult, reply + 8, sizeof(*pnResult));
        }
        return bDone;
    }

    // Checks the log only in diagnostic builds, since the release log is empty. There the cast to
    // void merely keeps the unused parameter from causing a warning.
    void ExpectLogHas(const char* pszText)
    {
#if ZOR_DIAGNOSTIC
        EXPECT_NE(std::string::npos, LogText().find(pszText)) << pszText;
#else
        (void)pszText;
#endif
    }
};

TEST_F(ZorStreamEntriesTest, TheOpenWaitCountsFromTheLoadAndIsNeverReset)
{
    // The waits below then take no real time.
    WinceTest::UseVirtualTime(true);
    // Held before the start, so that no card event can set the ready flag before the opens are
    // tried.
    CardServicesTest::HoldEvents(true);
    ASSERT_TRUE(StartDriver());
    EXPECT_FALSE(g_bOsaCardReady);

    EXPECT_EQ(0u, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // The first open counts from 0 to 11 and gives up. The count stays there, so the next open
    // waits just once more, from 11 to 12, before it fails.
    EXPECT_EQ(11, g_nOsaOpenWaits);
    EXPECT_EQ(0u, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    EXPECT_EQ(12, g_nOsaOpenWaits);

    // Once the card is ready an open does not wait at all.
    CardServicesTest::HoldEvents(false);
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    ASSERT_TRUE(g_bOsaCardReady);
    EXPECT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // Still 12: a successful open neither adds to the count nor clears it.
    EXPECT_EQ(12, g_nOsaOpenWaits);
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));

    // A pulled card is not driven: the open fails after its one wait.
    CardServicesTest::RemoveCard();
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ(0u, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // The count was already past the limit, so this open too gets a single wait, from 12 to 13.
    EXPECT_EQ(13, g_nOsaOpenWaits);
}

TEST_F(ZorStreamEntriesTest, ASecondOpenIsRefusedWithoutTouchingTheCard)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    CardServicesTest::ClearCalls();
    EXPECT_EQ(0u, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // No card call at all: the second open is turned away before it reaches Card Services.
    EXPECT_TRUE(CardServicesTest::Calls().empty());
    ExpectLogHas("ZOR_Open: Failed to get 'Open' access to the driver.");
    // The refused open did not disturb the first one, which can still be closed.
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
}

TEST_F(ZorStreamEntriesTest, PowerSaverRefusesOpenAndRequestsButNotTheClose)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    DevMgrPowerDown();
    EXPECT_TRUE(g_bOsaPowerSaver);
    // An arbitrary marker: finding it unchanged shows that a refused request does not write the
    // count.
    DWORD nReturned = 0xABCD;
    EXPECT_FALSE(Query(&nReturned));
    EXPECT_EQ(0xABCDu, nReturned);
    // The close has to work in this mode, or the board and its card resources would stay held
    // while the power is down.
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
    EXPECT_FALSE(g_bOsaDriverOpen);
    EXPECT_EQ(nullptr, g_pOsaBoardDevice);
    EXPECT_EQ(0u, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // A refused open answers 0 whatever the cause, so the log text is what tells this refusal from
    // the others.
    ExpectLogHas("ZOR_Open: Power-saver mode is active; Returning from Open.");

    // Power back: everything works again without a new start-up.
    DevMgrPowerUp();
    EXPECT_FALSE(g_bOsaPowerSaver);
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    EXPECT_TRUE(Query(&nReturned));
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
}

TEST_F(ZorStreamEntriesTest, CloseTakesOnlyTheOpenContextOfAnOpenDriver)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    EXPECT_FALSE(ZOR_Close(ZOR_DEVICE_CONTEXT)); // not open
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    // Any value other than the open context is refused, and the query below shows that the driver
    // still serves requests afterwards.
    EXPECT_FALSE(ZOR_Close(65));
    EXPECT_TRUE(g_bOsaDriverOpen);
    DWORD nResult = 0;
    EXPECT_TRUE(Query(nullptr, &nResult));
    EXPECT_EQ(ZOR_S_OK, nResult);
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
    // The first close ended the open state, so the same context is no longer accepted.
    EXPECT_FALSE(ZOR_Close(ZOR_DEVICE_CONTEXT));
}

TEST_F(ZorStreamEntriesTest, RequestsNeedAnOpenDriverAndReportTheirReplySize)
{
    ASSERT_TRUE(StartDriverWithReadyCard());
    DWORD nReturned = 0xABCD;
    EXPECT_FALSE(Query(&nReturned));
    // The marker survives, so the count is written only for a request that is served.
    EXPECT_EQ(0xABCDu, nReturned);
    ASSERT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Open(ZOR_DEVICE_CONTEXT, 0, 0));
    DWORD nResult = 0xFFFFFFFFu;
    EXPECT_TRUE(Query(&nReturned, &nResult));
    EXPECT_EQ(kReplyBytes, nReturned);
    EXPECT_EQ(ZOR_S_OK, nResult);
    // A null returned-count pointer is allowed; the request is still served.
    nResult = 0xFFFFFFFFu;
    EXPECT_TRUE(Query(nullptr, &nResult));
    EXPECT_EQ(ZOR_S_OK, nResult);
    EXPECT_TRUE(ZOR_Close(ZOR_DEVICE_CONTEXT));
}

TEST_F(ZorStreamEntriesTest, ReadWriteAndSeekAreUnsupported)
{
    // The driver is not started here: these entries give their answer without a card or a context.
    BYTE buffer[4] = {};
    EXPECT_EQ(0u, ZOR_Read(ZOR_DEVICE_CONTEXT, buffer, sizeof(buffer)));
    EXPECT_EQ(0u, ZOR_Write(ZOR_DEVICE_CONTEXT, buffer, sizeof(buffer)));
    // Seek reports failure with all bits set, since 0 could be taken for a valid position.
    EXPECT_EQ(0xFFFFFFFFu, ZOR_Seek(ZOR_DEVICE_CONTEXT, 10, 0));
    const std::vector<std::u16string> expected = {
        u"ZOR_Read: ZOR_Read Entered : Unsupported Functionality.",
        u"ZOR_Write: ZOR_Write Entered : Unsupported Functionality.",
        u"ZOR_Seek: ZOR_Seek Entered : Unsupported Functionality."};
    EXPECT_EQ(expected, MessageBoxTexts());
    for (const WinceTest::MessageBoxRecord& box : WinceTest::MessageBoxes())
    {
        EXPECT_EQ(u"ZOR Driver", box.caption);
        // Masked, so that other flags of the box, such as its buttons, do not matter.
        EXPECT_EQ(static_cast<UINT>(MB_ICONERROR), box.uFlags & MB_ICONERROR);
    }
}

TEST_F(ZorStreamEntriesTest, TheProcessorNameSetsTheProcessorKind)
{
    const struct
    {
        const WCHAR* pszName;
        // The match is exact and case-sensitive: "sa1110" and "PXA255" both count as other, as do
        // an empty name and a null pointer.
        DWORD nKind;
    } aCases[] = {{u"SA1110", OSA_PROCESSOR_SA1110}, {u"PXA250", OSA_PROCESSOR_PXA250},
                  {u"PXA255", OSA_PROCESSOR_OTHER},  {u"sa1110", OSA_PROCESSOR_OTHER},
                  {u"", OSA_PROCESSOR_OTHER},        {nullptr, OSA_PROCESSOR_OTHER}};
    for (const auto& c : aCases)
    {
        EXPECT_EQ(c.nKind, OsaProcessorKindFromName(c.pszName));
    }
    // Set before the start, because the kind is worked out during start-up.
    WinceTest::SetProcessorName(WINCE_PROCESSOR_PXA250);
    ASSERT_TRUE(StartDriver());
    EXPECT_EQ(OSA_PROCESSOR_PXA250, g_nProcessorKind);
}

TEST_F(ZorStreamEntriesTest, StartUpStartsOnceAndDeinitGivesEverythingBack)
{
    ASSERT_TRUE(StartDriver());
    EXPECT_EQ(1u, CardServicesTest::ClientCount());
    CARD_REGISTER_PARMS parms = {};
    ASSERT_TRUE(CardServicesTest::LastRegistration(&parms));
    // The client data is the device manager's active key.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(DevMgrActiveKey()), parms.uClientData);
    // The driver is already running, so a second init answers 0. The client count stays at 1, and
    // the two beeps below show that it did not signal another start.
    EXPECT_EQ(0u, ZOR_Init(0x1234));
    EXPECT_EQ(1u, CardServicesTest::ClientCount());
    const std::vector<UINT> startBeeps = {0x40, 0x40};
    EXPECT_EQ(startBeeps, WinceTest::MessageBeeps());

    StopDriver();
    EXPECT_EQ(0u, CardServicesTest::ClientCount());
    EXPECT_EQ(nullptr, g_pOsaCardContext);
    EXPECT_EQ(nullptr, g_pOsaResourceList);
    // The record is cumulative: the two start beeps are still in it, followed by two of the
    // deinit.
    const std::vector<UINT> allBeeps = {0x40, 0x40, 0x10, 0x10};
    EXPECT_EQ(allBeeps, WinceTest::MessageBeeps());
    // A new start-up after the deinit works.
    ASSERT_TRUE(StartDriver());
    EXPECT_EQ(1u, CardServicesTest::ClientCount());
}

TEST_F(ZorStreamEntriesTest, StartUpFailuresAnswerZeroWithTheirMessageBox)
{
    const struct
    {
        WinceTest::Call call;
        const char16_t* pszBox;
    } aCases[] = {
        {WinceTest::Call::GetVersionEx, u"CRITICAL ERROR: Unable to get system version information!"},
        {WinceTest::Call::KernelIoControl, u"CRITICAL ERROR: Unable to get processor information!"},
    };
    for (const auto& c : aCases)
    {
        // Cleared for each case, so that the list holds only the box of this failure.
        WinceTest::ClearMessageRecords();
        WinceTest::FailCall(c.call, ERROR_GEN_FAILURE);
        EXPECT_EQ(0u, ZOR_Init(0));
        // Removed before the next case, so that each start-up meets one failure only.
        WinceTest::ClearFailures();
        const std::vector<std::u16string> expected = {c.pszBox};
        EXPECT_EQ(expected, MessageBoxTexts());
        EXPECT_EQ(nullptr, g_pOsaCardContext);
    }
    WinceTest::ClearMessageRecords();
    CardServicesTest::FailCall("CardRegisterClient", CERR_OUT_OF_RESOURCE);
    EXPECT_EQ(0u, ZOR_Init(0));
    const std::vector<std::u16string> refused = {u"Card Registration with Windows CE Card Services Failed"};
    EXPECT_EQ(refused, MessageBoxTexts());
    EXPECT_EQ(nullptr, g_pOsaCardContext);
    // Registration fails later than the two cases above, so both the context and the resource list
    // are checked to be gone.
    EXPECT_EQ(nullptr, g_pOsaResourceList);
    // The failed starts left nothing behind that blocks a new one. This start bypasses the device
    // manager, so the ZOR_Deinit in TearDown is there to end it.
    EXPECT_EQ(ZOR_DEVICE_CONTEXT, ZOR_Init(0));
}

} // namespace

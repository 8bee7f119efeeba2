// The driver as Card Services client: binding the platform libraries, registration and the
// card events up to the card-ready state, identification, removal, and the interrupt path.
#include "tests/Osa/windowsce/cardclient/OsaCardFixture.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <thread>

#include "Osa/windowsce/OsaCardInterrupt.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/cardclient/OsaCardClient.h"

namespace
{

class OsaCardClientTest : public OsaCardFixture
{
};

// Narrows a client handle to the DWORD form in which the event parameters carry it.
DWORD Word(CARD_CLIENT_HANDLE hClient)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hClient));
}

TEST_F(OsaCardClientTest, BindingFailuresShowTheirMessageBox)
{
    struct Case
    {
        const char16_t* pszModule;
        const char* pszExport; // null: the whole module is missing
        const char16_t* pszBox;
    };
    // Each row takes away one module or one export. A single missing export is enough to refuse
    // the whole binding, and its message names the function group rather than the export.
    const Case cases[] = {
        {u"ceddk.dll", nullptr, u"Could not load ceddk.dll!"},
        {u"pcmcia.dll", nullptr, u"Could not load pcmcia.dll"},
        {u"ceddk.dll", "WRITE_PORT_BUFFER_ULONG",
         u"GetProcAddress() failed for one or more of the CEDDK functions."},
        {u"pcmcia.dll", "CardGetStatus", // bound although never called
         u"GetProcAddress() failed for one or more of the PCMCIA functions"},
        {u"pcmcia.dll", "CardAccessConfigurationRegister",
         u"GetProcAddress() failed for one or more of the PCMCIA functions"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WinceTest::ToUtf8(c.pszBox));
        // The box texts are compared as a complete list, so those of the previous row have to go
        // first.
        WinceTest::ClearMessageRecords();
        if (c.pszExport == nullptr)
        {
            WinceTest::SetModuleMissing(c.pszModule, true);
        }
        else
        {
            WinceTest::SetExportMissing(c.pszModule, c.pszExport, true);
        }
        EXPECT_EQ(0u, OsaBindPlatformLibraries());
        EXPECT_EQ((std::vector<std::u16string>{c.pszBox}), MessageBoxTexts());
        // The platform is made whole again before the next row, which must fail for its own reason
        // and not for this one.
        WinceTest::SetModuleMissing(c.pszModule, false);
        WinceTest::SetExportMissing(c.pszModule, c.pszExport == nullptr ? "" : c.pszExport, false);
    }
    WinceTest::ClearMessageRecords();
    // After all these failures a complete platform binds without a box, so a failed attempt does
    // not prevent a later one.
    EXPECT_EQ(1u, OsaBindPlatformLibraries());
    EXPECT_TRUE(MessageBoxTexts().empty());
    EXPECT_NE(nullptr, g_osaCeddk.pfnWritePortBufferUlong);
    EXPECT_NE(nullptr, g_osaCardServices.pfnCardAccessConfigurationRegister);
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos, LogText().find("Could not load ceddk.dll!"));
#endif
}

TEST_F(OsaCardClientTest, RegistrationMakesTheIdentifiedCardReady)
{
    // The card is in place before the client registers, so its insertion event arrives as part of
    // the registration and gives the device id checked below.
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1058"));
    ASSERT_TRUE(StartClient());
    EXPECT_EQ(1058, g_pOsaCardContext->nDeviceId);
    EXPECT_EQ(0, g_pOsaCardContext->nSocket);
    EXPECT_EQ(0, g_pOsaCardContext->nFunction);
    CARD_REGISTER_PARMS parms = {};
    ASSERT_TRUE(CardServicesTest::LastRegistration(&parms));
    EXPECT_EQ(0x14, parms.fAttributes);
    EXPECT_EQ(0x180, parms.fEventMask);
    EXPECT_EQ(0x00C0FFEEu, parms.uClientData);
    // A ready card is also one held exclusively: registration, identification and the exclusive
    // request all have to succeed first.
    EXPECT_TRUE(CardServicesTest::ExclusiveGranted());
#if ZOR_DIAGNOSTIC
    const std::string log = LogText();
    EXPECT_NE(std::string::npos, log.find("Received card services event::CE_CARD_INSERTION\n"));
    EXPECT_NE(std::string::npos,
              log.find("Brak-2-PCMCIA-Ex card detected (Pellam_Corvanet_Inc.-Brak-2-PCMCIA-QKB-1058)."));
    EXPECT_NE(std::string::npos, log.find("Registration complete for Sckt[0] Fn[0]\n"));
    EXPECT_NE(std::string::npos, log.find("\nExclusive Status returned from Sckt[0] Fn[0] -> Status[0]\n"));
#endif
}

TEST_F(OsaCardClientTest, EarlyRegistrationCompleteStillFindsTheStoredHandle)
{
    CardServicesTest::SetEarlyRegistrationComplete(true);
    ASSERT_TRUE(StartClient());
    // The grant shows that the handle was already stored when the early event came, since an event
    // whose handle does not match requests nothing, as the next test shows.
    EXPECT_TRUE(CardServicesTest::ExclusiveGranted());
}

TEST_F(OsaCardClientTest, RegistrationCompleteForAnotherHandleRequestsNothing)
{
    CardServicesTest::OverrideRegistrationHandle(true, 0x1234);
    EXPECT_FALSE(StartClient());
    EXPECT_FALSE(g_bOsaCardReady);
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());
    const std::vector<std::string> calls = CardServicesTest::Calls();
    // Zero calls, not just a missing grant: the foreign handle has to be turned away before any
    // request is made.
    EXPECT_EQ(0, std::count(calls.begin(), calls.end(), "CardRequestExclusive"));
    // One more than the stored handle differs from it whatever its value. Calling the callback
    // directly also shows its answer, 11, which the start hides.
    CARD_EVENT_PARMS parms = {0, Word(g_pOsaCardContext->hClient) + 1, 0};
    EXPECT_EQ(11u, OsaCardServicesCallback(CE_REGISTRATION_COMPLETE, CARD_SOCKET_HANDLE{0, 0}, &parms));
}

TEST_F(OsaCardClientTest, RefusedExclusiveRequestIsAnsweredAndLeavesTheCardNotReady)
{
    CardServicesTest::FailCall("CardRequestExclusive", CERR_IN_USE);
    // The exclusive request is made while the client starts, so its refusal makes the start itself
    // fail.
    EXPECT_FALSE(StartClient());
    EXPECT_FALSE(g_bOsaCardReady);
}

TEST_F(OsaCardClientTest, ExclusiveCompleteWithAFailureStatusStillMakesTheCardReady)
{
    CardServicesTest::SetExclusiveCompleteStatus(5);
    // Readiness follows from the arrival of the exclusive-complete event. The status 5 that it
    // carries is traced but does not stop the start.
    ASSERT_TRUE(StartClient());
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos, LogText().find("-> Status[5]"));
#endif
}

TEST_F(OsaCardClientTest, IdentificationTableFirstMatchWins)
{
    ASSERT_TRUE(StartClient());
    struct Case
    {
        const char16_t* pszText;
        STATUS nStatus;
        WORD nDeviceId; // after the event
    };
    // The rows build on each other. The fourth leaves 1057 in the context, and the three unknown
    // texts after it answer 11 and must keep that id. A reordered table would need other expected
    // ids.
    const Case cases[] = {
        {u"Pellam_Corvanet_Inc.-Brak-2-PCMCIA-QKB-1012", 0, 1012},
        {u"QKB-1057 QKB-1012", 0, 1012}, // the table's order, not the text's
        {u"x-QKB-1060", 0, 1060},
        {u"QKB-1057", 0, 1057},
        {u"QKB-1043", 11, 1057}, // unknown: the known card stays
        {u"", 11, 1057},
        {u"QKB-10", 11, 1057},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(WinceTest::ToUtf8(c.pszText));
        // The event carries the address of the card's text narrowed to a DWORD, in the same
        // parameter that holds the handle for a registration complete.
        CARD_EVENT_PARMS parms = {0, static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(c.pszText)), 0};
        EXPECT_EQ(c.nStatus, OsaCardServicesCallback(CE_CARD_INSERTION, CARD_SOCKET_HANDLE{0, 0}, &parms));
        EXPECT_EQ(c.nDeviceId, g_pOsaCardContext->nDeviceId);
    }
}

long CountOf(const std::vector<std::string>& calls, const char* pszName)
{
    return std::count(calls.begin(), calls.end(), pszName);
}

// Each round removes the card, checks that its data are gone, inserts the next one and checks that
// it becomes ready without a new registration.
TEST_F(OsaCardClientTest, RemovalForgetsTheCardAndAnInsertionMakesTheNewOneReady)
{
    ASSERT_TRUE(StartClient());
    // At start-up only the registration complete asks for exclusive use, not the insertion too.
    EXPECT_EQ(1, CountOf(CardServicesTest::Calls(), "CardRequestExclusive"));

    struct Case
    {
        const char* pszPartNumber;
        WORD nDeviceId;
        const char* pszDetected; // trace of the identification
    };
    // The last two rows insert the same part twice. As the removal wipes the id in between, even a
    // known card has to be identified again.
    const Case cases[] = {
        {"QKB-1060", 1060, "Brak-2-PCMCIA-Pro card detected ("}, // the same card again
        {"QKB-1012", 1012, "Standard Brak-2-PCMCIA card detected ("},
        {"QKB-1057", 1057, "Brak-2-PCMCIA-CST card detected ("},
        {"QKB-1058", 1058, "Brak-2-PCMCIA-Ex card detected ("},
        {"QKB-1058", 1058, "Brak-2-PCMCIA-Ex card detected ("},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.pszPartNumber);
        CardServicesTest::RemoveCard();
        // Removal and insertion are handled as events, so the state may be checked only after they
        // have been worked off.
        ASSERT_TRUE(CardServicesTest::WaitForEvents());
        EXPECT_FALSE(g_bOsaCardReady);
        // Socket 0 and function 0 are real values for the inserted card, so all-ones values mark
        // the absence of one.
        EXPECT_EQ(0xFF, g_pOsaCardContext->nSocket);
        EXPECT_EQ(0xFF, g_pOsaCardContext->nFunction);
        EXPECT_EQ(0xFFFF, g_pOsaCardContext->nDeviceId);

        // The count below has to cover this insertion alone, without the requests of the start or
        // of earlier rounds.
        CardServicesTest::ClearCalls();
        ASSERT_TRUE(CardServicesTest::InsertCard(c.pszPartNumber));
        ASSERT_TRUE(CardServicesTest::WaitForEvents());
        EXPECT_EQ(c.nDeviceId, g_pOsaCardContext->nDeviceId);
        EXPECT_EQ(0, g_pOsaCardContext->nSocket);
        EXPECT_EQ(0, g_pOsaCardContext->nFunction);
        // Exactly one request: after a removal the insertion has to ask for exclusive use itself,
        // as no registration complete follows.
        EXPECT_EQ(1, CountOf(CardServicesTest::Calls(), "CardRequestExclusive"));
        EXPECT_TRUE(CardServicesTest::ExclusiveGranted());
        EXPECT_TRUE(g_bOsaCardReady);
#if ZOR_DIAGNOSTIC
        const std::string detected =
            std::string(c.pszDetected) + "Pellam_Corvanet_Inc.-Brak-2-PCMCIA-" + c.pszPartNumber + ").";
        EXPECT_NE(std::string::npos, LogText().find(detected));
#endif
    }
}

TEST_F(OsaCardClientTest, AnUnknownCardAfterARemovalStaysUnusable)
{
    ASSERT_TRUE(StartClient());
    CardServicesTest::RemoveCard();
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    CardServicesTest::ClearCalls();
    // The part inserted below is a known one, but the event's text names an unknown one. The text
    // decides, so the card is not accepted.
    CardServicesTest::OverrideInsertionText(true, u"Pellam_Corvanet_Inc.-Brak-2-PCMCIA-QKB-1043");
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1012"));
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_FALSE(g_bOsaCardReady);
    // The context keeps the empty values of the removal. Contrast the table test, where no removal
    // came first and an unknown text leaves the earlier id.
    EXPECT_EQ(0xFFFF, g_pOsaCardContext->nDeviceId);
    EXPECT_EQ(0xFF, g_pOsaCardContext->nSocket);
    EXPECT_EQ(0, CountOf(CardServicesTest::Calls(), "CardRequestExclusive"));
}

TEST_F(OsaCardClientTest, ACardInsertedAfterTheRegistrationBecomesReady)
{
    CardServicesTest::RemoveCard();
    // No card at the registration: the exclusive request finds none and the card is not ready.
    EXPECT_FALSE(StartClient());
    EXPECT_FALSE(g_bOsaCardReady);
    EXPECT_FALSE(CardServicesTest::ExclusiveGranted());

    // The failed start does not end the registration: the client still gets this insertion and
    // reaches the ready state without another StartClient.
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1012"));
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    EXPECT_EQ(1012, g_pOsaCardContext->nDeviceId);
    EXPECT_TRUE(CardServicesTest::ExclusiveGranted());
    EXPECT_TRUE(g_bOsaCardReady);
}

TEST_F(OsaCardClientTest, ARefusedExclusiveRequestAtAnInsertionIsAnsweredAndLeavesTheCardNotReady)
{
    ASSERT_TRUE(StartClient());
    CardServicesTest::RemoveCard();
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    CardServicesTest::FailCall("CardRequestExclusive", CERR_IN_USE);
    ASSERT_TRUE(CardServicesTest::InsertCard("QKB-1012"));
    ASSERT_TRUE(CardServicesTest::WaitForEvents());
    // The id is kept although the exclusive request was refused, so a valid id does not mean a
    // usable card; g_bOsaCardReady tells that.
    EXPECT_EQ(1012, g_pOsaCardContext->nDeviceId);
    EXPECT_FALSE(g_bOsaCardReady);
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos, LogText().find("CardRequestExclusive failed, error 1e."));
#endif
}

// The interrupt routine is a plain function pointer and cannot capture a test's variables, so its
// results go into globals that the test resets.
int g_nIsrCalls = 0;
void* g_pIsrDevice = nullptr;

void CountingIsr(void* pDevice)
{
    ++g_nIsrCalls;
    g_pIsrDevice = pDevice;
}

DWORD EchoDpc(void* pDevice, DWORD nArg1, DWORD nArg2)
{
    // Gives each argument its own digits, so a swap shows: device 0x1000 with 2 and 7 gives
    // 0x1207, while 7 and 2 would give 0x1702.
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(pDevice)) + nArg1 * 0x100 + nArg2;
}

TEST_F(OsaCardClientTest, InterruptReachesTheBoardOnlyWhileOpen)
{
    ASSERT_TRUE(StartClient());
    // Just an address to recognise. It shows that the routine gets the record's m_pDevice and not
    // the record itself.
    int nBoard = 0;
    OsaDevice record;
    record.m_pDevice = &nBoard;
    record.m_pfnIsr = CountingIsr;
    g_pOsaBoardDevice = &record;
    g_nIsrCalls = 0;
    ASSERT_EQ(CERR_SUCCESS, EnableInterruptHandling());
    EXPECT_TRUE(CardServicesTest::InterruptGranted());
    const DWORD nContext = static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&record));

    // The interrupt is already granted, yet the call must not reach the board: g_bOsaDriverOpen
    // decides, and it is still false.
    OsaCardInterruptCallback(nContext); // before the open
    EXPECT_EQ(0, g_nIsrCalls);
    g_bOsaDriverOpen = TRUE;
    OsaCardInterruptCallback(nContext);
    EXPECT_EQ(1, g_nIsrCalls);
    EXPECT_EQ(&nBoard, g_pIsrDevice);
    OsaCloseCardInterrupt(); // the close
    EXPECT_FALSE(g_bOsaDriverOpen);
    // A late interrupt after the close is dropped too, so the count stays at 1.
    OsaCardInterruptCallback(nContext);
    EXPECT_EQ(1, g_nIsrCalls);

    // The close does not make room for a second request: enabling again is answered with
    // CERR_IN_USE.
    EXPECT_EQ(CERR_IN_USE, EnableInterruptHandling());
}

// A close that begins while the board's routine runs ends only after it: the board can go then.
std::atomic<bool> g_bCloserStarted{false};
// Set by the closing thread after OsaCloseCardInterrupt has returned, so it tells a finished close
// from one that has merely begun.
std::atomic<bool> g_bClosed{false};
std::atomic<bool> g_bClosedDuringIsr{false};
// Started inside the interrupt routine but joined by the test, so it has to outlive the routine.
// Destroying a thread that is still joinable would end the program.
std::thread g_closer;

// Begins a close on a second thread and watches whether it gets through while this routine is
// still running. The routine must not join that thread: the close waits for the routine, and both
// would wait forever.
void IsrThatSeesACloseBegin(void*)
{
    g_closer = std::thread(
        []
        {
            g_bCloserStarted = true;
            OsaCloseCardInterrupt();
            g_bClosed = true;
        });
    // Without this wait the yields below could be over before the closing thread had even started,
    // and the test would prove nothing.
    while (!g_bCloserStarted)
    {
        std::this_thread::yield();
    }
    // The limit is needed because in the good case g_bClosed stays false for as long as this
    // routine runs.
    for (int nYield = 0; nYield < 10000 && !g_bClosed; ++nYield)
    {
        std::this_thread::yield();
    }
    // A close that cleared the open flag early but had not returned yet would also count as
    // closing during the routine.
    g_bClosedDuringIsr = g_bClosed.load() || !g_bOsaDriverOpen;
}

TEST_F(OsaCardClientTest, ACloseWaitsForTheRunningInterruptRoutine)
{
    ASSERT_TRUE(StartClient());
    int nBoard = 0;
    OsaDevice record;
    record.m_pDevice = &nBoard;
    record.m_pfnIsr = IsrThatSeesACloseBegin;
    g_bOsaDriverOpen = TRUE;
    // The callback runs the routine on this thread, so g_bClosedDuringIsr has its final value when
    // the call returns. Only then can the close finish and the join below succeed.
    OsaCardInterruptCallback(static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(&record)));
    EXPECT_FALSE(g_bClosedDuringIsr.load());
    g_closer.join();
    EXPECT_TRUE(g_bClosed.load());
    EXPECT_FALSE(g_bOsaDriverOpen);
}

TEST_F(OsaCardClientTest, RefusedInterruptIsAnsweredWithItsStatus)
{
    ASSERT_TRUE(StartClient());
    CardServicesTest::FailCall("CardRequestIRQ", CERR_BAD_IRQ);
    // The caller gets the status of Card Services itself, not a general failure code.
    EXPECT_EQ(static_cast<STATUS>(CERR_BAD_IRQ), EnableInterruptHandling());
    EXPECT_FALSE(CardServicesTest::InterruptGranted());
#if ZOR_DIAGNOSTIC
    EXPECT_NE(std::string::npos,
              LogText().find("EnableInterruptHandling: Failed to enable IRQ processing, error 6."));
#endif
}

TEST_F(OsaCardClientTest, DeferredRoutineRunsAtOnceWithItsArguments)
{
    OsaDevice record;
    // EchoDpc uses the pointer as a number and does not follow it, so an invented address will do.
    record.m_pDevice = reinterpret_cast<void*>(0x1000);
    record.m_pfnDpc = EchoDpc;
    // The answer of the routine comes back from the request itself, which shows that it ran during
    // the call and was not queued.
    EXPECT_EQ(0x1000u + 0x200 + 7, OsaRequestDpc(&record, 2, 7));
    OsaDevice bare;
    // A record with no deferred routine set answers 0 instead of calling through an empty pointer.
    EXPECT_EQ(0u, OsaRequestDpc(&bare, 2, 7));
}

} // namespace

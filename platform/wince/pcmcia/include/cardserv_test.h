// Test controls of our Card Services stand-in: the socket's card, the event queue, injected
// failures and what the stand-in recorded. Not part of the platform's interface.
#pragma once

#include <string>
#include <vector>

#include <cardserv.h>

#define PCMCIA_TEST_API __attribute__((visibility("default")))

namespace CardServicesTest
{

// Back to the start state: no clients (their events dropped), nothing granted, the queue
// released, no faults, no overrides, empty call log, the default card inserted.
PCMCIA_TEST_API void Reset();

// A card of the part number ("QKB-1012", ...; null: the default card) enters the socket; every
// client receives CE_CARD_INSERTION. False for an unknown part number.
PCMCIA_TEST_API bool InsertCard(const char* pszPartNumber);
// The card leaves the socket; every client receives CE_CARD_REMOVAL. The configuration, the
// interrupt and the exclusive use granted for the card end with it.
PCMCIA_TEST_API void RemoveCard();

// Held events stay queued until released; interrupts are still delivered.
PCMCIA_TEST_API void HoldEvents(bool bHold);
// Waits until no deliverable event is queued and none is being delivered. The default is long
// enough for a run under a race checker, which runs one thread at a time.
PCMCIA_TEST_API bool WaitForEvents(DWORD nTimeoutMs = 30000);
// Makes the Card Services thread look at the card's interrupt line at once.
PCMCIA_TEST_API void PokeInterruptLine();
// How often the Card Services thread has looked at the card's interrupt line for a granted
// interrupt callback, since the process started.
PCMCIA_TEST_API unsigned InterruptLineLooks();
// The socket latches one edge of the card's interrupt line, as the line of a card that is being
// pulled glitches: the granted interrupt callback runs once more whatever the line shows; with
// no callback granted the edge is lost. WaitForEvents also waits for that call.
PCMCIA_TEST_API void LatchInterruptEdge();

// CardRegisterClient returns only after the Card Services thread has begun delivering
// CE_REGISTRATION_COMPLETE (at most about 2 s later), as a fast Card Services would.
PCMCIA_TEST_API void SetEarlyRegistrationComplete(bool bEarly);
// The status that CE_EXCLUSIVE_COMPLETE carries (default 0).
PCMCIA_TEST_API void SetExclusiveCompleteStatus(DWORD nStatus);
// CE_REGISTRATION_COMPLETE carries this value instead of the client handle.
PCMCIA_TEST_API void OverrideRegistrationHandle(bool bOverride, DWORD nHandle);
// CE_CARD_INSERTION carries this text instead of the card's identification text.
PCMCIA_TEST_API void OverrideInsertionText(bool bOverride, const std::u16string& text);
// CardGetParsedTuple(CISTPL_CFTABLE_ENTRY) answers these entries instead of the card's, and the
// socket decodes windows by them.
PCMCIA_TEST_API void OverrideCfTable(bool bOverride, const std::vector<PARSED_CFTABLE>& entries);

// The call of that name ("CardRequestWindow", ...) fails with the status after nSkip good calls,
// nTimes times (0xFFFFFFFF: for good). Handle and address results fail with null and the status
// in GetLastError.
PCMCIA_TEST_API void FailCall(const char* pszName, DWORD nStatus, unsigned nSkip = 0, unsigned nTimes = 1);

// Every Card Services call since the last clear, by name, in order.
PCMCIA_TEST_API std::vector<std::string> Calls();
PCMCIA_TEST_API void ClearCalls();

struct WindowRecord
{
    CARD_WINDOW_HANDLE hWindow;
    CARD_WINDOW_PARMS parms;
    bool bMapped;
    DWORD nCardAddress;
    DWORD nMapSize;
};
// The windows in use.
PCMCIA_TEST_API std::vector<WindowRecord> Windows();

// The configuration in force; false when none.
PCMCIA_TEST_API bool Configuration(CARD_CONFIG_INFO* pConfig);
// The last registration's record; false when no client registered since the reset.
PCMCIA_TEST_API bool LastRegistration(CARD_REGISTER_PARMS* pParms);
PCMCIA_TEST_API bool InterruptGranted();
PCMCIA_TEST_API bool ExclusiveGranted();
PCMCIA_TEST_API unsigned ClientCount();

} // namespace CardServicesTest

// The stand-in's test controls and the CEDDK port path, handed to the socket's Card Services.
#include <cardserv_bus.h>
#include <cardserv_test.h>

#include "platform/wince/pcmcia/src/CsCardServices.h"

using CardServices::CsCardServices;

namespace CardServicesTest
{

// Everything here acts on the one instance in the process, so clients, armed faults and overrides
// carry over from one test to the next unless this is called between them.
void Reset()
{
    CsCardServices::Instance().Reset();
}

bool InsertCard(const char* pszPartNumber)
{
    return CsCardServices::Instance().InsertCard(pszPartNumber);
}

void RemoveCard()
{
    CsCardServices::Instance().RemoveCard();
}

// Held events stay queued across later calls; Reset lifts the hold again.
void HoldEvents(bool bHold)
{
    CsCardServices::Instance().Queue().Hold(bHold);
}

bool WaitForEvents(DWORD nTimeoutMs)
{
    return CsCardServices::Instance().Queue().WaitIdle(std::chrono::milliseconds(nTimeoutMs));
}

// Makes the same Poke that WakeOnRaisedLine makes, so the queue can be woken without a rise of the
// card's line.
void PokeInterruptLine()
{
    CsCardServices::Instance().Queue().Poke();
}

unsigned InterruptLineLooks()
{
    return CsCardServices::Instance().Queue().LineLooks();
}

void LatchInterruptEdge()
{
    CsCardServices::Instance().Queue().LatchEdge();
}

// While set, CardRegisterClient waits, for 2000 ms at most, until CE_REGISTRATION_COMPLETE is
// being delivered before it returns the handle.
void SetEarlyRegistrationComplete(bool bEarly)
{
    CsCardServices::Instance().SetEarlyRegistrationComplete(bEarly);
}

void SetExclusiveCompleteStatus(DWORD nStatus)
{
    CsCardServices::Instance().SetExclusiveCompleteStatus(nStatus);
}

void OverrideRegistrationHandle(bool bOverride, DWORD nHandle)
{
    CsCardServices::Instance().OverrideRegistrationHandle(bOverride, nHandle);
}

void OverrideInsertionText(bool bOverride, const std::u16string& text)
{
    CsCardServices::Instance().OverrideInsertionText(bOverride, text);
}

void OverrideCfTable(bool bOverride, const std::vector<PARSED_CFTABLE>& entries)
{
    CsCardServices::Instance().OverrideCfTable(bOverride, entries);
}

// With nSkip 2 and nTimes 1, two calls of that name go through, the third answers nStatus and the
// fourth goes through again.
void FailCall(const char* pszName, DWORD nStatus, unsigned nSkip, unsigned nTimes)
{
    CsCardServices::Instance().FailCall(pszName, nStatus, nSkip, nTimes);
}

std::vector<std::string> Calls()
{
    return CsCardServices::Instance().Calls();
}

void ClearCalls()
{
    CsCardServices::Instance().ClearCalls();
}

std::vector<WindowRecord> Windows()
{
    return CsCardServices::Instance().Windows();
}

bool Configuration(CARD_CONFIG_INFO* pConfig)
{
    return CsCardServices::Instance().Configuration(pConfig);
}

// The answer outlives the client: only Reset forgets the last registration, deregistering does
// not.
bool LastRegistration(CARD_REGISTER_PARMS* pParms)
{
    return CsCardServices::Instance().LastRegistration(pParms);
}

bool InterruptGranted()
{
    return CsCardServices::Instance().InterruptGranted();
}

bool ExclusiveGranted()
{
    return CsCardServices::Instance().ExclusiveGranted();
}

unsigned ClientCount()
{
    return CsCardServices::Instance().ClientCount();
}

} // namespace CardServicesTest

namespace CardServicesBus
{

// nAddress is the value CardMapWindow returned plus a byte offset. On false, where no routed
// window covers the access, *pValue is left as it was.
bool ReadPort(DWORD nAddress, unsigned nWidth, DWORD* pValue)
{
    return CsCardServices::Instance().ReadPort(nAddress, nWidth, pValue);
}

bool WritePort(DWORD nAddress, unsigned nWidth, DWORD nValue)
{
    return CsCardServices::Instance().WritePort(nAddress, nWidth, nValue);
}

} // namespace CardServicesBus

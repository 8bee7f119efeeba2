#include "Osa/windowsce/cardclient/OsaCardClient.h"

#include <cstdint>

#include "Osa/OsaTrace.h"

#include "Osa/windowsce/OsaNarrowText.h"
#include "Osa/windowsce/OsaPlatformLibraries.h"
#include "Osa/windowsce/OsaShellState.h"
#include "Osa/windowsce/cardclient/OsaCardEventName.h"
#include "Osa/windowsce/cardclient/OsaCardIdentification.h"
#include "Osa/windowsce/cardclient/OsaDumps.h"

namespace
{

constexpr WORD OSA_CLIENT_ATTRIBUTES = CLIENT_ATTR_IO_DRIVER | CLIENT_ATTR_NOTIFY_EXCLUSIVE;
constexpr WORD OSA_CLIENT_EVENT_MASK = EVENT_MASK_CARD_DETECT | EVENT_MASK_POWER_MGMT;
constexpr DWORD OSA_TRACE_TEXT_SIZE = 128;

DWORD OsaHandleWord(CARD_CLIENT_HANDLE hClient)
{
    return static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(hClient));
}

// Asks for exclusive use of the identified card; exclusive complete then makes it ready.
STATUS OsaRequestExclusiveUse(const OsaCardContext* pContext, CARD_CLIENT_HANDLE hClient)
{
    const STATUS nStatus = g_osaCardServices.pfnCardRequestExclusive(hClient, OsaCardSocket(pContext));
    if (nStatus != CERR_SUCCESS)
    {
        OSA_TRACE("CardRequestExclusive failed, error %x.\n", static_cast<unsigned>(nStatus));
    }
    return nStatus;
}

STATUS OsaOnCardInsertion(OsaCardContext* pContext, CARD_SOCKET_HANDLE hSocket,
                          const CARD_EVENT_PARMS* pParms)
{
    const WCHAR* pszText = reinterpret_cast<const WCHAR*>(static_cast<std::uintptr_t>(pParms->Parm1));
    char szText[OSA_TRACE_TEXT_SIZE];
    OsaNarrowText(pszText, szText, sizeof(szText));
    const OsaCardModel* pModel = OsaIdentifyCard(pszText);
    if (pModel == nullptr)
    {
        OSA_TRACE("Error, unknown card %s.\n", szText);
        return OSA_CARD_EVENT_REFUSED;
    }
    OSA_TRACE(pModel->pszDetectedFormat, szText);
    pContext->nSocket = hSocket.uSocket;
    pContext->nFunction = hSocket.uFunction;
    pContext->nDeviceId = pModel->nDeviceId;
    // The card present at the registration gets exclusive use through the registration complete
    // that follows; a card inserted later must ask for it here, or it never becomes ready.
    if (!pContext->bRegistrationComplete)
    {
        return CERR_SUCCESS;
    }
    return OsaRequestExclusiveUse(pContext, pContext->hClient);
}

STATUS OsaOnRegistrationComplete(OsaCardContext* pContext, CARD_SOCKET_HANDLE hSocket,
                                 const CARD_EVENT_PARMS* pParms)
{
    // The registration holds the section until it has stored the handle, so an event that
    // arrives before CardRegisterClient returned waits here for it.
    EnterCriticalSection(&pContext->section);
    const CARD_CLIENT_HANDLE hClient = pContext->hClient;
    LeaveCriticalSection(&pContext->section);

    OSA_TRACE("Registration complete for Sckt[%d] Fn[%d]\n", hSocket.uSocket, hSocket.uFunction);
    if (pParms->Parm1 != OsaHandleWord(hClient))
    {
        OSA_TRACE("Error, CardClient handles do not match!\n");
        return OSA_CARD_EVENT_REFUSED;
    }
    pContext->bRegistrationComplete = TRUE;
    return OsaRequestExclusiveUse(pContext, hClient);
}

STATUS OsaOnExclusiveComplete(CARD_SOCKET_HANDLE hSocket, const CARD_EVENT_PARMS* pParms)
{
    OSA_TRACE("\nExclusive Status returned from Sckt[%d] Fn[%d] -> Status[%d]\n", hSocket.uSocket,
              hSocket.uFunction, static_cast<int>(pParms->Parm1));
    (void)hSocket;
    (void)pParms;
    PowerOnSwitch(FALSE);
    g_bOsaCardReady = TRUE;
    return CERR_SUCCESS;
}

// The card is gone: an open must not drive whatever card comes next as the old model. The
// next insertion identifies that card and asks for exclusive use of it again.
STATUS OsaOnCardRemoval(OsaCardContext* pContext)
{
    OsaForgetCard(pContext);
    g_bOsaCardReady = FALSE;
    return CERR_SUCCESS;
}

} // namespace

CARD_CLIENT_HANDLE OsaRegisterCardClient(DWORD nClientData)
{
    OsaCardContext* pContext = g_pOsaCardContext;
    CARD_REGISTER_PARMS parms = {};
    parms.fAttributes = OSA_CLIENT_ATTRIBUTES;
    parms.fEventMask = OSA_CLIENT_EVENT_MASK;
    parms.uClientData = nClientData;
    OsaDumpRegisterParms(&parms);

    EnterCriticalSection(&pContext->section);
    pContext->hClient = g_osaCardServices.pfnCardRegisterClient(OsaCardServicesCallback, &parms);
    const CARD_CLIENT_HANDLE hClient = pContext->hClient;
    LeaveCriticalSection(&pContext->section);
    return hClient;
}

STATUS OsaCardServicesCallback(CARD_EVENT nCode, CARD_SOCKET_HANDLE hSocket, PCARD_EVENT_PARMS pParms)
{
    OSA_TRACE("Received card services event::%s\n", OsaCardEventName(nCode));
    OsaCardContext* pContext = g_pOsaCardContext;
    if (pContext == nullptr || pParms == nullptr)
    {
        return CERR_SUCCESS;
    }
    switch (nCode)
    {
    case CE_CARD_INSERTION:
        return OsaOnCardInsertion(pContext, hSocket, pParms);
    case CE_REGISTRATION_COMPLETE:
        return OsaOnRegistrationComplete(pContext, hSocket, pParms);
    case CE_EXCLUSIVE_COMPLETE:
        return OsaOnExclusiveComplete(hSocket, pParms);
    case CE_CARD_REMOVAL:
        return OsaOnCardRemoval(pContext);
    default:
        return CERR_SUCCESS;
    }
}

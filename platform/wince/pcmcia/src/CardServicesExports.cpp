// The exported Card Services functions: each hands over to the socket's Card Services.
#include <cardserv.h>

#include "platform/wince/pcmcia/src/CsCardServices.h"

using CardServices::CsCardServices;

// Null means failure, with the status left in SetLastError. The insertion and registration events
// are queued before the handle is returned, so a callback can't count on the caller having stored
// it.
CARD_CLIENT_HANDLE CardRegisterClient(CLIENT_CALLBACK pfnCallback, PCARD_REGISTER_PARMS pParms)
{
    return CsCardServices::Instance().RegisterClient(pfnCallback, pParms);
}

// Whatever the client still holds (windows, exclusive use, configuration, interrupt) is given back
// here too.
STATUS CardDeregisterClient(CARD_CLIENT_HANDLE hClient)
{
    return CsCardServices::Instance().DeregisterClient(hClient);
}

// The search position lives in the caller's record: uCISOffset receives the tuple found, and
// CardGetNextTuple goes on from there, so the same record has to be passed on.
STATUS CardGetFirstTuple(PCARD_TUPLE_PARMS pParms)
{
    return CsCardServices::Instance().GetFirstTuple(pParms);
}

STATUS CardGetNextTuple(PCARD_TUPLE_PARMS pParms)
{
    return CsCardServices::Instance().GetNextTuple(pParms);
}

// The bytes are written directly behind the record, so the caller must provide uBufLen bytes after
// it.
STATUS CardGetTupleData(PCARD_DATA_PARMS pParms)
{
    return CsCardServices::Instance().GetTupleData(pParms);
}

// Meant to be called twice: with a null pBuf to learn the count, then with a buffer and its
// capacity, in records, in *pnItems.
STATUS CardGetParsedTuple(CARD_SOCKET_HANDLE hSocket, BYTE uDesiredTuple, PVOID pBuf, UINT* pnItems)
{
    return CsCardServices::Instance().GetParsedTuple(hSocket, uDesiredTuple, pBuf, pnItems);
}

STATUS CardRequestExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return CsCardServices::Instance().RequestExclusive(hClient, hSocket);
}

STATUS CardReleaseExclusive(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return CsCardServices::Instance().ReleaseExclusive(hClient, hSocket);
}

// The arguments stay unnamed because they are not looked at. The call is still recorded, and
// answers CERR_UNSUPPORTED_SERVICE unless a fault is armed for its name.
STATUS CardRequestSocketMask(CARD_CLIENT_HANDLE, CARD_SOCKET_HANDLE, WORD)
{
    return CsCardServices::Instance().Unsupported("CardRequestSocketMask");
}

STATUS CardReleaseSocketMask(CARD_CLIENT_HANDLE, CARD_SOCKET_HANDLE)
{
    return CsCardServices::Instance().Unsupported("CardReleaseSocketMask");
}

STATUS CardGetEventMask(CARD_CLIENT_HANDLE, PCARD_EVENT_MASK_PARMS)
{
    return CsCardServices::Instance().Unsupported("CardGetEventMask");
}

STATUS CardSetEventMask(CARD_CLIENT_HANDLE, PCARD_EVENT_MASK_PARMS)
{
    return CsCardServices::Instance().Unsupported("CardSetEventMask");
}

STATUS CardResetFunction(CARD_CLIENT_HANDLE, CARD_SOCKET_HANDLE)
{
    return CsCardServices::Instance().Unsupported("CardResetFunction");
}

CARD_WINDOW_HANDLE CardRequestWindow(CARD_CLIENT_HANDLE hClient, PCARD_WINDOW_PARMS pParms)
{
    return CsCardServices::Instance().RequestWindow(hClient, pParms);
}

STATUS CardReleaseWindow(CARD_WINDOW_HANDLE hWindow)
{
    return CsCardServices::Instance().ReleaseWindow(hWindow);
}

STATUS CardModifyWindow(CARD_WINDOW_HANDLE hWindow, WORD fAttributes, BYTE fAccessSpeed)
{
    return CsCardServices::Instance().ModifyWindow(hWindow, fAttributes, fAccessSpeed);
}

// The result is a token for CardServicesBus::ReadPort and WritePort, not memory; it must not be
// dereferenced.
PVOID CardMapWindow(CARD_WINDOW_HANDLE hWindow, DWORD uCardAddress, DWORD uSize, DWORD* pGranularity)
{
    return CsCardServices::Instance().MapWindow(hWindow, uCardAddress, uSize, pGranularity);
}

STATUS CardGetStatus(PCARD_STATUS pStatus)
{
    return CsCardServices::Instance().GetStatus(pStatus);
}

STATUS CardRequestIRQ(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket, CARD_ISR pfnIsr, DWORD uContext)
{
    return CsCardServices::Instance().RequestIrq(hClient, hSocket, pfnIsr, uContext);
}

STATUS CardReleaseIRQ(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return CsCardServices::Instance().ReleaseIrq(hClient, hSocket);
}

STATUS CardRequestConfiguration(CARD_CLIENT_HANDLE hClient, PCARD_CONFIG_INFO pConfig)
{
    return CsCardServices::Instance().RequestConfiguration(hClient, pConfig);
}

STATUS CardReleaseConfiguration(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket)
{
    return CsCardServices::Instance().ReleaseConfiguration(hClient, hSocket);
}

// An fReadWrite of 1 writes *pValue, any other value reads into it; offset 0 is the only register
// served.
STATUS CardAccessConfigurationRegister(CARD_CLIENT_HANDLE hClient, CARD_SOCKET_HANDLE hSocket,
                                       BYTE fReadWrite, BYTE uOffset, BYTE* pValue)
{
    return CsCardServices::Instance().AccessConfigurationRegister(hClient, hSocket, fReadWrite, uOffset,
                                                                  pValue);
}

/*
 * Creates, resets and frees the shell's card context, in which "no card" is held as all-ones
 * markers rather than zeros.
 */
#include "Osa/windowsce/OsaCardContext.h"

#include <new>

OsaCardContext* OsaCreateCardContext()
{
    OsaCardContext* pContext = new (std::nothrow) OsaCardContext{};
    if (pContext == nullptr)
    {
        return nullptr;
    }
    InitializeCriticalSection(&pContext->section);
    // The markers must be set before the socket is copied below; the zero-filled fields would name
    // socket 0, function 0.
    OsaForgetCard(pContext);
    pContext->hClaimedSocket = OsaCardSocket(pContext);
    return pContext;
}

void OsaDestroyCardContext(OsaCardContext* pContext)
{
    if (pContext == nullptr)
    {
        return;
    }
    DeleteCriticalSection(&pContext->section);
    delete pContext;
}

CARD_SOCKET_HANDLE OsaCardSocket(const OsaCardContext* pContext)
{
    return CARD_SOCKET_HANDLE{pContext->nSocket, pContext->nFunction};
}

void OsaForgetCard(OsaCardContext* pContext)
{
    pContext->nSocket = OSA_NO_SOCKET;
    pContext->nFunction = OSA_NO_FUNCTION;
    pContext->nDeviceId = OSA_NO_DEVICE_ID;
}

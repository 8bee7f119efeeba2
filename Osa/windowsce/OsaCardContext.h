// The stream shell's card context: which card was identified on which socket, the Card
// Services client handle, the critical section of the open flag and the card's two I/O windows.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

constexpr BYTE OSA_NO_SOCKET = 0xFF;
constexpr BYTE OSA_NO_FUNCTION = 0xFF;
constexpr WORD OSA_NO_DEVICE_ID = 0xFFFF;

struct OsaCardContext
{
    BYTE nSocket;   // OSA_NO_SOCKET until a known card is inserted
    BYTE nFunction; // OSA_NO_FUNCTION until then
    CARD_CLIENT_HANDLE hClient;
    CRITICAL_SECTION section; // guards the open flag; held across the registration
    CARD_WINDOW_HANDLE hWindow16;
    CARD_WINDOW_HANDLE hWindow32;
    DWORD MappedIoAddr16;
    DWORD MappedIoAddr32;
    DWORD IoGran16;
    DWORD IoGran32;
    WORD nDeviceId; // the card's model number; OSA_NO_DEVICE_ID until identified
    // The socket in which the open claimed exclusive use, windows, configuration and interrupt:
    // they are given back there, also when the card has been pulled (and forgotten) meanwhile.
    CARD_SOCKET_HANDLE hClaimedSocket;
    // Set when Card Services has completed the registration; from then on an insertion asks for
    // exclusive use itself. Touched only on the Card Services thread.
    BOOL bRegistrationComplete;
};

// A zero-filled context with its section initialised and no card identified; null when the
// memory could not be had.
OsaCardContext* OsaCreateCardContext();

// Deletes the section and frees the context (null allowed).
void OsaDestroyCardContext(OsaCardContext* pContext);

// The platform's socket handle of the identified card.
CARD_SOCKET_HANDLE OsaCardSocket(const OsaCardContext* pContext);

// Forgets the identified card: socket, function and device id back to "none".
void OsaForgetCard(OsaCardContext* pContext);

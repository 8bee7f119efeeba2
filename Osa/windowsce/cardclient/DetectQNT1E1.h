// The card detection function that the platform's PCMCIA detection calls for an inserted card:
// it answers the device key "QNT1E1" for the maker's cards, from the card's CISTPL_VERS_1.
#pragma once

#include <cardserv.h>
#include "Osa/OsaTypes.h"

// The key buffer with "QNT1E1" (and its zero) when the manufacturer and product texts match;
// null for any other card, when the tuple cannot be read, or when the key buffer holds fewer
// than 7 characters.
extern "C" __attribute__((visibility("default"))) WCHAR* DetectQNT1E1(CARD_SOCKET_HANDLE hSocket,
                                                                      UCHAR nDeviceType, WCHAR* pszKey,
                                                                      DWORD nKeyLength);

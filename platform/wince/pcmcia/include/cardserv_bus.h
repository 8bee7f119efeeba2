// The socket's port path for our CEDDK stand-in: a port address handed out by CardMapWindow
// reaches the card through the window that it lies in. Not part of the platform's interface.
#pragma once

#include <windows.h>

#define PCMCIA_BUS_API __attribute__((visibility("default")))

namespace CardServicesBus
{

// nWidth 1, 2 or 4 bytes. False, touching nothing, when the nWidth bytes at the address do not
// lie inside one live mapping.
PCMCIA_BUS_API bool ReadPort(DWORD nAddress, unsigned nWidth, DWORD* pValue);
PCMCIA_BUS_API bool WritePort(DWORD nAddress, unsigned nWidth, DWORD nValue);

} // namespace CardServicesBus

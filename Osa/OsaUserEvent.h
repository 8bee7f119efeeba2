// The named user events "<n>UserEvent" through which the driver wakes an application's event
// thread. The library creates them (auto-reset); the driver only opens and signals them.
#pragma once

#include "Osa/OsaTypes.h"

// Opens the existing event of that number: 0 and its handle, or -1 when the library has created
// no such event.
LONG OsaCreateUserEvent(DWORD nNumber, HANDLE* phEvent);

// Sets the event; true when the kernel accepted it.
bool OsaSignalUserEvent(HANDLE hEvent);

// Does nothing and answers its argument: the event resets itself when a waiter takes it.
HANDLE OsaResetUserEvent(HANDLE hEvent);

// Closes the driver's handle of the event.
void OsaCloseUserEvent(HANDLE hEvent);

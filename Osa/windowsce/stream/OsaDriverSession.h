// One open of the driver from the shell's side: the request record that the entries hand to
// the open, close and I/O-control callbacks, and the end of an open, shared by the close and
// by a deinit that finds the driver still open.
#pragma once

#include "Osa/OsaIrp.h"
#include "Osa/OsaTypes.h"

// A request record for the callbacks, with every field 0 but the ones given.
OsaIrp OsaMakeStreamIrp(DWORD hOwner, DWORD nCode = 0, PBYTE pIn = nullptr, DWORD nInLength = 0,
                        PBYTE pOut = nullptr, DWORD nOutLength = 0);

// Under the card context's section: clears the open flag, waits until no request is in
// flight, has the root device close what the owner still holds, unloads the driver objects
// and gives the card's resources back. FALSE (nothing done) when the driver was not open.
BOOL OsaEndDriverOpen(DWORD hOwner);

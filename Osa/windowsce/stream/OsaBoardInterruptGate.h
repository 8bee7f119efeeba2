// The board's interrupt routines behind a lock. After the board's start has connected its
// interrupt and deferred routines to its record, the loader moves them behind this gate; the
// record then calls the gate's routines, which run the board's only while the gate is armed.
// Disarming takes the same lock, so once it returns no board routine runs or follows, and the
// board can be deleted although Card Services still holds the interrupt.
#pragma once

#include <OsaTypes.h>

#include "OsaDevice.h"

// Moves the record's routines behind the gate and arms it. Called while no interrupt can
// reach the record (before the open flag is set).
void OsaArmBoardInterrupt(OsaDevice* pRecord);

// Waits for a board routine that is running, then lets none through again.
void OsaDisarmBoardInterrupt();

// True while a board's routines are behind the armed gate.
bool OsaBoardInterruptArmed();
